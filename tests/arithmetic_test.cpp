// SPDX-License-Identifier: MIT
/*
 * The emulated extended format against the x87 unit, bit for bit: both
 * compute the mean of the same three doubles in one process, and the sums,
 * the quotient and the mean must agree to the last bit, for random doubles
 * over the whole range and for families of inputs made to reach each
 * rounding path.  MOYENNE_ARITHMETIC_CASES sets how many cases a run
 * checks (a million by default).
 */

#include "extended.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <random>
#include <string>

namespace {

/* clang has no __float80: its x87 type is long double, where that is it. */
#if (defined(__i386__) || defined(__x86_64__)) && \
    (!defined(__clang__) || LDBL_MANT_DIG == 64)
#if defined(__clang__)
typedef long double x87;
#else
/* The x87 format under its own name, whatever -mlong-double-* says. */
__extension__ typedef __float80 x87;
#endif

/* The x87 unit's intermediate as sign, exponent and significand. */
extended::Number
decompose(x87 v)
{
	unsigned char bytes[sizeof v];
	std::memcpy(bytes, &v, sizeof v);
	std::uint64_t sig;
	std::uint16_t top;
	std::memcpy(&sig, bytes, sizeof sig);
	std::memcpy(&top, bytes + sizeof sig, sizeof top);
	int exp = sig == 0 ? 0 : (top & 0x7fff) - 16383 - 63;
	return {(top >> 15) != 0, exp, sig};
}

bool
operator==(extended::Number x, extended::Number y)
{
	return x.negative == y.negative && x.exp == y.exp && x.sig == y.sig;
}

using Triple = std::array<double, 3>;
using Random = std::mt19937_64;

std::uint64_t
bits_of(double d)
{
	std::uint64_t b;
	std::memcpy(&b, &d, sizeof b);
	return b;
}

double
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

bool
coin(Random &rng)
{
	return rng() & 1;
}

int
between(Random &rng, int lo, int hi)
{
	return lo + static_cast<int>(rng() % static_cast<std::uint64_t>(hi - lo + 1));
}

/* A 53-bit significand, with top bit set, of a shape that stresses rounding. */
std::uint64_t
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
double
make(Random &rng, std::uint64_t sig, int exp)
{
	if (exp > 1023 - 52)
		exp = 1023 - 52;
	double d = std::ldexp(static_cast<double>(sig), exp);
	return coin(rng) ? -d : d;
}

/* A double whose leading bit is 2^lead. */
double
at(Random &rng, int lead)
{
	return make(rng, significand(rng), lead - 52);
}

/* Three doubles of any value. */
Triple
random_doubles(Random &rng)
{
	return {uniform_bits(rng), uniform_bits(rng), uniform_bits(rng)};
}

/* Gaps from 0 to beyond 128 bits between the addends' leading bits. */
Triple
exponent_gaps(Random &rng)
{
	int lead = between(rng, -900, 1000);
	return {at(rng, lead), at(rng, lead - between(rng, 0, 140)),
	    at(rng, lead - between(rng, -70, 140))};
}

/* The second addend nearly cancels the first; the third lands on what is left. */
Triple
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
Triple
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
Triple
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
Triple
midpoints(Random &rng)
{
	double q = std::fabs(at(rng, between(rng, -1000, 1000)));
	double next = std::nextafter(q, INFINITY);
	if (!std::isfinite(next))
		next = q;
	x87 sum = 3 * ((static_cast<x87>(q) + next) / 2);	/* exact */
	double a = static_cast<double>(sum);
	double b = static_cast<double>(sum - a);
	double c = 0;
	if (rng() % 4 != 0)
		c = at(rng, std::ilogb(a) - between(rng, 50, 75));
	if (coin(rng))
		a = -a, b = -b, c = -c;
	return {a, b, c};
}

/* Means too small to be normal doubles, and sums that cancel down to them. */
Triple
subnormals(Random &rng)
{
	auto tiny = [&] { return at(rng, between(rng, -1074, -1015)); };
	if (coin(rng))
		return {tiny(), tiny(), tiny()};
	double a = at(rng, between(rng, -1022, -950));
	return {a, -a + tiny(), tiny()};
}

/* The largest doubles, and those just below them. */
Triple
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
Triple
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

const Family families[] = {
	{"random doubles", random_doubles},
	{"exponent gaps", exponent_gaps},
	{"cancellation", cancellation},
	{"ties at the 64th bit", ties},
	{"sums of 64 bits", full_sums},
	{"quotients near a midpoint", midpoints},
	{"subnormal means", subnormals},
	{"largest doubles", largest},
	{"signed zeros", signed_zeros},
};

long long
case_count()
{
	const char *s = std::getenv("MOYENNE_ARITHMETIC_CASES");
	return s ? std::atoll(s) : 1000000;
}

std::string
hex(double d)
{
	char buf[64];
	std::snprintf(buf, sizeof buf, "%a", d);
	return buf;
}

TEST(Arithmetic, SameMeanAsTheX87UnitBitForBit)
{
	constexpr int nfamilies = sizeof families / sizeof families[0];
	Random rng(20261220);
	long long cases = case_count(), mismatches[nfamilies] = {};
	for (long long i = 0; i < cases; i++) {
		const Family &f = families[i % nfamilies];
		Triple t = f.make(rng);

		x87 first_sum = static_cast<x87>(t[0]) + t[1];
		x87 sum = first_sum + t[2];
		x87 quotient = sum / 3;
		double want = static_cast<double>(quotient);

		extended::Number soft_first_sum = extended::add(
		    extended::from_double(t[0]), extended::from_double(t[1]));
		extended::Number soft_sum = extended::add(soft_first_sum,
		    extended::from_double(t[2]));
		extended::Number soft_quotient = extended::divide_by_3(soft_sum);
		double got = extended::to_double(soft_quotient);

		const char *stage = nullptr;
		if (!(soft_first_sum == decompose(first_sum)))
			stage = "first + second";
		else if (!(soft_sum == decompose(sum)))
			stage = "the sum";
		else if (!(soft_quotient == decompose(quotient)))
			stage = "the quotient";
		else if (bits_of(got) != bits_of(want) ||
		    bits_of(extended::mean(t[0], t[1], t[2])) != bits_of(want))
			stage = "the mean";
		if (stage && mismatches[i % nfamilies]++ < 3)
			ADD_FAILURE() << f.name << ": " << hex(t[0]) << " "
			    << hex(t[1]) << " " << hex(t[2]) << ": " << stage
			    << " differs; the mean is " << hex(got) << ", not "
			    << hex(want);
	}
	long long total = 0;
	for (int i = 0; i < nfamilies; i++) {
		total += mismatches[i];
		EXPECT_EQ(mismatches[i], 0) << families[i].name;
	}
	std::cout << cases << " cases, " << total << " mismatches\n";
}

#else

TEST(Arithmetic, SameMeanAsTheX87UnitBitForBit)
{
	GTEST_SKIP() << "no x87 unit to compare with";
}

#endif

} // namespace
