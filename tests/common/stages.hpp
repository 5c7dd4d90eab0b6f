// SPDX-License-Identifier: MIT
/*
 * The mean of a triple stage by stage (the first sum, the sum, the
 * quotient, the mean), as the emulated extended format computes it and,
 * where there is one, as the x87 unit does: the arithmetic tests compare
 * the two in one process, and exact_check writes either on any machine.
 */
#ifndef MOYENNE_STAGES_HPP
#define MOYENNE_STAGES_HPP

#include "arithmetic_cases.hpp"
#include "extended.hpp"
#include "x87.hpp"

struct Stages {
	extended::Number first, sum, quotient;
	double mean;
};

inline Stages
emulated_stages(const triples::Triple &t)
{
	Stages s;
	s.first = extended::add(extended::from_double(t[0]),
	    extended::from_double(t[1]));
	s.sum = extended::add(s.first, extended::from_double(t[2]));
	s.quotient = extended::divide_by_3(s.sum);
	s.mean = extended::to_double(s.quotient);
	return s;
}

#if MOYENNE_HAVE_X87
inline Stages
x87_stages(const triples::Triple &t)
{
	x87 first = static_cast<x87>(t[0]) + t[1];
	x87 sum = first + t[2];
	x87 quotient = sum / 3;
	return {decompose(first), decompose(sum), decompose(quotient),
	    static_cast<double>(quotient)};
}
#endif

namespace extended {

inline bool
operator==(Number x, Number y)
{
	return x.negative == y.negative && x.exp == y.exp && x.sig == y.sig;
}

} // namespace extended

/* The first stage at which two computations differ; nullptr if none. */
inline const char *
first_difference(const Stages &a, const Stages &b)
{
	if (!(a.first == b.first))
		return "first + second";
	if (!(a.sum == b.sum))
		return "the sum";
	if (!(a.quotient == b.quotient))
		return "the quotient";
	if (triples::bits_of(a.mean) != triples::bits_of(b.mean))
		return "the mean";
	return nullptr;
}

#endif
