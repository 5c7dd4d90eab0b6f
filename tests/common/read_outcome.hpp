// SPDX-License-Identifier: MIT
/*
 * What one read of a double leaves behind: the stream's state, the value
 * and how many characters it took.  The standard extraction and
 * reader::decimal are compared on it.
 */
#ifndef MOYENNE_READ_OUTCOME_HPP
#define MOYENNE_READ_OUTCOME_HPP

#include "reader.hpp"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ostream>
#include <sstream>
#include <string>

struct Outcome {
	bool fail, eof;
	std::uint64_t bits;
	long long taken;
};

inline bool
operator==(const Outcome &a, const Outcome &b)
{
	return a.fail == b.fail && a.eof == b.eof && a.bits == b.bits &&
	    a.taken == b.taken;
}

inline std::ostream &
operator<<(std::ostream &os, const Outcome &o)
{
	double d;
	std::memcpy(&d, &o.bits, sizeof d);
	char value[64];
	std::snprintf(value, sizeof value, "%a", d);
	return os << "{" << (o.fail ? "fail" : "good") << (o.eof ? "+eof" : "")
	    << ", " << value << ", " << o.taken << " taken}";
}

/* Reads one double from in with extract, the variable first set to 1.5. */
template <class Extract>
Outcome
read_with(std::istream &in, Extract extract)
{
	double d = 1.5;
	extract(in, d);
	Outcome o{in.fail(), in.eof(), 0,
	    in.rdbuf()->pubseekoff(0, std::ios_base::cur, std::ios_base::in)};
	std::memcpy(&o.bits, &d, sizeof d);
	return o;
}

inline Outcome
standard_read(std::istream &in)
{
	return read_with(in, [](std::istream &s, double &d) { s >> d; });
}

inline Outcome
our_read(std::istream &in)
{
	return read_with(in, [](std::istream &s, double &d) {
		s >> reader::decimal(d);
	});
}

inline Outcome
standard_read(const std::string &text)
{
	std::istringstream in(text);
	return standard_read(in);
}

inline Outcome
our_read(const std::string &text)
{
	std::istringstream in(text);
	return our_read(in);
}

#endif
