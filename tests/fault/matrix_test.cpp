// SPDX-License-Identifier: MIT
/*
 * The outcome matrix: every outcome of the input against every state of
 * the output, and the exit status, standard error and standard output
 * that the README gives for each, on Linux, on Windows (under Wine) and
 * for the module under Node.js.
 *
 * The input is a socket whose far end the test has closed: after what it
 * holds, a read gives the end of input, or fails with ECONNRESET when the
 * test left a byte unread at its own end.  The failure is the kernel's,
 * met by a real read on each platform: Wine reads the socket in the
 * program's own process, and Node's WASI answers connreset.  A read
 * takes all that the socket holds, so the text decides at which number
 * the failing read comes, whatever the timing.
 */

#include "child.hpp"
#include "expected.hpp"
#include "file_size_limit.hpp"
#include "mean_row.hpp"

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>

namespace {

/* The three numbers; a read that fails right after the digits of the
 * first, the second or the third, so that the number may have gone on;
 * the input ending before each. */
enum class In { Three, FailsInFirst, FailsInSecond, FailsInThird,
    EndsBeforeFirst, EndsBeforeSecond, EndsBeforeThird };

/* Standard output: a pipe that the test reads; /dev/full; closed; a
 * pipe whose reader goes once the prompt is read, with SIGPIPE at its
 * default or ignored; a file that may grow by one byte past the prompt
 * (RLIMIT_FSIZE, SIGXFSZ ignored). */
enum class Out { Written, Full, Closed, ReaderGone,
    ReaderGoneSigpipeIgnored, SizeLimit };

/* What the README gives. */
enum Shown {
	Line,		/* the line (the mean, or nan), no message, status 0 */
	Message,	/* the message, status 1 */
	Killed,		/* ended by SIGPIPE, no message */
	Lost,		/* no message, status 0, the line gone */
	Unmade,		/* the state cannot be made there */
};

struct Cell {
	In in;
	Out out;
	Shown linux, windows, node;
};

/*
 * Where a state cannot be made, or differs:
 * - Windows, a file-size limit: Wine's own files are limited too (its
 *   caches), and Wine says so on standard error; Windows itself has no
 *   such limit.
 * - Windows and Node.js, the reader gone: no SIGPIPE ends the program
 *   (Windows has none, Node ignores it), so the write fails; with
 *   SIGPIPE ignored by the parent it is the same.
 * - Node.js, closed: Node opens /dev/null in its place before the module
 *   starts, and the line goes there.
 * The module under WasmEdge is a Linux program: held to Linux's column.
 */
const Cell matrix[] = {
	/* input                output                          Linux    Windows  Node.js */
	{In::Three,            Out::Written,                   Line,    Line,    Line},
	{In::Three,            Out::Full,                      Message, Message, Message},
	{In::Three,            Out::Closed,                    Message, Message, Lost},
	{In::Three,            Out::ReaderGone,                Killed,  Message, Message},
	{In::Three,            Out::ReaderGoneSigpipeIgnored,  Message, Message, Message},
	{In::Three,            Out::SizeLimit,                 Message, Unmade,  Message},
	{In::FailsInFirst,     Out::Written,                   Line,    Line,    Line},
	{In::FailsInFirst,     Out::Full,                      Message, Message, Message},
	{In::FailsInFirst,     Out::Closed,                    Message, Message, Lost},
	{In::FailsInFirst,     Out::ReaderGone,                Killed,  Message, Message},
	{In::FailsInFirst,     Out::ReaderGoneSigpipeIgnored,  Message, Message, Message},
	{In::FailsInFirst,     Out::SizeLimit,                 Message, Unmade,  Message},
	{In::FailsInSecond,    Out::Written,                   Line,    Line,    Line},
	{In::FailsInSecond,    Out::Full,                      Message, Message, Message},
	{In::FailsInSecond,    Out::Closed,                    Message, Message, Lost},
	{In::FailsInSecond,    Out::ReaderGone,                Killed,  Message, Message},
	{In::FailsInSecond,    Out::ReaderGoneSigpipeIgnored,  Message, Message, Message},
	{In::FailsInSecond,    Out::SizeLimit,                 Message, Unmade,  Message},
	{In::FailsInThird,     Out::Written,                   Line,    Line,    Line},
	{In::FailsInThird,     Out::Full,                      Message, Message, Message},
	{In::FailsInThird,     Out::Closed,                    Message, Message, Lost},
	{In::FailsInThird,     Out::ReaderGone,                Killed,  Message, Message},
	{In::FailsInThird,     Out::ReaderGoneSigpipeIgnored,  Message, Message, Message},
	{In::FailsInThird,     Out::SizeLimit,                 Message, Unmade,  Message},
	{In::EndsBeforeFirst,  Out::Written,                   Line,    Line,    Line},
	{In::EndsBeforeFirst,  Out::Full,                      Message, Message, Message},
	{In::EndsBeforeFirst,  Out::Closed,                    Message, Message, Lost},
	{In::EndsBeforeFirst,  Out::ReaderGone,                Killed,  Message, Message},
	{In::EndsBeforeFirst,  Out::ReaderGoneSigpipeIgnored,  Message, Message, Message},
	{In::EndsBeforeFirst,  Out::SizeLimit,                 Message, Unmade,  Message},
	{In::EndsBeforeSecond, Out::Written,                   Line,    Line,    Line},
	{In::EndsBeforeSecond, Out::Full,                      Message, Message, Message},
	{In::EndsBeforeSecond, Out::Closed,                    Message, Message, Lost},
	{In::EndsBeforeSecond, Out::ReaderGone,                Killed,  Message, Message},
	{In::EndsBeforeSecond, Out::ReaderGoneSigpipeIgnored,  Message, Message, Message},
	{In::EndsBeforeSecond, Out::SizeLimit,                 Message, Unmade,  Message},
	{In::EndsBeforeThird,  Out::Written,                   Line,    Line,    Line},
	{In::EndsBeforeThird,  Out::Full,                      Message, Message, Message},
	{In::EndsBeforeThird,  Out::Closed,                    Message, Message, Lost},
	{In::EndsBeforeThird,  Out::ReaderGone,                Killed,  Message, Message},
	{In::EndsBeforeThird,  Out::ReaderGoneSigpipeIgnored,  Message, Message, Message},
	{In::EndsBeforeThird,  Out::SizeLimit,                 Message, Unmade,  Message},
};

const char *const in_names[] = {"ThreeNumbers", "ReadFailsInFirst",
    "ReadFailsInSecond", "ReadFailsInThird", "EndsBeforeFirst",
    "EndsBeforeSecond", "EndsBeforeThird"};
const char *const out_names[] = {"Written", "Full", "Closed", "ReaderGone",
    "ReaderGoneSigpipeIgnored", "SizeLimit"};

void
PrintTo(const Cell &c, std::ostream *os)
{
	*os << in_names[int(c.in)] << " to " << out_names[int(c.out)];
}

/* The inputs and their lines are the program table's. */
const Case &three = mean_row("SixSignificantDigits");
const std::string nan = mean_row("NoInput").mean;

bool
fails(In in)
{
	return in == In::FailsInFirst || in == In::FailsInSecond ||
	    in == In::FailsInThird;
}

/* What the socket holds: the three numbers, or the digits of the first
 * n, or the first n with their blanks. */
std::string
text(In in)
{
	std::string three_numbers = three.input;
	std::size_t n = 0, end = 0;
	switch (in) {
	case In::Three: return three_numbers;
	case In::FailsInThird: n++; [[fallthrough]];
	case In::FailsInSecond: n++; [[fallthrough]];
	case In::FailsInFirst: n++;
		for (std::size_t i = 0; i < n; i++)
			end = three_numbers.find_first_of(" \n", end + 1);
		return three_numbers.substr(0, end);
	case In::EndsBeforeThird: n++; [[fallthrough]];
	case In::EndsBeforeSecond: n++; [[fallthrough]];
	case In::EndsBeforeFirst:
		for (std::size_t i = 0; i < n; i++)
			end = three_numbers.find(' ', end) + 1;
		return three_numbers.substr(0, end);
	}
	return "";
}

/* The program's standard input: the far end of a socket that the test
 * writes and closes. */
class Feed {
public:
	explicit Feed(bool fails)
	{
		int fds[2];
		if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds))
			throw std::runtime_error(std::strerror(errno));
		test_ = fds[0];
		program_ = fds[1];
		/* Unread at the test's end when it closes: the read after
		 * what the socket holds fails. */
		if (fails && write(program_, "x", 1) != 1)
			throw std::runtime_error(std::strerror(errno));
	}
	~Feed()
	{
		for (int fd : {test_, program_})
			if (fd >= 0)
				close(fd);
	}
	Feed(const Feed &) = delete;
	Feed &operator=(const Feed &) = delete;

	int fd() const { return program_; }

	void
	give(const std::string &text)
	{
		if (write(test_, text.data(), text.size()) !=
		    ssize_t(text.size()))
			ADD_FAILURE() << "cannot write the socket";
		close(test_);
		test_ = -1;
	}

	/* All that was given was read, and the failure met: a read takes
	 * the error once, and the end of input is all that is left. */
	bool
	drained()
	{
		char c;
		return recv(program_, &c, 1, MSG_DONTWAIT) == 0;
	}

private:
	int test_ = -1, program_ = -1;
};

/* What the rows rest on, seen in the test's own reads: the socket gives
 * what it holds, then fails the next read, once; or ends. */
TEST(Feed, FailsTheReadAfterItsText)
{
	for (bool failing : {true, false}) {
		Feed feed(failing);
		feed.give("1 2");
		char buf[16];
		EXPECT_EQ(read(feed.fd(), buf, sizeof buf), 3);
		errno = 0;
		EXPECT_EQ(read(feed.fd(), buf, sizeof buf), failing ? -1 : 0);
		EXPECT_EQ(errno, failing ? ECONNRESET : 0);
		EXPECT_TRUE(feed.drained());
	}
}

class Outcome : public testing::TestWithParam<Cell> {};

TEST_P(Outcome, IsTheReadmes)
{
	const Cell &c = GetParam();
	Shown shown = windows_program ? c.windows :
	    under_node() ? c.node : c.linux;
	if (shown == Unmade)	/* the one such state, in the table */
		GTEST_SKIP() << "no file-size limit: " << wine_is_limited;
	setenv("MOYENNE_MATRIX_SIGPIPE",
	    c.out == Out::ReaderGoneSigpipeIgnored ? "ignored" : "default", 1);

	const std::string whole = prompt +
	    (c.in == In::Three ? three.mean : nan) + nl;
	const std::size_t limit = prompt.size() + 1;
	Feed feed(fails(c.in));
	Finished r;
	std::string out;	/* what the test sees of the output */
	switch (c.out) {
	case Out::ReaderGone:
	case Out::ReaderGoneSigpipeIgnored: {
		Child child(SharedInput{feed.fd()}, Output::Pipe, Output::Pipe);
		EXPECT_EQ(child.line(), prompt);
		child.close_output();
		feed.give(text(c.in));
		r = child.finish();
		break;
	}
	case Out::SizeLimit:
		feed.give(text(c.in));
		r = run_into_file(SharedInput{feed.fd()}, limit);
		out = whole.substr(0, limit);
		break;
	default: {
		feed.give(text(c.in));
		Output kind = c.out == Out::Full ? Output::DevFull :
		    c.out == Out::Closed ? Output::Closed : Output::Pipe;
		Child child(SharedInput{feed.fd()}, kind, Output::Pipe);
		r = child.finish();
		if (c.out == Out::Written)
			out = whole;
	}
	}

	EXPECT_TRUE(feed.drained()) << "the program did not read to the "
	    << (fails(c.in) ? "failure" : "end") << " of its input";
	EXPECT_EQ(r.out, out);
	EXPECT_EQ(r.err, shown == Message ? write_error : "");
	EXPECT_EQ(r.status, shown == Message ? 1 :
	    shown == Killed ? 128 + SIGPIPE : 0);
}

INSTANTIATE_TEST_SUITE_P(Matrix, Outcome, testing::ValuesIn(matrix),
    [](const testing::TestParamInfo<Cell> &info) {
	    return std::string(in_names[int(info.param.in)]) + "_To" +
		out_names[int(info.param.out)];
    });

} // namespace
