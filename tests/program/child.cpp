// SPDX-License-Identifier: MIT
#include "child.hpp"

#include "fillers.hpp"
#include "proc.hpp"
#include "spawn.hpp"
#include "wine.hpp"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <utility>

/* Only a program that hangs waits this long; an emulator may be slow. */
constexpr int patience_ms = 30000;

void
expect_success(const Finished &r, const std::string &out)
{
	EXPECT_EQ(r.out, out);
	EXPECT_EQ(r.err, "");
	EXPECT_EQ(r.status, 0);
}

Child::Child(const std::vector<std::string> &args, Output output, Input input,
    Output error)
{
	start(args, input, -1, output, -1, error);
}

Child::Child(SharedInput in) : Child(in, Output::Pipe, Output::Pipe)
{
}

Child::Child(SharedInput in, Output output, Output error, std::size_t lag)
    : lag_(lag)
{
	start({}, Input::Pipe, in.fd, output, -1, error);
}

Child::Child(SharedOutput out)
{
	start({}, Input::Pipe, -1, Output::Pipe, out.fd, Output::Pipe);
}

Child::Child(SharedInput in, SharedOutput out)
{
	start({}, Input::Pipe, in.fd, Output::Pipe, out.fd, Output::Pipe);
}

Child::Child(Output output, SharedError err)
{
	start({}, Input::Pipe, -1, output, -1, Output::Pipe, err.fd);
}

Child::Child(SigpipeIgnored) : sigpipe_ignored_(true)
{
	start({}, Input::Pipe, -1, Output::Pipe, -1, Output::Pipe);
}

void
Child::start(const std::vector<std::string> &args, Input input, int in_file,
    Output output, int out_file, Output error, int err_file)
{
	/* A program that stops reading early must not kill the test. */
	::signal(SIGPIPE, SIG_IGN);

	int in[2], out[2], err[2];
	if (pipe2(in, O_CLOEXEC) || pipe2(out, O_CLOEXEC) ||
	    pipe2(err, O_CLOEXEC))
		throw std::runtime_error(std::strerror(errno));
	if (input == Input::NonBlockingPipe)
		fcntl(in[0], F_SETFL, O_NONBLOCK);
	terminal_ = input == Input::Terminal ||
	    input == Input::NonBlockingTerminal;
	if (terminal_) {	/* the terminal in place of the pipe */
		close(in[0]);
		close(in[1]);
		open_terminal(in[1], in[0]);
		/* A Windows console reads Ctrl+Z as a character: the
		 * terminal must not stop the program for it. */
		if (windows_program) {
			termios mode{};
			tcgetattr(in[0], &mode);
			mode.c_cc[VSUSP] = _POSIX_VDISABLE;
			tcsetattr(in[0], TCSANOW, &mode);
		}
		if (input == Input::NonBlockingTerminal)
			fcntl(in[0], F_SETFL, O_NONBLOCK);
	}
	Output kinds[] = {output, error};
	int *pipes[] = {out, err};
	Route routes[3] = {{in_file >= 0 ? in_file : in[0]}};
	if (input == Input::Closed)
		routes[0] = {};
	for (int i = 0; i < 2; i++) {
		int *p = pipes[i];
		if (kinds[i] == Output::FullNonBlockingPipe)
			filler_[i] = fill_pipe(p[1], prompt.size());
		if (kinds[i] == Output::LaggingTerminal ||
		    kinds[i] == Output::PromptCutTerminal) {
			close(p[0]);
			close(p[1]);
			open_terminal(p[0], p[1]);
			filler_[i] = fill_terminal(p[0], p[1], lag_ +
			    (kinds[i] == Output::LaggingTerminal ? prompt.size() : 0));
			prompt_cut_ |= kinds[i] == Output::PromptCutTerminal;
		}
		if (kinds[i] == Output::DevFull)
			routes[i + 1].path = "/dev/full";
		else if (kinds[i] != Output::Closed)
			routes[i + 1].fd = p[1];
	}
	if (out_file >= 0)
		routes[1].fd = out_file;
	if (err_file >= 0)
		routes[2].fd = err_file;

	in_file_ = in_file;
	if (in_file >= 0)
		in_offset_ = lseek(in_file, 0, SEEK_CUR);
	try {
		pid_ = spawn(args, routes, terminal_, sigpipe_ignored_);
	} catch (...) {
		for (int fd : {in[0], in[1], out[0], out[1], err[0], err[1]})
			close(fd);
		throw;
	}
	if (terminal_)
		slave_ = in[0];
	else
		close(in[0]);
	in_ = in[1];
	fcntl(in_, F_SETFL, O_NONBLOCK);
	if (in_file >= 0) {	/* the child reads the file, not the pipe */
		close(in_);
		in_ = -1;
	}
	close(out[1]);
	close(err[1]);
	out_ = out[0];
	err_ = err[0];
}

Child::~Child()
{
	for (int fd : {in_, out_, err_, slave_})
		if (fd >= 0)
			close(fd);
	if (pid_ > 0) {
		kill(pid_, SIGKILL);
		waitpid(pid_, nullptr, 0);
	}
}

void
Child::signal(int number)
{
	kill(pid_, number);
}

void
Child::send(const std::string &text)
{
	pending_ += text;
	while (!pending_.empty() && step())
		;
}

/*
 * Writes what the program has not yet been given and reads what it has
 * written, whichever it is ready for, so that a program that writes before
 * it has read all its input cannot stall the test; false when the program
 * does nothing within patience_ms, or has ended both of its outputs.
 */
bool
Child::step()
{
	pollfd p[3] = {{in_, POLLOUT, 0}, {out_, POLLIN, 0}, {err_, POLLIN, 0}};
	if (pending_.empty())
		p[0].fd = -1;
	if (p[0].fd < 0 && out_ < 0 && err_ < 0)
		return false;
	int ready = poll(p, 3, patience_ms);
	if (ready < 0 && errno == EINTR)
		return true;
	if (ready <= 0) {
		ADD_FAILURE() << "the program did nothing within " << patience_ms << " ms";
		hung_ = true;
		return false;
	}
	if (p[0].revents) {
		ssize_t n = write(in_, pending_.data(), pending_.size());
		if (n > 0) {
			pending_.erase(0, n);
			sent_ += n;
		} else if (errno != EAGAIN && errno != EINTR) {
			pending_.clear();	/* the program has stopped reading */
		}
	}
	int *fds[] = {&out_, &err_};
	std::string *bufs[] = {&out_buf_, &err_buf_};
	for (int i = 0; i < 2; i++) {
		if (!p[i + 1].revents)
			continue;
		char buf[65536];
		ssize_t n = read(*fds[i], buf, sizeof buf);
		if (n > 0) {
			bufs[i]->append(buf, n);
			taken_[i] += n;
		} else if (n == 0 || errno != EINTR) {
			close(*fds[i]);
			*fds[i] = -1;
		}
	}
	return true;
}

std::string
Child::line()
{
	size_t end;
	while ((end = out_buf_.find('\n')) == std::string::npos)
		if (!step())
			return std::exchange(out_buf_, "");
	std::string l = out_buf_.substr(0, end + 1);
	out_buf_.erase(0, end + 1);
	return l;
}

Finished
Child::finish()
{
	while (!pending_.empty() && step())
		;
	/* A terminal stays until the program has ended, as a user's does. */
	if (in_ >= 0 && !terminal_) {
		close(in_);
		in_ = -1;
	}
	while (step())
		;
	if (in_ >= 0)
		close(in_);
	in_ = -1;
	if (hung_)
		kill(pid_, SIGKILL);
	std::string *bufs[] = {&out_buf_, &err_buf_};
	for (int i = 0; i < 2; i++) {
		std::string &buf = *bufs[i];
		EXPECT_EQ(buf.substr(0, filler_[i]), std::string(filler_[i], '.'))
		    << "the output did not keep its filler";
		buf.erase(0, filler_[i]);
	}
	Finished r{std::exchange(out_buf_, ""), std::exchange(err_buf_, ""), -1};
	if (windows_program)
		r.err = without_wine_s(r.err);
	int status;
	if (waitpid(pid_, &status, 0) == pid_) {
		pid_ = -1;
		r.status = WIFEXITED(status) ? WEXITSTATUS(status) :
		    128 + WTERMSIG(status);
	}
	return r;
}

void
Child::close_output()
{
	close(out_);
	out_ = -1;
	filler_[0] = 0;
}

/* What was sent and is still in the pipe or the terminal. */
std::size_t
Child::unread()
{
	int unread = 0, fd = terminal_ ? slave_ : in_;
	if (fd < 0 || ioctl(fd, FIONREAD, &unread) != 0)
		return 0;
	return unread;
}

/*
 * Whether the program itself has done what no launcher does for it: taken
 * input from a pipe or a file, or written beyond a filler.
 */
bool
Child::seen()
{
	if (in_file_ >= 0 && lseek(in_file_, 0, SEEK_CUR) != in_offset_)
		return true;
	if (!terminal_ && sent_ > unread())
		return true;
	if (prompt_cut_ && bytes_written(pid_) > 0)
		return true;
	int fds[] = {out_, err_};
	for (int i = 0; i < 2; i++) {
		int waiting = 0;
		if (fds[i] >= 0 && ioctl(fds[i], FIONREAD, &waiting) != 0)
			waiting = 0;
		if (taken_[i] + waiting > filler_[i])
			return true;
	}
	return false;
}

void
Child::asleep()
{
	auto end = std::chrono::steady_clock::now() +
	    std::chrono::milliseconds(patience_ms);
	bool slept = false;
	while (std::chrono::steady_clock::now() < end) {
		if (ended(pid_)) {
			ADD_FAILURE() << "the program ended instead of waiting";
			return;
		}
		/* Wine's console takes the terminal over, leaving its line
		 * mode, and drops what was typed before. */
		termios mode{};
		bool console = terminal_ && windows_program &&
		    (tcgetattr(in_, &mode) != 0 || (mode.c_lflag & ICANON));
		/* Alive after the scan: one that ends during it is no longer
		 * there to be seen awake. */
		if (unread() == 0 && !console && group_asleep(pid_)) {
			if (seen() && !ended(pid_))
				return;
			slept = true;
		}
		poll(nullptr, 0, 5);
	}
	if (!slept)
		ADD_FAILURE() << "the program did not sleep within "
		    << patience_ms << " ms";
	else
		ADD_FAILURE() << "the program slept, but was never seen to "
		    "read or write";
}

double
Child::cpu_seconds()
{
	return group_cpu_time(pid_);
}

long
Child::switches()
{
	return group_switches(pid_);
}

long
Child::peak_kib()
{
	return group_peak_kib(pid_);
}

bool
Child::limit_memory(std::size_t above)
{
	if (!tested::launcher.empty() || under_node())
		return false;
	long mapped = mapped_bytes(pid_);
	if (mapped <= 0) {
		ADD_FAILURE() << "the program's address space is not known";
		return false;
	}
	rlimit limit;
	limit.rlim_cur = limit.rlim_max = mapped + above;
	if (prlimit(pid_, RLIMIT_AS, &limit, nullptr) != 0) {
		ADD_FAILURE() << "cannot limit the program's memory: " <<
		    std::strerror(errno);
		return false;
	}
	return true;
}

/*
 * Wine starts a program through its start.exe, which on a loaded machine
 * now and then fails to create the process at all ("ShellExecuteEx failed:
 * Internal error"): the program never ran, so it is started again.
 */
static bool
never_started(const Finished &r)
{
	return windows_program && r.status == 1 &&
	    r.out.rfind("Application could not be started", 0) == 0;
}

Finished
run(const std::string &input, const std::vector<std::string> &args,
    Output output, Output error)
{
	for (int tries = 1;; tries++) {
		Child child(args, output, Input::Pipe, error);
		child.send(input);
		Finished r = child.finish();
		if (!never_started(r) || tries == 3)
			return r;
		std::fprintf(stderr, "Wine did not start the program: again\n");
	}
}

void
Child::limit_descriptors(unsigned n)
{
	rlimit limit = {n, n};
	if (prlimit(pid_, RLIMIT_NOFILE, &limit, nullptr) != 0)
		ADD_FAILURE() << "prlimit: " << std::strerror(errno);
}
