// SPDX-License-Identifier: MIT
/*
 * The system calls on the standard descriptors, as a Unix tool makes them.
 *
 * - A descriptor that a parent left non-blocking is waited on in poll when
 *   no input is there yet or a pipe is full, rather than taken for an
 *   error.  Its flags are never changed: the parent shares them.
 * - An interrupted call is made again; a short write is continued.
 * - What was read ahead and not taken is given back to a seekable file by
 *   moving its offset back, as C's fflush does for an input stream.
 *
 * Windows has no poll, and no clean wait on a pipe that a parent set to
 * PIPE_NOWAIT: there, such a pipe ends the input or fails the write.
 */
#ifndef MOYENNE_DESCRIPTOR_HPP
#define MOYENNE_DESCRIPTOR_HPP

#include <cerrno>
#include <cstddef>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#ifndef NOMINMAX
#define NOMINMAX
#endif
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#else
#include <poll.h>
#include <unistd.h>
#ifndef __wasi__
#include <sys/socket.h>
#endif
#endif

/*
 * The raw calls, each made through one function of namespace
 * descriptor::raw, so that a test build can name a header of its own that
 * defines them instead (MOYENNE_FAULT_SEAM) and fail them on demand.
 */
#ifdef MOYENNE_FAULT_SEAM
#include MOYENNE_FAULT_SEAM
#else
namespace descriptor::raw {

#ifdef _WIN32
inline int
read(int fd, void *p, unsigned n)
{
	return ::_read(fd, p, n);
}

inline int
write(int fd, const void *p, unsigned n)
{
	return ::_write(fd, p, n);
}

inline int
file_status(int fd, struct _stat64 *st)
{
	return ::_fstat64(fd, st);
}

inline long long
seek(int fd, long long n, int whence)
{
	return ::_lseeki64(fd, n, whence);
}
#else
inline ssize_t
read(int fd, void *p, size_t n)
{
	return ::read(fd, p, n);
}

inline ssize_t
write(int fd, const void *p, size_t n)
{
	return ::write(fd, p, n);
}

#ifndef __wasi__
inline ssize_t
recvmsg(int fd, msghdr *m, int flags)
{
	return ::recvmsg(fd, m, flags);
}
#endif

inline int
poll(pollfd *fds, nfds_t n, int timeout)
{
	return ::poll(fds, n, timeout);
}

inline off_t
seek(int fd, off_t n, int whence)
{
	return ::lseek(fd, n, whence);
}
#endif

} // namespace descriptor::raw
#endif

namespace descriptor {

/*
 * The errors after which a call is made again, named here alone: at once
 * when it was interrupted, once poll says that it is ready when its
 * descriptor was not.
 */
enum class Retry { never, at_once, when_ready };

inline Retry
retry(int error)
{
	if (error == EINTR)
		return Retry::at_once;
	if (error == EAGAIN || error == EWOULDBLOCK)
		return Retry::when_ready;
	return Retry::never;
}

/* What a wait found: the descriptor ready, or ready for the last time
 * (see wait), or no use waiting for. */
enum class Ready { no, yes, last };

#ifdef _WIN32

/*
 * Bytes as they are, not through text mode, so that an offset counts what
 * the program took.  The mode is this process's own, not the handle's.
 */
inline void
binary(int fd)
{
	_setmode(fd, _O_BINARY);
}

/*
 * Up to Windows 7, a console read is served from a 64 KB heap that the
 * process shares: a read as large as that can fail there.
 */
inline std::size_t
read_size(int fd, std::size_t size)
{
	return _isatty(fd) && size > 4096 ? 4096 : size;
}

/*
 * On a pipe that its creator set to PIPE_NOWAIT, a read of nothing that
 * has come yet fails with ERROR_NO_DATA (EINVAL to the C library), and
 * there is no wait: that ends the input, as Windows' own tools take it,
 * and is not a read error.
 */
inline long
read_once(int fd, char *p, std::size_t n)
{
	long got = raw::read(fd, p, static_cast<unsigned>(read_size(fd, n)));
	return got < 0 && GetLastError() == ERROR_NO_DATA ? 0 : got;
}

inline long
write_once(int fd, const char *p, std::size_t n)
{
	return raw::write(fd, p, static_cast<unsigned>(n));
}

inline Ready
wait(int, bool)
{
	return Ready::no;
}

/* Seeking a pipe or a console is not refused on every Windows. */
inline bool
seek_back(int fd, long long n)
{
	struct _stat64 st;
	return raw::file_status(fd, &st) == 0 && (st.st_mode & _S_IFREG) &&
	    raw::seek(fd, -n, SEEK_CUR) != -1;
}

#else

inline void
binary(int)
{
}

/*
 * A record socket hands out a record a read, and cuts one longer than the
 * read asked for, dropping the rest unseen: only recvmsg says so
 * (MSG_TRUNC), and such a read fails, rather than hand on a cut record as
 * a whole one.  Whether standard input is a socket is asked of recvmsg
 * itself, once.  WASI has no recvmsg for a descriptor given to a module.
 */
inline long
read_once(int fd, char *p, std::size_t n)
{
#ifndef __wasi__
	static bool socket = true;
	if (socket) {
		iovec area = {p, n};
		msghdr m = {};
		m.msg_iov = &area;
		m.msg_iovlen = 1;
		long got = raw::recvmsg(fd, &m, 0);
		if (got >= 0 && (m.msg_flags & MSG_TRUNC)) {
			errno = EMSGSIZE;
			return -1;
		}
		if (got >= 0 || errno != ENOTSOCK)
			return got;
		socket = false;
	}
#endif
	return raw::read(fd, p, n);
}

inline long
write_once(int fd, const char *p, std::size_t n)
{
	return raw::write(fd, p, n);
}

/*
 * After EAGAIN: whether to make the call again, once the descriptor is
 * ready or poll was cut short.  A hang-up (the writer gone: the read gives
 * the end) or an error (the reader gone: the write gives EPIPE, or a
 * socket's pending error) is ready too, but for the last time: nothing
 * will make it readier, so a call that still finds it not ready fails
 * rather than spins.  A descriptor that is not open never will be.
 */
inline Ready
wait(int fd, bool output)
{
	pollfd ready = {fd, static_cast<short>(output ? POLLOUT : POLLIN), 0};
	if (raw::poll(&ready, 1, -1) < 0)
		return retry(errno) == Retry::at_once ? Ready::yes : Ready::no;
	if (ready.revents & POLLNVAL)
		return Ready::no;
	return ready.revents & (POLLHUP | POLLERR) ? Ready::last : Ready::yes;
}

/* lseek refuses what cannot seek. */
inline bool
seek_back(int fd, long long n)
{
	return raw::seek(fd, -n, SEEK_CUR) != -1;
}

#endif

/*
 * Whether a call that failed is to be made again: it was interrupted, or
 * the descriptor was not ready and now is.  last is set once poll has
 * said that the descriptor is ready for the last time.
 */
inline bool
retry_when_ready(int fd, bool output, bool &last)
{
	Retry r = retry(errno);
	if (r != Retry::when_ready)
		return r == Retry::at_once;
	if (last)
		return false;
	Ready ready = wait(fd, output);
	last = ready == Ready::last;
	return ready != Ready::no;
}

/* Reads what is there, up to n bytes, once there is some; 0 at the end
 * of input, -1 on an error. */
inline long
read_some(int fd, char *p, std::size_t n)
{
	for (bool last = false;;) {
		long got = read_once(fd, p, n);
		if (got >= 0)
			return got;
		if (!retry_when_ready(fd, false, last))
			return -1;
	}
}

/* Writes all n bytes; false when that cannot be done. */
inline bool
write_all(int fd, const char *p, std::size_t n)
{
	for (bool last = false; n > 0;) {
		long put = write_once(fd, p, n);
		if (put > 0) {
			p += put;
			n -= static_cast<std::size_t>(put);
			last = false;
		} else if (put == 0 || !retry_when_ready(fd, true, last)) {
			return false;
		}
	}
	return true;
}

/* Moves the offset of a seekable file back by n bytes. */
inline bool
give_back(int fd, long long n)
{
	return n > 0 && seek_back(fd, n);
}

} // namespace descriptor

#endif
