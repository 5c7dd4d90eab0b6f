// SPDX-License-Identifier: MIT
/*
 * Inputs and the mean that the program writes for each: the table that
 * the tests run the program on, and the fuzzer's first inputs.
 */
#ifndef MOYENNE_MEAN_TABLE_HPP
#define MOYENNE_MEAN_TABLE_HPP

struct Case {
	const char *name;
	const char *input;
	const char *mean;
};

/* Where the rows are written, so that a row's failure can name its line. */
inline constexpr const char *mean_table_file = __FILE__;

inline constexpr Case mean_table[] = {
	/* name                              input                            mean */
	{"WholeMeanHasNoPoint",               "1 2 3\n",                       "2"},
	{"SixSignificantDigits",              "1 2 4\n",                       "2.33333"},
	{"NegativeNumbers",                   "-1 -2 -3\n",                    "-2"},
	{"DecimalFractions",                  "0.1 0.2 0.3\n",                 "0.2"},
	{"SignsPointsAndExponents",           "+1e0 2. .4E1\n",                "2.33333"},
	{"NegativeZeroKeepsItsSign",          "-0 -0 -0\n",                    "-0"},
	{"LargestPositional",                 "123456 123456 123456\n",        "123456"},
	{"SevenDigitsGoScientific",           "1234567 1234567 1234567\n",     "1.23457e+06"},
	{"RoundingCarriesToScientific",       "999999.5 999999.5 999999.5\n",  "1e+06"},
	{"SmallestPositional",                "0.0001 0.0001 0.0001\n",        "0.0001"},
	{"SmallerGoesScientific",             "0.00001 0.00001 0.00001\n",     "1e-05"},
	{"SubnormalNumbersAreRead",           "1e-320 1e-320 1e-320\n",        "9.99989e-321"},
	{"SubnormalMeanOfSubnormals",         "1e-310 1e-310 1e-310\n",        "1e-310"},
	{"BelowTheRangeReadsAsZero",          "1 2 1e-400\n",                  "1"},
	{"NegativeBelowRangeIsMinusZero",     "-1e-400 -0 -0\n",               "-0"},
	{"SumBeyondDoubleRange",              "1.5e308 1.5e308 1.5e308\n",     "1.5e+308"},
	{"NegativeSumBeyondRange",            "-1.5e308 -1.5e308 -1.5e308\n",  "-1.5e+308"},
	{"PartialSumBeyondRange",             "1e308 1e308 -1e308\n",          "3.33333e+307"},
	{"SumIsFormedLeftToRight",            "18446744073709551616 1 -18446744073709551616\n", "0"},
	{"ExtendedSumKeepsTinyTerms",         "2913643.5 1e-10 1e-10\n",       "971215"},
	/* The quotient is a midpoint between two doubles only once the sum is
	 * rounded to 64 bits; a wider or a narrower sum prints the other one. */
	{"MidpointQuotientRoundsUpToEven",    "3.703695e31 1125899906842624 -549755813888\n", "1.23457e+31"},
	{"MidpointQuotientRoundsDownToEven",  "3.7036950000000004e46 -1.2676506002282294e30 6.189700196426902e26\n", "1.23456e+46"},
	{"OneNumberPerLine",                  "1\n2\n4\n",                     "2.33333"},
	{"BlanksAndTabs",                     "1   2\t\t 4\n",                 "2.33333"},
	{"AnyWhiteSpaceAnywhere",             " \t\r\n\v\f1 \t\r\n\v\f2 \t\r\n\v\f4\n", "2.33333"},
	{"BackspaceIsNotABlank",              "1 2\b4\n",                      "nan"},
	{"ShiftOutIsNotABlank",               "1 2\x0e" "4\n",                  "nan"},
	{"FileSeparatorIsNotABlank",          "1 2\x1c" "4\n",                  "nan"},
	{"NoBreakSpaceIsNotABlank",           "1 2\xc2\xa0" "4\n",              "nan"},
	/* The reader takes eight blanks or zeros at once: a word of them
	 * ended by what is not one. */
	{"ExclamationEndsEightBlanks",        "1 2       !4\n",               "nan"},
	{"DigitEndsEightZeros",               "00000001 2 3\n",                "2"},
	{"SlashEndsEightZeros",               "0000000/ 2 3\n",                "nan"},
	{"EndOfInputInBlanksOfEveryKind",     "1 2 \t\r\n\v\f",                 "nan"},
	{"EndOfInputRightAfterThird",         "1 2 4",                         "2.33333"},
	{"FourthNumberIsNotRead",             "1 2 3 4\n",                     "2"},
	{"TextAfterThirdIsNotRead",           "1 2 3abc\n",                    "2"},
	{"LetterEndsANumber",                 "1 2 0x1p3\n",                   "1"},
	{"HexExponentIsNotRead",              "1 2 4p1\n",                     "2.33333"},
	{"NoInput",                           "",                              "nan"},
	{"OnlyWhiteSpace",                    " \n\t\n",                       "nan"},
	{"InputEndsAfterTwo",                 "1 2\n",                         "nan"},
	{"DecimalComma",                      "1,5 2 3\n",                     "nan"},
	{"Words",                             "un deux trois\n",               "nan"},
	{"SignWithoutDigits",                 "1 2 -\n",                       "nan"},
	{"InfinityIsNotANumber",              "1 2 inf\n",                     "nan"},
	{"InfinityFirstIsNotANumber",         "inf 2 3\n",                     "nan"},
	{"NanIsNotANumber",                   "nan 2 3\n",                     "nan"},
	{"HexIsNotANumber",                   "0x10 1 2\n",                    "nan"},
	{"OtherScriptsDigitsAreNot",          "\xd9\xa1 2 3\n",                "nan"},
	{"ExponentWithoutDigits",             "1 2 3e\n",                      "nan"},
	{"ExponentSignWithoutDigits",         "1 2 3e+ 4\n",                   "nan"},
	{"PointAlone",                        "1 2 .\n",                       "nan"},
	{"ExponentAfterPointAlone",           "1 2 .e1\n",                     "nan"},
	{"SecondPointEndsTheNumber",          "1.5.5 2 3\n",                   "1.33333"},
	{"BeyondDoubleRange",                 "1e309 1 1\n",                   "nan"},
	{"NegativeBeyondDoubleRange",         "1 1 -1e309\n",                  "nan"},
};

constexpr bool
same_name(const char *a, const char *b)
{
	while (*a != '\0' && *a == *b) {
		++a;
		++b;
	}
	return *a == *b;
}

/* A test takes its name from its row, and GoogleTest aborts on a name
 * given twice, at discovery: said here instead, at compile time. */
constexpr bool
names_are_unique()
{
	for (const Case &a : mean_table)
		for (const Case &b : mean_table)
			if (&a != &b && same_name(a.name, b.name))
				return false;
	return true;
}
static_assert(names_are_unique(), "two rows of mean_table have one name");

#endif
