// SPDX-License-Identifier: MIT
/*
 * The texts that the reader is checked on: random shapes of numbers,
 * values around the midpoints between doubles (at the subnormal and the
 * overflow boundaries among them), and a digit of each value past the
 * digits kept of one, long runs of digits, every byte after
 * a number, pieces of numbers, and blanks before them.
 */
#ifndef MOYENNE_READER_CASES_HPP
#define MOYENNE_READER_CASES_HPP

#include "conversion.hpp"
#include "decimal_expansion.hpp"
#include "random.hpp"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

namespace texts {

inline char
pick(Random &rng, const char *among)
{
	return among[rng() % std::strlen(among)];
}

/* A character that may or may not continue a number. */
inline char
after(Random &rng)
{
	return pick(rng, " \n0123456789.+-eExXpPiInN,;");
}

inline std::string
digits(Random &rng, int n)
{
	/* Runs of 0 and 9 carry and borrow; random digits do the rest. */
	const char *kinds[] = {"0123456789", "09", "0", "9", "05"};
	const char *kind = kinds[rng() % 5];
	std::string s;
	for (int i = 0; i < n; i++)
		s += pick(rng, kind);
	return s;
}

/* Signs, leading zeros, points and exponents in any order that parses,
 * and some that do not. */
inline std::string
shapes(Random &rng)
{
	std::string s;
	if (rng() % 3 == 0)
		s += pick(rng, "+-");
	s += std::string(rng() % 4 == 0 ? between(rng, 1, 3) : 0, '0');
	std::string mantissa = digits(rng, between(rng, 1, 40));
	if (rng() % 3 != 0)
		mantissa.insert(rng() % (mantissa.size() + 1), ".");
	s += mantissa;
	if (rng() % 2 == 0) {
		s += pick(rng, "eE");
		if (rng() % 2 == 0)
			s += pick(rng, "+-");
		s += std::to_string(between(rng, 0, 400));
	}
	while (rng() % 3 == 0)
		s += after(rng);
	return s;
}

/*
 * The midpoint between m * 2^e and the next double up, as significant
 * digits sig and a decimal exponent x: sig[0] is worth 10^x.
 */
inline void
midpoint_digits(std::uint64_t m, int e, std::string &sig, long &x)
{
	std::string s = exact(2 * m + 1, e - 1);
	std::size_t point = s.find('.');
	if (point == std::string::npos)
		point = s.size();
	else
		s.erase(point, 1);
	std::size_t first = s.find_first_not_of('0');
	sig = s.substr(first, s.find_last_not_of('0') + 1 - first);
	x = static_cast<long>(point) - static_cast<long>(first) - 1;
}

/*
 * The midpoint between a double and the next one up, written in full, and
 * a hair below or above it, or cut short, in positional or scientific
 * notation.  The doubles come from the whole range, the subnormals and the
 * largest among them.
 */
inline std::string
midpoints(Random &rng)
{
	int field;
	switch (rng() % 8) {
	case 0: field = between(rng, 0, 2); break;		/* subnormal */
	case 1: field = between(rng, 2040, 2046); break;	/* largest */
	default: field = between(rng, 900, 1150); break;	/* near 1 */
	}
	std::uint64_t m = rng() & ((std::uint64_t{1} << 52) - 1);
	if (rng() % 4 == 0)
		m = rng() % 2 ? 0 : (std::uint64_t{1} << 52) - 1 - rng() % 2;
	int e = -1074;
	if (field > 0) {
		m |= std::uint64_t{1} << 52;
		e = field - 1075;
	}
	std::string sig, s;
	long x;
	midpoint_digits(m, e, sig, x);

	switch (rng() % 4) {
	case 0: break;						/* exact */
	case 1: sig += std::string(rng() % 40, '0') + "1"; break;	/* above */
	case 2:				/* below */
		sig.back()--;
		sig += std::string(rng() % 40, '9');
		break;
	default: sig.resize(std::min(sig.size(), std::size_t(between(rng, 1, 30))));
	}
	if (rng() % 2 == 0)
		s = sig.substr(0, 1) + "." + sig.substr(1) + "e" + std::to_string(x);
	else if (x < 0)
		s = "0." + std::string(-x - 1, '0') + sig;
	else if (sig.size() > std::size_t(x) + 1)
		s = sig.substr(0, x + 1) + "." + sig.substr(x + 1);
	else
		s = sig + std::string(x + 1 - sig.size(), '0');
	if (rng() % 2 == 0)
		s.insert(0, 1, '-');
	return s + after(rng);
}

/*
 * A midpoint above a double whose significand is even, which rounds down
 * as a tie, then zeros past the digits that the conversion keeps, and one
 * digit more, of each value from 1 to 9 in turn, just past the kept ones
 * or far past, followed by zeros or not: whatever the digit, the number
 * lies above the midpoint and rounds up.
 */
inline std::string
dropped_tails(Random &rng)
{
	static unsigned next = 0;
	unsigned n = next++;
	char digit = static_cast<char>('1' + n % 9);
	bool far = n / 9 % 2;
	std::uint64_t m = (rng() & ((std::uint64_t{1} << 52) - 2)) |
	    std::uint64_t{1} << 52;
	std::string sig;
	long x;
	midpoint_digits(m, between(rng, 900, 1150) - 1075, sig, x);
	/* The digit's place among the significant ones, from 1. */
	int place = conversion::Decimal::max_digits + 1 +
	    (far ? between(rng, 1000, 2000) : between(rng, 0, 16));
	sig += std::string(place - 1 - sig.size(), '0') + digit +
	    std::string(between(rng, 0, 20), '0');
	std::string s = (rng() % 2 ? "-" : "") + sig.substr(0, 1) + "." +
	    sig.substr(1) + "e" + std::to_string(x);
	return s + after(rng);
}

/* Runs of leading zeros, of digits beyond those that are kept, and of
 * exponent digits. */
inline std::string
long_runs(Random &rng)
{
	std::string s = rng() % 2 ? "-" : "";
	s += std::string(rng() % 2 ? 0 : between(rng, 1, 500), '0');
	bool point = rng() % 2 == 0;
	if (point)
		s += "." + std::string(rng() % 2 ? 0 : between(rng, 1, 400), '0');
	s += digits(rng, rng() % 2 ? between(rng, 1, 40) : between(rng, 790, 850));
	if (!point && rng() % 2)
		s += "." + digits(rng, between(rng, 0, 40));
	if (rng() % 2) {
		s += pick(rng, "eE");
		if (rng() % 2)
			s += pick(rng, "+-");
		s += std::string(between(rng, 0, 30), '0');
		s += rng() % 4 ? std::to_string(between(rng, 0, 1200)) :
		    std::string(between(rng, 15, 25), '9');
	}
	return s + after(rng);
}

/* A short number, then every byte value in turn. */
inline std::string
bytes(Random &rng)
{
	static unsigned next = 0;
	std::string s = std::to_string(between(rng, 0, 99));
	if (rng() % 2 == 0)
		s += pick(rng, ".e");
	return s + static_cast<char>(next++ % 256) + "7";
}

/* A run of the classic locale's blanks, some long enough to cross
 * buffers. */
inline std::string
blank_run(Random &rng)
{
	int n = rng() % 8 == 0 ? between(rng, 60, 200) : between(rng, 0, 24);
	std::string s;
	for (int i = 0; i < n; i++)
		s += pick(rng, " \t\n\v\f\r");
	return s;
}

/* Blanks before a number or the end, with a byte of any value among them,
 * at any place of a word of eight. */
inline std::string
blanks(Random &rng)
{
	std::string s = blank_run(rng);
	if (rng() % 2 == 0) {
		s += static_cast<char>(rng() % 256);
		s += blank_run(rng);
	}
	if (rng() % 4 != 0)
		s += shapes(rng);
	return s;
}

/* Pieces that start a number and do not end it. */
inline std::string
pieces(Random &rng)
{
	const char *starts[] = {"", "+", "-", ".", "-.", "+.", "1e", "1E+",
	    "1e-", ".e1", "-.e", "e1", "1.e", "0e", "00e+", "7.5e-"};
	std::string s = starts[rng() % (sizeof starts / sizeof *starts)];
	while (rng() % 2 == 0)
		s += after(rng);
	return s;
}

struct Family {
	const char *name;
	std::string (*make)(Random &);
};

inline const Family families[] = {
	{"shapes", shapes},
	{"midpoints", midpoints},
	{"midpoints with one digit past the kept ones", dropped_tails},
	{"long runs", long_runs},
	{"bytes after a number", bytes},
	{"pieces of numbers", pieces},
	{"blanks before a number", blanks},
};

} // namespace texts

#endif
