// SPDX-License-Identifier: MIT
/*
 * The table seam-faults on a target's moyenne_seam, one call and one
 * "when" at a time:
 *
 *     seam_tests TABLE CALL WHEN
 *
 * with the program, its launcher (words split at ;) and the column of the
 * table to hold it to in the environment: MOYENNE_TEST_PROGRAM,
 * MOYENNE_SEAM_LAUNCHER, MOYENNE_SEAM_PLATFORM (Linux, Windows or WASI).
 * Each case runs the program on a file of its own, with the fault in
 * MOYENNE_FAULT, and checks what it wrote, its status, where it left the
 * file and that it ended; every case that fails is said, with its errno,
 * and the status is then 1.  A line's * is every errno value that the
 * program itself lists, so that each target is held to its own C
 * library's.
 */

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <map>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

extern char **environ;

namespace {

/*
 * The input: its first read, of the program's 65536 bytes, ends in the
 * middle of the third number, 45, so that a second read is made and a
 * failure there cuts a number short; a second triple follows for the
 * next reader.  The mean of 1, 2 and 45 is 16.
 */
const std::size_t block = 65536;
const std::string input = std::string(block - 5, ' ') + "1 2 45\n7 8 9\n";
const long after_third = static_cast<long>(block + 1);

std::string
env(const char *name)
{
	const char *v = std::getenv(name);
	return v ? v : "";
}

const std::string program = env("MOYENNE_TEST_PROGRAM");
const std::string platform = env("MOYENNE_SEAM_PLATFORM");
const bool windows = platform == "Windows";
const std::string nl = windows ? "\r\n" : "\n";
const std::string prompt = MOYENNE_PROMPT + nl;
const std::string write_error = MOYENNE_WRITE_ERROR + nl;

std::vector<std::string>
launcher()
{
	std::vector<std::string> words;
	std::string s = env("MOYENNE_SEAM_LAUNCHER");
	for (std::size_t at = 0; at < s.size();) {
		std::size_t end = s.find(';', at);
		if (end == std::string::npos)
			end = s.size();
		if (end > at)
			words.push_back(s.substr(at, end - at));
		at = end + 1;
	}
	return words;
}

/* WasmEdge passes a module only the variables named on its command line,
 * and grants standard input no right to seek: there a file is as a
 * pipe, and nothing is given back. */
bool
under_wasmedge()
{
	std::vector<std::string> l = launcher();
	return !l.empty() &&
	    l[0].compare(l[0].rfind('/') + 1, 8, "wasmedge") == 0;
}

struct Finished {
	std::string out, err;
	int status = 0;
	long offset = -1;
	bool ended = true;
};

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

/* A socket of the test's, and the end given to the program. */
struct Socket {
	int mine, theirs;
};

Socket
socket_pair()
{
	int s[2];
	if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, s) != 0)
		throw std::runtime_error("no socket");
	return {s[0], s[1]};
}

/* What is left to read in a socket. */
std::size_t
left(int fd)
{
	fcntl(fd, F_SETFL, O_NONBLOCK);
	std::size_t n = 0;
	char buf[65536];
	ssize_t got;
	while ((got = read(fd, buf, sizeof buf)) > 0)
		n += static_cast<std::size_t>(got);
	return n;
}

/*
 * Runs the program with MOYENNE_FAULT=fault on the input; one that has
 * not ended after limit seconds is ended.  The input and the output are
 * files, or sockets for a program that is to wait in poll: Node's WASI
 * fails a wait on a file, and WasmEdge's never ends.  A socket cannot
 * seek: there the offset is what the program took from it.
 */
Finished
run(const std::string &fault, const std::string &text, double limit,
    bool sockets)
{
	int in, out, err = scratch();
	Socket sin{-1, -1}, sout{-1, -1};
	if (sockets) {
		sin = socket_pair();
		sout = socket_pair();
		in = sin.theirs;
		out = sout.theirs;
		/* Its buffer holds the whole input.  Its writer stays,
		 * so that no platform reports a hang-up: the program
		 * needs no end of input after the three numbers. */
		int size = 1 << 20;
		setsockopt(sin.mine, SOL_SOCKET, SO_SNDBUF, &size, sizeof size);
		if (write(sin.mine, text.data(), text.size()) !=
		    ssize_t(text.size()))
			throw std::runtime_error("cannot write the input");
	} else {
		in = scratch();
		out = scratch();
		if (write(in, text.data(), text.size()) != ssize_t(text.size()))
			throw std::runtime_error("cannot write the input");
		lseek(in, 0, SEEK_SET);
	}

	std::vector<std::string> words = launcher();
	if (under_wasmedge())
		words.insert(words.end(), {"--env", "MOYENNE_FAULT=" + fault});
	words.push_back(program);
	std::vector<char *> argv;
	for (auto &w : words)
		argv.push_back(w.data());
	argv.push_back(nullptr);
	std::vector<std::string> vars = {"MOYENNE_FAULT=" + fault};
	for (char **e = environ; *e; e++)
		if (std::strncmp(*e, "MOYENNE_FAULT=", 14) != 0)
			vars.push_back(*e);
	std::vector<char *> envp;
	for (auto &v : vars)
		envp.push_back(v.data());
	envp.push_back(nullptr);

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
	int rc = posix_spawnp(&pid, argv[0], &fa, &attr, argv.data(),
	    envp.data());
	posix_spawnattr_destroy(&attr);
	posix_spawn_file_actions_destroy(&fa);
	if (rc != 0)
		throw std::runtime_error(std::string("cannot start ") +
		    argv[0] + ": " + std::strerror(rc));

	Finished f;
	int status = 0;
	auto deadline = std::chrono::steady_clock::now() +
	    std::chrono::duration<double>(limit);
	for (;;) {
		if (waitpid(pid, &status, WNOHANG) == pid)
			break;
		if (std::chrono::steady_clock::now() > deadline) {
			f.ended = false;
			kill(-pid, SIGKILL);
			waitpid(pid, &status, 0);
			break;
		}
		usleep(1000);
	}
	kill(-pid, SIGKILL);
	f.status = WIFEXITED(status) ? WEXITSTATUS(status) :
	    128 + WTERMSIG(status);
	f.err = contents(err);
	if (sockets) {
		f.offset = static_cast<long>(text.size() - left(in));
		close(sout.theirs);
		char buf[4096];
		ssize_t n;
		while ((n = read(sout.mine, buf, sizeof buf)) > 0)
			f.out.append(buf, static_cast<std::size_t>(n));
		for (int fd : {sin.mine, sin.theirs, sout.mine})
			close(fd);
	} else {
		f.offset = lseek(in, 0, SEEK_CUR);
		f.out = contents(out);
		close(in);
		close(out);
	}
	close(err);
	return f;
}

/* What an outcome shows: standard output and error, the status, and
 * the offset where the file is left (-1: where the failed read started,
 * -2: past all of it). */
struct Outcome {
	std::string out, err;
	int status;
	long offset;
};

const std::map<std::string, Outcome> outcomes = {
	{"mean", {prompt + "16" + nl, "", 0, after_third}},
	{"mean-kept-nothing", {prompt + "16" + nl, "", 0, -2}},
	{"nan", {prompt + "nan" + nl, "", 0, -1}},
	{"write-error", {prompt, write_error, 1, after_third}},
	{"no-prompt", {"", write_error, 1, after_third}},
	{"write-error-unsaid", {prompt, "", 1, after_third}},
	{"no-prompt-unsaid", {"", "", 1, after_third}},
	{"waits", {}},
};

/* A waiting program is given this long, under its launcher, to end
 * wrongly; any other, this long to end at all. */
constexpr double waits_for = 1.5, limit = 10;

struct Row {
	std::string gives, outcome, besides;
	int line;
};

/* The C library's errno values and their names, as the program lists
 * them. */
std::map<int, std::vector<std::string>>
errnos()
{
	Finished f = run("errnos", "", limit, false);
	if (!f.ended || f.status != 0)
		throw std::runtime_error("the program does not list its "
		    "errnos (status " + std::to_string(f.status) + "): " +
		    f.err);
	std::map<int, std::vector<std::string>> values;
	std::istringstream lines(f.out);
	std::string line;
	while (std::getline(lines, line)) {
		std::istringstream words(line);
		int value;
		std::string name;
		if (!(words >> value))
			throw std::runtime_error("not a value: " + line);
		while (words >> name)
			values[value].push_back(name);
	}
	if (values.empty())
		throw std::runtime_error("the program lists no errno");
	return values;
}

int
column()
{
	if (platform == "Linux")
		return 0;
	if (platform == "Windows")
		return 1;
	if (platform == "WASI")
		return 2;
	throw std::runtime_error("MOYENNE_SEAM_PLATFORM is Linux, Windows "
	    "or WASI, not '" + platform + "'");
}

std::vector<Row>
table(const char *path, const std::string &call, const std::string &when)
{
	std::ifstream f(path);
	if (!f)
		throw std::runtime_error(std::string("cannot read ") + path);
	std::vector<Row> rows;
	std::string line;
	int n = 0, col = column();
	while (std::getline(f, line)) {
		n++;
		if (line.empty() || line[0] == '#')
			continue;
		std::istringstream words(line);
		std::string c, w, g, o[3], b;
		if (!(words >> c >> w >> g >> o[0] >> o[1] >> o[2]))
			throw std::runtime_error(std::string(path) + ":" +
			    std::to_string(n) + ": want call, when, gives "
			    "and three outcomes");
		words >> b;
		for (const std::string &each : o)
			if (each != "-" && !outcomes.count(each))
				throw std::runtime_error(std::string(path) +
				    ":" + std::to_string(n) + ": no outcome " +
				    each);
		if (c == call && w == when && o[col] != "-")
			rows.push_back({g, o[col], b, n});
	}
	return rows;
}

/* The seam's item for the call at this "when". */
std::string
item(const std::string &call, const std::string &when,
    const std::string &gives)
{
	std::string at = when == "first" ? "1" : when == "later" ? "2" :
	    call == "seek" ? "1+" : "2+";
	if (when != "first" && when != "later" && when != "lasting")
		throw std::runtime_error("when is first, later or lasting, "
		    "not " + when);
	return call + ":" + at + ":" + gives;
}

std::string
shown(const std::string &s)
{
	std::string out;
	for (char c : s)
		if (c == '\n')
			out += "\\n";
		else if (c == '\r')
			out += "\\r";
		else
			out += c;
	return out.size() > 200 ? out.substr(0, 200) + "..." : out;
}

/* What is wrong with the run, or nothing. */
std::string
judged(const Finished &r, const std::string &name, const std::string &call,
    const std::string &when, bool sockets)
{
	std::ostringstream wrong;
	if (name == "waits") {
		if (r.ended)
			wrong << " ended (status " << r.status << ", out '" <<
			    shown(r.out) << "', err '" << shown(r.err) <<
			    "') rather than waited";
		return wrong.str();
	}
	if (!r.ended)
		return " still running after " + std::to_string(int(limit)) +
		    " s";
	const Outcome &o = outcomes.at(name);
	if (r.out != o.out)
		wrong << " out '" << shown(r.out) << "', not '" <<
		    shown(o.out) << "';";
	if (r.err != o.err)
		wrong << " err '" << shown(r.err) << "', not '" <<
		    shown(o.err) << "';";
	if (r.status != o.status)
		wrong << " status " << r.status << ", not " << o.status << ";";
	/* The failed read is the first, or the second, at the end of the
	 * first block. */
	long at = o.offset == -1 ? (call == "read" && when == "first" ? 0 :
	    static_cast<long>(block)) : o.offset == -2 ?
	    static_cast<long>(input.size()) : o.offset;
	if ((sockets || under_wasmedge()) && o.offset != -1)
		at = static_cast<long>(input.size());
	if (r.offset != at)
		wrong << " the file left at " << r.offset << ", not " << at <<
		    ";";
	return wrong.str();
}

} // namespace

int
main(int argc, char **argv)
{
	if (argc != 4) {
		std::cerr << "usage: seam_tests TABLE CALL WHEN\n";
		return 2;
	}
	const std::string call = argv[2], when = argv[3];
	try {
		std::vector<Row> rows = table(argv[1], call, when);
		auto values = errnos();
		std::map<std::string, int> value_of;
		for (auto &[value, names] : values)
			for (const std::string &name : names)
				value_of[name] = value;
		/* The values that a line names, which * leaves out. */
		std::set<int> named;
		for (const Row &r : rows)
			if (value_of.count(r.gives))
				named.insert(value_of[r.gives]);
		struct Case {
			std::string gives, outcome, fault;
			int line;
		};
		std::vector<Case> cases;
		for (const Row &r : rows) {
			std::vector<std::string> gives;
			if (r.gives == "*") {
				for (auto &[value, names] : values)
					if (!named.count(value))
						gives.push_back(names[0]);
			} else if (std::isupper(static_cast<unsigned char>(
			    r.gives[0])) && r.gives.compare(0, 4, "POLL") &&
			    !value_of.count(r.gives)) {
				throw std::runtime_error("line " +
				    std::to_string(r.line) + ": this C "
				    "library has no " + r.gives);
			} else {
				gives.push_back(r.gives);
			}
			for (const std::string &g : gives) {
				std::string fault = item(call, when, g);
				if (!r.besides.empty())
					fault += "," + r.besides;
				/* Made not ready: the first write and the
				 * second read, each waited on in poll. */
				if (call == "poll")
					fault += ",write:1:EAGAIN,"
					    "read:2:EAGAIN";
				cases.push_back({g, r.outcome, fault, r.line});
			}
		}
		if (cases.empty())
			throw std::runtime_error("the table has no case for " +
			    call + " " + when);
		/* Those that wait are ended by SIGKILL: last, after
		 * Wine was seen, once, to fail to start a program
		 * ("ShellExecuteEx failed") later in such a group. */
		std::stable_partition(cases.begin(), cases.end(),
		    [](const Case &c) { return c.outcome != "waits"; });
		int failed = 0;
		for (const Case &c : cases) {
			/* A seek is made on a file alone. */
			bool waiting = call == "poll" || (call != "seek" &&
			    (c.fault.find(":EAGAIN") != std::string::npos ||
			    c.fault.find(":EWOULDBLOCK") != std::string::npos));
			Finished r = run(c.fault, input, c.outcome == "waits" ?
			    waits_for : limit, waiting);
			std::string wrong = judged(r, c.outcome, call, when,
			    waiting);
			if (!wrong.empty()) {
				failed++;
				std::cout << "FAILED " << call << " " << when <<
				    " " << c.gives << " (line " << c.line <<
				    ", MOYENNE_FAULT=" << c.fault <<
				    "): want " << c.outcome << ":" << wrong <<
				    "\n";
			}
		}
		std::cout << cases.size() - failed << " of " << cases.size() <<
		    " cases of " << call << " " << when << " pass on " <<
		    platform << "\n";
		return failed ? 1 : 0;
	} catch (const std::exception &e) {
		std::cerr << "seam_tests: " << e.what() << "\n";
		return 1;
	}
}
