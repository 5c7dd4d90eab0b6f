// SPDX-License-Identifier: MIT
/*
 * Outputs that take less than the program writes: a pipe or a terminal,
 * non-blocking, filled by the test before the program starts, so that
 * the program finds room for only part of what it writes.
 */
#ifndef MOYENNE_FILLERS_HPP
#define MOYENNE_FILLERS_HPP

#include <cstddef>

/* Makes the write end of a pipe non-blocking and fills it, leaving room
 * for room bytes: how many it took. */
std::size_t fill_pipe(int fd, std::size_t room);

/* A pseudo-terminal: its master, the test's side, and its slave. */
void open_terminal(int &master, int &slave);

/* Makes the slave raw and non-blocking and fills it, leaving room for
 * room bytes: how many it took. */
std::size_t fill_terminal(int master, int slave, std::size_t room);

#endif
