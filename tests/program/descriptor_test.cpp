// SPDX-License-Identifier: MIT
/*
 * The program's descriptors as a parent shares them: a file that runs
 * read one after another, each taking its three numbers and leaving the
 * rest; pipes and a terminal that the parent has made non-blocking, on
 * which the program waits, asleep, instead of giving up; and outputs that
 * take only part of a write.
 */

#include "child.hpp"
#include "expected.hpp"
#include "file_size_limit.hpp"
#include "table_row.hpp"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/epoll.h>
#include <sys/mman.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

namespace {

struct After {
	const char *mean;	/* or gone */
	long offset;	/* of the file, after the run */
};

/* The run's output is a pipe whose reader leaves once it has the prompt,
 * while the program waits for room for the mean. */
const char gone[] = "(reader gone)";

struct SharedFile {
	std::string name;
	std::string text;
	std::vector<After> runs;
};

void
PrintTo(const SharedFile &c, std::ostream *os)
{
	*os << c.text.size() << " bytes";
}

class File : public testing::TestWithParam<SharedFile> {};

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

/* A run whose reader has gone: ended by SIGPIPE on Linux; on Windows and
 * under Node.js the write fails, with the message. */
void
expect_gone_reader(const Finished &r)
{
	if (windows_program || under_node()) {
		EXPECT_EQ(r.err, write_error);
		EXPECT_EQ(r.status, 1);
	} else {
		EXPECT_EQ(r.err, "");
		EXPECT_EQ(r.status, 128 + SIGPIPE);
	}
}

TEST_P(File, EachRunTakesWhatItReads)
{
	TRACE_ROW("shared_files");
	std::FILE *f = holding(GetParam().text);
	ASSERT_NE(f, nullptr);
	int fd = fileno(f);
	if (under_wasmedge()) {
		const After &want = GetParam().runs.front();
		if (want.mean == gone) {
			std::fclose(f);
			GTEST_SKIP() << "WasmEdge gives nothing back to see";
		}
		Finished r = Child(SharedInput{fd}).finish();
		EXPECT_EQ(r.out, prompt + want.mean + nl);
		long size = static_cast<long>(GetParam().text.size());
		EXPECT_EQ(lseek(fd, 0, SEEK_CUR) > want.offset,
		    size > want.offset) << "WasmEdge gave input back";
		std::fclose(f);
		GTEST_SKIP() << "WasmEdge gives no right to seek standard "
		    "input: the runs after the first are not made";
	}
	int i = 0;
	for (const After &want : GetParam().runs) {
		if (want.mean == gone) {
			Child child(SharedInput{fd}, Output::FullNonBlockingPipe,
			    Output::Pipe);
			child.asleep();
			child.close_output();
			expect_gone_reader(child.finish());
			EXPECT_EQ(lseek(fd, 0, SEEK_CUR), want.offset) <<
			    "run " << i;
			i++;
			continue;
		}
		Finished r = Child(SharedInput{fd}).finish();
		EXPECT_EQ(r.out, prompt + want.mean + nl) << "run " << i;
		EXPECT_EQ(r.status, 0) << "run " << i;
		EXPECT_EQ(lseek(fd, 0, SEEK_CUR), want.offset) << "run " << i;
		i++;
	}
	std::fclose(f);
}

const SharedFile shared_files[] = {
	/* name                      text                               runs: mean, offset after */
	{"TriplesForSuccessiveRuns", "1 2 3\n4 5 6\n7 8 9\n",           {{"2", 5}, {"5", 11}, {"8", 17}, {"nan", 18}}},
	{"LettersAfterThirdAreLeft", "1 2 3abc\n",                      {{"2", 5}, {"nan", 5}}},
	{"EndOfFileAfterThird",      "1 2 3",                           {{"2", 5}, {"nan", 5}}},
	{"FailedReadStopsThere",     "1 2 -x 4 5 6\n",                  {{"nan", 5}, {"nan", 5}}},
	{"BeyondRangeStopsThere",    "1e309 2 3 4 5 6\n",               {{"nan", 5}, {"3", 11}}},
	{"CommaIsLeft",              "1,5 2 3\n",                       {{"nan", 1}, {"nan", 1}}},
	/* What follows is given back before the mean can fail. */
	{"ReaderGoneAfterThePrompt", "1 2 4\n5 6 7\n",                  {{gone, 5}, {"6", 11}, {"nan", 12}}},
	{"BlanksBeyondABuffer",      std::string(100000, ' ') + "1 2 4 5 6 7\n",
	                                                                {{"2.33333", 100005}, {"6", 100011}}},
	{"BlanksUpToABuffersLastByte", std::string(65535, '\t') + "1 2 4 5 6 7\n",
	                                                                {{"2.33333", 65540}, {"6", 65546}}},
	{"BlanksOfEveryKindAcrossABuffer", std::string(65533, ' ') + "\t\n\v\f\r1 2 4\n5 6 7",
	                                                                {{"2.33333", 65543}, {"6", 65549}, {"nan", 65549}}},
	{"BlanksEndTheFile",         "1 2 4" + std::string(100000, '\v'),
	                                                                {{"2.33333", 5}, {"nan", 100005}, {"nan", 100005}}},
	{"LongNumberBeyondABuffer",  "0." + std::string(200000, '3') + "e1 2 4 7 8 9",
	                                                                {{"3.11111", 200008}, {"8", 200014}}},
	{"NumbersNearStartOfLongFile", "1 2 3\n4 5 6\n" + std::string(100000, '\n'),
	                                                                {{"2", 5}, {"5", 11}}},
	/* Binary mode on Windows, where text mode would count CR LF as one. */
	{"LinesEndedByCrLf",         "1 2 3\r\n4 5 6\r\n7 8 9\r\n",     {{"2", 5}, {"5", 12}, {"8", 19}, {"nan", 21}}},
};

INSTANTIATE_TEST_SUITE_P(Shared, File, testing::ValuesIn(shared_files),
    [](const testing::TestParamInfo<SharedFile> &info) { return info.param.name; });

/*
 * The third number ending on each byte around the end of the first and
 * the second 64 KiB block that the program reads, with more than a block
 * after it.  Where it ends on a block's last byte, the character that
 * ends it is the first of the next block, all of which is given back;
 * a number across the boundary is read from both blocks.  The offset is
 * the count of bytes up to the third number's last.
 */
std::vector<SharedFile>
ending_around_blocks()
{
	const long block = 65536;
	const std::string triple = "1 2 4000", rest = "\n5 6 7\n";
	std::vector<SharedFile> rows;
	for (long boundary : {block, 2 * block}) {
		for (long end = boundary - 3; end <= boundary + 3; end++) {
			std::string text = std::string(static_cast<std::size_t>(end) -
			    triple.size(), ' ') + triple + rest +
			    std::string(block, '\n');
			long size = static_cast<long>(text.size());
			rows.push_back({"ThirdNumberEndsAtOffset" +
			    std::to_string(end), text,
			    {{"1334.33", end}, {"6", end + 6}, {"nan", size}}});
		}
	}
	return rows;
}

INSTANTIATE_TEST_SUITE_P(BlockEnd, File,
    testing::ValuesIn(ending_around_blocks()),
    [](const testing::TestParamInfo<SharedFile> &info) { return info.param.name; });

/*
 * From a pipe nothing can be given back: what came with the three numbers
 * in the block that the program read is gone with it, and the next run on
 * the same pipe finds none of it.
 */
TEST(PipeInput, RestOfTheBlockIsGone)
{
	int p[2];
	ASSERT_EQ(pipe2(p, O_CLOEXEC), 0);
	const std::string text = "1 2 3\n4 5 6\n";
	ASSERT_EQ(write(p[1], text.data(), text.size()), ssize_t(text.size()));
	close(p[1]);
	Finished first = Child(SharedInput{p[0]}).finish();
	Finished second = Child(SharedInput{p[0]}).finish();
	close(p[0]);
	expect_success(first, prompt + "2" + nl);
	expect_success(second, prompt + "nan" + nl);
}

/* Input that cannot be read ends like an empty one: nan, no message. */
void
expect_no_input(Child &child)
{
	expect_success(child.finish(), prompt + "nan" + nl);
}

TEST(UnreadableInput, DirectoryEndsTheInput)
{
	int fd = open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
	ASSERT_GE(fd, 0);
	Child child(SharedInput{fd});
	expect_no_input(child);
	close(fd);
}

TEST(UnreadableInput, ClosedEndsTheInput)
{
	Child child({}, Output::Pipe, Input::Closed);
	expect_no_input(child);
}

/* A descriptor that no read suits (EINVAL), and that poll never finds
 * ready: an error for good, not a wait. */
TEST(UnreadableInput, EpollEndsTheInput)
{
	if (under_node())
		GTEST_SKIP() << "Node.js does not start on such a descriptor "
		    "(uvwasi_init: EINVAL)";
	int fd = epoll_create1(EPOLL_CLOEXEC);
	ASSERT_GE(fd, 0);
	Child child(SharedInput{fd});
	expect_no_input(child);
	close(fd);
}

/*
 * Each line goes out in one write, as a reader that takes writes whole (a
 * datagram socket; a pipe shared with other writers, where a write is
 * never split below PIPE_BUF) sees it: the prompt, then the mean.
 */
TEST(Writes, EachLineIsOneWrite)
{
	int s[2];
	ASSERT_EQ(socketpair(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0, s), 0);
	Child child(SharedOutput{s[1]});
	close(s[1]);
	child.send("1 2 4\n");
	Finished r = child.finish();
	EXPECT_EQ(r.status, 0);
	std::vector<std::string> writes;
	char buf[4096];
	for (ssize_t n; (n = recv(s[0], buf, sizeof buf, MSG_DONTWAIT)) > 0;)
		writes.emplace_back(buf, n);
	close(s[0]);
	EXPECT_EQ(writes, (std::vector<std::string>{prompt, "2.33333" + nl}));
}

/*
 * Descriptors that refuse every write, for good, each with an error that
 * only it gives: the mean is lost, and the run fails with the message.
 */
struct Unwritable {
	const char *name;
	int (*open)();
};

void
PrintTo(const Unwritable &u, std::ostream *os)
{
	*os << u.name;
}

class UnwritableDescriptor : public testing::TestWithParam<Unwritable> {};

TEST_P(UnwritableDescriptor, FailsWithAMessage)
{
	TRACE_ROW("unwritables");
	int fd = GetParam().open();
	ASSERT_GE(fd, 0);
	Child child(SharedOutput{fd});
	child.send("1 2 4\n");
	Finished r = child.finish();
	close(fd);
	EXPECT_EQ(r.err, write_error);
	EXPECT_EQ(r.status, 1);
}

const Unwritable unwritables[] = {
	/* name                 open: the error */
	{"SealedFile",          [] {	/* EPERM */
		int fd = memfd_create("sealed", MFD_CLOEXEC | MFD_ALLOW_SEALING);
		return fd < 0 || fcntl(fd, F_ADD_SEALS, F_SEAL_WRITE) == 0 ? fd : -1;
	}},
	{"SocketWithNoPeer",    [] {	/* EDESTADDRREQ */
		return socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
	}},
};

INSTANTIATE_TEST_SUITE_P(Output, UnwritableDescriptor,
    testing::ValuesIn(unwritables),
    [](const testing::TestParamInfo<Unwritable> &info) {
	    return info.param.name;
    });

/* Input sent in pieces, each after the program has fallen asleep waiting
 * for it. */
struct Late {
	const char *name;
	std::vector<std::string> pieces;
	const char *mean;
};

void
PrintTo(const Late &c, std::ostream *os)
{
	*os << testing::PrintToString(c.pieces);
}

class NonBlockingInput : public testing::TestWithParam<Late> {};

TEST_P(NonBlockingInput, IsWaitedFor)
{
	TRACE_ROW("late_inputs");
	Child child({}, Output::Pipe, Input::NonBlockingPipe);
	bool first = true;
	for (const std::string &piece : GetParam().pieces) {
		if (!first)
			child.asleep();
		first = false;
		child.send(piece);
	}
	expect_success(child.finish(), prompt + GetParam().mean + nl);
}

const Late late_inputs[] = {
	/* name                   pieces                  mean */
	{"ThirdNumberComesLate",  {"1 2", " 4\n"},        "2.33333"},
	{"NumberCutByAPause",     {"1 2 1", "0\n"},       "4.33333"},
	{"EachNumberComesLate",   {"", "1", " 2", " 4"},  "2.33333"},
	{"EndOfInputComesLate",   {"", ""},               "nan"},
};

INSTANTIATE_TEST_SUITE_P(Late, NonBlockingInput, testing::ValuesIn(late_inputs),
    [](const testing::TestParamInfo<Late> &info) { return info.param.name; });

/*
 * The pipe takes the prompt, and then has no room for the mean: the input
 * is all in a file, so that the program gets there before the test drains
 * the pipe.
 */
TEST(NonBlockingOutput, FullPipeIsWaitedFor)
{
	std::FILE *f = holding("1 2 4\n");
	ASSERT_NE(f, nullptr);
	Child child(SharedInput{fileno(f)}, Output::FullNonBlockingPipe,
	    Output::Pipe);
	child.asleep();
	expect_success(child.finish(), prompt + "2.33333" + nl);
	std::fclose(f);
}

/*
 * A terminal that takes the prompt and part of the mean, and the rest once
 * its reader catches up, as a slow one does: the line comes whole, once.
 * The input is all in a file, so that the program, seen to read it, can
 * only sleep waiting for the terminal: had the mean not been cut, it
 * would have ended.  A write that takes a single byte is a write still.
 */
struct Lag {
	const char *name;
	std::size_t taken;	/* of the mean, at first */
};

void
PrintTo(const Lag &c, std::ostream *os)
{
	*os << c.taken << " bytes";
}

class LaggingTerminal : public testing::TestWithParam<Lag> {};

TEST_P(LaggingTerminal, LineTakenInPartsComesWholeOnce)
{
	TRACE_ROW("lags");
	if (windows_program)
		GTEST_SKIP() << "Wine's console takes a terminal over";
	std::FILE *f = holding("1 2 4\n");
	ASSERT_NE(f, nullptr);
	Child child(SharedInput{fileno(f)}, Output::LaggingTerminal,
	    Output::Pipe, GetParam().taken);
	child.asleep();
	expect_success(child.finish(), prompt + "2.33333" + nl);
	std::fclose(f);
}

const Lag lags[] = {
	/* name              taken */
	{"OneByteAtFirst",   1},
	{"FourBytesAtFirst", 4},
};

INSTANTIATE_TEST_SUITE_P(NonBlockingOutput, LaggingTerminal,
    testing::ValuesIn(lags),
    [](const testing::TestParamInfo<Lag> &info) { return info.param.name; });

/*
 * The same terminal hangs up (its window closed) while the program waits
 * for room for the mean: the write then fails for good (EIO), and the run
 * with it.
 */
TEST(NonBlockingOutput, HungUpTerminalFailsTheRun)
{
	if (windows_program)
		GTEST_SKIP() << "Wine's console takes a terminal over";
	std::FILE *f = holding("1 2 4\n");
	ASSERT_NE(f, nullptr);
	Child child(SharedInput{fileno(f)}, Output::LaggingTerminal,
	    Output::Pipe, 1);
	child.asleep();
	child.close_output();
	Finished r = child.finish();
	std::fclose(f);
	if (under_node() && r.err.find("node::ResetStdio") != std::string::npos) {
		EXPECT_EQ(r.err.substr(0, write_error.size()), write_error);
		GTEST_SKIP() << "this Node.js aborts as it ends, after the "
		    "program's message: it cannot give a hung-up terminal its "
		    "modes back";
	}
	EXPECT_EQ(r.err, write_error);
	EXPECT_EQ(r.status, 1);
}

/*
 * The same terminal takes only part of the prompt at first: the prompt
 * waits too, and so must already be on the program's own buffer.
 */
TEST(NonBlockingOutput, PromptTakenInPartsComesWholeOnce)
{
	if (windows_program)
		GTEST_SKIP() << "Wine's console takes a terminal over";
	std::FILE *f = holding("1 2 4\n");
	ASSERT_NE(f, nullptr);
	Child child(SharedInput{fileno(f)}, Output::PromptCutTerminal,
	    Output::Pipe, 12);
	child.asleep();
	expect_success(child.finish(), prompt + "2.33333" + nl);
	std::fclose(f);
}

/*
 * Waiting costs no CPU and wakes the program seldom: a program that spins
 * on EAGAIN gives the same output, and uses all of a processor while its
 * input is late or its output full; one that polls with a timeout uses
 * little, but wakes at each.  Once it sleeps, the CPU time that it uses
 * over a moment is measured against the moment, and the times that its
 * threads, or its launcher's, stop running are counted: a program that
 * waits in a blocking call stops once.  A slow machine only makes a spin
 * harder to see, never a wait.
 */
constexpr long wakes_per_second = 10;

void
expect_no_spin(Child &child, int ms = 300)
{
	child.asleep();
	double cpu = child.cpu_seconds();
	long switches = child.switches();
	auto start = std::chrono::steady_clock::now();
	poll(nullptr, 0, ms);
	std::chrono::duration<double> wall =
	    std::chrono::steady_clock::now() - start;
	EXPECT_LT(child.cpu_seconds() - cpu, wall.count() / 2)
	    << "the program spins while it waits";
	long woken = child.switches() - switches;
	EXPECT_LT(woken, wakes_per_second * wall.count())
	    << "the program woke " << woken << " times in " << wall.count()
	    << " s while it waited";
}

/*
 * A wait that poll refuses, for good (EINVAL: under a limit of no
 * descriptors at all, set while the program waits), ends the input as a
 * failed read does, rather than being tried again without end.
 */
TEST(NonBlockingInput, RefusedWaitEndsTheInput)
{
	if (windows_program || under_node() || under_wasmedge())
		GTEST_SKIP() << "the limit would hold for the launcher alone";
#ifdef __SANITIZE_ADDRESS__
	GTEST_SKIP() << "the sanitizers need descriptors of their own to "
	    "check the program";
#endif
	Child child({}, Output::Pipe, Input::NonBlockingPipe);
	EXPECT_EQ(child.line(), prompt);
	child.asleep();
	child.limit_descriptors(0);
	child.send("1 2");
	EXPECT_EQ(child.line(), "nan" + nl);
	expect_success(child.finish(), "");
}

/*
 * Input that has not come, or not all of it, on each kind of standard
 * input: the program waits asleep for a second, and then reads the rest.
 */
struct Pause {
	const char *name;
	Input input;
	const char *before, *after, *mean;
};

void
PrintTo(const Pause &c, std::ostream *os)
{
	*os << testing::PrintToString(c.before);
}

class LateInput : public testing::TestWithParam<Pause> {};

TEST_P(LateInput, IsWaitedForAsleep)
{
	TRACE_ROW("pauses");
	const Pause &c = GetParam();
	Child child({}, Output::Pipe, c.input);
	EXPECT_EQ(child.line(), prompt);
	child.send(c.before);
	expect_no_spin(child, 1000);
	child.send(c.after);
	EXPECT_EQ(child.line(), c.mean + nl);
	expect_success(child.finish(), "");
}

const Pause pauses[] = {
	/* name                                 input                        before   after       mean */
	{"NothingYetOnAPipe",                   Input::Pipe,                 "",      "1 2 4\n",  "2.33333"},
	{"FirstNumberOnAPipe",                  Input::Pipe,                 "1 ",    "2 4\n",    "2.33333"},
	{"NumberCutOnAPipe",                    Input::Pipe,                 "1 2 1", "0\n",      "4.33333"},
	{"NothingYetOnANonBlockingPipe",        Input::NonBlockingPipe,      "",      "1 2 4\n",  "2.33333"},
	{"FirstNumberOnANonBlockingPipe",       Input::NonBlockingPipe,      "1 ",    "2 4\n",    "2.33333"},
	{"NothingTypedAtATerminal",             Input::Terminal,             "",      "1 2 4\r",  "2.33333"},
	{"NothingTypedAtANonBlockingTerminal",  Input::NonBlockingTerminal,  "",      "1 2 4\r",  "2.33333"},
};

INSTANTIATE_TEST_SUITE_P(Paused, LateInput, testing::ValuesIn(pauses),
    [](const testing::TestParamInfo<Pause> &info) { return info.param.name; });

TEST(NonBlockingInput, WaitsWithoutSpinning)
{
	Child child({}, Output::Pipe, Input::NonBlockingPipe);
	EXPECT_EQ(child.line(), prompt);
	child.send("1 2");
	expect_no_spin(child);
	child.send(" 4\n");
	expect_success(child.finish(), "2.33333" + nl);
}

/*
 * A terminal can always be written: a wait for input must not ask whether
 * it can, or the program spins while the user has yet to type.
 */
TEST(NonBlockingInput, TerminalWaitsWithoutSpinning)
{
	if (windows_program)
		GTEST_SKIP() << "Wine's console takes a terminal over";
	Child child({}, Output::Pipe, Input::NonBlockingTerminal);
	EXPECT_EQ(child.line(), prompt);
	expect_no_spin(child);
	child.send("1 2 4\r");
	EXPECT_EQ(child.line(), "2.33333" + nl);
	expect_success(child.finish(), "");
}

TEST(NonBlockingOutput, WaitsWithoutSpinning)
{
	std::FILE *f = holding("1 2 4\n");
	ASSERT_NE(f, nullptr);
	Child child(SharedInput{fileno(f)}, Output::FullNonBlockingPipe,
	    Output::Pipe);
	expect_no_spin(child);
	expect_success(child.finish(), prompt + "2.33333" + nl);
	std::fclose(f);
}

/*
 * A wait for room for the mean after a wait for input, which has ended:
 * the program must wait on its output, not poll the input that is always
 * ready at its end.
 */
TEST(NonBlockingOutput, WaitsWithoutSpinningAfterWaitingForInput)
{
	/* A pipe of the test's, which it writes without draining the
	 * program's output as Child's own input would. */
	int in[2];
	ASSERT_EQ(pipe2(in, O_CLOEXEC | O_NONBLOCK), 0);
	Child child(SharedInput{in[0]}, Output::FullNonBlockingPipe,
	    Output::Pipe);
	close(in[0]);
	child.asleep();
	ASSERT_EQ(write(in[1], "1 2 4\n", 6), 6);
	close(in[1]);
	expect_no_spin(child);
	expect_success(child.finish(), prompt + "2.33333" + nl);
}

/*
 * Standard output cannot be written, and the one message waits for a
 * standard error that has no room for it: the input is all in a file, so
 * that the program gets there before the test drains the pipe.
 */
TEST(NonBlockingOutput, FullStandardErrorIsWaitedFor)
{
	std::FILE *f = holding("1 2 4\n");
	ASSERT_NE(f, nullptr);
	Child child(SharedInput{fileno(f)}, Output::DevFull, Output::FullNonBlockingPipe);
	child.asleep();
	Finished r = child.finish();
	EXPECT_EQ(r.err, write_error);
	EXPECT_EQ(r.status, 1);
	std::fclose(f);
}

/*
 * A file that may grow no further than part of the mean: the write is cut
 * short, the rest fails (EFBIG), and the mean that was not written whole
 * fails the run.  The prompt, written whole, is there once.
 */
TEST(FileSizeLimit, MeanCutShortFailsWithAMessage)
{
	if (windows_program)
		GTEST_SKIP() << wine_is_limited;
	const std::string mean = "2.33333" + nl;
	for (std::size_t cut : {std::size_t{1}, mean.size() - 1}) {
		Finished r = run_into_file("1 2 4\n", prompt.size() + cut);
		EXPECT_EQ(r.out, prompt + mean.substr(0, cut)) << cut;
		EXPECT_EQ(r.err, write_error) << cut;
		EXPECT_EQ(r.status, 1) << cut;
	}
}

/*
 * The buffers are static, not on the stack: 32 KiB of stack, half of
 * standard input's buffer, is enough, as a stack of 64 KiB is in a
 * WebAssembly runtime.  A launcher would run under the limit itself.
 */
TEST(StackLimit, BuffersAreNotOnTheStack)
{
	if (!tested::launcher.empty() || under_node())
		GTEST_SKIP() << "the limit would hold for the launcher's stack";
	expect_success(run_with_stack("1 2 4\n", 32 * 1024),
	    prompt + "2.33333" + nl);
}

TEST(FileSizeLimit, ExactFitSucceeds)
{
	if (windows_program)
		GTEST_SKIP() << wine_is_limited;
	std::string out = prompt + "2.33333" + nl;
	expect_success(run_into_file("1 2 4\n", out.size()), out);
}

} // namespace
