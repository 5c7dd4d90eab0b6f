// SPDX-License-Identifier: MIT
#include "child.hpp"

#include <gtest/gtest.h>

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <sstream>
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
const std::string write_error =
    "moyenne: erreur d'ecriture sur la sortie standard" + nl;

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
	start(args, output, input, error, -1, -1);
}

Child::Child(int file) : Child(file, Output::Pipe, Output::Pipe)
{
}

Child::Child(int file, Output output, Output error)
{
	start({}, output, Input::Pipe, error, file, -1);
}

Child::Child(Input input, int out_file)
{
	start({}, Output::Pipe, input, Output::Pipe, -1, out_file);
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

/* A pseudo-terminal: its master, the test's side, and its slave. */
static void
open_terminal(int &master, int &slave)
{
	master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
	if (master < 0 || grantpt(master) || unlockpt(master))
		throw std::runtime_error(std::strerror(errno));
	slave = open(ptsname(master), O_RDWR | O_NOCTTY | O_CLOEXEC);
	if (slave < 0)
		throw std::runtime_error(std::strerror(errno));
}

/*
 * Fills a raw, non-blocking terminal up to limit bytes, or until it takes
 * no more: first what its line discipline takes, waiting until it has
 * taken it, then byte by byte into the buffers behind it.  The same
 * writes leave the same buffers, the last one part full.
 */
static std::size_t
fill_terminal(int master, int slave, std::size_t limit)
{
	termios raw;
	tcgetattr(slave, &raw);
	cfmakeraw(&raw);
	tcsetattr(slave, TCSANOW, &raw);
	fcntl(slave, F_SETFL, O_NONBLOCK);
	const std::string dots(64, '.');
	std::size_t filled = 0;
	while (filled < 8192 && write(slave, dots.data(), dots.size()) > 0)
		filled += dots.size();
	for (int last = -1, now = 0; now != last; poll(nullptr, 0, 10)) {
		last = now;
		ioctl(master, FIONREAD, &now);
	}
	while (filled < limit && write(slave, ".", 1) == 1)
		filled++;
	return filled;
}

/* Leaves room for part bytes in a terminal: how many it holds is learnt
 * on another, filled in the same way. */
static std::size_t
fill_lagging(int master, int slave, std::size_t part)
{
	int probe_master, probe_slave;
	open_terminal(probe_master, probe_slave);
	std::size_t whole = fill_terminal(probe_master, probe_slave, -1);
	close(probe_master);
	close(probe_slave);
	return fill_terminal(master, slave, whole - part);
}

void
Child::start(const std::vector<std::string> &args, Output output,
    Input input, Output error, int file, int out_file)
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
		if (input == Input::NonBlockingTerminal)
			fcntl(in[0], F_SETFL, O_NONBLOCK);
	}
	Output kinds[] = {output, error};
	int *pipes[] = {out, err};
	for (int i = 0; i < 2; i++) {
		int *p = pipes[i];
		if (kinds[i] == Output::FullNonBlockingPipe)
			filler_[i] = fill(p[1]);
		/* The first write's first 10 bytes go, then the rest. */
		if (kinds[i] == Output::LaggingTerminal) {
			close(p[0]);
			close(p[1]);
			open_terminal(p[0], p[1]);
			filler_[i] = fill_lagging(p[0], p[1], 10);
		}
	}

	posix_spawn_file_actions_t fa;
	posix_spawn_file_actions_init(&fa);
	if (input == Input::Closed)
		posix_spawn_file_actions_addclose(&fa, 0);
	else
		posix_spawn_file_actions_adddup2(&fa, file >= 0 ? file : in[0], 0);
	auto route = [&fa](int fd, Output kind, int pipe) {
		switch (kind) {
		case Output::Pipe:
		case Output::FullNonBlockingPipe:
		case Output::LaggingTerminal:
			posix_spawn_file_actions_adddup2(&fa, pipe, fd);
			break;
		case Output::DevFull:
			posix_spawn_file_actions_addopen(&fa, fd, "/dev/full",
			    O_WRONLY, 0);
			break;
		case Output::Closed:
			posix_spawn_file_actions_addclose(&fa, fd);
			break;
		}
	};
	route(1, output, out_file >= 0 ? out_file : out[1]);
	route(2, error, err[1]);

	std::vector<std::string> words;
	if (!launcher.empty())
		words.push_back(launcher);
	/* At a terminal a Windows program is started by cmd, as from a
	 * console window: Wine passes on what is typed only then. */
	if (terminal_ && windows_program) {
		words.push_back("cmd");
		words.push_back("/c");
	}
	words.push_back(program);
	words.insert(words.end(), args.begin(), args.end());
	std::vector<char *> argv;
	for (auto &w : words)
		argv.push_back(w.data());
	argv.push_back(nullptr);

	/* A process group of its own, which holds every process that the
	 * launcher starts for the program (Wine's console, cmd); and
	 * SIGPIPE's default action, as a shell starts it, which the test's
	 * own ignoring would pass on. */
	posix_spawnattr_t attr;
	posix_spawnattr_init(&attr);
	sigset_t defaults;
	sigemptyset(&defaults);
	sigaddset(&defaults, SIGPIPE);
	posix_spawnattr_setsigdefault(&attr, &defaults);
	posix_spawnattr_setpgroup(&attr, 0);
	posix_spawnattr_setflags(&attr,
	    POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGDEF);
	int rc = posix_spawnp(&pid_, argv[0], &fa, &attr, argv.data(),
	    environ);
	posix_spawnattr_destroy(&attr);
	posix_spawn_file_actions_destroy(&fa);
	/* Kept where asleep() is used: a pipe kept open would not tell the
	 * test when a program has stopped reading. */
	if (file < 0 && (input == Input::NonBlockingPipe || terminal_))
		unread_ = in[0];
	else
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
	for (int fd : {in_, out_, err_, unread_})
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

/* A line of Wine's own diagnostics, such as
 * "0550:err:ole:start_rpcss Failed to start RpcSs service". */
static bool
wine_s(const std::string &line)
{
	for (int i = 0; i < 4; i++)
		if (!std::isxdigit(static_cast<unsigned char>(line[i])))
			return false;
	for (const char *kind : {":err:", ":warn:", ":fixme:"})
		if (line.compare(4, std::strlen(kind), kind) == 0)
			return true;
	return false;
}

/*
 * Standard error without the lines that Wine itself writes there when a
 * first run starts its services slowly: they are Wine's, not the
 * program's, whose own message never looks so.
 */
static std::string
without_wine_s(const std::string &err)
{
	if (!windows_program)
		return err;
	std::string kept;
	for (std::size_t at = 0; at < err.size();) {
		std::size_t end = err.find('\n', at);
		end = end == std::string::npos ? err.size() : end + 1;
		std::string line = err.substr(at, end - at);
		if (line.size() < 5 || !wine_s(line))
			kept += line;
		at = end;
	}
	return kept;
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
	Finished r{std::exchange(out_buf_, ""), without_wine_s(err_buf_), -1};
	err_buf_.clear();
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

/* The fields of /proc/PID/stat, or of a thread's, after the name; none
 * once the process is gone, which a read then tells (ESRCH). */
static std::vector<std::string>
stat_fields(const std::string &path)
{
	std::string text;
	int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
	if (fd >= 0) {
		char buf[1024];
		for (ssize_t n; (n = read(fd, buf, sizeof buf)) > 0;)
			text.append(buf, n);
		close(fd);
	}
	std::vector<std::string> fields;
	std::size_t name_end = text.rfind(')');
	if (name_end == std::string::npos)
		return fields;
	std::istringstream rest(text.substr(name_end + 1));
	for (std::string f; rest >> f;)
		fields.push_back(f);
	return fields;
}

/* Whether every thread of every live process in the group is asleep. */
static bool
group_asleep(pid_t group)
{
	bool asleep = true;
	DIR *all = opendir("/proc");
	if (all == nullptr)
		return false;
	while (dirent *p = readdir(all)) {
		if (p->d_name[0] < '0' || p->d_name[0] > '9')
			continue;
		std::string proc = std::string("/proc/") + p->d_name;
		std::vector<std::string> f = stat_fields(proc + "/stat");
		/* state, parent, group */
		if (f.size() < 3 || std::stol(f[2]) != group || f[0] == "Z")
			continue;
		DIR *tasks = opendir((proc + "/task").c_str());
		if (tasks == nullptr)
			continue;
		while (dirent *t = readdir(tasks)) {
			if (t->d_name[0] == '.')
				continue;
			f = stat_fields(proc + "/task/" + t->d_name + "/stat");
			asleep &= !f.empty() && f[0] == "S";
		}
		closedir(tasks);
	}
	closedir(all);
	return asleep;
}

void
Child::asleep()
{
	const std::string proc = "/proc/" + std::to_string(pid_);
	auto end = std::chrono::steady_clock::now() +
	    std::chrono::milliseconds(patience_ms);
	while (std::chrono::steady_clock::now() < end) {
		std::vector<std::string> process = stat_fields(proc + "/stat");
		if (process.empty() || process[0] == "Z" || process[0] == "X") {
			ADD_FAILURE() << "the program ended instead of waiting";
			return;
		}
		int unread = 0;
		if (unread_ >= 0 && ioctl(unread_, FIONREAD, &unread) != 0)
			unread = 0;
		/* Wine's console takes the terminal over, leaving its line
		 * mode, and drops what was typed before. */
		termios mode{};
		bool console = terminal_ && windows_program &&
		    (tcgetattr(in_, &mode) != 0 || (mode.c_lflag & ICANON));
		if (unread == 0 && !console && group_asleep(pid_))
			return;
		poll(nullptr, 0, 5);
	}
	ADD_FAILURE() << "the program did not sleep within " << patience_ms
	    << " ms";
}

double
Child::cpu_seconds()
{
	/* utime and stime, fields 14 and 15, in clock ticks */
	std::vector<std::string> f =
	    stat_fields("/proc/" + std::to_string(pid_) + "/stat");
	if (f.size() < 13)
		return 0;
	return (std::stod(f[11]) + std::stod(f[12])) / sysconf(_SC_CLK_TCK);
}

Finished
run(const std::string &input, const std::vector<std::string> &args,
    Output output, Output error)
{
	Child child(args, output, Input::Pipe, error);
	child.send(input);
	return child.finish();
}

Finished
run_into_file(const std::string &input, std::size_t size)
{
	std::FILE *f = std::tmpfile();
	if (f == nullptr)
		throw std::runtime_error(std::strerror(errno));
	int fd = fileno(f);
	fcntl(fd, F_SETFD, FD_CLOEXEC);
	/* The child inherits the limit and the ignored signal; the test's
	 * own are put back at once. */
	rlimit unlimited, cut;
	getrlimit(RLIMIT_FSIZE, &unlimited);
	cut = unlimited;
	cut.rlim_cur = size;
	struct sigaction ignore {}, old;
	ignore.sa_handler = SIG_IGN;
	sigaction(SIGXFSZ, &ignore, &old);
	setrlimit(RLIMIT_FSIZE, &cut);
	auto restore = [&] {
		setrlimit(RLIMIT_FSIZE, &unlimited);
		sigaction(SIGXFSZ, &old, nullptr);
	};
	std::unique_ptr<Child> child;
	try {
		child = std::make_unique<Child>(Input::Pipe, fd);
	} catch (...) {
		restore();
		throw;
	}
	restore();
	child->send(input);
	Finished r = child->finish();
	child.reset();
	r.out.clear();
	char buf[4096];
	for (ssize_t n; (n = pread(fd, buf, sizeof buf, r.out.size())) > 0;)
		r.out.append(buf, n);
	std::fclose(f);
	return r;
}
