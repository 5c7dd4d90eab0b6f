// SPDX-License-Identifier: MIT
/*
 * Every system call that the program makes, failed by strace with each
 * error that its manual page lists, at its first call and at its last:
 * what the program then writes, its status, where it leaves a shared
 * input file, and that it ends.  The calls on the standard descriptors
 * are failed besides with every other error that the C library names,
 * as a filesystem or a driver may give any, and a write with a return
 * of 0.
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
#include <sched.h>
#include <signal.h>
#include <spawn.h>
#include <sys/personality.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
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
	/* Close-on-exec from the start: runs of one case share the process,
	 * and another run's child must not hold it. */
	int fd = fcntl(fileno(f), F_DUPFD_CLOEXEC, 0);
	std::fclose(f);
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
	std::string call, error, when, outcome, after;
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
		words >> r.after;
		rows.push_back(r);
	}
	return rows;
}

/* A fault that strace makes, and its name in a report. */
struct Fault {
	std::string name, inject;
};

/* How a run differs from the outcome wanted (empty when it does not),
 * and strace's log of it. */
struct Verdict {
	std::string wrong, log;
};

/* Line ends shown, so that a missing one is seen. */
std::string
shown(const std::string &s)
{
	std::string q = "\"";
	for (char c : s)
		q += c == '\n' ? std::string("\\n") : std::string(1, c);
	return q + "\"";
}

/* Runs the situation with the fault made at the call's when-th call, and
 * at every one after it when on. */
Verdict
judged(const Situation &s, const std::string &call, const Fault &fault,
    int when, bool on, const Outcome &want, const std::string &after)
{
	std::string trace = "trace=read," + call;
	for (const std::string &i : s.injected)
		trace += "," + i.substr(0, i.find(':'));
	Finished r = traced(s, {"-e", trace, "-e", "inject=" + call + ":" +
	    fault.inject + ":when=" + std::to_string(when) + (on ? "+" : "")});
	if (!r.ended)
		return {"still running after " + std::to_string(limit.count()) +
		    " s", r.log};
	/* The fault was made, at the call meant, or the run shows nothing. */
	int nth = 0;
	bool injected = false;
	for (auto &[name, result] : calls(r.log))
		if (name == call && ++nth == when)
			injected = result.find("(INJECTED)") !=
			    std::string::npos;
	if (!injected)
		return {call + " call " + std::to_string(when) +
		    " was not failed", r.log + r.err};
	if (!after.empty()) {
		auto made = calls(r.log);
		auto first = std::find_if(made.begin(), made.end(),
		    [&after](auto &c) { return c.first == after; });
		if (first == made.end() || first->second.find("(INJECTED)") ==
		    std::string::npos)
			return {after + " call 1 was not failed", r.log + r.err};
	}
	std::ostringstream wrong;
	if (r.out != want.out)
		wrong << "; standard output " << shown(r.out) << ", not " <<
		    shown(want.out);
	if (want.any_err ? r.err.empty() : r.err != want.err)
		wrong << "; standard error " << shown(r.err) << ", not " <<
		    (want.any_err ? "a message" : shown(want.err));
	if (want.status < 0 ? r.status == 0 : r.status != want.status)
		wrong << "; status " << r.status << ", not " <<
		    (want.status < 0 ? "other than 0" :
		    std::to_string(want.status));
	if (r.offset >= 0) {
		long at = want.offset == Offset::AfterThird ? after_third :
		    want.offset == Offset::AllRead ? bytes_read(r.log) : 0;
		if (r.offset != at)
			wrong << "; the input file's offset " << r.offset <<
			    ", not " << at;
	}
	if (wrong.tellp() <= 0)
		return {};
	return {wrong.str().substr(2) + " (" + want.means + ")", r.log};
}

/* Runs of one case at once: the processors that this process may use,
 * up to a few, as other cases run beside it. */
std::size_t
workers(std::size_t runs)
{
	cpu_set_t set;
	std::size_t n = sched_getaffinity(0, sizeof set, &set) == 0 ?
	    static_cast<std::size_t>(CPU_COUNT(&set)) : 1;
	return std::max<std::size_t>(1, std::min({n, runs, std::size_t(4)}));
}

/*
 * A line of the table at one call: its fault, or for "other" each of the
 * C library's errors that the call's other lines do not name, a run
 * each.  Each fault whose run differs is reported by its name.
 */
class Case : public testing::Test {
public:
	Case(Situation s, std::string call, std::vector<Fault> faults,
	    int when, bool on, const Outcome &want, std::string after) :
	    s_(std::move(s)), call_(std::move(call)),
	    faults_(std::move(faults)), when_(when), on_(on), want_(want),
	    after_(std::move(after)) {}

	void
	TestBody() override
	{
		std::vector<Verdict> verdicts(faults_.size());
		std::atomic<std::size_t> next{0};
		std::atomic<int> hung{0};
		auto work = [&] {
			for (std::size_t i; (i = next++) < faults_.size();) {
				/* A run that hangs takes the whole time limit:
				 * two tell enough, and the rest would outlast
				 * the test's own. */
				if (hung >= 2) {
					verdicts[i].wrong = "not run, as two "
					    "runs before it did not end";
					continue;
				}
				try {
					verdicts[i] = judged(s_, call_,
					    faults_[i], when_, on_, want_,
					    after_);
				} catch (const std::exception &e) {
					verdicts[i].wrong = e.what();
				}
				if (verdicts[i].wrong.rfind("still running", 0) ==
				    0)
					hung++;
			}
		};
		std::vector<std::thread> others;
		for (std::size_t w = 1; w < workers(faults_.size()); w++)
			others.emplace_back(work);
		work();
		for (std::thread &t : others)
			t.join();
		bool logged = false;
		for (std::size_t i = 0; i < faults_.size(); i++) {
			if (verdicts[i].wrong.empty())
				continue;
			ADD_FAILURE() << faults_[i].name << ": " <<
			    verdicts[i].wrong;
			/* One log shows how; the others differ in the
			 * error only. */
			if (!logged && !verdicts[i].log.empty()) {
				std::cerr << faults_[i].name << ":\n" <<
				    verdicts[i].log;
				logged = true;
			}
		}
	}

private:
	Situation s_;
	std::string call_;
	std::vector<Fault> faults_;
	int when_;
	bool on_;
	const Outcome &want_;
	std::string after_;
};

class Missing : public testing::Test {
public:
	explicit Missing(std::string why) : why_(std::move(why)) {}
	void TestBody() override { FAIL() << why_; }

private:
	std::string why_;
};

/* An error of digits: the call returns that, without an error. */
bool
returned(const std::string &error)
{
	return !error.empty() &&
	    error.find_first_not_of("0123456789") == std::string::npos;
}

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
	if (returned(error))
		return "retval=" + error;
	return "error=" + error;
}

/* Every error that the C library names, by its value: any of them can
 * come from a filesystem or a driver, not only those of a call's manual
 * page.  strace makes any value of 1 to 4095. */
std::vector<std::pair<int, std::string>>
c_library_errors()
{
	std::vector<std::pair<int, std::string>> all;
	for (int e = 1; e <= 4095; e++)
		if (const char *name = strerrorname_np(e))
			all.emplace_back(e, name);
	return all;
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
	const auto errors = c_library_errors();
	auto value = [&errors](const std::string &name) {
		for (auto &[e, n] : errors)
			if (n == name)
				return e;
		return 0;
	};
	for (const std::string &call : order) {
		const Seen &c = seen[call];
		int made = static_cast<int>(c.results.size());
		bool listed = false;
		/* The errors that the call's lines name, which its "other"
		 * lines leave to them. */
		std::vector<int> named;
		for (const Row &r : rows)
			if (r.call == call && value(r.error) != 0)
				named.push_back(value(r.error));
		for (const Row &r : rows) {
			if (r.call != call)
				continue;
			listed = true;
			if (r.error == "-")
				continue;
			bool other = r.error == "other";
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
			/* A call failed before, at its first call, with an
			 * error that it is made again for or done without:
			 * the error that the C library leaves in errno. */
			std::string after, after_error;
			if (!r.after.empty()) {
				std::size_t colon = r.after.find(':');
				after = r.after.substr(0, colon);
				if (colon != std::string::npos)
					after_error = r.after.substr(colon + 1);
			}
			std::string wrong;
			if (!other && !returned(r.error) && value(r.error) == 0)
				wrong = "the C library names no error " +
				    r.error;
			else if (!r.after.empty() && (after == call ||
			    value(after_error) == 0))
				wrong = "after is another call and an error, "
				    "as read:EINTR, not " + r.after;
			else if (r.outcome == "-")
				continue;
			else if (o == outcomes.end())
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
				std::string name = (returned(r.error) ?
				    "returns_" : "") + r.error + "_at_" +
				    std::to_string(w) + (on ? "_on" : "") +
				    "_gives_" + r.outcome + (after.empty() ? "" :
				    "_after_" + after + "_" + after_error);
				/* A - in --gtest_filter starts the tests
				 * left out. */
				std::replace(name.begin(), name.end(), '-',
				    '_');
				std::vector<Fault> faults;
				if (other) {
					for (auto &[e, n] : errors)
						if (std::find(named.begin(),
						    named.end(), e) ==
						    named.end())
							faults.push_back({n,
							    "error=" +
							    std::to_string(e)});
				} else {
					faults.push_back({returned(r.error) ?
					    "returning " + r.error : r.error,
					    injection(call, r.error, w, c)});
				}
				Situation s = *c.where;
				if (!after.empty())
					s.injected.push_back(after + ":error=" +
					    after_error + ":when=1");
				const Outcome &want = o->second;
				testing::RegisterTest(call.c_str(),
				    name.c_str(), nullptr, s.name, __FILE__,
				    __LINE__, [s, call, faults, w, on, &want,
				    after]() -> testing::Test * {
					return new Case(s, call, faults, w, on,
					    want, after);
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
