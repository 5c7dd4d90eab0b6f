// SPDX-License-Identifier: MIT
/*
 * The mean that the program writes for a given input: the table runs the
 * program on each input and checks its whole output byte for byte.
 */

#include "child.hpp"

#include <gtest/gtest.h>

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
	Case{"NoInput",                   "",                         "nan"},
	Case{"OnlyWhiteSpace",            " \n\t\n",                  "nan"},
	Case{"InputEndsAfterTwo",         "1 2\n",                    "nan"},
	Case{"DecimalComma",              "1,5 2 3\n",                "nan"},
	Case{"Words",                     "un deux trois\n",          "nan"},
	Case{"SignWithoutDigits",         "1 2 -\n",                  "nan"},
	Case{"InfinityIsNotANumber",      "1 2 inf\n",                "nan"},
	Case{"BeyondDoubleRange",         "1e309 1 1\n",              "nan"},
	Case{"NegativeBeyondDoubleRange", "1 1 -1e309\n",             "nan"}
), [](const testing::TestParamInfo<Case> &info) { return info.param.name; });

} // namespace
