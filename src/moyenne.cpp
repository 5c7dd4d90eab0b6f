// SPDX-License-Identifier: MIT
/*
 * moyenne: ask for three numbers and write their arithmetic mean.
 */

#include <iostream>
#include <limits>

#include "buffers.hpp"
#include "extended.hpp"
#include "reader.hpp"

/*
 * The version, where strings(1) and what(1) find it: the program ignores
 * its arguments, so it has no --version.  Used, and of external linkage,
 * so that no linker drops it, wasm-ld's among them, though no code reads
 * it.
 */
extern "C" [[gnu::used]] const char moyenne_version[] =
    "@(#)moyenne " MOYENNE_VERSION;

int
main()
{
	double first = 0, second = 0, third = 0;

	/*
	 * Buffers of the program's own under the standard streams, which
	 * wait on a non-blocking descriptor and give back unread input.
	 * std::cin stays tied to std::cout, so the prompt is still flushed
	 * before the first read.  Static, as 64 KiB is more than some stacks
	 * hold (WebAssembly's).
	 */
	static buffers::Input in(std::cin);
	static buffers::Output out(std::cout, 1);

	std::cout << "choisissez vos nombres" << std::endl;
	/*
	 * Read by the program's own extraction, not the library's, which
	 * differs from one library to another (inf, hex, long numbers).
	 */
	std::cin >> reader::decimal(first) >> reader::decimal(second) >>
	    reader::decimal(third);
	/*
	 * Input after the third number, or after a failed read, is left in a
	 * seekable file for the next program that reads it, before anything
	 * can fail on output.
	 */
	in.pubsync();

	/*
	 * After a failed read the variables hold nothing the user typed;
	 * print nan rather than a mean that looks real.  So after a read
	 * that failed for the system: the number that it ended may have
	 * gone on.  End of input right after the third number sets only
	 * eofbit, which is still a success.
	 * The sum of three doubles can lie beyond the range of a double, and
	 * the low bits that a double would drop can change the digits
	 * printed: the sum and the quotient are kept in the x87 extended
	 * format.
	 */
	double mean = std::numeric_limits<double>::quiet_NaN();
	if (!std::cin.fail() && !in.failed())
		mean = extended::mean(first, second, third);

	/*
	 * No manipulators: the default six significant digits in general
	 * notation is the format that people read and scripts parse.
	 */
	std::cout << mean << std::endl;

	/*
	 * A mean that was never written must not end in success.  Standard
	 * error waits as standard output does, on a buffer put under it only
	 * here, where it is needed; the message is one write, as std::cerr
	 * flushes after each output.
	 */
	if (!std::cout) {
		static buffers::Output err(std::cerr, 2);
		std::cerr <<
		    "moyenne: erreur d'ecriture sur la sortie standard\n";
		return 1;
	}
	return 0;
}
