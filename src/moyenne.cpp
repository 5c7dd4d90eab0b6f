// SPDX-License-Identifier: MIT
/*
 * moyenne: ask for three numbers and write their arithmetic mean.
 */

#include <iostream>
#include <limits>

#include "decimal.hpp"
#include "extended.hpp"

int
main()
{
	double first = 0, second = 0, third = 0;

	/*
	 * Streams synchronized with stdio read one character per call, which
	 * makes a long run of blanks a dozen times slower to skip.  std::cin
	 * stays tied to std::cout, so the prompt is still flushed before the
	 * first read.
	 */
	std::ios::sync_with_stdio(false);

	std::cout << "choisissez vos nombres" << std::endl;
	/*
	 * Read by the program's own extraction, not the library's, which
	 * differs from one library to another (inf, hex, long numbers).
	 */
	std::cin >> reader::decimal(first) >> reader::decimal(second) >>
	    reader::decimal(third);

	/*
	 * After a failed read the variables hold nothing the user typed;
	 * print nan rather than a mean that looks real.  End of input right
	 * after the third number sets only eofbit, which is still a success.
	 */
	double mean = std::numeric_limits<double>::quiet_NaN();
	if (!std::cin.fail()) {
		/*
		 * The sum of three doubles can lie beyond the range of a
		 * double, and the low bits that a double would drop can
		 * change the digits printed: the sum and the quotient are
		 * kept in the x87 extended format, emulated where long
		 * double is another format.
		 */
		if constexpr (extended::in_hardware) {
			long double sum = (static_cast<long double>(first) +
			    second) + third;
			mean = static_cast<double>(sum / 3.0);
		} else {
			mean = extended::mean(first, second, third);
		}
	}

	/*
	 * No manipulators: the default six significant digits in general
	 * notation is the format that people read and scripts parse.
	 */
	std::cout << mean << std::endl;

	/* A mean that was never written must not end in success. */
	if (!std::cout) {
		std::cerr << "moyenne: erreur d'ecriture sur la sortie standard"
		    << std::endl;
		return 1;
	}
	return 0;
}
