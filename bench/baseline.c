// SPDX-License-Identifier: MIT
/* The same dialogue in plain C stdio: the floor that moyenne is measured against. */
#include <stdio.h>

int
main(void)
{
	double a, b, c;

	puts("choisissez vos nombres");
	fflush(stdout);
	if (scanf("%lf%lf%lf", &a, &b, &c) == 3)
		printf("%g\n", (double)((((long double)a + b) + c) / 3));
	else
		puts("nan");
	return 0;
}
