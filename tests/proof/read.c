/* SPDX-License-Identifier: MIT */
/*
 * Reading a double into the 64-bit form: from_double gives for every
 * finite double what the x87 unit loads (exactly its value, sign of zero
 * included), and a value that is a multiple of 2^-1074 below 2^1024.
 * Finite doubles are all it is given: the reader makes no inf or nan.
 */
#include "x87.h"

int
main(void)
{
	double d;
	__CPROVER_assume(finite(d));
	Number x = from_double(d);
	__CPROVER_assert(same(x, decompose((x87)d)), "the x87 unit's load");
	__CPROVER_assert(multiple_of_tiny(x), "a multiple of 2^-1074");
	__CPROVER_assert(below_power(x, 1024), "below 2^1024");
	return 0;
}
