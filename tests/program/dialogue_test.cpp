// SPDX-License-Identifier: MIT
/*
 * The program as a dialogue: when its lines appear, what it makes of its
 * arguments, and what happens when its output cannot be written.
 */

#include "child.hpp"
#include "expected.hpp"

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <unistd.h>

#include <csignal>
#include <string>
#include <vector>

namespace {

TEST(Dialogue, PromptIsShownBeforeAnyInput)
{
	Child child;
	EXPECT_EQ(child.line(), prompt);
	Finished r = child.finish();
	EXPECT_EQ(r.out, "nan" + nl);
	EXPECT_EQ(r.status, 0);
}

TEST(Dialogue, MeanIsWrittenWhileInputIsStillOpen)
{
	Child child;
	EXPECT_EQ(child.line(), prompt);
	child.send("1\n2\n4\n");
	EXPECT_EQ(child.line(), "2.33333" + nl);
	expect_success(child.finish(), "");
}

/*
 * At a terminal, as a person types: the prompt before any input, the mean
 * once Enter is pressed, and the program ends while the terminal stays
 * open.  A Windows program reads it through the console that Wine gives
 * it, and ends its lines as a console does, with CR LF.
 */
TEST(Dialogue, AtATerminal)
{
	Child child({}, Output::Pipe, Input::Terminal);
	EXPECT_EQ(child.line(), prompt);
	/* A person reads the prompt first: the program is waiting. */
	child.asleep();
	child.send("1 2 4\r");
	EXPECT_EQ(child.line(), "2.33333" + nl);
	expect_success(child.finish(), "");
}

/*
 * At a terminal, Ctrl+D after "0" hands the program what was typed, and
 * a second Ctrl+D the end of input, which ends the read of the number
 * however the reader asks for the next character.
 */
TEST(Dialogue, OneEndOfInputAtATerminal)
{
	if (windows_program)
		GTEST_SKIP() << "a Windows console ends its input with Ctrl+Z";
	Child child({}, Output::Pipe, Input::Terminal);
	EXPECT_EQ(child.line(), prompt);
	child.send("1 2 0\x04\x04");
	EXPECT_EQ(child.line(), "1" + nl);
	Finished r = child.finish();
	EXPECT_EQ(r.err, "");
	EXPECT_EQ(r.status, 0);
}

/*
 * In a Windows console, Ctrl+Z then Enter ends the input, once: the
 * program reads the bytes as they are, where Ctrl+Z ends the number
 * before it as any character that cannot continue it does.
 */
TEST(Dialogue, OneEndOfInputInAWindowsConsole)
{
	if (!windows_program)
		GTEST_SKIP() << "a terminal ends its input with Ctrl+D";
	Child child({}, Output::Pipe, Input::Terminal);
	EXPECT_EQ(child.line(), prompt);
	child.asleep();
	child.send("1 2 0\x1a\r");
	EXPECT_EQ(child.line(), "1" + nl);
	Finished r = child.finish();
	EXPECT_EQ(r.err, "");
	EXPECT_EQ(r.status, 0);
}

/*
 * SIGUSR1 ends the program as its default action does, and nothing of a
 * launcher's answers it: Node.js would start a debugger on a local port.
 */
TEST(Dialogue, UserSignalEndsTheProgram)
{
	if (windows_program)
		GTEST_SKIP() << "Wine takes SIGUSR1 for its own use";
	Child child;
	EXPECT_EQ(child.line(), prompt);
	child.signal(SIGUSR1);
	Finished r = child.finish();
	EXPECT_EQ(r.out, "");
	EXPECT_EQ(r.err, "");
	EXPECT_EQ(r.status, 128 + SIGUSR1);
}

/*
 * A reader gone before the mean is written ends the native program by
 * SIGPIPE, as it ends other tools (status 141 in a shell).  Node.js
 * ignores SIGPIPE, and Windows has no such signal: there the write fails
 * as on a full device.
 */
TEST(Dialogue, GoneReader)
{
	Child child;
	EXPECT_EQ(child.line(), prompt);
	child.close_output();
	child.send("1 2 4\n");
	Finished r = child.finish();
	if (windows_program || under_node()) {
		EXPECT_EQ(r.err, write_error);
		EXPECT_EQ(r.status, 1);
	} else {
		EXPECT_EQ(r.err, "");
		EXPECT_EQ(r.status, 128 + SIGPIPE);
	}
}

/*
 * A parent that ignores SIGPIPE passes that on: the write to the gone
 * reader then fails (EPIPE), for good, as on a full device.
 */
TEST(Dialogue, GoneReaderWithSigpipeIgnored)
{
	Child child(SigpipeIgnored{});
	EXPECT_EQ(child.line(), prompt);
	child.close_output();
	child.send("1 2 4\n");
	Finished r = child.finish();
	EXPECT_EQ(r.err, write_error);
	EXPECT_EQ(r.status, 1);
}

TEST(Dialogue, ArgumentsAreIgnored)
{
	expect_success(run("1 2 4\n", {"7", "--help", "-", "fichier"}),
	    prompt + "2.33333" + nl);
}

/*
 * Each line is written whole, in one write(2), so that the lines of
 * programs that share a pipe never interleave (a pipe keeps a write of
 * up to PIPE_BUF bytes whole).  The output is a socket that keeps each
 * write a record of its own, read one at a time after the run.
 */
struct Records {
	const char *name;
	const char *input;
	int fd;	/* the one that the lines are written to */
	std::vector<std::string> lines;
};

void
PrintTo(const Records &c, std::ostream *os)
{
	*os << testing::PrintToString(std::string(c.input));
}

class EachLine : public testing::TestWithParam<Records> {};

TEST_P(EachLine, IsOneWrite)
{
	const Records &c = GetParam();
	int s[2];
	ASSERT_EQ(socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, s), 0);
	Finished r;
	{
		Child child = c.fd == 1 ? Child(SharedOutput{s[1]}) :
		    Child(Output::DevFull, SharedError{s[1]});
		close(s[1]);
		child.send(c.input);
		r = child.finish();
	}
	std::vector<std::string> records;
	char buf[4096];
	for (ssize_t n; (n = recv(s[0], buf, sizeof buf, MSG_DONTWAIT)) > 0;)
		records.emplace_back(buf, n);
	close(s[0]);
	std::vector<std::string> lines;
	for (const std::string &l : c.lines)
		lines.push_back(l == "prompt" ? prompt : l == "error" ?
		    write_error : l + nl);
	EXPECT_EQ(records, lines);
	EXPECT_EQ(r.status, c.fd == 1 ? 0 : 1);
}

const Records records[] = {
	/* name             input      fd  lines, each a write */
	{"PromptAndMean",   "1 2 4\n", 1,  {"prompt", "2.33333"}},
	{"PromptAndNan",    "1 2\n",   1,  {"prompt", "nan"}},
	{"ErrorMessage",    "1 2 4\n", 2,  {"error"}},
};

INSTANTIATE_TEST_SUITE_P(Written, EachLine, testing::ValuesIn(records),
    [](const testing::TestParamInfo<Records> &info) { return info.param.name; });

class UnwritableOutput : public testing::TestWithParam<Output> {};

TEST_P(UnwritableOutput, FailsWithAMessage)
{
	Finished r = run("1 2 4\n", {}, GetParam());
	if (GetParam() == Output::Closed && under_node()) {
		/* Node's /dev/null, opened in place of the closed descriptor
		 * before the program starts, takes the mean, as the README
		 * says. */
		EXPECT_EQ(r.err, "");
		EXPECT_EQ(r.status, 0);
		return;
	}
	EXPECT_EQ(r.err, write_error);
	EXPECT_EQ(r.status, 1);
}

INSTANTIATE_TEST_SUITE_P(Output, UnwritableOutput,
    testing::Values(Output::DevFull, Output::Closed),
    [](const testing::TestParamInfo<Output> &info) {
	    return info.param == Output::DevFull ? "DeviceFull" : "Closed";
    });

/* The nan that a failed read leaves is lost as a mean would be. */
TEST(Dialogue, NanLostFailsWithAMessage)
{
	Finished r = run("x\n", {}, Output::DevFull);
	EXPECT_EQ(r.err, write_error);
	EXPECT_EQ(r.status, 1);
}

/* Nowhere to say it: the status alone tells that the mean was lost. */
TEST(UnwritableError, StatusStillTellsTheFailure)
{
	for (Output error : {Output::DevFull, Output::Closed}) {
		Finished r = run("1 2 4\n", {}, Output::DevFull, error);
		EXPECT_EQ(r.err, "");
		EXPECT_EQ(r.status, 1);
	}
}

} // namespace
