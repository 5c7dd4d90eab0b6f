// SPDX-License-Identifier: MIT
/*
 * Stream buffers of the program's own on the standard descriptors, put
 * under std::cin, std::cout and std::cerr, which stay the streams: their
 * sentries, the tie of std::cin to std::cout, their states and their
 * formatting defaults.  The library's buffers take a non-blocking
 * descriptor's EAGAIN for an error or the end, and read ahead of what they
 * hand out with no way to give it back.
 */
#ifndef MOYENNE_BUFFERS_HPP
#define MOYENNE_BUFFERS_HPP

#include "descriptor.hpp"

#include <ios>
#include <streambuf>

namespace buffers {

/*
 * Under its stream for as long as it lives, and the library's buffer again
 * after: the standard streams outlive main's statics, and are flushed at
 * exit.
 */
class Installed : public std::streambuf {
protected:
	explicit Installed(std::ios &stream) :
	    stream_(stream), library_(stream.rdbuf(this)) {}
	~Installed() override { stream_.rdbuf(library_); }

public:
	Installed(const Installed &) = delete;
	Installed &operator=(const Installed &) = delete;

private:
	std::ios &stream_;
	std::streambuf *library_;
};

/*
 * Standard input.  The end of input is final, so that a terminal user
 * presses Ctrl+D once; a read error ends the input too, and failed() says
 * so.  pubsync() gives back what was read ahead and not taken, so that the
 * next program to read a file starts just past the last character taken;
 * a pipe or a terminal cannot take it back.
 *
 * On Windows a carriage return that binary mode lets through is white
 * space to the reader anyway, and a Ctrl+Z, which text mode takes for the
 * end, ends a number or fails a read, which gives the same mean.
 */
class Input : public Installed {
public:
	explicit Input(std::ios &stream) : Installed(stream)
	{
		descriptor::binary(fd);
	}

	/* A read failed: what it would have brought is not known, so the
	 * number that it ended may have been cut short. */
	bool failed() const { return failed_; }

protected:
	int_type
	underflow() override
	{
		if (gptr() == egptr() && !ended_) {
			long n = descriptor::read_some(fd, area_, sizeof area_);
			failed_ = n < 0;
			ended_ = n <= 0;
			setg(area_, area_, area_ + (ended_ ? 0 : n));
		}
		return gptr() < egptr() ? traits_type::to_int_type(*gptr()) :
		    traits_type::eof();
	}

	int
	sync() override
	{
		if (descriptor::give_back(fd, egptr() - gptr()))
			setg(area_, area_, area_);
		return 0;
	}

private:
	static constexpr int fd = 0;
	bool ended_ = false, failed_ = false;
	/* A pipe's capacity: fewer calls than the library's 8 KiB. */
	char area_[65536];
};

/*
 * Standard output or standard error.  A write that fails for good fails
 * the stream, and what it held is dropped, not tried again.  On Windows
 * the descriptor keeps its text mode, which ends the lines with CR LF.
 */
class Output : public Installed {
public:
	Output(std::ios &stream, int fd) : Installed(stream), fd_(fd)
	{
		setp(area_, area_ + sizeof area_);
	}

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
		bool written = descriptor::write_all(fd_, pbase(),
		    static_cast<std::size_t>(pptr() - pbase()));
		setp(area_, area_ + sizeof area_);
		return written ? 0 : -1;
	}

private:
	int fd_;
	char area_[4096];
};

} // namespace buffers

#endif
