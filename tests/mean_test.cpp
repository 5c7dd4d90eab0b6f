// SPDX-License-Identifier: MIT
/*
 * The mean that the program writes for a given input: the table runs the
 * program on each input and checks its whole output byte for byte.
 */

#include "child.hpp"
#include "exact.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

struct Case {
	const char *name;
	const char *input;
	const char *mean;
};

void
PrintTo(const Case &c, std::ostream *os)
{
	*os << testing::PrintToString(std::string(c.input));
}

class Mean : public testing::TestWithParam<Case> {};

TEST_P(Mean, IsTheSecondLine)
{
	Finished r = run(GetParam().input);
	EXPECT_EQ(r.out, prompt + GetParam().mean + nl);
	EXPECT_EQ(r.err, "");
	EXPECT_EQ(r.status, 0);
}

INSTANTIATE_TEST_SUITE_P(Table, Mean, testing::Values(
	/* name                           input                       mean */
	Case{"WholeMeanHasNoPoint",       "1 2 3\n",                  "2"},
	Case{"SixSignificantDigits",      "1 2 4\n",                  "2.33333"},
	Case{"NegativeNumbers",           "-1 -2 -3\n",               "-2"},
	Case{"DecimalFractions",          "0.1 0.2 0.3\n",            "0.2"},
	Case{"SignsPointsAndExponents",   "+1e0 2. .4E1\n",           "2.33333"},
	Case{"NegativeZeroKeepsItsSign",  "-0 -0 -0\n",               "-0"},
	Case{"LargestPositional",         "123456 123456 123456\n",   "123456"},
	Case{"SevenDigitsGoScientific",   "1234567 1234567 1234567\n", "1.23457e+06"},
	Case{"RoundingCarriesToScientific", "999999.5 999999.5 999999.5\n", "1e+06"},
	Case{"SmallestPositional",        "0.0001 0.0001 0.0001\n",   "0.0001"},
	Case{"SmallerGoesScientific",     "0.00001 0.00001 0.00001\n", "1e-05"},
	Case{"SubnormalNumbersAreRead",   "1e-320 1e-320 1e-320\n",   "9.99989e-321"},
	Case{"SubnormalMeanOfSubnormals", "1e-310 1e-310 1e-310\n",   "1e-310"},
	Case{"BelowTheRangeReadsAsZero",  "1 2 1e-400\n",             "1"},
	Case{"NegativeBelowRangeIsMinusZero", "-1e-400 -0 -0\n",      "-0"},
	Case{"SumBeyondDoubleRange",      "1.5e308 1.5e308 1.5e308\n", "1.5e+308"},
	Case{"NegativeSumBeyondRange",    "-1.5e308 -1.5e308 -1.5e308\n", "-1.5e+308"},
	Case{"PartialSumBeyondRange",     "1e308 1e308 -1e308\n",     "3.33333e+307"},
	Case{"ExtendedSumKeepsTinyTerms", "2913643.5 1e-10 1e-10\n",  "971215"},
	/* The quotient is a midpoint between two doubles only once the sum is
	 * rounded to 64 bits; a wider or a narrower sum prints the other one. */
	Case{"MidpointQuotientRoundsUpToEven", "3.703695e31 1125899906842624 -549755813888\n", "1.23457e+31"},
	Case{"MidpointQuotientRoundsDownToEven", "3.7036950000000004e46 -1.2676506002282294e30 6.189700196426902e26\n", "1.23456e+46"},
	Case{"OneNumberPerLine",          "1\n2\n4\n",                "2.33333"},
	Case{"BlanksAndTabs",             "1   2\t\t 4\n",            "2.33333"},
	Case{"AnyWhiteSpaceAnywhere",     " \t\r\n\v\f1 \t\r\n\v\f2 \t\r\n\v\f4\n", "2.33333"},
	Case{"EndOfInputRightAfterThird", "1 2 4",                    "2.33333"},
	Case{"FourthNumberIsNotRead",     "1 2 3 4\n",                "2"},
	Case{"TextAfterThirdIsNotRead",   "1 2 3abc\n",               "2"},
	Case{"LetterEndsANumber",         "1 2 0x1p3\n",              "1"},
	Case{"HexExponentIsNotRead",      "1 2 4p1\n",                "2.33333"},
	Case{"NoInput",                   "",                         "nan"},
	Case{"OnlyWhiteSpace",            " \n\t\n",                  "nan"},
	Case{"InputEndsAfterTwo",         "1 2\n",                    "nan"},
	Case{"DecimalComma",              "1,5 2 3\n",                "nan"},
	Case{"Words",                     "un deux trois\n",          "nan"},
	Case{"SignWithoutDigits",         "1 2 -\n",                  "nan"},
	Case{"InfinityIsNotANumber",      "1 2 inf\n",                "nan"},
	Case{"InfinityFirstIsNotANumber", "inf 2 3\n",                "nan"},
	Case{"NanIsNotANumber",           "nan 2 3\n",                "nan"},
	Case{"HexIsNotANumber",           "0x10 1 2\n",               "nan"},
	Case{"OtherScriptsDigitsAreNot",  "\xd9\xa1 2 3\n",           "nan"},
	Case{"ExponentWithoutDigits",     "1 2 3e\n",                 "nan"},
	Case{"ExponentSignWithoutDigits", "1 2 3e+ 4\n",              "nan"},
	Case{"PointAlone",                "1 2 .\n",                  "nan"},
	Case{"ExponentAfterPointAlone",   "1 2 .e1\n",                "nan"},
	Case{"SecondPointEndsTheNumber",  "1.5.5 2 3\n",              "1.33333"},
	Case{"BeyondDoubleRange",         "1e309 1 1\n",              "nan"},
	Case{"NegativeBeyondDoubleRange", "1 1 -1e309\n",             "nan"}
), [](const testing::TestParamInfo<Case> &info) { return info.param.name; });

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
	Finished r = run(GetParam().input);
	EXPECT_EQ(r.out, prompt + GetParam().mean + nl);
	EXPECT_EQ(r.err, "");
	EXPECT_EQ(r.status, 0);
}

std::string
above(const std::string &s)
{
	return s + (s.find('.') == std::string::npos ? "." : "") +
	    std::string(899, '0') + "1";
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
	std::string zeros5(100000, '0'), zeros6(1000000, '0');
	std::string nines5(100000, '9');
	return {
		{"MidpointRoundsDownToEven", one_up + " -1 0\n", "0"},
		{"AHairAboveMidpointRoundsUp", above(one_up) + " -1 0\n", "7.40149e-17"},
		{"AHairBelowMidpointRoundsDown", below(one_up) + " -1 0\n", "0"},
		{"MidpointRoundsUpToEven", two_up + " -1 0\n", "1.4803e-16"},
		{"AHairAboveOddMidpointRoundsUp", above(two_up) + " -1 0\n", "1.4803e-16"},
		{"AHairBelowOddMidpointRoundsDown", below(two_up) + " -1 0\n", "7.40149e-17"},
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
		{"HugeNegativeExponentIsMinusZero", thrice("-1e-99999999999999999999"), "-0"},
	};
}

INSTANTIATE_TEST_SUITE_P(Table, Constructed, testing::ValuesIn(constructed()),
    [](const testing::TestParamInfo<Built> &info) { return info.param.name; });

} // namespace
