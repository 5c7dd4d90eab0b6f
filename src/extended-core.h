/* SPDX-License-Identifier: MIT */
/*
 * The emulated x87 extended format: the mean of three doubles as the x87
 * unit computes it (round to nearest, 64-bit precision), in integers.
 * The sum is formed left to right and the quotient by 3, each rounded to
 * a 64-bit significand, to nearest with ties to even, and the quotient is
 * then rounded once to a double.
 *
 * Written in the common subset of C and C++ (fixed-width integers, plain
 * structs, no casts but C's), so that the model checker that proves it
 * equal to the x87 unit (tests/proof) reads this very file as C, while
 * src/extended.hpp includes it inside namespace extended.  C++ finds the
 * C headers included there, before the namespace.
 *
 * Only the 64-bit significand has to be emulated: the sum of three
 * doubles can be neither too large nor too small for the extended format's
 * 15-bit exponent, so the exponent is a plain int here.
 */
#ifndef MOYENNE_EXTENDED_CORE_H
#define MOYENNE_EXTENDED_CORE_H

#ifdef __cplusplus
#define MOYENNE_CORE inline
#else
#include <stdbool.h>
#include <stdint.h>
#include <string.h>
#define MOYENNE_CORE static inline
#endif

/* sig * 2^exp, with bit 63 of sig set, or sig == 0 and exp == 0 for a
 * zero. */
typedef struct Number {
	bool negative;
	int exp;
	uint64_t sig;
} Number;

/*
 * hi * 2^exp + lo * 2^(exp - 64): a significand with 64 bits below it,
 * the lowest of them "sticky", set when any bit further below was lost.
 * A sticky bit that far below the rounding point keeps the value on the
 * same side of every midpoint as the exact one, and never on one.
 */
typedef struct Wide {
	uint64_t hi, lo;
	int exp;
} Wide;

static const uint64_t top = (uint64_t)1 << 63;

/*
 * Small rather than fast, like the rest: this runs once a run, and code
 * placed before libstdc++ in a static binary costs page faults at start-up.
 */
MOYENNE_CORE int
leading_zeros(uint64_t x)
{
	int n = 0;
	for (; x != 0 && !(x & top); x <<= 1)
		n++;
	return n;
}

MOYENNE_CORE Number
from_double(double d)
{
	uint64_t bits;
	memcpy(&bits, &d, sizeof bits);
	Number x = {bits >> 63 != 0, 0, bits & (((uint64_t)1 << 52) - 1)};
	int field = (int)(bits >> 52 & 0x7ff);
	if (field == 0 && x.sig == 0)
		return x;
	x.exp = -1074;
	if (field != 0) {
		x.sig |= (uint64_t)1 << 52;
		x.exp = field - 1075;
	}
	int shift = leading_zeros(x.sig);
	x.exp -= shift;
	x.sig <<= shift;
	return x;
}

/* Rounds to 64 bits, to nearest with ties to even. */
MOYENNE_CORE Number
round64(bool negative, Wide w)
{
	if (w.lo > top || (w.lo == top && (w.hi & 1))) {
		if (++w.hi == 0) {
			w.hi = top;
			w.exp++;
		}
	}
	Number x = {negative, w.exp, w.hi};
	return x;
}

MOYENNE_CORE Number
add(Number x, Number y)
{
	if (y.sig == 0) {
		if (x.sig == 0)
			x.negative = x.negative && y.negative;
		return x;
	}
	if (x.sig == 0)
		return y;
	if (x.exp < y.exp || (x.exp == y.exp && x.sig < y.sig)) {
		Number t = x;
		x = y;
		y = t;
	}

	/* y, aligned under x; what falls beyond the window is sticky. */
	int d = x.exp - y.exp;
	uint64_t hi = 0, lo;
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

	Wide w = {x.sig, 0, x.exp};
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
		if (w.hi == 0 && w.lo == 0) {
			Number zero = {false, 0, 0};	/* x - x is +0 */
			return zero;
		}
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

MOYENNE_CORE Number
divide_by_3(Number x)
{
	if (x.sig == 0)
		return x;
	/* Long division of sig * 2^64 by 3, 32 bits at a time. */
	uint64_t digits[4] = {x.sig >> 32, x.sig & 0xffffffff, 0, 0};
	uint64_t q[4], r = 0;
	for (int i = 0; i < 4; i++) {
		uint64_t cur = r << 32 | digits[i];
		q[i] = cur / 3;
		r = cur % 3;
	}
	Wide w = {q[0] << 32 | q[1], q[2] << 32 | q[3], x.exp};
	/* sig / 3 lies in [2^61, 2^63): one or two bits to shift. */
	int shift = leading_zeros(w.hi);
	w.hi = w.hi << shift | w.lo >> (64 - shift);
	w.lo = w.lo << shift | (r != 0);
	w.exp -= shift;
	return round64(x.negative, w);
}

/* Rounds to a double, to nearest with ties to even, subnormals included. */
MOYENNE_CORE double
to_double(Number x)
{
	uint64_t bits = (uint64_t)x.negative << 63;
	if (x.sig != 0) {
		/* Bits below the double's last place: 11, more when
		 * subnormal. */
		int shift = -1074 - x.exp > 11 ? -1074 - x.exp : 11;
		uint64_t sig = 0;
		if (shift < 64) {
			uint64_t rest = x.sig & (((uint64_t)1 << shift) - 1);
			uint64_t half = (uint64_t)1 << (shift - 1);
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
				bits |= (uint64_t)0x7ff << 52;
			else
				bits |= (uint64_t)field << 52 |
				    (sig & (((uint64_t)1 << 52) - 1));
		} else {
			bits |= sig;	/* subnormal, or zero */
		}
	}
	double d;
	memcpy(&d, &bits, sizeof d);
	return d;
}

/* ((first + second) + third) / 3, for finite doubles: reader::decimal
 * reads nothing else, neither inf nor nan. */
MOYENNE_CORE double
emulated_mean(double first, double second, double third)
{
	double next[2] = {second, third};
	Number sum = from_double(first);
	for (int i = 0; i < 2; i++)	/* one copy of add */
		sum = add(sum, from_double(next[i]));
	return to_double(divide_by_3(sum));
}

#undef MOYENNE_CORE

#endif
