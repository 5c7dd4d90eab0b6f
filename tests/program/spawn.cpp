// SPDX-License-Identifier: MIT
#include "spawn.hpp"

#include "program_under_test.hpp"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>

#include <cstring>
#include <stdexcept>

extern char **environ;

pid_t
spawn(const std::vector<std::string> &args, const Route (&routes)[3],
    bool at_terminal, bool sigpipe_ignored)
{
	posix_spawn_file_actions_t fa;
	posix_spawn_file_actions_init(&fa);
	for (int fd = 0; fd < 3; fd++) {
		const Route &r = routes[fd];
		if (r.fd >= 0)
			posix_spawn_file_actions_adddup2(&fa, r.fd, fd);
		else if (r.path)
			posix_spawn_file_actions_addopen(&fa, fd, r.path,
			    fd == 0 ? O_RDONLY : O_WRONLY, 0);
		else
			posix_spawn_file_actions_addclose(&fa, fd);
	}

	std::vector<std::string> words;
	if (!tested::launcher.empty())
		words.push_back(tested::launcher);
	/* At a terminal a Windows program is started by cmd, as from a
	 * console window: Wine passes on what is typed only then. */
	if (at_terminal && windows_program) {
		words.push_back("cmd");
		words.push_back("/c");
	}
	words.push_back(tested::program);
	words.insert(words.end(), args.begin(), args.end());
	std::vector<char *> argv;
	for (auto &w : words)
		argv.push_back(w.data());
	argv.push_back(nullptr);

	/* SIGPIPE's default action, as a shell starts a program, which the
	 * test's own ignoring would pass on, unless asked for. */
	posix_spawnattr_t attr;
	posix_spawnattr_init(&attr);
	sigset_t defaults;
	sigemptyset(&defaults);
	if (!sigpipe_ignored)
		sigaddset(&defaults, SIGPIPE);
	posix_spawnattr_setsigdefault(&attr, &defaults);
	posix_spawnattr_setpgroup(&attr, 0);
	posix_spawnattr_setflags(&attr,
	    POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGDEF);
	pid_t pid;
	int rc = posix_spawnp(&pid, argv[0], &fa, &attr, argv.data(), environ);
	posix_spawnattr_destroy(&attr);
	posix_spawn_file_actions_destroy(&fa);
	if (rc != 0)
		throw std::runtime_error(std::string("cannot start ") +
		    argv[0] + ": " + std::strerror(rc));
	return pid;
}
