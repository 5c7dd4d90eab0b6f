// SPDX-License-Identifier: MIT
/*
 * input::Buffer: standard input as a Unix tool reads it, installed as
 * std::cin's buffer, which stays the stream with its sentry, its tie and
 * its state.
 *
 * - A descriptor that a parent left non-blocking is waited on when no
 *   input is there yet; the library's buffer takes that for an error, and
 *   the program would print nan for input that was merely late.  Its flags
 *   are not changed: the parent shares them.
 * - The end of input is final: a terminal user presses Ctrl+D once.  A
 *   read error ends the input too.
 * - pubsync() gives back what was read ahead and not taken: on a seekable
 *   file, the offset goes back to just past the last character taken, so
 *   that the next program to read the file starts there.  A pipe or a
 *   terminal cannot take it back.
 *
 * On Windows the bytes are read as they are, not through text mode, so
 * that the offset counts what the program took: a carriage return is
 * white space to the reader anyway, and a Ctrl+Z, which text mode takes
 * for the end, ends a number or fails a read, which gives the same mean.
 */
#ifndef MOYENNE_INPUT_HPP
#define MOYENNE_INPUT_HPP

#include <cerrno>
#include <istream>
#include <streambuf>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#else
#include <poll.h>
#include <unistd.h>
#endif

namespace input {

class Buffer : public std::streambuf {
public:
	explicit Buffer(std::istream &stream) : stream_(stream)
	{
#ifdef _WIN32
		/* The text mode of a descriptor is this process's own. */
		_setmode(fd, _O_BINARY);
#endif
		library_ = stream.rdbuf(this);
	}

	~Buffer() override { stream_.rdbuf(library_); }

	Buffer(const Buffer &) = delete;
	Buffer &operator=(const Buffer &) = delete;

protected:
	int_type
	underflow() override
	{
		if (gptr() == egptr() && !ended_)
			fill();
		return gptr() < egptr() ? traits_type::to_int_type(*gptr()) :
		    traits_type::eof();
	}

	int
	sync() override
	{
		long long unread = egptr() - gptr();
		if (unread > 0 && seekable() && seek_back(unread))
			setg(area_, area_, area_);
		return 0;
	}

private:
	static constexpr int fd = 0;

	void
	fill()
	{
		for (;;) {
#ifdef _WIN32
			int n = _read(fd, area_, sizeof area_);
#else
			ssize_t n = read(fd, area_, sizeof area_);
#endif
			if (n > 0) {
				setg(area_, area_, area_ + n);
				return;
			}
			if (n < 0 && errno == EINTR)
				continue;
#ifndef _WIN32
			pollfd ready = {fd, POLLIN, 0};
			if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK) &&
			    (poll(&ready, 1, -1) >= 0 || errno == EINTR))
				continue;
#endif
			ended_ = true;
			return;
		}
	}

#ifdef _WIN32
	/* Seeking a pipe or a console is not refused on every Windows. */
	static bool
	seekable()
	{
		struct _stat64 st;
		return _fstat64(fd, &st) == 0 && (st.st_mode & _S_IFREG);
	}

	static bool seek_back(long long n) { return _lseeki64(fd, -n, SEEK_CUR) != -1; }
#else
	/* lseek refuses what cannot seek. */
	static bool seekable() { return true; }

	static bool seek_back(long long n) { return lseek(fd, -n, SEEK_CUR) != -1; }
#endif

	std::istream &stream_;
	std::streambuf *library_;
	bool ended_ = false;
	/* A pipe's capacity: fewer calls than the library's 8 KiB. */
	char area_[65536];
};

} // namespace input

#endif
