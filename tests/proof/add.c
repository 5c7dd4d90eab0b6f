/* SPDX-License-Identifier: MIT */
/*
 * The sum of a 64-bit value x and a double d: add(x, from_double(d)) is
 * the x87 unit's x + d, bit for bit, for every x that either addition of
 * the mean can be given and every finite double d; and it stays a
 * multiple of 2^-1074, below 2^1026.
 *
 * x: a multiple of 2^-1074 below 2^1025 in magnitude, normal or zero.
 * The first addition's x is a double read (read.c: below 2^1024); the
 * second's is the first sum, the x87 unit's rounding of two doubles'
 * sum, which is at most 2 * DBL_MAX = 2^1025 - 2^972 in magnitude (exact
 * in 64 bits) and a multiple of 2^-1074 (this proof, on the first
 * addition).  d: finite, as the reader makes no inf or nan.
 *
 * One job a piece, as the whole does not finish: SAME_SIGN (1 or 0) and
 * the difference of the exponents from GAP_MIN to GAP_MAX (or
 * beyond, without GAP_MAX), where neither is zero; or ZERO, where either is.
 */
#include "x87.h"

int
main(void)
{
	x87 v = any_value();
	double d;
	__CPROVER_assume(finite(d));
	Number x = decompose(v), y = from_double(d);
	__CPROVER_assume(multiple_of_tiny(x) && below_power(x, 1025));
#ifdef ZERO
	__CPROVER_assume(x.sig == 0 || y.sig == 0);
#else
	__CPROVER_assume(x.sig != 0 && y.sig != 0);
	__CPROVER_assume((x.negative == y.negative) == SAME_SIGN);
	int gap = x.exp > y.exp ? x.exp - y.exp : y.exp - x.exp;
	__CPROVER_assume(gap >= GAP_MIN);
#ifdef GAP_MAX
	__CPROVER_assume(gap <= GAP_MAX);
#endif
#endif
	Number sum = add(x, y);
	__CPROVER_assert(same(sum, decompose(v + (x87)d)), "the x87 unit's sum");
	__CPROVER_assert(multiple_of_tiny(sum), "a multiple of 2^-1074");
	__CPROVER_assert(below_power(sum, 1026), "below 2^1026");
	return 0;
}
