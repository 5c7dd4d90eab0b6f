/* SPDX-License-Identifier: MIT */
/*
 * The final rounding: to_double(x) is the x87 unit's store of x to a
 * double, bit for bit (to nearest with ties to even, subnormals, zeros of
 * either sign, infinity past DBL_MAX), for every finite x87 value, normal
 * or zero: more than the quotients of divide.c, which lie between
 * 2^-1074 / 3 and 2^1026 / 3 in magnitude, or are zero.
 */
#include "x87.h"

int
main(void)
{
	x87 v = any_value();
	double got = to_double(decompose(v)), want = (double)v;
	uint64_t got_bits, want_bits;
	memcpy(&got_bits, &got, sizeof got_bits);
	memcpy(&want_bits, &want, sizeof want_bits);
	__CPROVER_assert(got_bits == want_bits, "the x87 unit's double");
	return 0;
}
