// SPDX-License-Identifier: MIT
/*
 * Every system call that the program makes, failed by strace with each
 * error that its manual page lists, at its first call and at its last:
 * what the program then writes, its status, where it leaves a shared
 * input file, and that it ends.
 *
 * The calls are strace's own list, from runs of the program itself: from
 * a file, a pipe and a terminal, and with its descriptors not ready at
 * first, as non-blocking ones that wait in poll.  The outcomes are the
 * table's (outcomes, beside this file); a call that a run makes and that
 * the table does not name is a test that fails.
 */

#include "expected.hpp"
#include "program_under_test.hpp"

#include <gtest/gtest.h>

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <spawn.h>
#include <sys/personality.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

extern char **environ;

namespace {

/*
 * The input: its first read, of the program's 65536 bytes, ends in the
 * middle of the third number, 45, so that a later read is made, and a
 * failure there cuts a number; a second triple follows for the next
 * reader.  The mean of 1, 2 and 45 is 16.
 */
const std::string padding(65531, ' ');
const std::string input = padding + "1 2 45\n7 8 9\n";
const long after_third = static_cast<long>(padding.size() + 6);
const std::string mean_line = "16" + nl;

/* A run that does not end in this time loops or hangs. */
constexpr auto limit = std::chrono::seconds(10);

/* Where a shared input file is left. */
enum class Offset {
	AfterThird,	/* at the character that ended the third number */
	AllRead,	/* past all that the reads returned: nothing given back */
	Untouched,	/* where it was: nothing read */
};

/* What a run shows.  An empty err with any_err: some message, whatever
 * it says; status -1: any status but 0. */
struct Outcome {
	std::string out, err;
	bool any_err;
	int status;
	Offset offset;
	const char *means;
};

const std::map<std::string, Outcome> outcomes = {
	{"mean", {prompt + mean_line, "", false, 0, Offset::AfterThird,
	    "the mean, as without the fault"}},
	{"mean-kept-nothing", {prompt + mean_line, "", false, 0,
	    Offset::AllRead, "the mean; what was read ahead is not given "
	    "back, as from a pipe"}},
	{"nan", {prompt + "nan" + nl, "", false, 0, Offset::AllRead,
	    "nan: the input ends where the read failed"}},
	{"write-error", {prompt, write_error, false, 1, Offset::AfterThird,
	    "the mean is not written: the message, status 1"}},
	{"no-prompt", {"", write_error, false, 1, Offset::AfterThird,
	    "the prompt is not written, nor the mean: the message, status 1"}},
	{"write-error-unsaid", {prompt, "", false, 1, Offset::AfterThird,
	    "the mean is not written, nor the message: status 1"}},
	{"no-prompt-unsaid", {"", "", false, 1, Offset::AfterThird,
	    "nothing is written: status 1"}},
	{"refused", {"", "", true, -1, Offset::Untouched,
	    "the program does not start: a message, a status other than 0"}},
};

/* How standard input is given, and the calls failed in every run of a
 * situation, before the one under test. */
enum class Kind { File, Pipe, Terminal, NonBlockingPipe };
struct Situation {
	const char *name;
	Kind kind;
	std::vector<std::string> injected;
};

/* In the order in which a call's cases are put where it is first seen:
 * offsets are checked from files. */
const std::vector<Situation> situations = {
	{"file", Kind::File, {}},
	{"waiting", Kind::File,
	    {"write:error=EAGAIN:when=1", "read:error=EAGAIN:when=1"}},
	{"pipe", Kind::Pipe, {}},
	{"terminal", Kind::Terminal, {}},
	/* Empty when the program first reads it: it waits in poll of
	 * itself, as strace makes it wait in the "waiting" run. */
	{"non-blocking pipe", Kind::NonBlockingPipe, {}},
};

struct Finished {
	std::string out, err, log;
	int status = 0;
	long offset = -1;
	bool ended = true;
};

std::string
contents(int fd)
{
	std::string s;
	char buf[65536];
	ssize_t n;
	lseek(fd, 0, SEEK_SET);
	while ((n = read(fd, buf, sizeof buf)) > 0)
		s.append(buf, static_cast<std::size_t>(n));
	return s;
}

int
scratch()
{
	std::FILE *f = std::tmpfile();
	if (f == nullptr)
		throw std::runtime_error("no temporary file");
	int fd = dup(fileno(f));
	std::fclose(f);
	fcntl(fd, F_SETFD, FD_CLOEXEC);
	return fd;
}

/* The state of each process in the group: R, S, t, ... */
std::string
states(pid_t group)
{
	std::string found;
	DIR *d = opendir("/proc");
	if (d == nullptr)
		return found;
	while (dirent *e = readdir(d)) {
		std::ifstream f(std::string("/proc/") + e->d_name + "/stat");
		std::string stat;
		if (!std::getline(f, stat) || stat.rfind(')') == std::string::npos)
			continue;
		std::istringstream after(stat.substr(stat.rfind(')') + 1));
		char state;
		long parent, pgrp;
		if (after >> state >> parent >> pgrp && pgrp == group)
			found += state;
	}
	closedir(d);
	return found;
}

/*
 * Returns once the program has written its prompt and it and strace are
 * both asleep, twice in a row: it is waiting for input.  Gives up when
 * they have ended, or after the time limit, and the run then shows no
 * wait.
 */
void
waiting_for_input(pid_t group, int out)
{
	auto deadline = std::chrono::steady_clock::now() + limit;
	int asleep = 0;
	while (asleep < 2 && std::chrono::steady_clock::now() < deadline) {
		usleep(10000);
		struct stat st;
		bool prompted = fstat(out, &st) == 0 && st.st_size > 0;
		std::string now = states(group);
		if (now.find_first_not_of("Z") == std::string::npos)
			return;
		asleep = prompted && now == "SS" ? asleep + 1 : 0;
	}
}

/* Runs the program under strace with options, in the situation, its
 * output and strace's log in files of the test's own. */
Finished
traced(const Situation &s, const std::vector<std::string> &options)
{
	int in = -1, feed = -1;
	if (s.kind == Kind::File) {
		in = scratch();
		if (write(in, input.data(), input.size()) !=
		    ssize_t(input.size()))
			throw std::runtime_error("cannot write the input");
		lseek(in, 0, SEEK_SET);
	} else if (s.kind == Kind::Pipe || s.kind == Kind::NonBlockingPipe) {
		int p[2];
		if (pipe2(p, O_CLOEXEC) != 0)
			throw std::runtime_error("no pipe");
		in = p[0];
		feed = p[1];
		if (s.kind == Kind::NonBlockingPipe)
			fcntl(in, F_SETFL, O_NONBLOCK);
	} else {
		int slave;
		if (openpty(&feed, &slave, nullptr, nullptr, nullptr) != 0)
			throw std::runtime_error("no terminal");
		fcntl(feed, F_SETFD, FD_CLOEXEC);
		fcntl(slave, F_SETFD, FD_CLOEXEC);
		in = slave;
	}
	int out = scratch(), err = scratch();
	char log[] = "/tmp/moyenne-fault-XXXXXX";
	int logfd = mkstemp(log);
	if (logfd < 0)
		throw std::runtime_error("no log file");
	close(logfd);

	std::vector<std::string> words = {"strace", "-o", log};
	for (const std::string &i : s.injected) {
		words.push_back("-e");
		words.push_back("inject=" + i);
	}
	words.insert(words.end(), options.begin(), options.end());
	words.push_back("--");
	words.push_back(tested::program);
	std::vector<char *> argv;
	for (auto &w : words)
		argv.push_back(w.data());
	argv.push_back(nullptr);

	posix_spawn_file_actions_t fa;
	posix_spawn_file_actions_init(&fa);
	posix_spawn_file_actions_adddup2(&fa, in, 0);
	posix_spawn_file_actions_adddup2(&fa, out, 1);
	posix_spawn_file_actions_adddup2(&fa, err, 2);
	posix_spawnattr_t attr;
	posix_spawnattr_init(&attr);
	sigset_t defaults;
	sigemptyset(&defaults);
	sigaddset(&defaults, SIGPIPE);
	posix_spawnattr_setsigdefault(&attr, &defaults);
	posix_spawnattr_setpgroup(&attr, 0);
	posix_spawnattr_setflags(&attr,
	    POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGDEF);
	pid_t pid;
	int rc = posix_spawnp(&pid, "strace", &fa, &attr, argv.data(),
	    environ);
	posix_spawnattr_destroy(&attr);
	posix_spawn_file_actions_destroy(&fa);
	if (rc != 0)
		throw std::runtime_error(std::string("cannot start strace: ") +
		    std::strerror(rc));

	/* A pipe is fed all, and closed; a terminal is typed on, and its
	 * end is kept until the program ends, as a terminal stays. */
	std::thread feeder;
	if (s.kind == Kind::Pipe || s.kind == Kind::NonBlockingPipe) {
		close(in);
		in = -1;
		bool later = s.kind == Kind::NonBlockingPipe;
		feeder = std::thread([feed, later, pid, out] {
			if (later)
				waiting_for_input(pid, out);
			std::size_t done = 0;
			while (done < input.size()) {
				ssize_t n = write(feed, input.data() + done,
				    input.size() - done);
				if (n <= 0)
					break;
				done += static_cast<std::size_t>(n);
			}
			close(feed);
		});
	} else if (s.kind == Kind::Terminal) {
		const std::string typed = "1 2 45\n7 8 9\n";
		if (write(feed, typed.data(), typed.size()) !=
		    ssize_t(typed.size()))
			throw std::runtime_error("cannot type");
	}

	Finished f;
	int status = 0;
	auto deadline = std::chrono::steady_clock::now() + limit;
	for (;;) {
		pid_t got = waitpid(pid, &status, WNOHANG);
		if (got == pid)
			break;
		if (std::chrono::steady_clock::now() > deadline) {
			f.ended = false;
			kill(-pid, SIGKILL);
			waitpid(pid, &status, 0);
			break;
		}
		usleep(2000);
	}
	/* A program that loops may have been left by strace. */
	kill(-pid, SIGKILL);
	if (feeder.joinable())
		feeder.join();
	if (s.kind == Kind::Terminal)
		close(feed);
	f.status = WIFEXITED(status) ? WEXITSTATUS(status) :
	    128 + WTERMSIG(status);
	if (s.kind == Kind::File)
		f.offset = lseek(in, 0, SEEK_CUR);
	f.out = contents(out);
	f.err = contents(err);
	std::ifstream l(log);
	std::stringstream text;
	text << l.rdbuf();
	f.log = text.str();
	unlink(log);
	for (int fd : {in, out, err})
		if (fd >= 0)
			close(fd);
	return f;
}

/* The calls of a log, in order; a log line starts with the call's name. */
std::vector<std::pair<std::string, std::string>>
calls(const std::string &log)
{
	std::vector<std::pair<std::string, std::string>> out;
	std::istringstream lines(log);
	std::string line;
	while (std::getline(lines, line)) {
		std::size_t open = line.find('(');
		if (open == 0 || open == std::string::npos ||
		    line.find_first_not_of(
		    "abcdefghijklmnopqrstuvwxyz0123456789_") != open)
			continue;
		/* strace pads the arguments to a column before " = ". */
		std::size_t eq = line.rfind(" = ");
		out.emplace_back(line.substr(0, open), eq == std::string::npos ?
		    "" : line.substr(eq + 3));
	}
	return out;
}

/* What the reads of a log returned, in all. */
long
bytes_read(const std::string &log)
{
	long n = 0;
	for (auto &[name, result] : calls(log))
		if (name == "read" && !result.empty() && result[0] != '-')
			n += std::atol(result.c_str());
	return n;
}

/* The call's history in a run: how many times it was made, and what it
 * returned each time. */
struct Seen {
	const Situation *where;
	std::vector<std::string> results;
};

struct Row {
	std::string call, error, when, outcome;
	int line;
};

std::vector<Row>
table()
{
	std::ifstream f(MOYENNE_FAULT_TABLE);
	if (!f)
		throw std::runtime_error("cannot read " MOYENNE_FAULT_TABLE);
	std::vector<Row> rows;
	std::string line;
	int n = 0;
	while (std::getline(f, line)) {
		n++;
		if (line.empty() || line[0] == '#')
			continue;
		std::istringstream words(line);
		Row r;
		r.line = n;
		if (!(words >> r.call >> r.error >> r.when >> r.outcome))
			throw std::runtime_error(std::string(
			    MOYENNE_FAULT_TABLE ":") + std::to_string(n) +
			    ": want call, error, when and outcome");
		rows.push_back(r);
	}
	return rows;
}

class Case : public testing::Test {
public:
	Case(const Situation &s, std::string call, std::string inject,
	    int when, bool on, const Outcome &want) :
	    s_(s), call_(std::move(call)), inject_(std::move(inject)),
	    when_(when), on_(on), want_(want) {}

	void
	TestBody() override
	{
		std::string trace = "trace=read," + call_;
		for (const std::string &i : s_.injected)
			trace += "," + i.substr(0, i.find(':'));
		Finished r = traced(s_, {"-e", trace, "-e", "inject=" + call_ +
		    ":" + inject_ + ":when=" + std::to_string(when_) +
		    (on_ ? "+" : "")});
		ASSERT_TRUE(r.ended) << "still running after " <<
		    limit.count() << " s";
		/* The fault was made, at the call meant, or the case shows
		 * nothing. */
		int nth = 0;
		bool injected = false;
		for (auto &[name, result] : calls(r.log))
			if (name == call_ && ++nth == when_)
				injected = result.find("(INJECTED)") !=
				    std::string::npos;
		ASSERT_TRUE(injected) << call_ << " call " << when_ <<
		    " was not failed:\n" << r.log << r.err;
		SCOPED_TRACE(want_.means);
		EXPECT_EQ(r.out, want_.out);
		if (want_.any_err)
			EXPECT_NE(r.err, "") << "no message";
		else
			EXPECT_EQ(r.err, want_.err);
		if (want_.status < 0)
			EXPECT_NE(r.status, 0);
		else
			EXPECT_EQ(r.status, want_.status);
		if (r.offset >= 0) {
			long at = want_.offset == Offset::AfterThird ?
			    after_third : want_.offset == Offset::AllRead ?
			    bytes_read(r.log) : 0;
			EXPECT_EQ(r.offset, at) << "the input file's offset";
		}
		if (HasFailure())
			std::cerr << r.log;
	}

private:
	const Situation &s_;
	std::string call_, inject_;
	int when_;
	bool on_;
	const Outcome &want_;
};

class Missing : public testing::Test {
public:
	explicit Missing(std::string why) : why_(std::move(why)) {}
	void TestBody() override { FAIL() << why_; }

private:
	std::string why_;
};

/*
 * brk(2) of the system does not fail with an error: it answers the break
 * as it was, which the C library takes for ENOMEM.  So that is what the
 * program is given: the answer of the call before.  (The first call asks
 * where the break is, and cannot fail.)  Addresses are the same from run
 * to run without randomization, which the runs here go without.
 */
std::string
injection(const std::string &call, const std::string &error, int when,
    const Seen &seen)
{
	if (call == "brk" && error == "ENOMEM")
		return "retval=" + seen.results[static_cast<std::size_t>(
		    when > 1 ? when - 2 : 0)];
	return "error=" + error;
}

void
register_cases()
{
	std::map<std::string, Seen> seen;
	std::vector<std::string> order;
	for (const Situation &s : situations) {
		Finished r = traced(s, {});
		if (!r.ended)
			throw std::runtime_error(std::string("the run from ") +
			    s.name + " does not end");
		for (auto &[name, result] : calls(r.log)) {
			auto it = seen.find(name);
			if (it == seen.end()) {
				order.push_back(name);
				it = seen.emplace(name, Seen{&s, {}}).first;
			}
			if (it->second.where == &s)
				it->second.results.push_back(result);
		}
	}
	std::vector<Row> rows = table();
	for (const std::string &call : order) {
		const Seen &c = seen[call];
		int made = static_cast<int>(c.results.size());
		bool listed = false;
		for (const Row &r : rows) {
			if (r.call != call)
				continue;
			listed = true;
			if (r.error == "-")
				continue;
			auto o = outcomes.find(r.outcome);
			/* The call failed, and whether every one after it
			 * fails too, as an error that lasts. */
			std::vector<std::pair<int, bool>> whens;
			bool on = r.when.back() == '+';
			std::string base = on ? r.when.substr(0,
			    r.when.size() - 1) : r.when;
			if (base == "first" || r.when == "*")
				whens.emplace_back(1, on);
			if ((base == "last" || r.when == "*") && made > 1)
				whens.emplace_back(made, on);
			if (base == "last" && made == 1)
				whens.emplace_back(2, on);  /* fails: not made */
			if (!base.empty() && base.find_first_not_of(
			    "0123456789") == std::string::npos)
				whens.emplace_back(std::stoi(base), on);
			std::string wrong;
			if (o == outcomes.end())
				wrong = "no outcome " + r.outcome;
			if (whens.empty())
				wrong = "when is first, last, a call's "
				    "number, one of them with +, or *, not " +
				    r.when;
			if (!wrong.empty()) {
				std::string name = r.error + "_" + r.when;
				wrong = "line " + std::to_string(r.line) +
				    ": " + wrong;
				testing::RegisterTest(call.c_str(),
				    name.c_str(), nullptr, nullptr, __FILE__,
				    __LINE__, [wrong]() -> testing::Test * {
					return new Missing(wrong);
				});
				continue;
			}
			for (auto when : whens) {
				int w = when.first;
				bool on = when.second;
				std::string name = r.error + "_at_" +
				    std::to_string(w) + (on ? "_on" : "") +
				    "_gives_" + r.outcome;
				/* A - in --gtest_filter starts the tests
				 * left out. */
				std::replace(name.begin(), name.end(), '-',
				    '_');
				std::string inject = injection(call, r.error,
				    w, c);
				const Situation &s = *c.where;
				const Outcome &want = o->second;
				testing::RegisterTest(call.c_str(),
				    name.c_str(), nullptr, s.name, __FILE__,
				    __LINE__, [&s, call, inject, w, on, &want]()
				    -> testing::Test * {
					return new Case(s, call, inject, w, on,
					    want);
				});
			}
		}
		if (!listed) {
			std::string why = "the program makes " + call +
			    " (run from " + c.where->name + ", " +
			    std::to_string(made) + " times), for which " +
			    MOYENNE_FAULT_TABLE " gives no outcome";
			testing::RegisterTest(call.c_str(), "listed", nullptr,
			    nullptr, __FILE__, __LINE__,
			    [why]() -> testing::Test * {
				return new Missing(why);
			});
		}
	}
}

} // namespace

int
main(int argc, char **argv)
{
	testing::InitGoogleTest(&argc, argv);
	signal(SIGPIPE, SIG_IGN);
	/* The same addresses in every run, for brk's answers. */
	personality(ADDR_NO_RANDOMIZE);
	register_cases();
	int status = RUN_ALL_TESTS();
	/* A filter that names no case must not pass. */
	if (testing::UnitTest::GetInstance()->test_to_run_count() == 0) {
		std::cerr << "no fault case is named so\n";
		return 1;
	}
	return status;
}
