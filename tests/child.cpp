// SPDX-License-Identifier: MIT
#include "child.hpp"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <utility>

extern char **environ;

namespace {

/* Only a program that hangs waits this long; an emulator may be slow. */
constexpr int patience_ms = 30000;

/* The program under test and the command that starts it: those the build
 * names, unless the environment names others. */
std::string
setting(const char *name, const char *built)
{
	const char *value = std::getenv(name);
	return value ? value : built;
}

const std::string program = setting("MOYENNE_TEST_PROGRAM", MOYENNE_PROGRAM);
const std::string launcher = setting("MOYENNE_TEST_LAUNCHER", MOYENNE_LAUNCHER);

bool
ends_with(const std::string &s, const std::string &end)
{
	return s.size() >= end.size() &&
	    s.compare(s.size() - end.size(), end.size(), end) == 0;
}

} // namespace

const bool windows_program = ends_with(program, ".exe");
/* A Windows program ends its lines with CR LF. */
const std::string nl = windows_program ? "\r\n" : "\n";
const std::string prompt = "choisissez vos nombres" + nl;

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
	start(args, output, input, error, -1);
}

Child::Child(int file) : Child(file, Output::Pipe, Output::Pipe)
{
}

Child::Child(int file, Output output, Output error)
{
	start({}, output, Input::Pipe, error, file);
}

/* Makes a pipe non-blocking and fills it: how many bytes it took. */
static std::size_t
fill(int fd)
{
	fcntl(fd, F_SETFL, O_NONBLOCK);
	const std::string dots(4096, '.');
	std::size_t filled = 0;
	for (std::size_t size : {dots.size(), std::size_t{1}})
		for (ssize_t n; (n = write(fd, dots.data(), size)) > 0;)
			filled += n;
	return filled;
}

void
Child::start(const std::vector<std::string> &args, Output output,
    Input input, Output error, int file)
{
	/* A program that stops reading early must not kill the test. */
	::signal(SIGPIPE, SIG_IGN);

	int in[2], out[2], err[2];
	if (pipe2(in, O_CLOEXEC) || pipe2(out, O_CLOEXEC) ||
	    pipe2(err, O_CLOEXEC))
		throw std::runtime_error(std::strerror(errno));
	if (input == Input::NonBlockingPipe)
		fcntl(in[0], F_SETFL, O_NONBLOCK);
	if (input == Input::Terminal) {	/* the terminal in place of the pipe */
		int master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
		if (master < 0 || grantpt(master) || unlockpt(master))
			throw std::runtime_error(std::strerror(errno));
		int slave = open(ptsname(master), O_RDWR | O_NOCTTY | O_CLOEXEC);
		if (slave < 0)
			throw std::runtime_error(std::strerror(errno));
		close(in[0]);
		close(in[1]);
		in[0] = slave;
		in[1] = master;
		terminal_ = true;
	}
	if (output == Output::FullNonBlockingPipe)
		filler_[0] = fill(out[1]);
	if (error == Output::FullNonBlockingPipe)
		filler_[1] = fill(err[1]);

	posix_spawn_file_actions_t fa;
	posix_spawn_file_actions_init(&fa);
	if (input == Input::Closed)
		posix_spawn_file_actions_addclose(&fa, 0);
	else
		posix_spawn_file_actions_adddup2(&fa, file >= 0 ? file : in[0], 0);
	switch (output) {
	case Output::Pipe:
	case Output::FullNonBlockingPipe:
		posix_spawn_file_actions_adddup2(&fa, out[1], 1);
		break;
	case Output::DevFull:
		posix_spawn_file_actions_addopen(&fa, 1, "/dev/full",
		    O_WRONLY, 0);
		break;
	case Output::Closed:
		posix_spawn_file_actions_addclose(&fa, 1);
		break;
	}
	posix_spawn_file_actions_adddup2(&fa, err[1], 2);

	std::vector<std::string> words;
	if (!launcher.empty())
		words.push_back(launcher);
	/* At a terminal a Windows program is started by cmd, as from a
	 * console window: Wine passes on what is typed only then. */
	if (input == Input::Terminal && windows_program) {
		words.push_back("cmd");
		words.push_back("/c");
	}
	words.push_back(program);
	words.insert(words.end(), args.begin(), args.end());
	std::vector<char *> argv;
	for (auto &w : words)
		argv.push_back(w.data());
	argv.push_back(nullptr);

	/* The program starts as a shell starts it: with SIGPIPE's default
	 * action, which the test's own ignoring would pass on. */
	posix_spawnattr_t attr;
	posix_spawnattr_init(&attr);
	sigset_t defaults;
	sigemptyset(&defaults);
	sigaddset(&defaults, SIGPIPE);
	posix_spawnattr_setsigdefault(&attr, &defaults);
	posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGDEF);
	int rc = posix_spawnp(&pid_, argv[0], &fa, &attr, argv.data(),
	    environ);
	posix_spawnattr_destroy(&attr);
	posix_spawn_file_actions_destroy(&fa);
	close(in[0]);
	close(out[1]);
	close(err[1]);
	in_ = in[1];
	fcntl(in_, F_SETFL, O_NONBLOCK);
	if (file >= 0) {	/* the child reads the file, not the pipe */
		close(in_);
		in_ = -1;
	}
	out_ = out[0];
	err_ = err[0];
	if (rc != 0) {
		pid_ = -1;
		throw std::runtime_error(std::string("cannot start ") +
		    argv[0] + ": " + std::strerror(rc));
	}
}

Child::~Child()
{
	for (int fd : {in_, out_, err_})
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
		if (n > 0)
			pending_.erase(0, n);
		else if (errno != EAGAIN && errno != EINTR)
			pending_.clear();	/* the program has stopped reading */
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
		    << "the pipe did not keep its filler";
		buf.erase(0, filler_[i]);
	}
	Finished r{std::exchange(out_buf_, ""), std::exchange(err_buf_, ""), -1};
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
}

/* Node.js named as the launcher, or run by the #! line of the launcher
 * that npm's command links to. */
bool
under_node()
{
	std::string name = launcher.substr(launcher.rfind('/') + 1);
	char *real = realpath(program.c_str(), nullptr);
	bool launched = real && ends_with(real, ".cjs");
	std::free(real);
	return name.compare(0, 4, "node") == 0 || launched;
}

bool
closed_output_reaches_program()
{
	return !under_node();
}

void
wait_a_while()
{
	poll(nullptr, 0, 500);
}

Finished
run(const std::string &input, const std::vector<std::string> &args,
    Output output, Output error)
{
	Child child(args, output, Input::Pipe, error);
	child.send(input);
	return child.finish();
}
