// SPDX-License-Identifier: MIT
/*
 * The module's WASI calls failed one at a time under Node.js, by
 * wasi-inject.cjs around the launcher that ships: each line of the table
 * wasi-outcomes is a case, and what the module does is the outcome that
 * the line names, defined here on the texts of expected.hpp and the
 * program table's.  Every case checks that its fault was met, and that
 * the module imports and calls nothing that the table does not name.
 */

#include "child.hpp"
#include "expected.hpp"
#include "mean_row.hpp"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

/* A line of the table, at one call. */
struct Fault {
	std::string import, errno_name, when, outcome;
};

void
PrintTo(const Fault &f, std::ostream *os)
{
	*os << f.import << ":" << f.errno_name << " at " << f.when << ": "
	    << f.outcome;
}

/*
 * How each import is met in the run: on the shared file, or on a pipe;
 * the faults that lead to it (a wait follows a call that was not ready);
 * its first and its later call (0: none); and where the file is left
 * when a fault there ends the input.  An import's errno may be met
 * otherwise than its others.
 */
struct Reach {
	bool pipe;
	const char *setup;
	int first, later;
	long stops_first, stops_later;
};

/* The program's read size (src/buffers.hpp). */
constexpr long buffer = 65536;

/* A file is always ready, and never answers again; Node cannot wait on
 * one (libuv's poll answers perm).  A wait, and a read that was not
 * ready, are of a pipe, which holds the three numbers up to its end,
 * read by a second call. */
const std::map<std::string, Reach> reaches = {
	{"fd_read",       {false, "", 1, 2, 0, buffer}},
	{"fd_read again", {true, "", 1, 2, 0, 0}},
	{"fd_write",      {false, "", 1, 2, 0, 0}},
	{"fd_seek",       {false, "", 1, 0, 0, 0}},
	{"poll_oneoff",   {true, "fd_read:again:1,fd_write:again:2", 1, 2, 0, 0}},
};

const Reach *
reach(const Fault &f)
{
	for (const std::string &key : {f.import + " " + f.errno_name, f.import}) {
		auto r = reaches.find(key);
		if (r != reaches.end())
			return &r->second;
	}
	return nullptr;
}

/*
 * The input: a shared file of blanks, up to the first read's end in the
 * middle of the third number, then the program table's decimal fractions
 * and another line for the next program.  A fault in the second read
 * cuts that number short.
 */
const Case &row = mean_row("DecimalFractions");
const Case &piped = mean_row("EndOfInputRightAfterThird");
const std::string line = row.input;
const long blanks = buffer - long(line.rfind(' ') + 2);
const std::string text = std::string(blanks, ' ') + line + line;
/* Past the third number, and the end of the file. */
const long taken = blanks + long(line.size()) - 1;
const long end = long(text.size());
const std::string nan = mean_row("NoInput").mean;

/* The table, and what is wrong with it. */
std::vector<Fault> table, uncalled;
std::set<std::string> named;
std::vector<std::string> errors;

std::vector<Fault>
read_table()
{
	std::ifstream in(MOYENNE_WASI_OUTCOMES);
	if (!in)
		errors.push_back("cannot read " MOYENNE_WASI_OUTCOMES);
	std::string text;
	for (int number = 1; std::getline(in, text); number++) {
		if (text.empty() || text[0] == '#')
			continue;
		std::istringstream words(text);
		Fault f;
		std::string more;
		if (!(words >> f.import >> f.errno_name >> f.when >> f.outcome) ||
		    (words >> more)) {
			errors.push_back("line " + std::to_string(number) +
			    ": not four words: " + text);
			continue;
		}
		named.insert(f.import);
		if (f.outcome == "-" || f.outcome == "uncalled") {
			if (f.outcome == "uncalled")
				uncalled.push_back(f);
			continue;
		}
		if (f.when != "first" && f.when != "later" && f.when != "*") {
			errors.push_back("line " + std::to_string(number) +
			    ": not first, later or *: " + f.when);
			continue;
		}
		const Reach *r = reach(f);
		if (!r) {
			errors.push_back(f.import + ": how it is met is not "
			    "said in wasi_inject_test.cpp");
			continue;
		}
		for (const char *when : {"first", "later"}) {
			if (f.when != "*" && f.when != when)
				continue;
			if (std::strcmp(when, "later") == 0 && !r->later) {
				errors.push_back(f.import + " has no later call");
				continue;
			}
			Fault one = f;
			one.when = when;
			table.push_back(one);
		}
	}
	return table;
}

const std::vector<Fault> faults = read_table();

/* A temporary file's name, removed with it. */
class Scratch {
public:
	Scratch()
	{
		char name[] = "/tmp/moyenne-inject-XXXXXX";
		int fd = mkstemp(name);
		if (fd >= 0)
			close(fd);
		name_ = name;
	}
	~Scratch() { std::remove(name_.c_str()); }
	const std::string &name() const { return name_; }

private:
	std::string name_;
};

/* What the injector wrote: the imports, and each call's line. */
struct Log {
	std::vector<std::string> imports, calls;
};

Log
read_log(const std::string &name)
{
	Log log;
	std::ifstream in(name);
	std::string text;
	while (std::getline(in, text)) {
		std::istringstream words(text);
		std::string word;
		words >> word;
		if (word == "imports") {
			while (words >> word)
				log.imports.push_back(word);
		} else {
			log.calls.push_back(text);
		}
	}
	return log;
}

/* Every import called has a line, and is not one marked uncalled. */
void
expect_calls_named(const Log &log)
{
	for (const std::string &call : log.calls) {
		std::string import = call.substr(0, call.find(' '));
		EXPECT_TRUE(named.count(import)) << "wasi-outcomes has no line "
		    "for " << import << ", which the module called: " << call;
		for (const Fault &f : uncalled)
			EXPECT_NE(import, f.import) << "wasi-outcomes says that "
			    "the module does not call " << import << ": " << call;
	}
}

struct Ran {
	Finished r;
	long offset;
	Log log;
};

/* Runs the module with the faults given, on the shared file (its
 * offset after the run) or on a pipe. */
Ran
run_with(const std::string &inject, bool pipe = false)
{
	Scratch log;
	setenv("MOYENNE_INJECT", inject.c_str(), 1);
	setenv("MOYENNE_INJECT_LOG", log.name().c_str(), 1);
	Ran run;
	if (pipe) {
		run.r = ::run(piped.input);
		run.offset = -1;
	} else {
		std::FILE *f = std::tmpfile();
		if (f == nullptr)
			throw std::runtime_error("no temporary file");
		int fd = fileno(f);
		fcntl(fd, F_SETFD, FD_CLOEXEC);
		if (write(fd, text.data(), text.size()) != ssize_t(text.size()))
			ADD_FAILURE() << "cannot write the test's file";
		lseek(fd, 0, SEEK_SET);
		run.r = Child(SharedInput{fd}).finish();
		run.offset = lseek(fd, 0, SEEK_CUR);
		std::fclose(f);
	}
	run.log = read_log(log.name());
	return run;
}

TEST(Table, IsWellFormed)
{
	for (const std::string &e : errors)
		ADD_FAILURE() << e;
	EXPECT_FALSE(faults.empty());
}

/* Each import of the module has a line, and each line is of an import. */
TEST(Table, NamesEachImport)
{
	Ran run = run_with("");
	expect_success(run.r, prompt + row.mean + nl);
	EXPECT_EQ(run.offset, taken);
	ASSERT_FALSE(run.log.imports.empty()) << "the injector listed no "
	    "imports";
	std::set<std::string> imported(run.log.imports.begin(),
	    run.log.imports.end());
	for (const std::string &import : imported)
		EXPECT_TRUE(named.count(import)) << "wasi-outcomes has no line "
		    "for " << import << ", which the module imports";
	for (const std::string &import : named)
		EXPECT_TRUE(imported.count(import)) << "wasi-outcomes names "
		    << import << ", which the module does not import";
	expect_calls_named(run.log);
}

class Injected : public testing::TestWithParam<Fault> {};

TEST_P(Injected, GivesItsOutcome)
{
	const Fault &f = GetParam();
	const Reach &r = *reach(f);
	bool first = f.when == "first";
	int call = first ? r.first : r.later;
	std::string fault = f.import + ":" + f.errno_name + ":" +
	    std::to_string(call);
	std::string setup = r.setup;
	Ran run = run_with(setup.empty() ? fault : setup + "," + fault, r.pipe);

	std::string met = f.import + " " + std::to_string(call) + " " +
	    f.errno_name + " injected";
	bool seen = false;
	for (const std::string &c : run.log.calls)
		seen = seen || c == met;
	EXPECT_TRUE(seen) << "the fault was not met: no \"" << met << "\"";
	expect_calls_named(run.log);

	/* Nothing is given back to a pipe, nor is an offset seen. */
	auto expect_offset = [&](long offset) {
		if (!r.pipe) {
			EXPECT_EQ(run.offset, offset);
		}
	};
	const std::string mean = r.pipe ? piped.mean : row.mean;
	const Finished &out = run.r;
	if (f.outcome == "mean" || f.outcome == "mean-kept-nothing") {
		expect_success(out, prompt + mean + nl);
		expect_offset(f.outcome == "mean" ? taken : end);
	} else if (f.outcome == "nan") {
		expect_success(out, prompt + nan + nl);
		expect_offset(first ? r.stops_first : r.stops_later);
	} else if (f.outcome == "write-error" || f.outcome == "no-prompt") {
		EXPECT_EQ(out.out, f.outcome == "write-error" ? prompt : "");
		EXPECT_EQ(out.err, write_error);
		EXPECT_EQ(out.status, 1);
		expect_offset(taken);
	} else {
		ADD_FAILURE() << "no such outcome: " << f.outcome;
	}
}

INSTANTIATE_TEST_SUITE_P(Fault, Injected, testing::ValuesIn(faults),
    [](const testing::TestParamInfo<Fault> &info) {
	    return info.param.import + "_" + info.param.errno_name + "_at_" +
		info.param.when;
    });

} // namespace
