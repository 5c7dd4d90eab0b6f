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
#include <cstring>
#include <stdexcept>
#include <utility>

extern char **environ;

const std::string nl = MOYENNE_CRLF ? "\r\n" : "\n";
const std::string prompt = "choisissez vos nombres" + nl;

namespace {
/* Only a program that hangs waits this long; an emulator may be slow. */
constexpr int patience_ms = 30000;
}

Child::Child(const std::vector<std::string> &args, Output output)
{
	/* A program that stops reading early must not kill the test. */
	signal(SIGPIPE, SIG_IGN);

	int in[2], out[2], err[2];
	if (pipe2(in, O_CLOEXEC) || pipe2(out, O_CLOEXEC) ||
	    pipe2(err, O_CLOEXEC))
		throw std::runtime_error(std::strerror(errno));

	posix_spawn_file_actions_t fa;
	posix_spawn_file_actions_init(&fa);
	posix_spawn_file_actions_adddup2(&fa, in[0], 0);
	switch (output) {
	case Output::Pipe:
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
	if (*MOYENNE_LAUNCHER)
		words.push_back(MOYENNE_LAUNCHER);
	words.push_back(MOYENNE_PROGRAM);
	words.insert(words.end(), args.begin(), args.end());
	std::vector<char *> argv;
	for (auto &w : words)
		argv.push_back(w.data());
	argv.push_back(nullptr);

	int rc = posix_spawnp(&pid_, argv[0], &fa, nullptr, argv.data(),
	    environ);
	posix_spawn_file_actions_destroy(&fa);
	close(in[0]);
	close(out[1]);
	close(err[1]);
	in_ = in[1];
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
Child::send(const std::string &text)
{
	for (size_t done = 0; done < text.size();) {
		ssize_t n = write(in_, text.data() + done, text.size() - done);
		if (n < 0 && errno == EINTR)
			continue;
		if (n < 0)
			return;		/* the program has stopped reading */
		done += n;
	}
}

/* Reads what is there on fd into `into`; false at end of file or timeout. */
bool
Child::fill(int fd, std::string &into)
{
	pollfd p{fd, POLLIN, 0};
	if (poll(&p, 1, patience_ms) <= 0) {
		ADD_FAILURE() << "no output within " << patience_ms << " ms";
		hung_ = true;
		return false;
	}
	char buf[4096];
	ssize_t n = read(fd, buf, sizeof buf);
	if (n <= 0)
		return false;
	into.append(buf, n);
	return true;
}

std::string
Child::line()
{
	size_t end;
	while ((end = out_buf_.find('\n')) == std::string::npos)
		if (!fill(out_, out_buf_))
			return std::exchange(out_buf_, "");
	std::string l = out_buf_.substr(0, end + 1);
	out_buf_.erase(0, end + 1);
	return l;
}

Finished
Child::finish()
{
	close(in_);
	in_ = -1;
	Finished r{std::exchange(out_buf_, ""), "", -1};
	while (fill(out_, r.out))
		;
	while (!hung_ && fill(err_, r.err))
		;
	if (hung_)
		kill(pid_, SIGKILL);
	int status;
	if (waitpid(pid_, &status, 0) == pid_) {
		pid_ = -1;
		r.status = WIFEXITED(status) ? WEXITSTATUS(status) :
		    128 + WTERMSIG(status);
	}
	return r;
}

Finished
run(const std::string &input, const std::vector<std::string> &args,
    Output output)
{
	Child child(args, output);
	child.send(input);
	return child.finish();
}
