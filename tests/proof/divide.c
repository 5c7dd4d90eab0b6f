/* SPDX-License-Identifier: MIT */
/*
 * The division by 3: divide_by_3(x) is the x87 unit's x / 3, bit for bit,
 * for every x that the sum can be (add.c): a multiple of 2^-1074 below
 * 2^1026 in magnitude, normal or zero.
 */
#include "x87.h"

int
main(void)
{
	x87 v = any_value();
	Number x = decompose(v);
	__CPROVER_assume(multiple_of_tiny(x) && below_power(x, 1026));
	__CPROVER_assert(same(divide_by_3(x), decompose(v / 3)),
	    "the x87 unit's quotient");
	return 0;
}
