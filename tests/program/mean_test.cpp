// SPDX-License-Identifier: MIT
/*
 * The mean that the program writes for a given input: the table runs the
 * program on each input and checks its whole output byte for byte.
 */

#include "child.hpp"
#include "decimal_expansion.hpp"
#include "expected.hpp"
#include "mean_table.hpp"
#include "table_row.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

void
PrintTo(const Case &c, std::ostream *os)
{
	*os << testing::PrintToString(std::string(c.input));
}

namespace {

/* The prompt, the mean on the second line, nothing else, status 0. */
void
expect_mean(const std::string &input, const std::string &mean)
{
	expect_success(run(input), prompt + mean + nl);
}

class Mean : public testing::TestWithParam<Case> {};

TEST_P(Mean, IsTheSecondLine)
{
	const RowTrace row(mean_table_file, __LINE__, "mean_table",
	    GetParam().name);
	expect_mean(GetParam().input, GetParam().mean);
}

INSTANTIATE_TEST_SUITE_P(Table, Mean, testing::ValuesIn(mean_table),
    [](const testing::TestParamInfo<Case> &info) { return info.param.name; });

/*
 * Inputs made so that the digits printed show how each number was read:
 * midpoints between two doubles written in full, which round to the even
 * one, and a hair above or below them, with a non-zero digit 900 places
 * beyond; numbers of a million digits and exponents of 100000; exponents
 * too large for any integer type.
 */
struct Built {
	std::string name, input;
	const char *mean;
};

void
PrintTo(const Built &c, std::ostream *os)
{
	*os << c.input.size() << " bytes: " << testing::PrintToString(
	    c.input.size() > 60 ? c.input.substr(0, 60) + "..." : c.input);
}

class Constructed : public testing::TestWithParam<Built> {};

TEST_P(Constructed, IsTheSecondLine)
{
	expect_mean(GetParam().input, GetParam().mean);
}

/* A digit 1 after zeros, beyond the 800 digits that decide a double. */
std::string
above(const std::string &s, std::size_t zeros = 899)
{
	return s + (s.find('.') == std::string::npos ? "." : "") +
	    std::string(zeros, '0') + "1";
}

/* Midpoints end in a non-zero digit. */
std::string
below(std::string s)
{
	s.back()--;
	return s + (s.find('.') == std::string::npos ? "." : "") +
	    std::string(900, '9');
}

std::string
thrice(const std::string &s)
{
	return s + " " + s + " " + s + "\n";
}

std::vector<Built>
constructed()
{
	const std::uint64_t two53 = std::uint64_t{1} << 53;
	/* 1 + 2^-53 lies between 1 and the next double up; 1 + 3 * 2^-53
	 * between that double, whose last bit is odd, and the one after. */
	std::string one_up = exact(two53 + 1, -53);
	std::string two_up = exact(two53 + 3, -53);
	/* Half the smallest subnormal, and three halves of it. */
	std::string half = exact(1, -1075);
	std::string three_halves = exact(3, -1075);
	/* Between the largest double and 2^1024. */
	std::string overflow = exact((std::uint64_t{1} << 54) - 1, 970);
	/* A midpoint of 54 digits, whose doubles print 1 and 1.00001. */
	std::string midpoint = exact(two53 + 45035996273, -53);
	std::string midpoint_digits = "1" + midpoint.substr(2);
	std::string zeros803(803, '0');
	std::string zeros5(100000, '0'), zeros6(1000000, '0');
	std::string nines5(100000, '9');
	return {
		{"MidpointRoundsDownToEven", one_up + " -1 0\n", "0"},
		{"AHairAboveMidpointRoundsUp", above(one_up) + " -1 0\n", "7.40149e-17"},
		{"AHairBelowMidpointRoundsDown", below(one_up) + " -1 0\n", "0"},
		{"MidpointRoundsUpToEven", two_up + " -1 0\n", "1.4803e-16"},
		{"AHairAboveOddMidpointRoundsUp", above(two_up) + " -1 0\n", "1.4803e-16"},
		{"AHairBelowOddMidpointRoundsDown", below(two_up) + " -1 0\n", "7.40149e-17"},
		/* Beyond a buffer of input, and before one. */
		{"DigitFarPastMidpointRoundsUp", above(one_up, 200000) + " -1 0\n", "7.40149e-17"},
		{"DigitBeforeLongZerosRoundsUp", above(one_up) + zeros6 + " -1 0\n", "7.40149e-17"},
		/* Zeros beyond the kept digits of a midpoint are no hair:
		 * after the point, and before it. */
		{"ZerosPastMidpointRoundDownToEven", thrice(midpoint + zeros803), "1"},
		{"ZerosBeforePointPastMidpoint", thrice(midpoint_digits + zeros803 + "e-856"), "1"},
		/* A hair on one number, and zeros past the midpoint on the next. */
		{"HairOfOneNumberIsNotTheNext", above(one_up) + " " + one_up + zeros803 + " -2\n", "7.40149e-17"},
		/* The largest numbers that the division forms. */
		{"LongestDigitsAtLowExponent", std::string(801, '9') + "e-1114 0 0\n", "3.33333e-314"},
		{"ColonEndsDigitsPastKept", "0." + std::string(801, '1') + ": 2 3\n", "nan"},
		/* 2^53 + 1 and a hair, its digits dropped before the point. */
		{"DigitBeforePointAndZerosRoundsUp", "9007199254740993" + std::string(900, '0') + "1." + zeros5 + "e-901 -9007199254740992 0\n", "0.666667"},
		{"HalfTheSmallestSubnormalIsZero", thrice(half), "0"},
		{"AHairAboveHalfIsTheSmallest", thrice(above(half)), "4.94066e-324"},
		{"SubnormalMidpointRoundsUpToEven", thrice(three_halves), "9.88131e-324"},
		{"AHairBelowSubnormalMidpoint", thrice(below(three_halves)), "4.94066e-324"},
		{"MidpointToInfinityFails", thrice(overflow), "nan"},
		{"AHairBelowOverflowIsTheLargest", thrice(below(overflow)), "1.79769e+308"},
		{"HundredThousandDigitsScaledDown", "1" + zeros5 + "e-100000 2 3\n", "2"},
		{"MillionDigitsScaledDown", "1" + zeros6 + "e-1000000 2 3\n", "2"},
		{"MillionZerosAfterPointScaledUp", "0." + zeros6 + "1e1000001 2 3\n", "2"},
		{"MillionSignificantDigits", std::string(1000000, '1') + "e-999999 0 0\n", "0.37037"},
		{"ExponentOfHundredThousandDigits", "1e" + zeros5 + "1 2 3\n", "5"},
		{"LongNegativeExponentUnderflows", "1e-" + nines5 + " 2 4\n", "2"},
		{"LongExponentOverflows", "1e" + nines5 + " 2 4\n", "nan"},
		{"ZeroWithLongExponentIsZero", "0e" + nines5 + " 2 4\n", "2"},
		{"HugeExponentOverflows", "1e99999999999999999999 2 4\n", "nan"},
		{"ZeroWithHugeExponentIsZero", "0e99999999999999999999 2 4\n", "2"},
		{"ExponentAtItsSaturationIsTaken", "0e1000000000000000000 2 3\n", "1.66667"},
		/* Eight NULs where blanks may come are no blanks. */
		{"NulsAreNoBlanks", "1 2" + std::string(8, '\0') + "3\n", "nan"},
		{"BlanksAcrossBuffers", std::string(200000, '\v') + "1" + std::string(70000, '\f') + "2\r\n4", "2.33333"},
		{"HugeNegativeExponentIsMinusZero", thrice("-1e-99999999999999999999"), "-0"},
	};
}

INSTANTIATE_TEST_SUITE_P(Table, Constructed, testing::ValuesIn(constructed()),
    [](const testing::TestParamInfo<Built> &info) { return info.param.name; });

/*
 * More zeros than a 32-bit count holds, 2^31 and a thousand, sent
 * through a pipe a piece at a time: each counts, before the point or after
 * it, as the kept digits would.
 */
struct Long {
	const char *name, *before, *after, *mean;
};

void
PrintTo(const Long &c, std::ostream *os)
{
	*os << c.before << "0..." << c.after;
}

class LongRun : public testing::TestWithParam<Long> {};

TEST_P(LongRun, IsCountedWhole)
{
	if (under_wasmedge())
		GTEST_SKIP() << "2 GiB takes WasmEdge's interpreter a minute";
	Child child;
	/* A piece at a time, so that the harness sees each taken. */
	const std::string zeros(1 << 16, '0');
	child.send(GetParam().before);
	std::int64_t left = (std::int64_t{1} << 31) + 1000;
	for (; left >= 1 << 16; left -= 1 << 16)
		child.send(zeros);
	child.send(std::string(left, '0') + GetParam().after);
	expect_success(child.finish(), prompt + GetParam().mean + nl);
}

const Long long_runs[] = {
	/* name                    before  zeros   after       mean */
	{"ZerosBeforeThePoint",  "1",            " 2 4\n",   "nan"},
	{"ZerosAfterThePoint",   "0.",           "1 2 4\n",  "2"},
	/* An exponent beyond 2^31 too, which scales it back to 1. */
	{"ScaledBackByTheirCount", "0.",         "1e2147484649 2 3\n", "2"},
};

INSTANTIATE_TEST_SUITE_P(Table, LongRun, testing::ValuesIn(long_runs),
    [](const testing::TestParamInfo<Long> &info) { return info.param.name; });

} // namespace
