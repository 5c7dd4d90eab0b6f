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

#include <ios>
#include <sstream>
#include <stdexcept>
#include <streambuf>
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

/*
 * Streams that the program never reads, as other users of the reader may
 * make them: with skipws cleared, and with a byte above 0x7f among
 * leading zeros, which the reader takes eight at a time.  Read as the
 * standard extraction reads them.
 */
struct Unusual {
	const char *name;
	std::string text;
	bool skipws;
};

const Unusual unusual[] = {
	// name                          text                    skipws
	{"BlankFailsWithoutSkipws",      " 1",                   false},
	{"NumberReadWithoutSkipws",      "1 2",                  false},
	{"HighByteInAWordOfZeros",       "0000000\x80" "1 ",     true},
	{"HighByteAfterAWordOfZeros",    "00000000\xff" "1 ",    true},
};

TEST(Reader, ReadsOtherStreamsAsTheStandardExtraction)
{
	for (const Unusual &c : unusual) {
		std::istringstream a(c.text), b(c.text);
		if (!c.skipws) {
			a >> std::noskipws;
			b >> std::noskipws;
		}
		EXPECT_EQ(our_read(a), standard_read(b)) << c.name;
	}
}

/* A stream buffer that throws when it is read past its first digit, as a
 * user's may: inside the extraction, past the sentry's skipping of
 * blanks, where libstdc++ sets failbit besides. */
struct Throwing : std::streambuf {
	char digit[1] = {'1'};
	Throwing() { setg(digit, digit, digit + 1); }
	int_type underflow() override { throw std::runtime_error("unread"); }
};

/* What a read from it leaves: badbit, and which exception came out. */
struct Thrown {
	bool bad;
	std::string thrown;
	bool operator==(const Thrown &o) const
	{
		return bad == o.bad && thrown == o.thrown;
	}
};

template <class Extract>
Thrown
read_throwing(std::ios_base::iostate exceptions, Extract extract)
{
	Throwing buffer;
	std::istream in(&buffer);
	in.exceptions(exceptions);
	double d = 1.5;
	std::string thrown = "none";
	try {
		extract(in, d);
	} catch (std::ios_base::failure &) {
		thrown = "the stream's failure";
	} catch (std::runtime_error &) {
		thrown = "the buffer's own";
	}
	return Thrown{in.bad(), thrown};
}

/* As the standard extraction: badbit, and the buffer's exception passed
 * on only when badbit's are asked for. */
const struct {
	const char *name;
	std::ios_base::iostate exceptions;
} throwing[] = {
	// name                        exceptions asked for
	{"BadbitAndNoException",       std::ios_base::goodbit},
	{"FailbitsExceptionNotThrown", std::ios_base::failbit},
	{"BuffersExceptionPassedOn",   std::ios_base::badbit},
};

TEST(Reader, ThrowingBufferIsAsTheStandardExtraction)
{
	for (const auto &c : throwing) {
		Thrown ours = read_throwing(c.exceptions,
		    [](std::istream &s, double &d) { s >> reader::decimal(d); });
		Thrown standard = read_throwing(c.exceptions,
		    [](std::istream &s, double &d) { s >> d; });
		EXPECT_TRUE(ours == standard) << c.name << ": ours bad " <<
		    ours.bad << ", threw " << ours.thrown << "; the "
		    "standard's bad " << standard.bad << ", threw " <<
		    standard.thrown;
	}
}

} // namespace
