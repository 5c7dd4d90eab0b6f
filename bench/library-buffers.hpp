// SPDX-License-Identifier: MIT
/*
 * Forced in ahead of src/moyenne.cpp (-include) by bench/run, in place of
 * src/buffers.hpp: the program as it would be with the library's own
 * buffers under the standard streams, which its buffers are measured
 * against.
 */
#ifndef MOYENNE_BUFFERS_HPP
#define MOYENNE_BUFFERS_HPP

#include <iostream>

namespace buffers {

struct Input {
	/* Streams synchronized with stdio read a character per call. */
	explicit Input(std::ios &) { std::ios::sync_with_stdio(false); }
	int pubsync() { return 0; }
	/* The library's buffers take a read error for the end of input. */
	bool failed() const { return false; }
};

struct Output {
	Output(std::ios &, int) {}
};

} // namespace buffers

#endif
