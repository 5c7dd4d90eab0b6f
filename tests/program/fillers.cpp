// SPDX-License-Identifier: MIT
#include "fillers.hpp"

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <string>

/*
 * How much a pipe or a terminal takes is learnt on another, filled in the
 * same way: the same writes leave the same buffers, the last one part
 * full, and the room that the filler leaves is then exact.  A filler that
 * cannot take what it should fails the test.
 */
static void
check(std::size_t filled, std::size_t whole, std::size_t room)
{
	if (filled + room != whole)
		throw std::runtime_error("the filler took " +
		    std::to_string(filled) + " bytes of " +
		    std::to_string(whole - room));
}

/* Pages while they fit below limit, then bytes: a pipe keeps a page a
 * write, and adds a byte to the last page while it has room. */
static std::size_t
pour_pipe(int fd, std::size_t limit)
{
	fcntl(fd, F_SETFL, O_NONBLOCK);
	const std::string dots(4096, '.');
	std::size_t filled = 0;
	while (filled + dots.size() <= limit &&
	    write(fd, dots.data(), dots.size()) > 0)
		filled += dots.size();
	while (filled < limit && write(fd, ".", 1) == 1)
		filled++;
	return filled;
}

std::size_t
fill_pipe(int fd, std::size_t room)
{
	int probe[2];
	if (pipe2(probe, O_CLOEXEC))
		throw std::runtime_error(std::strerror(errno));
	std::size_t whole = pour_pipe(probe[1], -1);
	close(probe[0]);
	close(probe[1]);
	std::size_t filled = pour_pipe(fd, whole - room);
	check(filled, whole, room);
	return filled;
}

void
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
 * First what the line discipline takes, and until it has taken it, then
 * byte by byte into the buffers behind it, up to limit bytes or until it
 * takes no more.  The kernel moves the bytes to the line discipline in its
 * own time, and tells no one when it is done: the filler waits until it
 * has taken nothing more for 10 ms.  A terminal that was not done leaves
 * more room than it should, which the program's first write then shows
 * (Child::asleep).
 */
static std::size_t
pour_terminal(int master, int slave, std::size_t limit)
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

std::size_t
fill_terminal(int master, int slave, std::size_t room)
{
	int probe_master, probe_slave;
	open_terminal(probe_master, probe_slave);
	std::size_t whole = pour_terminal(probe_master, probe_slave, -1);
	close(probe_master);
	close(probe_slave);
	std::size_t filled = pour_terminal(master, slave, whole - room);
	check(filled, whole, room);
	return filled;
}
