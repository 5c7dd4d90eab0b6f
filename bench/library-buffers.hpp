// SPDX-License-Identifier: MIT
/*
 * Forced in ahead of src/moyenne.cpp (-include) by bench/run, in place of
 * src/input.hpp and src/output.hpp: the program as it would be with the
 * library's own buffers under the standard streams, which its buffers are
 * measured against.
 */
#ifndef MOYENNE_INPUT_HPP
#define MOYENNE_INPUT_HPP
#define MOYENNE_OUTPUT_HPP

#include <iostream>

namespace input {

struct Buffer {
	/* Streams synchronized with stdio read a character per call. */
	explicit Buffer(std::istream &) { std::ios::sync_with_stdio(false); }
	int pubsync() { return 0; }
};

} // namespace input

namespace output {

struct Buffer {
	explicit Buffer(std::ostream &) {}
};

} // namespace output

#endif
