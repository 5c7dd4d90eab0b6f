// SPDX-License-Identifier: MIT
/*
 * std::cin >> reader::decimal(d): reads a double the same way with every
 * standard library.  The libraries' own extraction differs: libc++ reads
 * inf, nan and hex, C++23 adds hex to everyone's, and all of them keep the
 * whole text of a number, so an endless one takes all memory.
 *
 * A number is an optional sign, decimal digits with at most one point,
 * then optionally e or E, an optional sign and digits; the exponent may
 * start only after a digit.  The longest text that can continue a number
 * is taken, and the character that ends it stays unread.  The read fails
 * (failbit, the double set to 0) when that text is not a whole number, and
 * (failbit, the double set to the largest double of its sign) when the
 * value rounds beyond the range of a double; a value below the range gives
 * a subnormal or a zero of its sign.  eofbit is set when the input ended
 * the number.  That is what libstdc++ does in the classic locale.
 *
 * The digits go to a conversion::Decimal as they come, which keeps what
 * decides the value in constant memory; the blanks before a number, and
 * long runs of digits, are taken straight from the stream buffer.
 */
#ifndef MOYENNE_READER_HPP
#define MOYENNE_READER_HPP

#include "conversion.hpp"

#include <climits>
#include <cstdint>
#include <cstring>
#include <istream>
#include <limits>

namespace reader {

struct Manipulator {
	double &value;
};

inline Manipulator
decimal(double &value)
{
	return {value};
}

/*
 * The get area of a stream buffer, where long runs of digits are taken
 * several times faster than with a call for each character.  Its members
 * are protected; a pointer to them formed here works on any buffer.
 */
struct GetArea : std::streambuf {
	static char *
	next(std::streambuf &sb)
	{
		return (sb.*&GetArea::gptr)();
	}

	static char *
	end(std::streambuf &sb)
	{
		return (sb.*&GetArea::egptr)();
	}

	static void
	take(std::streambuf &sb, int n)
	{
		(sb.*&GetArea::gbump)(n);
	}
};

/* take_while's words where there are none: each character is tested on
 * its own. */
inline const char *
no_words(const char *p, const char *)
{
	return p;
}

/*
 * Takes the characters that follow for as long as accept(c) holds, from
 * the get area while there is one: how many it took, and in next the
 * character that ended them (eof at the end of input), left unread.
 * accept may be called more than once on a character; words(p, end) may
 * skip a part of [p, end) that accept would take whole.
 */
template <class Accept, class Words = decltype(&no_words)>
std::int64_t
take_while(std::streambuf &sb, Accept accept, std::streambuf::int_type &next,
    Words words = no_words)
{
	using traits = std::streambuf::traits_type;
	std::int64_t taken = 0;
	for (;;) {
		char *p = GetArea::next(sb), *end = GetArea::end(sb), *q = p;
		if (end - p > INT_MAX)
			end = p + INT_MAX;
		q += words(p, end) - p;
		while (q < end && accept(*q))
			q++;
		GetArea::take(sb, static_cast<int>(q - p));
		taken += q - p;
		if (q < end) {
			next = traits::to_int_type(*q);
			return taken;
		}
		next = sb.sgetc();	/* refills */
		if (traits::eq_int_type(next, traits::eof()) ||
		    !accept(traits::to_char_type(next)))
			return taken;
		if (GetArea::next(sb) == GetArea::end(sb)) {	/* unbuffered */
			sb.sbumpc();
			taken++;
		}
	}
}

/*
 * Eight characters at once, for runs that take many: x holds them, and
 * each byte's high bit in the result is set when that byte lies from lo
 * to hi, where lo > 0 and hi < 0x7f.  The sums carry into no other byte
 * while the bytes' own high bits are clear, which the caller checks.
 */
constexpr std::uint64_t ones = 0x0101010101010101, high = ones * 0x80;

inline std::uint64_t
within(std::uint64_t x, unsigned char lo, unsigned char hi)
{
	return (x + ones * (0x80 - lo)) & ~(x + ones * (0x80 - hi - 1)) & high;
}

/* The next eight characters from p, as a word. */
inline std::uint64_t
word(const char *p)
{
	std::uint64_t x;
	std::memcpy(&x, p, sizeof x);
	return x;
}

/* A run of digits: how long it was, and whether one was not 0. */
struct Run {
	std::int64_t length;
	bool nonzero;
};

/* Takes the run of digits from '0' to last that follows. */
inline Run
take_run(std::streambuf &sb, char last)
{
	std::uint64_t others = 0;
	std::streambuf::int_type next;
	std::int64_t length = take_while(sb, [&](char c) {
		if (c < '0' || c > last)
			return false;
		others |= static_cast<unsigned char>(c ^ '0');
		return true;
	}, next, [&](const char *p, const char *end) {
		for (; end - p >= 8; p += 8) {
			std::uint64_t x = word(p);
			if ((x & high) != 0 || within(x, '0', last) != high)
				break;
			others |= x ^ ones * '0';
		}
		return p;
	});
	return {length, others != 0};
}

/*
 * The blanks of the classic locale, which the standard sentry skips one
 * call at a time; taken here at the speed of the get area.
 */
inline bool
blank(char c)
{
	return c == ' ' || (c >= '\t' && c <= '\r');
}

/* Where the words of eight blanks from p end. */
inline const char *
blank_words(const char *p, const char *end)
{
	for (; end - p >= 8; p += 8) {
		std::uint64_t x = word(p);
		if ((x & high) != 0 ||
		    (within(x, ' ', ' ') | within(x, '\t', '\r')) != high)
			break;
	}
	return p;
}

/* Takes the blanks that follow: false when the input ends within them. */
inline bool
skip_blanks(std::streambuf &sb)
{
	using traits = std::streambuf::traits_type;
	traits::int_type next;
	take_while(sb, blank, next, blank_words);
	return !traits::eq_int_type(next, traits::eof());
}

inline std::int64_t
take_zeros(std::streambuf &sb)
{
	return take_run(sb, '0').length;
}

inline Run
take_digits(std::streambuf &sb)
{
	return take_run(sb, '9');
}

/* Reads the text of a number from sb; false when it is not a whole one. */
inline bool
scan(std::streambuf &sb, conversion::Decimal &d, bool &at_end)
{
	using traits = std::streambuf::traits_type;
	traits::int_type c = sb.sgetc();
	if (c == '+' || c == '-') {
		d.negative = c == '-';
		c = sb.snextc();
	}

	bool digit = false, point = false;
	for (;; c = sb.sgetc()) {
		if (c >= '0' && c <= '9') {
			digit = true;
			if (d.count == 0 && c == '0') {
				d.zeros(take_zeros(sb), point);
			} else if (!d.full()) {
				d.keep(c - '0', point);
				sb.sbumpc();
			} else {
				Run dropped = take_digits(sb);
				d.drop(dropped.length, dropped.nonzero, point);
			}
		} else if (c == '.' && !point) {
			point = true;
			sb.sbumpc();
		} else {
			break;
		}
	}

	/* The written exponent saturates, so that no number can overflow. */
	bool whole = digit;
	if (digit && (c == 'e' || c == 'E')) {
		c = sb.snextc();
		bool negative = false;
		if (c == '+' || c == '-') {
			negative = c == '-';
			c = sb.snextc();
		}
		constexpr std::int64_t saturated = 100000000000000000;
		std::int64_t written = 0;
		whole = c >= '0' && c <= '9';
		for (; c >= '0' && c <= '9' && written < saturated;
		    c = sb.snextc())
			written = written * 10 + (c - '0');
		if (written >= saturated) {
			take_digits(sb);
			c = sb.sgetc();
		}
		d.exp += negative ? -written : written;
	}
	at_end = traits::eq_int_type(c, traits::eof());
	return whole;
}

/*
 * Reads a number from sb into value, after the blanks if skip: the state
 * that the read leaves.  Input that ends within the blanks fails the read
 * and leaves value as it was, as the sentry does.
 */
inline std::ios_base::iostate
read(std::streambuf &sb, double &value, bool skip)
{
	if (skip && !skip_blanks(sb))
		return std::ios_base::eofbit | std::ios_base::failbit;
	std::ios_base::iostate state = std::ios_base::goodbit;
	conversion::Decimal d;
	bool at_end;
	if (!scan(sb, d, at_end)) {
		value = 0;
		state |= std::ios_base::failbit;
	} else if (!conversion::to_double(d, value)) {
		double max = std::numeric_limits<double>::max();
		value = d.negative ? -max : max;
		state |= std::ios_base::failbit;
	}
	if (at_end)
		state |= std::ios_base::eofbit;
	return state;
}

inline std::istream &
operator>>(std::istream &in, Manipulator m)
{
	/* The sentry flushes the tie, so that a prompt is out before the
	 * read waits; the blanks are skipped by read. */
	std::istream::sentry ok(in, true);
	if (!ok)
		return in;
	bool skip = (in.flags() & std::ios_base::skipws) != 0;
#if defined(__cpp_exceptions) || defined(__EXCEPTIONS) || defined(_CPPUNWIND)
	std::ios_base::iostate state = std::ios_base::goodbit;
	try {
		state = read(*in.rdbuf(), m.value, skip);
	} catch (...) {
		/* As the standard extractions do: badbit, and the exception
		 * only if asked for. */
		try {
			in.setstate(std::ios_base::badbit);
		} catch (std::ios_base::failure &) {
		}
		if (in.exceptions() & std::ios_base::badbit)
			throw;
	}
	in.setstate(state);
#else
	/* Built without exceptions (WebAssembly, embedded toolchains): no
	 * stream buffer can throw. */
	in.setstate(read(*in.rdbuf(), m.value, skip));
#endif
	return in;
}

} // namespace reader

#endif
