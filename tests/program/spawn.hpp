// SPDX-License-Identifier: MIT
/*
 * Starts the program under test, by its launcher, with its standard
 * descriptors where the test puts them.
 */
#ifndef MOYENNE_SPAWN_HPP
#define MOYENNE_SPAWN_HPP

#include <sys/types.h>

#include <string>
#include <vector>

/* Where a standard descriptor of the child leads: a descriptor of the
 * test's, which the child shares, or a file opened by name, or nowhere. */
struct Route {
	int fd = -1;
	const char *path = nullptr;
};

/*
 * Starts the program with args and standard input, output and error as
 * routes says, in a process group of its own, which holds every process
 * that the launcher starts for it (Wine's console, cmd): the child's id.
 * at_terminal: its standard input is a terminal.  sigpipe_ignored: SIGPIPE
 * ignored, as some parents leave it, rather than its default action.
 */
pid_t spawn(const std::vector<std::string> &args, const Route (&routes)[3],
    bool at_terminal, bool sigpipe_ignored = false);

#endif
