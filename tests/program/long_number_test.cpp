// SPDX-License-Identifier: MIT
/*
 * Numbers longer than any buffer, each of the three in turn, streamed into
 * the program's standard input by a generator that keeps none of their
 * text: the mean is right, and the program's memory stays what it is for
 * "1 2 3" (the last "\n" is sent once that has been measured, so that
 * the program is still there).  One that kept a number's text would need
 * 50 MB for it:
 * a native program runs under a limit on its address space of a few MB
 * above what it has mapped at the prompt, where an allocation fails; and
 * under any launcher, whose own mappings that limit would count, its peak
 * resident set is held to that of a short run too.
 *
 * The reader counts digits and exponents in 64 bits: a run of more than
 * 2^32 zeros shows that no count of 32 bits (an int, an unsigned, a size_t
 * of a 32-bit machine) comes between, runs of blanks of more than 2^31
 * and 2^32 that none ends them early, and an exponent of more digits than
 * a 64-bit integer holds is read as the saturated value it stands for.
 */

#include "child.hpp"
#include "expected.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

/* text, times times over. */
struct Part {
	std::string text;
	std::uint64_t times = 1;
};

struct Endless {
	const char *name;
	std::vector<Part> parts;
	const char *mean;
};

void
PrintTo(const Endless &c, std::ostream *os)
{
	for (const Part &p : c.parts)
		*os << testing::PrintToString(p.text) << " x" << p.times << " ";
}

/* Sends each part as it is made, 64 KiB of it at a time at most. */
void
stream(Child &child, const std::vector<Part> &parts)
{
	for (const Part &p : parts) {
		std::uint64_t per = p.text.size() >= 65536 ? 1 :
		    65536 / p.text.size();
		std::string chunk;
		for (std::uint64_t i = 0; i < per && i < p.times; i++)
			chunk += p.text;
		std::uint64_t left = p.times;
		for (; left >= per; left -= per)
			child.send(chunk);
		child.send(chunk.substr(0, left * p.text.size()));
	}
}

/* A few MB: more than the program maps beyond the prompt, which is its
 * 64 KiB buffer and what the library allocates for output, and far less
 * than a number's text. */
constexpr std::size_t room = 4 << 20;
/* A resident set that moves with the launcher's own work as well. */
constexpr long peak_room_kib = 16 << 10;

/*
 * The peak resident set of the program that has read input and waits for
 * the rest, "\n", which it is then sent: its mean must be mean.  Taken
 * while it lives, as Wine runs a Windows program in a process that the
 * one started does not wait for.
 */
long
peak_kib_reading(const std::vector<Part> &input, const std::string &mean,
    bool limited)
{
	Child child;
	EXPECT_EQ(child.line(), prompt);
	if (limited) {
		child.asleep();
		child.limit_memory(room);
	}
	stream(child, input);
	child.asleep();
	long peak = child.peak_kib();
	child.send("\n");
	expect_success(child.finish(), mean + nl);
	return peak;
}

void
expect_mean_in_little_memory(const Endless &c)
{
	long short_peak = peak_kib_reading({{"1 2 3"}}, "2", false);
	long peak = peak_kib_reading(c.parts, c.mean, true);
	EXPECT_LT(peak, short_peak + peak_room_kib)
	    << "the program kept the text: " << peak << " KiB at its peak, "
	    << short_peak << " KiB for 1 2 3";
}

class LongNumber : public testing::TestWithParam<Endless> {};

TEST_P(LongNumber, IsReadInConstantMemory)
{
	expect_mean_in_little_memory(GetParam());
}

const std::uint64_t mb50 = 50000000;

const Endless long_numbers[] = {
	/* name                                   parts                                         mean */
	{"FirstIsZerosAfterThePoint",             {{"0."}, {"0", mb50}, {"1e50000001 2 3"}},    "2"},
	{"FirstHasAnExponentOf50MBDigits",        {{"1e"}, {"0", mb50}, {"1 2 3"}},             "5"},
	{"SecondHasLeadingZeros",                 {{"1 "}, {"0", mb50}, {"2 3"}},               "2"},
	{"SecondHasSignificantDigitsPastTheKept", {{"1 "}, {"1", mb50}, {"e-50000000 3"}},      "1.37037"},
	{"ThirdHasZerosPastTheKept",              {{"1 2 3"}, {"0", mb50}, {"e-50000000"}},     "2"},
	{"ThirdHasANegativeExponentOf50MBDigits", {{"1 2 4e-"}, {"9", mb50}},                   "1"},
};

INSTANTIATE_TEST_SUITE_P(Streamed, LongNumber, testing::ValuesIn(long_numbers),
    [](const testing::TestParamInfo<Endless> &info) { return info.param.name; });

/*
 * Past 2^32 characters: 4 GiB through a pipe, which the program reads in
 * seconds natively, under QEMU, Wine (where a long has 32 bits) and
 * Node.js (where a size_t has 32 bits).  WasmEdge's interpreter takes two
 * minutes for each, reading by the same source as Node.js: there the
 * 50 MB cases stand.
 */
class BeyondThirtyTwoBits : public testing::TestWithParam<Endless> {};

TEST_P(BeyondThirtyTwoBits, IsReadInConstantMemory)
{
	if (under_wasmedge())
		GTEST_SKIP() << "4 GiB takes WasmEdge two minutes";
	expect_mean_in_little_memory(GetParam());
}

/* 2^32 + 1000: past 2^32 after the 800 digits kept, too; and 2^31 +
 * 1000, past a signed 32-bit count.  A run of digits that a count cut
 * short would go on where it stopped; a run of blanks would end there,
 * before the number, in a read that fails. */
const std::uint64_t past32 = 4294968296, past31 = 2147484648;

const Endless beyond_32_bits[] = {
	/* name                          parts                                              mean */
	{"ZerosAfterThePoint",           {{"0."}, {"0", past32}, {"1e4294968297 2 3"}},     "2"},
	{"DigitsDroppedBeforeThePoint",  {{"1 2 3"}, {"0", past32}, {"e-4294968296"}},      "2"},
	{"BlanksPast31BitsBeforeTheFirst", {{" ", past31}, {"1 2 4"}},                      "2.33333"},
	{"BlanksOfEachKindBeforeTheThird", {{"1 2"}, {"\t\n\v\f\r   ", past32 / 8}, {"4"}},  "2.33333"},
	/* An exponent of 11 digits, past 2^32, read whole, after a 1 and
	 * as many zeros as its first ten digits say.  A saturation of the
	 * written exponent at 1569325056 (10^17 cut to 32 bits) or below
	 * stops within those ten, and the first number is then 1 or beyond
	 * the range, not 0: as each character moves a number by a power of
	 * ten at most, no input much shorter tells such a bound apart. */
	{"ExponentOfElevenDigitsIsReadWhole", {{"1"}, {"0", 1569325056}, {"e-15693250560 2 3"}}, "1.66667"},
};

INSTANTIATE_TEST_SUITE_P(Streamed, BeyondThirtyTwoBits,
    testing::ValuesIn(beyond_32_bits),
    [](const testing::TestParamInfo<Endless> &info) { return info.param.name; });

} // namespace
