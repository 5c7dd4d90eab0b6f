// SPDX-License-Identifier: MIT
/*
 * The same dialogue with nothing but the standard streams: the floor that
 * static libstdc++ sets, its locales and streams, for any program that
 * uses them.
 */
#include <iostream>

int
main()
{
	double a, b, c;

	std::cout << "choisissez vos nombres" << std::endl;
	if (std::cin >> a >> b >> c)
		std::cout << static_cast<double>(
		    ((static_cast<long double>(a) + b) + c) / 3) << std::endl;
	else
		std::cout << "nan" << std::endl;
	return 0;
}
