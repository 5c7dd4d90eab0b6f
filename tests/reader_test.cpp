// SPDX-License-Identifier: MIT
/*
 * reader::decimal against libstdc++'s own extraction of a double, which
 * reads numbers the way the program means to: both read the same text in
 * one process, and must leave the same state, the same value bit for bit
 * and the same characters unread.  The texts are random shapes of numbers,
 * values around the midpoints between doubles (at the subnormal and the
 * overflow boundaries among them), every byte after a number, and pieces
 * of numbers.  MOYENNE_READER_CASES sets how many a run checks (a million
 * by default).
 */

#include "families.hpp"
#include "outcome.hpp"
#include "reader_cases.hpp"
#include "trickle.hpp"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace texts;

TEST(Reader, ReadsAsTheStandardExtraction)
{
	check_cases(families, case_count("MOYENNE_READER_CASES", 1000000),
	    [](const std::string &text) {
		Outcome want = standard_read(text), got = our_read(text);
		if (got == want)
			return std::string();
		return testing::PrintToString(text) + " reads as " +
		    testing::PrintToString(got) + ", not " +
		    testing::PrintToString(want);
	});
}

TEST(Reader, ReadsTheSameInPiecesAndUnbuffered)
{
	Random rng(7);
	long long mismatches = 0;
	for (int i = 0; i < 20000; i++) {
		const Family &f = families[i % (sizeof families / sizeof *families)];
		std::string text = f.make(rng);
		for (std::size_t piece : {0, 1, 2, 3, 7, 64}) {
			Trickle a(text, piece), b(text, piece);
			std::istream standard(&a), ours(&b);
			Outcome want = standard_read(standard), got = our_read(ours);
			if (!(got == want) && mismatches++ < 3)
				ADD_FAILURE() << f.name << " in pieces of " << piece
				    << ": " << testing::PrintToString(text)
				    << " reads as " << got << ", not " << want;
		}
	}
	EXPECT_EQ(mismatches, 0);
}

} // namespace
