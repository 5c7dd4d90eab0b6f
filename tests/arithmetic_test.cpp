// SPDX-License-Identifier: MIT
/*
 * The emulated extended format against the x87 unit, bit for bit: both
 * compute the mean of the same three doubles in one process, and the sums,
 * the quotient and the mean must agree to the last bit, for random doubles
 * over the whole range and for families of inputs made to reach each
 * rounding path.  MOYENNE_ARITHMETIC_CASES sets how many cases a run
 * checks (a million by default).
 */

#include "arithmetic_cases.hpp"
#include "extended.hpp"
#include "families.hpp"
#include "x87.hpp"

#include <gtest/gtest.h>

#include <cfenv>
#include <cfloat>
#include <cstdio>
#include <string>

namespace {

/*
 * The x87 unit computes the mean only where long double is its format and
 * the build does not ask for the emulation.  Its division of 7 by 3 sets
 * the inexact flag; the emulation works in integers and sets none.
 */
TEST(Arithmetic, MeanIsComputedWhereTheBuildSays)
{
	bool wanted = !MOYENNE_SOFTWARE_EXTENDED && LDBL_MANT_DIG == 64 &&
	    LDBL_MAX_EXP == 16384;
	volatile double one = 1, two = 2, four = 4;
	std::feclearexcept(FE_ALL_EXCEPT);
	volatile double mean = extended::mean(one, two, four);
	bool hardware = std::fetestexcept(FE_INEXACT) != 0;
	EXPECT_EQ(hardware, wanted) << "the mean " << mean;
}

#if MOYENNE_HAVE_X87

using namespace triples;

bool
operator==(extended::Number x, extended::Number y)
{
	return x.negative == y.negative && x.exp == y.exp && x.sig == y.sig;
}

std::string
hex(double d)
{
	char buf[64];
	std::snprintf(buf, sizeof buf, "%a", d);
	return buf;
}

/* What differs between the emulation and the x87 unit, stage by stage. */
std::string
differs(const Triple &t)
{
	x87 first_sum = static_cast<x87>(t[0]) + t[1];
	x87 sum = first_sum + t[2];
	x87 quotient = sum / 3;
	double want = static_cast<double>(quotient);

	extended::Number soft_first_sum = extended::add(
	    extended::from_double(t[0]), extended::from_double(t[1]));
	extended::Number soft_sum = extended::add(soft_first_sum,
	    extended::from_double(t[2]));
	extended::Number soft_quotient = extended::divide_by_3(soft_sum);
	double got = extended::to_double(soft_quotient);

	const char *stage = nullptr;
	if (!(soft_first_sum == decompose(first_sum)))
		stage = "first + second";
	else if (!(soft_sum == decompose(sum)))
		stage = "the sum";
	else if (!(soft_quotient == decompose(quotient)))
		stage = "the quotient";
	else if (bits_of(got) != bits_of(want) ||
	    bits_of(extended::emulated_mean(t[0], t[1], t[2])) !=
	    bits_of(want))
		stage = "the mean";
	if (!stage)
		return "";
	return hex(t[0]) + " " + hex(t[1]) + " " + hex(t[2]) + ": " + stage +
	    " differs; the mean is " + hex(got) + ", not " + hex(want);
}

TEST(Arithmetic, SameMeanAsTheX87UnitBitForBit)
{
	check_cases(families, case_count("MOYENNE_ARITHMETIC_CASES", 1000000),
	    differs);
}

#else

TEST(Arithmetic, SameMeanAsTheX87UnitBitForBit)
{
	GTEST_SKIP() << "no x87 unit to compare with";
}

#endif

} // namespace
