// SPDX-License-Identifier: MIT
/*
 * Forced in ahead of src/moyenne.cpp (-include) by bench/run, in place of
 * src/reader.hpp: the program as it would be with the library's own
 * extraction, which the reader is measured against.
 */
#ifndef MOYENNE_READER_HPP
#define MOYENNE_READER_HPP

#include <istream>

namespace reader {

struct Manipulator {
	double &value;
};

inline Manipulator
decimal(double &value)
{
	return {value};
}

inline std::istream &
operator>>(std::istream &in, Manipulator m)
{
	return in >> m.value;
}

} // namespace reader

#endif
