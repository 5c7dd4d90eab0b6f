// SPDX-License-Identifier: MIT
/*
 * A libFuzzer target: reads doubles from the input with reader::decimal
 * and with libstdc++'s extraction, one after the other until a read
 * fails, and stops at the first read on which they differ.  The input is
 * read whole from a string, and again through buffers of a few characters
 * (as many as its length modulo 8; none at all for 0).
 */

#include "read_outcome.hpp"
#include "trickle.hpp"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <sstream>
#include <string>

namespace {

void
compare(std::istream &standard, std::istream &ours)
{
	for (;;) {
		Outcome want = standard_read(standard), got = our_read(ours);
		if (!(got == want)) {
			std::cerr << "read as " << got << ", not " << want << "\n";
			std::abort();
		}
		if (want.fail)
			return;
	}
}

} // namespace

extern "C" int
LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
	std::string text(reinterpret_cast<const char *>(data), size);
	std::istringstream standard(text), ours(text);
	compare(standard, ours);
	Trickle a(text, size % 8), b(text, size % 8);
	std::istream standard_pieces(&a), our_pieces(&b);
	compare(standard_pieces, our_pieces);
	return 0;
}
