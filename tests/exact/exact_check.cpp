// SPDX-License-Identifier: MIT
/*
 * exact_check [--reference] [--show] CASES: the program's exact code,
 * run on the cases of the arithmetic and reader tests, for comparing one
 * machine with another.  It is built for every target, and needs nothing
 * but the standard library.
 *
 * For CASES triples (the exact test's MOYENNE_CHECK_CASES) it writes what
 * the emulated extended format makes of each at every stage (the first
 * sum, the sum, the quotient, the mean), and for CASES texts what
 * reader::decimal leaves (fail, eof, the value's bits, the characters
 * taken), read from a string and through buffers that hand out a few
 * characters at a time or one by one.  With --reference the same comes
 * from the x87 unit and from libstdc++'s extraction, on x86 with
 * libstdc++: the outcomes that the tests require there.
 *
 * It writes a hash for each block of 1000 cases, so that two runs are
 * compared line by line; with --show, one line for each case instead, its
 * input and its outcome, to find the first that differs.
 */

#include "read_outcome.hpp"
#include "reader_cases.hpp"
#include "stages.hpp"
#include "trickle.hpp"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <sstream>
#include <string>

namespace {

using namespace triples;

#if MOYENNE_HAVE_X87 && defined(__GLIBCXX__)
#define HAVE_REFERENCE 1
#else
#define HAVE_REFERENCE 0
#endif

constexpr long long block = 1000;

std::string
hex(std::uint64_t v)
{
	char buf[24];
	std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(v));
	return buf;
}

std::string
stage(const extended::Number &x)
{
	return std::string(x.negative ? "-" : "+") + hex(x.sig) + "p" +
	    std::to_string(x.exp);
}

std::string
arithmetic(const Triple &t, bool reference)
{
#if HAVE_REFERENCE
	Stages s = reference ? x87_stages(t) : emulated_stages(t);
#else
	(void)reference;
	Stages s = emulated_stages(t);
#endif
	return hex(bits_of(t[0])) + " " + hex(bits_of(t[1])) + " " +
	    hex(bits_of(t[2])) + " -> " + stage(s.first) + " " + stage(s.sum) +
	    " " + stage(s.quotient) + " " + hex(bits_of(s.mean));
}

/* The buffers that the reads go through in turn: a string's (-1), then
 * Trickle's. */
constexpr int npieces = 1 + sizeof trickle_pieces / sizeof *trickle_pieces;

int
piece_for(long long i)
{
	long long k = i % npieces;
	return k == 0 ? -1 : static_cast<int>(trickle_pieces[k - 1]);
}

std::string
reading(const std::string &text, int piece, bool reference)
{
	std::istringstream whole(text);
	Trickle trickle(text, piece < 0 ? 1 : piece);
	std::istream through(&trickle);
	std::istream &in = piece < 0 ? static_cast<std::istream &>(whole) : through;
	Outcome o = reference ? standard_read(in) : our_read(in);
	std::ostringstream line;
	for (unsigned char c : text) {
		if (c >= 0x21 && c < 0x7f && c != '\\')
			line << c;
		else
			line << "\\x" << "0123456789abcdef"[c >> 4] << "0123456789abcdef"[c & 15];
	}
	line << " /" << piece << " -> " << (o.fail ? "fail" : "good")
	    << (o.eof ? "+eof " : " ") << hex(o.bits) << " " << o.taken;
	return line.str();
}

/* FNV-1a, the same on every machine. */
void
mix(std::uint64_t &h, const std::string &s)
{
	for (unsigned char c : s)
		h = (h ^ c) * 0x100000001b3;
	h = (h ^ '\n') * 0x100000001b3;
}

/* Writes each case's line, or each block's hash. */
template <class Next>
void
report(const char *kind, long long cases, bool show, Next next)
{
	std::uint64_t h = 0xcbf29ce484222325;
	for (long long i = 0; i < cases; i++) {
		std::string line = next(i);
		if (show)
			std::cout << kind << " " << i << ": " << line << "\n";
		mix(h, line);
		if (!show && ((i + 1) % block == 0 || i + 1 == cases)) {
			std::cout << kind << " " << i / block << " " << hex(h) << "\n";
			h = 0xcbf29ce484222325;
		}
	}
}

} // namespace

int
main(int argc, char **argv)
{
	bool reference = false, show = false;
	long long cases = 0;
	char *end = nullptr;
	for (int i = 1; i < argc; i++) {
		if (std::strcmp(argv[i], "--reference") == 0)
			reference = true;
		else if (std::strcmp(argv[i], "--show") == 0)
			show = true;
		else
			cases = std::strtoll(argv[i], &end, 10);
	}
	/* The count is the caller's: no default here to differ from it. */
	if (cases <= 0 || *end != '\0') {
		std::cerr << "usage: exact_check [--reference] [--show] CASES\n";
		return 2;
	}
	if (reference && !HAVE_REFERENCE) {
		std::cerr << "exact_check: no x87 unit and libstdc++ here\n";
		return 2;
	}

	Random rng(seed);
	constexpr int narithmetic = sizeof families / sizeof families[0];
	report("arithmetic", cases, show, [&](long long i) {
		return arithmetic(families[i % narithmetic].make(rng), reference);
	});

	Random text_rng(seed);
	constexpr int ntexts = sizeof texts::families / sizeof texts::families[0];
	report("read", cases, show, [&](long long i) {
		std::string text = texts::families[i % ntexts].make(text_rng);
		return reading(text, piece_for(i), reference);
	});
	std::cout << "cases " << cases << "\n";
	return std::cout.flush() ? 0 : 1;
}
