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

#include "check_cases.hpp"
#include "read_outcome.hpp"
#include "reader_cases.hpp"
#include "trickle.hpp"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace texts;

/* What differs between two reads of text; empty when nothing does. */
std::string
differs(const std::string &text, const Outcome &got, const Outcome &want)
{
	if (got == want)
		return std::string();
	return testing::PrintToString(text) + " reads as " +
	    testing::PrintToString(got) + ", not " +
	    testing::PrintToString(want);
}

TEST(Reader, ReadsAsTheStandardExtraction)
{
	check_cases(families, case_count("MOYENNE_READER_CASES", 1000000),
	    [](const std::string &text) {
		return differs(text, our_read(text), standard_read(text));
	});
}

TEST(Reader, ReadsTheSameInPiecesAndUnbuffered)
{
	check_cases(families, 20000, [](const std::string &text) {
		for (std::size_t piece : trickle_pieces) {
			Trickle a(text, piece), b(text, piece);
			std::istream standard(&a), ours(&b);
			std::string d = differs(text, our_read(ours),
			    standard_read(standard));
			if (!d.empty())
				return "in pieces of " + std::to_string(piece) +
				    ": " + d;
		}
		return std::string();
	});
}

} // namespace
