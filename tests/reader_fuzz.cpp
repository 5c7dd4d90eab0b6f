// SPDX-License-Identifier: MIT
/*
 * A libFuzzer target: reads doubles from the input with reader::decimal
 * and with libstdc++'s extraction, one after the other until a read
 * fails, and stops at the first read on which they differ.
 */

#include "outcome.hpp"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <sstream>
#include <string>

extern "C" int
LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
	std::string text(reinterpret_cast<const char *>(data), size);
	std::istringstream standard(text), ours(text);
	for (;;) {
		Outcome want = standard_read(standard), got = our_read(ours);
		if (!(got == want)) {
			std::cerr << "read as " << got << ", not " << want << "\n";
			std::abort();
		}
		if (want.fail)
			return 0;
	}
}
