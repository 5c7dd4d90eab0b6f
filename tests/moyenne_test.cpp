/*
 * Each test runs the program as a child process, writes its standard
 * input, and checks its standard output byte for byte, its standard error
 * and its exit status.
 */

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

// POSIX leaves this declaration to the program; posix_spawnp gets it so that the child has the
// test's environment.
extern char **environ;

namespace {

const std::string nl = MOYENNE_CRLF ? "\r\n" : "\n";
const std::string prompt = "choisissez vos nombres" + nl;

/* Only a program that hangs waits this long; an emulator may be slow. */
constexpr int patience_ms = 30000;

// Pipe lets the test read what is written; on /dev/full a write fails with ENOSPC; Closed starts
// the program without descriptor 1.
enum class Output { Pipe, DevFull, Closed };

struct Finished {
	std::string out, err;
	// The exit status, or 128 plus the signal's number (137 for SIGKILL), or -1 if the process
	// could not be reaped.
	int status;
};

// Owns one run of the program and the test's ends of its three pipes. line() and send() may
// alternate as in a dialogue; finish() comes last, since it closes the input and reaps the
// process.
class Child {
public:
	explicit Child(const std::vector<std::string> &args = {},
	    Output output = Output::Pipe);
	~Child();
	void send(const std::string &text);
	std::string line();
	Finished finish();

private:
	bool fill(int fd, std::string &into);
	pid_t pid_ = -1;
	int in_ = -1, out_ = -1, err_ = -1;
	// Set by fill() on a timeout; finish() then kills the program, as waiting for it might never
	// end.
	bool hung_ = false;
	// What was read beyond the last line returned, kept for the next line() or for finish().
	std::string out_buf_;
};

Child::Child(const std::vector<std::string> &args, Output output)
{
	/* A program that stops reading early must not kill the test. */
	signal(SIGPIPE, SIG_IGN);

	int in[2], out[2], err[2];
	// Close-on-exec leaves the child only the copies made on 0, 1 and 2. If it also inherited the
	// write end of its own input, it would never see that input end.
	if (pipe2(in, O_CLOEXEC) || pipe2(out, O_CLOEXEC) ||
	    pipe2(err, O_CLOEXEC))
		throw std::runtime_error(std::strerror(errno));

	posix_spawn_file_actions_t fa;
	posix_spawn_file_actions_init(&fa);
	posix_spawn_file_actions_adddup2(&fa, in[0], 0);
	switch (output) {
	case Output::Pipe:
		posix_spawn_file_actions_adddup2(&fa, out[1], 1);
		break;
	case Output::DevFull:
		posix_spawn_file_actions_addopen(&fa, 1, "/dev/full",
		    O_WRONLY, 0);
		break;
	case Output::Closed:
		posix_spawn_file_actions_addclose(&fa, 1);
		break;
	}
	posix_spawn_file_actions_adddup2(&fa, err[1], 2);

	std::vector<std::string> words;
	// With a launcher, such as an emulator, the program's path becomes the launcher's first
	// argument.
	if (*MOYENNE_LAUNCHER)
		words.push_back(MOYENNE_LAUNCHER);
	words.push_back(MOYENNE_PROGRAM);
	words.insert(words.end(), args.begin(), args.end());
	// These pointers lead into the strings of words, so they are taken only once words is
	// complete: a later insertion could move the strings.
	std::vector<char *> argv;
	for (auto &w : words)
		argv.push_back(w.data());
	argv.push_back(nullptr);

	int rc = posix_spawnp(&pid_, argv[0], &fa, nullptr, argv.data(),
	    environ);
	posix_spawn_file_actions_destroy(&fa);
	// The test must give up its copies of the child's ends: while it held a write end of out or
	// err, reading them would never reach end of file.
	close(in[0]);
	close(out[1]);
	close(err[1]);
	in_ = in[1];
	out_ = out[0];
	err_ = err[0];
	if (rc != 0) {
		pid_ = -1;
		throw std::runtime_error(std::string("cannot start ") +
		    argv[0] + ": " + std::strerror(rc));
	}
}

Child::~Child()
{
	for (int fd : {in_, out_, err_})
		if (fd >= 0)
			close(fd);
	// Still positive only if finish() has not reaped the process; killing and waiting leaves
	// neither a running program nor a zombie.
	if (pid_ > 0) {
		kill(pid_, SIGKILL);
		waitpid(pid_, nullptr, 0);
	}
}

void
Child::send(const std::string &text)
{
	// A write to a pipe may take only part of the text, so the rest is sent from where it stopped.
	for (size_t done = 0; done < text.size();) {
		ssize_t n = write(in_, text.data() + done, text.size() - done);
		if (n < 0 && errno == EINTR)
			continue;
		if (n < 0)
			return;		/* the program has stopped reading */
		done += n;
	}
}

/* Reads what is there on fd into `into`; false at end of file or timeout. */
bool
Child::fill(int fd, std::string &into)
{
	pollfd p{fd, POLLIN, 0};
	// A closed write end also wakes poll, and the read below then returns 0: end of file is not
	// taken for a timeout.
	if (poll(&p, 1, patience_ms) <= 0) {
		ADD_FAILURE() << "no output within " << patience_ms << " ms";
		hung_ = true;
		return false;
	}
	char buf[4096];
	ssize_t n = read(fd, buf, sizeof buf);
	if (n <= 0)
		return false;
	into.append(buf, n);
	return true;
}

/* The next line of standard output, newline included. */
std::string
Child::line()
{
	size_t end;
	// If the output ends or times out first, the part of a line that was read is returned without
	// its newline, so a comparison with a whole line fails.
	while ((end = out_buf_.find('\n')) == std::string::npos)
		if (!fill(out_, out_buf_))
			return std::exchange(out_buf_, "");
	std::string l = out_buf_.substr(0, end + 1);
	out_buf_.erase(0, end + 1);
	return l;
}

/* Ends the input, reads both outputs to their end and reaps the program. */
Finished
Child::finish()
{
	// This comes before the reads: a program still waiting for numbers would otherwise keep its
	// outputs open until the timeout.
	close(in_);
	in_ = -1;
	Finished r{std::exchange(out_buf_, ""), "", -1};
	while (fill(out_, r.out))
		;
	// After a timeout standard error is skipped, which spares a second wait of 30 s.
	while (!hung_ && fill(err_, r.err))
		;
	if (hung_)
		kill(pid_, SIGKILL);
	int status;
	if (waitpid(pid_, &status, 0) == pid_) {
		// The destructor must not signal this number again: once reaped, it may belong to another
		// process.
		pid_ = -1;
		r.status = WIFEXITED(status) ? WEXITSTATUS(status) :
		    128 + WTERMSIG(status);
	}
	return r;
}

Finished
run(const std::string &input, const std::vector<std::string> &args = {},
    Output output = Output::Pipe)
{
	Child child(args, output);
	child.send(input);
	return child.finish();
}

struct Case {
	const char *name;
	const char *input;
	const char *mean;
};

// GoogleTest finds this by the argument's type, and shows the input with its escapes instead of
// the bytes of the struct.
void
PrintTo(const Case &c, std::ostream *os)
{
	*os << testing::PrintToString(std::string(c.input));
}

class Mean : public testing::TestWithParam<Case> {};

// Rows whose mean is nan are held to the same checks: unreadable input still gives status 0 and an
// empty standard error.
TEST_P(Mean, IsTheSecondLine)
{
	Finished r = run(GetParam().input);
	EXPECT_EQ(r.out, prompt + GetParam().mean + nl);
	EXPECT_EQ(r.err, "");
	EXPECT_EQ(r.status, 0);
}

INSTANTIATE_TEST_SUITE_P(Table, Mean, testing::Values(
	/* name                           input                       mean */
	Case{"WholeMeanHasNoPoint",       "1 2 3\n",                  "2"},
	Case{"SixSignificantDigits",      "1 2 4\n",                  "2.33333"},
	Case{"NegativeNumbers",           "-1 -2 -3\n",               "-2"},
	Case{"DecimalFractions",          "0.1 0.2 0.3\n",            "0.2"},
	Case{"SignsPointsAndExponents",   "+1e0 2. .4E1\n",           "2.33333"},
	Case{"NegativeZeroKeepsItsSign",  "-0 -0 -0\n",               "-0"},
	Case{"LargestPositional",         "123456 123456 123456\n",   "123456"},
	Case{"SevenDigitsGoScientific",   "1234567 1234567 1234567\n", "1.23457e+06"},
	Case{"RoundingCarriesToScientific", "999999.5 999999.5 999999.5\n", "1e+06"},
	Case{"SmallestPositional",        "0.0001 0.0001 0.0001\n",   "0.0001"},
	Case{"SmallerGoesScientific",     "0.00001 0.00001 0.00001\n", "1e-05"},
	Case{"SubnormalNumbersAreRead",   "1e-320 1e-320 1e-320\n",   "9.99989e-321"},
	Case{"SumBeyondDoubleRange",      "1.5e308 1.5e308 1.5e308\n", "1.5e+308"},
	Case{"NegativeSumBeyondRange",    "-1.5e308 -1.5e308 -1.5e308\n", "-1.5e+308"},
	Case{"PartialSumBeyondRange",     "1e308 1e308 -1e308\n",     "3.33333e+307"},
	Case{"ExtendedSumKeepsTinyTerms", "2913643.5 1e-10 1e-10\n",  "971215"},
	Case{"OneNumberPerLine",          "1\n2\n4\n",                "2.33333"},
	Case{"BlanksAndTabs",             "1   2\t\t 4\n",            "2.33333"},
	Case{"AnyWhiteSpaceAnywhere",     " \t\r\n\v\f1 \t\r\n\v\f2 \t\r\n\v\f4\n", "2.33333"},
	Case{"EndOfInputRightAfterThird", "1 2 4",                    "2.33333"},
	Case{"FourthNumberIsNotRead",     "1 2 3 4\n",                "2"},
	Case{"TextAfterThirdIsNotRead",   "1 2 3abc\n",               "2"},
	Case{"NoInput",                   "",                         "nan"},
	Case{"OnlyWhiteSpace",            " \n\t\n",                  "nan"},
	Case{"InputEndsAfterTwo",         "1 2\n",                    "nan"},
	Case{"DecimalComma",              "1,5 2 3\n",                "nan"},
	Case{"Words",                     "un deux trois\n",          "nan"},
	Case{"SignWithoutDigits",         "1 2 -\n",                  "nan"},
	Case{"InfinityIsNotANumber",      "1 2 inf\n",                "nan"},
	Case{"BeyondDoubleRange",         "1e309 1 1\n",              "nan"},
	Case{"NegativeBeyondDoubleRange", "1 1 -1e309\n",             "nan"}
), [](const testing::TestParamInfo<Case> &info) { return info.param.name; });

// No number is sent: finish() ends the input, and the mean is then nan.
TEST(Dialogue, PromptIsShownBeforeAnyInput)
{
	Child child;
	EXPECT_EQ(child.line(), prompt);
	Finished r = child.finish();
	EXPECT_EQ(r.out, "nan" + nl);
	EXPECT_EQ(r.status, 0);
}

// The third number must be enough: a program that read on to the end of input would leave line()
// waiting until its timeout.
TEST(Dialogue, MeanIsWrittenWhileInputIsStillOpen)
{
	Child child;
	EXPECT_EQ(child.line(), prompt);
	child.send("1\n2\n4\n");
	EXPECT_EQ(child.line(), "2.33333" + nl);
	Finished r = child.finish();
	EXPECT_EQ(r.out, "");
	EXPECT_EQ(r.err, "");
	EXPECT_EQ(r.status, 0);
}

TEST(Dialogue, ArgumentsAreIgnored)
{
	Finished r = run("1 2 4\n", {"7", "--help", "-", "fichier"});
	EXPECT_EQ(r.out, prompt + "2.33333" + nl);
	EXPECT_EQ(r.err, "");
	EXPECT_EQ(r.status, 0);
}

class UnwritableOutput : public testing::TestWithParam<Output> {};

// The child holds no write end of the out pipe here, so finish() meets its end at once and the
// message comes from standard error.
TEST_P(UnwritableOutput, FailsWithAMessage)
{
	Finished r = run("1 2 4\n", {}, GetParam());
	EXPECT_EQ(r.err,
	    "moyenne: erreur d'ecriture sur la sortie standard" + nl);
	EXPECT_EQ(r.status, 1);
}

INSTANTIATE_TEST_SUITE_P(Output, UnwritableOutput,
    testing::Values(Output::DevFull, Output::Closed),
    [](const testing::TestParamInfo<Output> &info) {
	    return info.param == Output::DevFull ? "DeviceFull" : "Closed";
    });

} // namespace
