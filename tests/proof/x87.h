/* SPDX-License-Identifier: MIT */
/*
 * The x87 unit as the program runs it, for the model checker, beside the
 * emulation as the program ships it (src/extended-core.h, read as C).
 *
 * The unit's settings are those that the program starts with and never
 * changes (Linux's, and MinGW-w64's start-up's: the Windows programs pass
 * the table's cases that 53 bits would fail): round to nearest with ties
 * to even, 64-bit precision, every exception masked.  With 64-bit precision each
 * operation rounds once, straight to the register format: 1 sign bit, a
 * 15-bit exponent and a 64-bit significand whose top bit is explicit.
 * That is CBMC's __CPROVER_floatbv[79][63] (the explicit bit left out),
 * in its default rounding mode; masked exceptions give its default
 * results (infinity on overflow).  Not CBMC's long double, which is
 * binary128 under its x86_64 model (1 + 2^-64 != 1 there) whatever
 * LDBL_MANT_DIG says.
 */
#ifndef MOYENNE_PROOF_X87_H
#define MOYENNE_PROOF_X87_H

#include "extended-core.h"

typedef __CPROVER_floatbv[79][63] x87;
typedef unsigned __CPROVER_bitvector[79] x87_bits;
union x87_view {
	x87 value;
	x87_bits bits;
};

/* A finite x87 value as the emulation holds it, as tests/common/x87.hpp takes
 * the real unit's apart; no value here is denormal in this format, whose
 * smallest normal is 2^-16382. */
static Number
decompose(x87 v)
{
	union x87_view u;
	u.value = v;
	int field = (int)(u.bits >> 63 & 0x7fff);
	uint64_t fraction = (uint64_t)(u.bits & (((x87_bits)1 << 63) - 1));
	Number x = {(u.bits >> 78) != 0, 0, 0};
	__CPROVER_assert(field != 0x7fff, "finite");
	__CPROVER_assert(field != 0 || fraction == 0, "not denormal");
	if (field != 0) {
		x.sig = fraction | top;
		x.exp = field - 16383 - 63;
	}
	return x;
}

/* An input: a finite x87 value, normal or zero (as every value that the
 * program makes is), of any sign and exponent. */
static x87
any_value(void)
{
	x87_bits bits;	/* any: a local is uninitialised */
	int field = (int)(bits >> 63 & 0x7fff);
	__CPROVER_assume(field != 0x7fff);
	__CPROVER_assume(field != 0 || (bits & (((x87_bits)1 << 63) - 1)) == 0);
	/* Written, then read: the union's padding bit is left out. */
	union x87_view u;
	u.bits = bits;
	return u.value;
}

static bool
same(Number x, Number y)
{
	return x.negative == y.negative && x.exp == y.exp && x.sig == y.sig;
}

static bool
finite(double d)
{
	uint64_t bits;
	memcpy(&bits, &d, sizeof bits);
	return (bits >> 52 & 0x7ff) != 0x7ff;
}

/*
 * A sum of doubles is a multiple of 2^-1074, the smallest subnormal, as
 * every double is; and so is each rounding of it to 64 bits, as 2^-1074
 * is a multiple of every bit that such a rounding keeps.
 */
static bool
multiple_of_tiny(Number x)
{
	if (x.sig == 0 || x.exp >= -1074)
		return true;
	int below = -1074 - x.exp;	/* bits of sig below 2^-1074 */
	return below < 64 && (x.sig & (((uint64_t)1 << below) - 1)) == 0;
}

/* |x| < 2^e, for a zero or a normalized x. */
static bool
below_power(Number x, int e)
{
	return x.sig == 0 || x.exp + 64 <= e;
}

#endif
