// SPDX-License-Identifier: MIT
/*
 * extended::mean: the mean of three doubles as the x87 unit computes it.
 * The sum is formed left to right and the quotient by 3, each rounded to a
 * 64-bit significand, to nearest with ties to even, and the quotient is
 * then rounded once to a double; a 113-bit or 53-bit intermediate would
 * print other digits for a quotient next to a rounding boundary.  Where
 * long double is the x87 format the unit itself computes it; elsewhere
 * (binary128 on aarch64, binary64 with MSVC, double-double on POWER), or
 * when MOYENNE_SOFTWARE_EXTENDED is 1, an emulation in integers does.
 *
 * Only the 64-bit significand has to be emulated: the sum of three
 * doubles can be neither too large nor too small for the extended format's
 * 15-bit exponent, so the exponent is a plain int here.  Standard integer
 * types only, so that any C++17 compiler builds it.
 */
#ifndef MOYENNE_EXTENDED_HPP
#define MOYENNE_EXTENDED_HPP

#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <limits>

/* Set to 1 to emulate the format even where the hardware has it. */
#ifndef MOYENNE_SOFTWARE_EXTENDED
#define MOYENNE_SOFTWARE_EXTENDED 0
#endif

namespace extended {

/* Where long double is the x87 format, the hardware computes the mean. */
constexpr bool in_hardware = !MOYENNE_SOFTWARE_EXTENDED &&
    std::numeric_limits<long double>::digits == 64 &&
    std::numeric_limits<long double>::max_exponent == 16384;

/* sig * 2^exp, with bit 63 of sig set, or sig == 0 for a zero. */
struct Number {
	bool negative;
	int exp;
	std::uint64_t sig;
};

/*
 * hi * 2^exp + lo * 2^(exp - 64): a significand with 64 bits below it,
 * the lowest of them "sticky", set when any bit further below was lost.
 * A sticky bit that far below the rounding point keeps the value on the
 * same side of every midpoint as the exact one, and never on one.
 */
struct Wide {
	std::uint64_t hi, lo;
	int exp;
};

constexpr std::uint64_t top = std::uint64_t{1} << 63;

/*
 * Small rather than fast, like the rest: this runs once a run, and code
 * placed before libstdc++ in a static binary costs page faults at start-up.
 */
inline int
leading_zeros(std::uint64_t x)
{
	int n = 0;
	for (; x != 0 && !(x & top); x <<= 1)
		n++;
	return n;
}

inline Number
from_double(double d)
{
	std::uint64_t bits;
	std::memcpy(&bits, &d, sizeof bits);
	bool negative = bits >> 63;
	int field = static_cast<int>(bits >> 52 & 0x7ff);
	std::uint64_t sig = bits & ((std::uint64_t{1} << 52) - 1);
	if (field == 0 && sig == 0)
		return {negative, 0, 0};
	int exp = -1074;
	if (field != 0) {
		sig |= std::uint64_t{1} << 52;
		exp = field - 1075;
	}
	int shift = leading_zeros(sig);
	return {negative, exp - shift, sig << shift};
}

/* Rounds to 64 bits, to nearest with ties to even. */
inline Number
round64(bool negative, Wide w)
{
	if (w.lo > top || (w.lo == top && (w.hi & 1))) {
		if (++w.hi == 0) {
			w.hi = top;
			w.exp++;
		}
	}
	return {negative, w.exp, w.hi};
}

inline Number
add(Number x, Number y)
{
	if (y.sig == 0)
		return x.sig != 0 ? x :
		    Number{x.negative && y.negative, 0, 0};
	if (x.sig == 0)
		return y;
	if (x.exp < y.exp || (x.exp == y.exp && x.sig < y.sig)) {
		Number t = x;
		x = y;
		y = t;
	}

	/* y, aligned under x; what falls beyond the window is sticky. */
	int d = x.exp - y.exp;
	std::uint64_t hi = 0, lo;
	if (d == 0)
		hi = y.sig, lo = 0;
	else if (d < 64)
		hi = y.sig >> d, lo = y.sig << (64 - d);
	else if (d == 64)
		lo = y.sig;
	else if (d < 128)
		lo = y.sig >> (d - 64) | (y.sig << (128 - d) != 0);
	else
		lo = 1;

	Wide w{x.sig, 0, x.exp};
	if (x.negative == y.negative) {
		w.lo = lo;
		w.hi += hi;
		if (w.hi < hi) {	/* carry out: one bit more */
			w.lo = w.lo >> 1 | (w.lo & 1) | w.hi << 63;
			w.hi = w.hi >> 1 | top;
			w.exp++;
		}
	} else {
		w.lo = 0 - lo;
		w.hi -= hi + (lo != 0);
		if (w.hi == 0 && w.lo == 0)
			return {false, 0, 0};	/* x - x is +0 */
		if (w.hi == 0) {
			w.hi = w.lo;
			w.lo = 0;
			w.exp -= 64;
		}
		int shift = leading_zeros(w.hi);
		if (shift != 0) {
			w.hi = w.hi << shift | w.lo >> (64 - shift);
			w.lo <<= shift;
			w.exp -= shift;
		}
	}
	return round64(x.negative, w);
}

inline Number
divide_by_3(Number x)
{
	if (x.sig == 0)
		return x;
	/* Long division of sig * 2^64 by 3, 32 bits at a time. */
	std::uint64_t digits[4] = {x.sig >> 32, x.sig & 0xffffffff, 0, 0};
	std::uint64_t q[4], r = 0;
	for (int i = 0; i < 4; i++) {
		std::uint64_t cur = r << 32 | digits[i];
		q[i] = cur / 3;
		r = cur % 3;
	}
	Wide w{q[0] << 32 | q[1], q[2] << 32 | q[3], x.exp};
	/* sig / 3 lies in [2^61, 2^63): one or two bits to shift. */
	int shift = leading_zeros(w.hi);
	w.hi = w.hi << shift | w.lo >> (64 - shift);
	w.lo = w.lo << shift | (r != 0);
	w.exp -= shift;
	return round64(x.negative, w);
}

/* Rounds to a double, to nearest with ties to even, subnormals included. */
inline double
to_double(Number x)
{
	std::uint64_t bits = std::uint64_t{x.negative} << 63;
	if (x.sig != 0) {
		/* Bits below the double's last place: 11, more when
		 * subnormal. */
		int shift = -1074 - x.exp > 11 ? -1074 - x.exp : 11;
		std::uint64_t sig = 0;
		if (shift < 64) {
			std::uint64_t rest = x.sig &
			    ((std::uint64_t{1} << shift) - 1);
			std::uint64_t half = std::uint64_t{1} << (shift - 1);
			sig = x.sig >> shift;
			if (rest > half || (rest == half && (sig & 1)))
				sig++;
		} else if (shift == 64 && x.sig > top) {
			sig = 1;	/* above half the smallest subnormal */
		}
		int exp = x.exp + shift;	/* of the last place */
		if (sig >> 53) {
			sig >>= 1;
			exp++;
		}
		if (sig >> 52) {
			int field = exp + 52 + 1023;
			if (field >= 0x7ff)
				bits |= std::uint64_t{0x7ff} << 52;
			else
				bits |= std::uint64_t(field) << 52 |
				    (sig & ((std::uint64_t{1} << 52) - 1));
		} else {
			bits |= sig;	/* subnormal, or zero */
		}
	}
	double d;
	std::memcpy(&d, &bits, sizeof d);
	return d;
}

/* ((first + second) + third) / 3, for finite doubles: reader::decimal
 * reads nothing else, neither inf nor nan. */
inline double
emulated_mean(double first, double second, double third)
{
	Number sum = from_double(first);
	for (double next : {second, third})	/* one copy of add */
		sum = add(sum, from_double(next));
	return to_double(divide_by_3(sum));
}

/* The mean by the x87 unit where long double is its format, else by the
 * emulation. */
inline double
mean(double first, double second, double third)
{
	if constexpr (in_hardware) {
		long double sum = (static_cast<long double>(first) + second) +
		    third;
		return static_cast<double>(sum / 3.0);
	} else {
		return emulated_mean(first, second, third);
	}
}

} // namespace extended

#endif
