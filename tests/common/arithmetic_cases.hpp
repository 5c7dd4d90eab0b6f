// SPDX-License-Identifier: MIT
/*
 * The triples of doubles that the emulated extended format is checked on:
 * random doubles over the whole range and families made to reach each
 * rounding path.
 */
#ifndef MOYENNE_ARITHMETIC_CASES_HPP
#define MOYENNE_ARITHMETIC_CASES_HPP

#include "random.hpp"

#include <array>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace triples {

using Triple = std::array<double, 3>;

inline std::uint64_t
bits_of(double d)
{
	std::uint64_t b;
	std::memcpy(&b, &d, sizeof b);
	return b;
}

inline double
uniform_bits(Random &rng)
{
	for (;;) {
		std::uint64_t b = rng();
		double d;
		std::memcpy(&d, &b, sizeof d);
		if (std::isfinite(d))
			return d;
	}
}

inline bool
coin(Random &rng)
{
	return rng() & 1;
}

/* A 53-bit significand, with top bit set, of a shape that stresses rounding. */
inline std::uint64_t
significand(Random &rng)
{
	constexpr std::uint64_t one = std::uint64_t{1} << 52;
	switch (rng() % 6) {
	case 0: return one;					/* a power of two */
	case 1: return 2 * one - 1;				/* all ones */
	case 2: return one + 1 + (rng() % 16);			/* just above */
	case 3: return 2 * one - 1 - (rng() % 16);		/* just below */
	case 4: return one | std::uint64_t{1} << (rng() % 52);	/* two bits */
	default: return one | (rng() & (one - 1));		/* random */
	}
}

/* sig * 2^exp, signed at random; exp is kept where the result is finite. */
inline double
make(Random &rng, std::uint64_t sig, int exp)
{
	if (exp > 1023 - 52)
		exp = 1023 - 52;
	double d = std::ldexp(static_cast<double>(sig), exp);
	return coin(rng) ? -d : d;
}

/* A double whose leading bit is 2^lead. */
inline double
at(Random &rng, int lead)
{
	return make(rng, significand(rng), lead - 52);
}

/* Three doubles of any value. */
inline Triple
random_doubles(Random &rng)
{
	return {uniform_bits(rng), uniform_bits(rng), uniform_bits(rng)};
}

/* Gaps from 0 to beyond 128 bits between the addends' leading bits. */
inline Triple
exponent_gaps(Random &rng)
{
	int lead = between(rng, -900, 1000);
	return {at(rng, lead), at(rng, lead - between(rng, 0, 140)),
	    at(rng, lead - between(rng, -70, 140))};
}

/* The second addend nearly cancels the first; the third lands on what is left. */
inline Triple
cancellation(Random &rng)
{
	double a = at(rng, between(rng, -900, 1000));
	double b = -a;
	for (int steps = between(rng, 0, 4); steps > 0; steps--)
		b = std::nextafter(b, coin(rng) ? INFINITY : -INFINITY);
	double left = a + b;	/* exact: a and b are that close */
	double c;
	if (left == 0 || coin(rng))
		c = at(rng, std::ilogb(a) - between(rng, 0, 120));
	else
		c = -left * (coin(rng) ? 1 : 0.5);
	return {a, b, c};
}

/*
 * a + b needs 65 bits and ends in a 1: a tie at the 64th bit, broken or
 * not by a third number that may reach far below.
 */
inline Triple
ties(Random &rng)
{
	int exp = between(rng, -900, 900);
	std::uint64_t high = significand(rng);
	std::uint64_t low = (rng() & 0x7ff) << 1 | 1;	/* 12 bits, odd */
	double a = make(rng, high, exp + 12);
	double b = std::ldexp(static_cast<double>(low), exp);
	if ((a < 0) != coin(rng))
		b = -b;
	double c = 0;
	switch (rng() % 3) {
	case 0: c = at(rng, exp + 52 + 12 - between(rng, 62, 130)); break;
	case 1: c = make(rng, (std::uint64_t{1} << 52) | 1, exp - between(rng, 0, 60)); break;
	}
	return {a, b, c};
}

/*
 * first + second fills all 64 bits (among them 2^63 + 1 and 2^64 - 1), and
 * the third number stands just beyond them, above or below, or next to
 * their leading bit: where the last bit of the sum is all that breaks a
 * tie, or all that is left of a cancellation.
 */
inline Triple
full_sums(Random &rng)
{
	int exp = between(rng, -900, 900);
	double a = make(rng, significand(rng), exp + 11);
	std::uint64_t low[] = {1, 0x7ff, (rng() & 0x7ff) | 1};
	double b = std::ldexp(static_cast<double>(low[rng() % 3]), exp);
	if (coin(rng))
		b = -b;
	int gap[] = {between(rng, 60, 70), -between(rng, 60, 70),
	    between(rng, -2, 2)};
	return {a, b, at(rng, exp + 63 + gap[rng() % 3])};
}

/*
 * Sums whose quotient by 3 is a midpoint between two doubles, give or take
 * a little: the x87 unit rounds twice there, to 64 bits and then to 53.
 */
inline Triple
midpoints(Random &rng)
{
	double q = std::fabs(at(rng, between(rng, -1000, 1000)));
	/* q is m * 2^e, the midpoint above it (2m + 1) * 2^(e - 1), and three
	 * times that n * 2^(e - 1): n has 56 bits, exact in integers on any
	 * machine.  a is n rounded to a double, b what that left out. */
	int e;
	std::uint64_t m = static_cast<std::uint64_t>(std::ldexp(std::frexp(q, &e), 53));
	e -= 53;
	bool largest = !std::isfinite(std::nextafter(q, INFINITY));
	std::uint64_t n = 3 * (2 * m + (largest ? 0 : 1));
	double rounded = static_cast<double>(n);
	auto rest = static_cast<std::int64_t>(n - static_cast<std::uint64_t>(rounded));
	double a = std::ldexp(rounded, e - 1);
	double b = std::ldexp(static_cast<double>(rest), e - 1);
	double c = 0;
	if (rng() % 4 != 0)
		c = at(rng, std::ilogb(a) - between(rng, 50, 75));
	if (coin(rng))
		a = -a, b = -b, c = -c;
	return {a, b, c};
}

/*
 * As above, with a tie exactly 64 bits below the first's leading bit
 * between the first two: the second is half the last place that the
 * 64-bit sum keeps of the first, the sum rounds to even, and the third
 * brings it to three times a midpoint.
 */
inline Triple
midpoint_ties(Random &rng)
{
	Triple m = midpoints(rng);
	double half = std::ldexp(std::copysign(1.0, m[0]), std::ilogb(m[0]) - 64);
	return {m[0], half, m[1]};
}

/* Means too small to be normal doubles, and sums that cancel down to them. */
inline Triple
subnormals(Random &rng)
{
	auto tiny = [&] { return at(rng, between(rng, -1074, -1015)); };
	if (coin(rng))
		return {tiny(), tiny(), tiny()};
	double a = at(rng, between(rng, -1022, -950));
	return {a, -a + tiny(), tiny()};
}

/* The largest doubles, and those just below them. */
inline Triple
largest(Random &rng)
{
	auto big = [&] {
		switch (rng() % 3) {
		case 0: return coin(rng) ? DBL_MAX : -DBL_MAX;
		case 1: return at(rng, 1023);
		default: return at(rng, between(rng, 960, 1023));
		}
	};
	return {big(), big(), big()};
}

/* Zeros of either sign, with each other and beside numbers that cancel. */
inline Triple
signed_zeros(Random &rng)
{
	double x = at(rng, between(rng, -1074, 1023));
	double choice[] = {0.0, -0.0, x, -x, at(rng, between(rng, -1074, 1023))};
	return {choice[rng() % 5], choice[rng() % 5], choice[rng() % 5]};
}

struct Family {
	const char *name;
	Triple (*make)(Random &);
};

inline const Family families[] = {
	{"random doubles", random_doubles},
	{"exponent gaps", exponent_gaps},
	{"cancellation", cancellation},
	{"ties at the 64th bit", ties},
	{"sums of 64 bits", full_sums},
	{"quotients near a midpoint", midpoints},
	{"a tie 64 bits down, then a midpoint", midpoint_ties},
	{"subnormal means", subnormals},
	{"largest doubles", largest},
	{"signed zeros", signed_zeros},
};

} // namespace triples

#endif
