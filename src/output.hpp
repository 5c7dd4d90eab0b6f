// SPDX-License-Identifier: MIT
/*
 * output::Buffer: standard output as a Unix tool writes it, installed as
 * std::cout's buffer, which keeps the stream's defaults for the mean.  A
 * descriptor that a parent left non-blocking is waited on while the pipe
 * is full, where the library's buffer fails the write; its flags are not
 * changed, as the parent shares them.  A write that fails for good fails
 * the stream.  On Windows the descriptor keeps its text mode, which ends
 * the lines with CR LF.
 */
#ifndef MOYENNE_OUTPUT_HPP
#define MOYENNE_OUTPUT_HPP

#include <cerrno>
#include <ostream>
#include <streambuf>

#ifdef _WIN32
#include <io.h>
#else
#include <poll.h>
#include <unistd.h>
#endif

namespace output {

class Buffer : public std::streambuf {
public:
	explicit Buffer(std::ostream &stream) : stream_(stream)
	{
		setp(area_, area_ + sizeof area_);
		library_ = stream.rdbuf(this);
	}

	~Buffer() override { stream_.rdbuf(library_); }

	Buffer(const Buffer &) = delete;
	Buffer &operator=(const Buffer &) = delete;

protected:
	int_type
	overflow(int_type c) override
	{
		if (sync() != 0)
			return traits_type::eof();
		if (!traits_type::eq_int_type(c, traits_type::eof()))
			sputc(traits_type::to_char_type(c));
		return traits_type::not_eof(c);
	}

	int
	sync() override
	{
		const char *p = pbase();
		bool written = true;
		while (p < pptr() && written) {
#ifdef _WIN32
			int n = _write(fd, p, static_cast<unsigned>(pptr() - p));
#else
			ssize_t n = write(fd, p, pptr() - p);
			pollfd ready = {fd, POLLOUT, 0};
			if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK) &&
			    (poll(&ready, 1, -1) >= 0 || errno == EINTR))
				continue;
#endif
			if (n > 0)
				p += n;
			else
				written = n < 0 && errno == EINTR;
		}
		/* What could not be written is dropped, not tried again. */
		setp(area_, area_ + sizeof area_);
		return written ? 0 : -1;
	}

private:
	static constexpr int fd = 1;

	std::ostream &stream_;
	std::streambuf *library_;
	char area_[4096];
};

} // namespace output

#endif
