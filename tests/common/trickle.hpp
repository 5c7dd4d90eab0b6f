// SPDX-License-Identifier: MIT
/*
 * A stream buffer that hands out its text a few characters at a time, or
 * one by one without a buffer at all, as a terminal or a pipe may.
 */
#ifndef MOYENNE_TRICKLE_HPP
#define MOYENNE_TRICKLE_HPP

#include <algorithm>
#include <cstddef>
#include <ios>
#include <memory>
#include <streambuf>
#include <string>
#include <utility>

/* The pieces that the tests hand texts out in: one by one without a
 * buffer (0), or a few characters at a time. */
constexpr std::size_t trickle_pieces[] = {0, 1, 2, 3, 7, 64};

class Trickle : public std::streambuf {
public:
	Trickle(std::string text, std::size_t piece) :
	    text_(std::move(text)), piece_(piece) {}

protected:
	int_type
	underflow() override
	{
		if (served_ == text_.size())
			return traits_type::eof();
		if (piece_ == 0)
			return traits_type::to_int_type(text_[served_]);
		/* Each piece in a buffer of its own, so that the sanitizers
		 * catch a read past its end. */
		std::size_t n = std::min(piece_, text_.size() - served_);
		area_.reset(new char[n]);
		char *p = area_.get();
		text_.copy(p, n, served_);
		setg(p, p, p + n);
		served_ += n;
		return traits_type::to_int_type(*p);
	}

	int_type
	uflow() override
	{
		if (piece_ != 0)
			return std::streambuf::uflow();
		if (served_ == text_.size())
			return traits_type::eof();
		return traits_type::to_int_type(text_[served_++]);
	}

	pos_type
	seekoff(off_type off, std::ios_base::seekdir dir,
	    std::ios_base::openmode) override
	{
		if (off != 0 || dir != std::ios_base::cur)
			return pos_type(off_type(-1));
		return pos_type(off_type(served_ - (egptr() - gptr())));
	}

private:
	std::string text_;
	std::size_t piece_, served_ = 0;
	std::unique_ptr<char[]> area_;
};

#endif
