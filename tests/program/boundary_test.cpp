// SPDX-License-Identifier: MIT
/*
 * Inputs made at the boundaries between the hand-picked cases, from the
 * shared seed, and what the program writes for each held to a model of
 * what it must do, written here apart from the program: each number as
 * an exact decimal, rounded to the nearest double by comparison with
 * the exact midpoints around it, the sum and the quotient by the x87 unit
 * of this harness (which always runs on x86-64), the mean as the
 * streams print a double, and the offset that a shared file is left at.
 *
 * The families: numbers at and near the midpoints between two doubles
 * that print apart, so that a rounding the wrong way shows in the mean's
 * six digits, with a tail digit near and far past the 800 digits that the
 * reader keeps; runs of blanks and digits across the 64 KiB block that
 * the program reads from a file; the third number ending on each byte
 * around a block's end, with a second run after it; and an output whose
 * reader leaves before the prompt, after it, or after the mean.
 *
 * A launcher makes each run slower, so there the families make fewer
 * cases: MOYENNE_BOUNDARY_ROUNDS sets how many rounds of them, 24
 * natively, 4 under QEMU and 1 under Wine, Node.js and WasmEdge
 * otherwise.
 */

#include "child.hpp"
#include "decimal_expansion.hpp"
#include "expected.hpp"
#include "random.hpp"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace {

/* The x87 unit's format, whatever -mlong-double-* makes of long double;
 * clang names it only as long double, which -mlong-double-64 takes from
 * it (the libc++-long-double-64 build, whose harness runs no target's
 * programs): there the model is missing, and its tests are skipped. */
#if defined(__clang__) && LDBL_MANT_DIG == 64
#define MODEL 1
typedef long double x87;
#elif !defined(__clang__)
#define MODEL 1
__extension__ typedef __float80 x87;
#else
#define MODEL 0
typedef double x87;
#endif

const long block = 65536;

/* ---- The model ---- */

/* A number as 0.digits * 10^exp, the digits without a leading or a
 * trailing 0 (none for zero). */
struct Exact {
	bool negative = false;
	std::string digits;
	long long exp = 0;
};

bool
is_digit(char c)
{
	return c >= '0' && c <= '9';
}

bool
is_blank(char c)
{
	return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' ||
	    c == '\r';
}

/* What a read takes from text at pos: a number, or a failure. */
struct Scanned {
	bool number;
	std::size_t end;	/* past the last character taken */
	Exact value;
};

/* The grammar as far as the generators go: a sign, digits with at most
 * one point, an exponent whose 'e' is followed by digits. */
Scanned
scan(const std::string &text, std::size_t pos)
{
	std::size_t i = pos;
	Exact v;
	if (i < text.size() && (text[i] == '+' || text[i] == '-'))
		v.negative = text[i++] == '-';
	std::string whole, fraction;
	while (i < text.size() && is_digit(text[i]))
		whole += text[i++];
	if (i < text.size() && text[i] == '.') {
		i++;
		while (i < text.size() && is_digit(text[i]))
			fraction += text[i++];
	}
	if (whole.empty() && fraction.empty())
		return {false, i, v};
	long long e = 0;
	if (i + 1 < text.size() && (text[i] == 'e' || text[i] == 'E')) {
		std::size_t j = i + 1;
		bool minus = false;
		if (text[j] == '+' || text[j] == '-')
			minus = text[j++] == '-';
		if (j < text.size() && is_digit(text[j])) {
			/* Far past any double's range, the exponent stops
			 * counting. */
			for (; j < text.size() && is_digit(text[j]); j++)
				if (e < 1000000000000000)
					e = e * 10 + (text[j] - '0');
			e = minus ? -e : e;
			i = j;
		}
	}
	std::string all = whole + fraction;
	long long exp = static_cast<long long>(whole.size()) + e;
	std::size_t first = all.find_first_not_of('0');
	if (first == std::string::npos)
		return {true, i, v};
	std::size_t last = all.find_last_not_of('0');
	v.digits = all.substr(first, last - first + 1);
	v.exp = exp - static_cast<long long>(first);
	return {true, i, v};
}

Exact
exact_of(const std::string &text)
{
	return scan(text, 0).value;
}

/* Compares magnitudes. */
int
compare(const Exact &a, const Exact &b)
{
	if (a.digits.empty() || b.digits.empty())
		return !a.digits.empty() - !b.digits.empty();
	if (a.exp != b.exp)
		return a.exp < b.exp ? -1 : 1;
	int c = a.digits.compare(b.digits);
	return (c > 0) - (c < 0);
}

/* A non-negative binary value k * 2^q; a double, or 2^1024. */
struct Binary {
	std::uint64_t k;
	int q;
};

Binary
binary(double d)
{
	int e;
	double m = std::frexp(d, &e);
	if (d == 0)
		return {0, 0};
	return {static_cast<std::uint64_t>(std::ldexp(m, 53)), e - 53};
}

const Binary two_to_1024 = {std::uint64_t(1) << 53, 971};

/* The exact point halfway between a and b, every digit. */
std::string
midpoint_text(Binary a, Binary b)
{
	if (a.k == 0)
		a.q = b.q;
	if (b.k == 0)
		b.q = a.q;
	int q = a.q < b.q ? a.q : b.q;
	std::uint64_t k = (a.k << (a.q - q)) + (b.k << (b.q - q));
	return exact(k, q - 1);
}

Exact
midpoint(Binary a, Binary b)
{
	return exact_of(midpoint_text(a, b));
}

bool
even(double d)
{
	std::uint64_t bits;
	std::memcpy(&bits, &d, sizeof bits);
	return (bits & 1) == 0;
}

/* The double nearest to v, ties to even; false beyond the range. */
bool
nearest(const Exact &v, double &out)
{
	/* A start near it, which the midpoints then correct. */
	std::string start = "0." + v.digits.substr(0, 40) + "e" +
	    std::to_string(v.exp);
	double g = v.digits.empty() ? 0 : std::strtod(start.c_str(), nullptr);
	if (std::isinf(g))
		g = DBL_MAX;
	for (;;) {
		double up = std::nextafter(g, INFINITY);
		Binary above = g == DBL_MAX ? two_to_1024 : binary(up);
		int c = compare(v, midpoint(binary(g), above));
		if (c > 0 || (c == 0 && !even(g))) {
			if (g == DBL_MAX)
				return false;
			g = up;
			continue;
		}
		if (g > 0) {
			double down = std::nextafter(g, 0.0);
			c = compare(v, midpoint(binary(down), binary(g)));
			if (c < 0 || (c == 0 && !even(g))) {
				g = down;
				continue;
			}
		}
		break;
	}
	out = v.negative ? -g : g;
	return true;
}

/* What a run of the program does with text from pos on. */
struct Run {
	std::string mean;
	std::size_t offset;	/* of a shared file, after the run */
};

std::string
printed(double d)
{
	std::ostringstream os;
	os << d;
	return os.str();
}

Run
model(const std::string &text, std::size_t pos)
{
	double x[3];
	for (double &d : x) {
		while (pos < text.size() && is_blank(text[pos]))
			pos++;
		Scanned s = scan(text, pos);
		if (!s.number || !nearest(s.value, d))
			return {"nan", s.end};
		pos = s.end;
	}
	x87 sum = (static_cast<x87>(x[0]) + x[1]) + x[2];
	return {printed(static_cast<double>(sum / 3)), pos};
}

/* ---- What the generators share ---- */

/* A short form of an input, for a failure's message: runs of one
 * character counted, and the middle of a long text left out. */
std::string
short_form(const std::string &text)
{
	std::string s;
	for (std::size_t i = 0; i < text.size();) {
		std::size_t j = i;
		while (j < text.size() && text[j] == text[i])
			j++;
		std::string c = testing::PrintToString(std::string(1, text[i]));
		if (j - i > 6)
			s += c + "x" + std::to_string(j - i) + " ";
		else
			for (std::size_t n = i; n < j; n++)
				s += c.substr(1, c.size() - 2);
		i = j;
	}
	if (s.size() > 600)
		s = s.substr(0, 300) + " ... " + s.substr(s.size() - 300);
	return s;
}

/* Natively a run takes milliseconds, under QEMU some tens of them, and
 * under Wine, Node.js and WasmEdge up to a tenth of a second. */
int
rounds()
{
	const std::string &launcher = tested::launcher;
	int otherwise = launcher.empty() ? 24 :
	    launcher.find("qemu-") != std::string::npos ? 4 : 1;
	return static_cast<int>(case_count("MOYENNE_BOUNDARY_ROUNDS",
	    otherwise));
}

/* What a run did, for a failure's message. */
std::string
seen(const Finished &r)
{
	return "wrote " + testing::PrintToString(r.out) + " and " +
	    testing::PrintToString(r.err) + " status " +
	    std::to_string(r.status);
}

/* A case: its input, and what differs when it is run (empty when all is
 * as the model says). */
struct Case {
	std::string family;
	std::string text;
};

/* Runs count cases that make makes, each seen by check, and reports the
 * first three that differ with the seed and the case's number. */
void
each_case(const char *name, long long count,
    const std::function<Case(Random &)> &make,
    const std::function<std::string(const Case &)> &check)
{
	if (!MODEL)
		GTEST_SKIP() << "no x87 format in this build of the harness";
	Random rng(seed);
	long long differing = 0;
	for (long long i = 0; i < count; i++) {
		Case c = make(rng);
		std::string differs = check(c);
		if (!differs.empty() && differing++ < 3)
			ADD_FAILURE() << name << ", seed " << seed << ", case " << i
			    << " (" << c.family << "): " << differs << "\n  input: "
			    << short_form(c.text);
	}
	EXPECT_EQ(differing, 0) << name;
	std::cout << name << ": " << count << " cases, " << differing
	    << " differ\n";
}

std::string
blanks(Random &rng, int lo, int hi)
{
	static const char kinds[] = " \t\n\v\f\r";
	std::string s(static_cast<std::size_t>(between(rng, lo, hi)), ' ');
	for (char &c : s)
		c = kinds[between(rng, 0, 5)];
	return s;
}

/* A number of a few digits, in any of the grammar's forms. */
std::string
plain_number(Random &rng)
{
	std::string s;
	int sign = between(rng, 0, 3);
	if (sign == 1)
		s += '-';
	else if (sign == 2)
		s += '+';
	for (int i = between(rng, 0, 6); i > 0; i--)
		s += static_cast<char>('0' + between(rng, 0, 9));
	bool point = between(rng, 0, 1);
	if (point || s.empty() || s == "-" || s == "+") {
		s += '.';
		for (int i = between(rng, 1, 6); i > 0; i--)
			s += static_cast<char>('0' + between(rng, 0, 9));
	}
	if (between(rng, 0, 2) == 0) {
		const char *signs[] = {"", "+", "-"};
		s += between(rng, 0, 1) ? "e" : "E";
		s += signs[between(rng, 0, 2)] +
		    std::to_string(between(rng, 0, 40));
	}
	return s;
}

/* ---- Numbers at the midpoints between doubles ---- */

/* One unit less in the last digit, borrowing across the point. */
std::string
one_less(std::string s)
{
	for (std::size_t i = s.size(); i-- > 0;) {
		if (s[i] == '.')
			continue;
		if (s[i] != '0') {
			s[i]--;
			return s;
		}
		s[i] = '9';
	}
	return s;
}

/* The digits from the first that is not 0 on, those after the point
 * that are 0 too. */
std::size_t
significant(const std::string &s)
{
	std::string digits = s;
	digits.erase(std::remove(digits.begin(), digits.end(), '.'),
	    digits.end());
	std::size_t first = digits.find_first_not_of('0');
	return first == std::string::npos ? 0 : digits.size() - first;
}

/*
 * The doubles on either side of a point halfway between two six-digit
 * means, so that the one that a number between them rounds to shows in
 * the output; and the point halfway between them, in full.
 */
struct Straddle {
	double low, high;
	std::string midpoint;
};

Straddle
straddle(Random &rng)
{
	if (between(rng, 0, 15) == 0) {	/* at the top: DBL_MAX or beyond */
		return {DBL_MAX, INFINITY,
		    exact((std::uint64_t(1) << 54) - 1, 970)};
	}
	if (between(rng, 0, 15) == 0)	/* at the bottom: 0 or the least */
		return {0, std::nextafter(0.0, 1.0), exact(1, -1075)};
	std::string d = std::to_string(between(rng, 1, 9)) + ".";
	for (int i = 0; i < 5; i++)
		d += static_cast<char>('0' + between(rng, 0, 9));
	d += "5e" + std::to_string(between(rng, -321, 307));
	double r = std::strtod(d.c_str(), nullptr), low, high;
	if (compare(exact_of(exact(binary(r).k, binary(r).q)), exact_of(d)) < 0) {
		low = r;
		high = std::nextafter(r, INFINITY);
	} else {
		low = std::nextafter(r, 0.0);
		high = r;
	}
	return {low, high, midpoint_text(binary(low), binary(high))};
}

/* Where a number's deciding digit goes: among the 800 kept, just past
 * them, or far past them. */
std::size_t
tail_position(Random &rng, std::size_t digits, int far = 3)
{
	switch (between(rng, 0, far)) {
	case 0:
		return digits + static_cast<std::size_t>(between(rng, 1, 3));
	case 1:
		return static_cast<std::size_t>(between(rng, 798, 803));
	case 2:
		return static_cast<std::size_t>(between(rng, 804, 5000));
	default:
		return static_cast<std::size_t>(between(rng, 20000, 70000));
	}
}

/* The midpoint m, with a tail: m itself (a tie), m with zeros after it, m
 * and a digit d past it (above), or one unit less in m's last digit and
 * nines and a d after that (below). */
std::string
with_tail(const std::string &m, int kind, int d, std::size_t at)
{
	std::string s = kind == 2 ? one_less(m) : m;
	std::size_t have = significant(s);
	if (kind == 0 && at % 2)
		return s;
	if (s.find('.') == std::string::npos)
		s += '.';
	std::size_t fill = at > have + 1 ? at - have - 1 : 0;
	if (kind == 0)
		return s + std::string(fill + 1, '0');
	return s + std::string(fill, kind == 1 ? '0' : '9') +
	    static_cast<char>('0' + d);
}

/* The same value spelt otherwise: with the point moved into an
 * exponent, or with leading zeros, or with a sign. */
std::string
respelt(Random &rng, const std::string &s)
{
	std::size_t point = s.find('.');
	switch (between(rng, 0, 3)) {
	case 0:
		if (point == std::string::npos)
			return s;
		return s.substr(0, point) + s.substr(point + 1) + "e-" +
		    std::to_string(s.size() - point - 1);
	case 1:
		return "0." + (point == std::string::npos ? s :
		    s.substr(0, point) + s.substr(point + 1)) + "E+" +
		    std::to_string(point == std::string::npos ? s.size() : point);
	case 2:
		return "000" + s;
	default:
		return "+" + s;
	}
}

/* A number of many digits, which a block's end may cut: a midpoint with
 * its tail, or digits of any kind. */
std::string
long_number(Random &rng)
{
	if (between(rng, 0, 1)) {
		std::string m = straddle(rng).midpoint;
		return respelt(rng, with_tail(m, between(rng, 0, 2),
		    between(rng, 1, 9), tail_position(rng, significant(m), 2)));
	}
	std::string s(static_cast<std::size_t>(between(rng, 2, 2000)), '0');
	for (char &c : s)
		c = static_cast<char>('0' + between(rng, 0, 9));
	if (between(rng, 0, 1))
		s.insert(static_cast<std::size_t>(between(rng, 0,
		    static_cast<int>(s.size()))), ".");
	return s + "e" + std::to_string(between(rng, 0, 20) -
	    static_cast<int>(s.size()));
}

/* ---- Runs over a file that they share ---- */

/* The run's output: a pipe that its reader keeps; or one whose reader has
 * gone before the program starts, or once it has the prompt while the
 * program waits for room for the mean. */
enum class Reader { Stays, GoneBeforePrompt, GoneAfterPrompt };

struct Shared {
	std::string family;
	std::string text;
	std::vector<Reader> readers;	/* one a run, in turn */
};

/* A file of the test's own, holding text, read from its start. */
std::FILE *
holding(const std::string &text)
{
	std::FILE *f = std::tmpfile();
	if (f == nullptr)
		return f;
	int fd = fileno(f);
	fcntl(fd, F_SETFD, FD_CLOEXEC);
	if (write(fd, text.data(), text.size()) != ssize_t(text.size()))
		ADD_FAILURE() << "cannot write the test's file";
	lseek(fd, 0, SEEK_SET);
	return f;
}

/* A reader gone: SIGPIPE on Linux; on Windows and under Node.js the write
 * fails, with the message. */
std::string
gone_differs(const Finished &r)
{
	bool fails = windows_program || under_node();
	int status = fails ? 1 : 128 + SIGPIPE;
	if (r.err == (fails ? write_error : "") && r.status == status)
		return "";
	return "for a reader gone, " + seen(r);
}

Finished
run_with(int fd, Reader reader)
{
	if (reader == Reader::GoneAfterPrompt) {
		Child child(SharedInput{fd}, Output::FullNonBlockingPipe,
		    Output::Pipe);
		child.asleep();
		child.close_output();
		return child.finish();
	}
	if (reader == Reader::GoneBeforePrompt) {
		int p[2];
		if (pipe2(p, O_CLOEXEC) != 0)
			return {"", "no pipe", -1};
		close(p[0]);
		Child child(SharedInput{fd}, SharedOutput{p[1]});
		close(p[1]);
		return child.finish();
	}
	return Child(SharedInput{fd}).finish();
}

/* Each run in turn on one file, against the model; WasmEdge lets a module
 * move no offset, so there only the first run is made, and its offset
 * not checked. */
std::string
shared_differs(const Shared &c)
{
	std::FILE *f = holding(c.text);
	if (f == nullptr)
		return "no file";
	int fd = fileno(f);
	std::size_t pos = 0;
	std::string differs;
	for (std::size_t i = 0; i < c.readers.size() && differs.empty(); i++) {
		Reader reader = c.readers[i];
		/* On Linux SIGPIPE ends the program at its prompt, before it
		 * reads; where the write fails instead, the program reads on
		 * and leaves the file as a run does. */
		bool stops = !windows_program && !under_node();
		Run want = reader == Reader::GoneBeforePrompt && stops ?
		    Run{"", pos} : model(c.text, pos);
		Finished r = run_with(fd, reader);
		std::string run = "run " + std::to_string(i) + ": ";
		if (reader == Reader::Stays) {
			std::string out = prompt + want.mean + nl;
			if (r.out != out || !r.err.empty() || r.status != 0)
				differs = run + seen(r) + ", not " +
				    testing::PrintToString(out);
		} else {
			differs = gone_differs(r);
			if (!differs.empty())
				differs = run + differs;
		}
		if (under_wasmedge())
			break;
		long offset = lseek(fd, 0, SEEK_CUR);
		if (differs.empty() && offset != static_cast<long>(want.offset))
			differs = run + "left the file at " +
			    std::to_string(offset) + ", not " +
			    std::to_string(want.offset);
		pos = want.offset;
	}
	std::fclose(f);
	return differs;
}

void
each_shared(const char *name, long long count,
    const std::function<Shared(Random &)> &make)
{
	std::vector<Reader> readers;
	each_case(name, count, [&](Random &rng) {
		Shared s = make(rng);
		readers = s.readers;
		return Case{s.family, s.text};
	}, [&](const Case &c) {
		return shared_differs({c.family, c.text, readers});
	});
}

/* A triple after the first, for the next run. */
std::string
next_triple(Random &rng)
{
	std::string s;
	for (int i = 0; i < 3; i++)
		s += blanks(rng, 1, 3) + plain_number(rng);
	return s + "\n";
}

} // namespace

TEST(Generated, MidpointsBetweenDoubles)
{
	int d = 0;
	each_case("midpoints", 45LL * rounds(), [&](Random &rng) {
		Straddle st = straddle(rng);
		const std::string &m = st.midpoint;
		const char *kinds[] = {"tie", "above", "below"};
		int kind = between(rng, 0, 2);
		bool negative = between(rng, 0, 3) == 0;
		Case c{kinds[kind], ""};
		for (int i = 0; i < 3; i++) {
			d = d % 9 + 1;
			std::string n = respelt(rng, with_tail(m, kind, d,
			    tail_position(rng, significant(m))));
			if (negative)
				n = "-" + (n[0] == '+' ? n.substr(1) : n);
			c.text += blanks(rng, i == 0 ? 0 : 1, 3) + n;
			c.family += " " + std::to_string(d);
		}
		const char *ends[] = {"\n", "", " \t", "abc", ",5\n"};
		c.text += ends[between(rng, 0, 4)];
		return c;
	}, [](const Case &c) {
		Finished r = run(c.text);
		std::string want = prompt + model(c.text, 0).mean + nl;
		if (r.out == want && r.err.empty() && r.status == 0)
			return std::string();
		return seen(r) + ", not " + testing::PrintToString(want);
	});
}

/* The first block's end, or the second's, in a run of blanks or of
 * digits: on its first character, its second, its last, just past it, or
 * anywhere in it. */
TEST(Generated, RunsAcrossTheBlockEnd)
{
	each_shared("runs across the block end", 24LL * rounds(),
	    [](Random &rng) {
		long boundary = block * between(rng, 1, 2);
		int target = between(rng, 0, 5);	/* blanks, number, ... */
		std::string runs[6];
		for (int i = 0; i < 6; i++) {
			if (i % 2 == 0)
				runs[i] = i == target ? blanks(rng, 2, 3000) :
				    blanks(rng, i == 0 ? 0 : 1, 8);
			else
				runs[i] = i == target ? long_number(rng) :
				    plain_number(rng);
		}
		long length = static_cast<long>(runs[target].size());
		const long at[] = {0, 1, length - 1, length,
		    between(rng, 0, static_cast<int>(length) - 1)};
		long on = at[between(rng, 0, 4)];
		long before = 0;
		for (int i = 0; i < target; i++)
			before += static_cast<long>(runs[i].size());
		std::string text(static_cast<std::size_t>(boundary - on - before),
		    ' ');
		for (const std::string &r : runs)
			text += r;
		text += blanks(rng, 1, 2) + next_triple(rng);
		const char *names[] = {"blanks before the first", "the first",
		    "blanks before the second", "the second",
		    "blanks before the third", "the third"};
		return Shared{std::string(names[target]) + ", block end on its " +
		    std::to_string(on) + " of " + std::to_string(length),
		    text, {Reader::Stays, Reader::Stays}};
	});
}

/* The third number ending on each byte from 4 before a block's end to 4
 * after it, ended by a blank or by a character that is not a number's,
 * and the next run after it. */
TEST(Generated, ThirdEndingAroundTheBlockEnd)
{
	long i = 0;
	each_shared("third ending around the block end", 18LL * rounds(),
	    [&](Random &rng) {
		long boundary = block * (1 + i / 9 % 2);
		long end = boundary - 4 + i % 9;
		i++;
		std::string third = between(rng, 0, 2) ? plain_number(rng) :
		    std::string(static_cast<std::size_t>(between(rng, 1, 12)),
		    '7');
		std::string triple = plain_number(rng) + blanks(rng, 1, 3) +
		    plain_number(rng) + blanks(rng, 1, 3) + third;
		const char *enders[] = {" ", "\n", "\t", "\r\n", "x", ","};
		std::string text(static_cast<std::size_t>(end) - triple.size(),
		    ' ');
		text += triple + enders[between(rng, 0, 5)] + next_triple(rng) +
		    std::string(static_cast<std::size_t>(block), '\n');
		return Shared{"ending at " + std::to_string(end), text,
		    {Reader::Stays, Reader::Stays}};
	});
}

/* A reader that leaves before the prompt (nothing is read), after it (the
 * three numbers are given back before the mean fails), or that stays,
 * and the runs after it. */
TEST(Generated, ReaderLeavingAtEachPoint)
{
	long i = 0;
	each_shared("reader leaving at each point", 6LL * rounds(),
	    [&](Random &rng) {
		const Reader first[] = {Reader::GoneBeforePrompt,
		    Reader::GoneAfterPrompt, Reader::Stays};
		const char *names[] = {"gone before the prompt",
		    "gone after the prompt", "gone after the mean"};
		int point = static_cast<int>(i++ % 3);
		std::string text = blanks(rng, 0, 2) + plain_number(rng) +
		    next_triple(rng) + next_triple(rng);
		return Shared{names[point], text,
		    {first[point], Reader::Stays, Reader::Stays}};
	});
}
