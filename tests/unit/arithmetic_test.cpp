// SPDX-License-Identifier: MIT
/*
 * The emulated extended format against the x87 unit, bit for bit: both
 * compute the mean of the same three doubles in one process, and the sums,
 * the quotient and the mean must agree to the last bit, for random doubles
 * over the whole range and for families of inputs made to reach each
 * rounding path.  MOYENNE_ARITHMETIC_CASES sets how many cases a run
 * checks (a million by default).
 */

#include "check_cases.hpp"
#include "stages.hpp"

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

std::string
hex(double d)
{
	char buf[64];
	std::snprintf(buf, sizeof buf, "%a", d);
	return buf;
}

/* What differs between the emulation and the x87 unit, stage by stage;
 * the emulation's own entry, and the program's extended::mean, which on
 * x86 is the x87 branch that the released programs run, must give the
 * same mean too. */
std::string
differs(const Triple &t)
{
	Stages want = x87_stages(t), got = emulated_stages(t);
	const char *stage = first_difference(got, want);
	double emulated = extended::emulated_mean(t[0], t[1], t[2]);
	double program = extended::mean(t[0], t[1], t[2]);
	if (!stage && bits_of(emulated) != bits_of(want.mean)) {
		stage = "the emulated mean";
		got.mean = emulated;
	}
	if (!stage && bits_of(program) != bits_of(want.mean)) {
		stage = "the program's mean";
		got.mean = program;
	}
	if (!stage)
		return "";
	return hex(t[0]) + " " + hex(t[1]) + " " + hex(t[2]) + ": " + stage +
	    " differs; the mean is " + hex(got.mean) + ", not " +
	    hex(want.mean);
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
