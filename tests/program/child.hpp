// SPDX-License-Identifier: MIT
/*
 * Runs the program under test as a child process: writes its standard
 * input, and collects its standard output, its standard error and its exit
 * status, whichever the program is ready for.
 */
#ifndef MOYENNE_CHILD_HPP
#define MOYENNE_CHILD_HPP

#include "expected.hpp"

#include <sys/types.h>

#include <cstddef>
#include <string>
#include <vector>

/* A pipe of the test's own, or one already set non-blocking by the test,
 * as a parent that shares its descriptors may leave it, or a terminal
 * (send() types on it: "\x04" is Ctrl+D), blocking or not, or no standard
 * input at all. */
enum class Input { Pipe, NonBlockingPipe, Terminal, NonBlockingTerminal,
    Closed };
/* For standard output or standard error.  FullNonBlockingPipe:
 * non-blocking, with room for the prompt alone when the program starts,
 * so that it is seen to write before it waits for room for the rest.
 * LaggingTerminal: a non-blocking terminal whose reader lags, so that it
 * takes the prompt and only lag bytes of the mean, and the rest once the
 * test reads; PromptCutTerminal: the same, taking only lag bytes of the
 * prompt, so that the prompt itself waits.  finish() drains either and
 * leaves the filler out of the output. */
enum class Output { Pipe, DevFull, Closed, FullNonBlockingPipe,
    LaggingTerminal, PromptCutTerminal };

struct Finished {
	std::string out, err;
	int status;
};

/* What a run that went well leaves: out on standard output, nothing on
 * standard error, and the status 0. */
void expect_success(const Finished &r, const std::string &out);

/* Standard input or output is a file of the test's, which the child
 * shares. */
struct SharedInput {
	int fd;
};
struct SharedOutput {
	int fd;
};
/* Standard error is a file of the test's, which the child shares. */
struct SharedError {
	int fd;
};
/* The program started with SIGPIPE ignored, as a parent may leave it. */
struct SigpipeIgnored {};

class Child {
public:
	explicit Child(const std::vector<std::string> &args = {},
	    Output output = Output::Pipe, Input input = Input::Pipe,
	    Output error = Output::Pipe);
	explicit Child(SharedInput in);
	Child(SharedInput in, Output output, Output error, std::size_t lag = 4);
	explicit Child(SharedOutput out);
	Child(SharedInput in, SharedOutput out);
	Child(Output output, SharedError err);
	explicit Child(SigpipeIgnored);
	~Child();
	Child(const Child &) = delete;
	Child &operator=(const Child &) = delete;

	void send(const std::string &text);
	/* Sends the program, or its launcher, a signal. */
	void signal(int number);
	/* The next line of standard output, newline included. */
	std::string line();
	/* Closes the test's end of standard output: its reader is gone, or
	 * the terminal hung up, and what it held is not checked. */
	void close_output();
	/* Ends the input, reads both outputs to their end, reaps the child. */
	Finished finish();
	/*
	 * Returns once the program is still running and asleep, every thread
	 * of every process in its group, with all that was sent taken from
	 * its input: waiting for input, or for room in a full output.  The
	 * program itself must have been seen at work first (it has written
	 * or read), so that a launcher that sleeps while it starts does not
	 * count.  A slow machine makes
	 * it slower, never wrong.  Fails the test when the program ends or
	 * is never seen asleep.
	 */
	void asleep();
	/* The CPU time that the program, and its launcher, have used. */
	double cpu_seconds();
	/* How often the threads of the program, and of its launcher, have
	 * stopped running: the times they slept and were preempted. */
	long switches();
	/* The peak resident set of the program, or of its launcher, in
	 * KiB. */
	long peak_kib();
	/*
	 * Limits the program's address space (RLIMIT_AS) to what it has
	 * mapped now, and above bytes more: false, and no limit, under a
	 * launcher, whose own mappings would count (Node.js reserves a
	 * module's memory in advance, whatever it uses).
	 */
	bool limit_memory(std::size_t above);
	/* Limits the descriptors that the program, or its launcher, may
	 * open, or poll, to n (RLIMIT_NOFILE), from now on. */
	void limit_descriptors(unsigned n);

private:
	void start(const std::vector<std::string> &args, Input input,
	    int in_file, Output output, int out_file, Output error,
	    int err_file = -1);
	bool step();
	std::size_t unread();
	bool seen();
	pid_t pid_ = -1;
	int in_ = -1, out_ = -1, err_ = -1;
	/* A terminal's slave, to see what is left in it. */
	int slave_ = -1;
	/* A shared input file, and its offset when the program started. */
	int in_file_ = -1;
	long in_offset_ = 0;
	bool hung_ = false, terminal_ = false, sigpipe_ignored_ = false;
	/* A terminal that takes part of the prompt: what it holds beyond
	 * 4095 bytes, FIONREAD does not tell. */
	bool prompt_cut_ = false;
	std::size_t lag_ = 0;
	std::size_t filler_[2] = {}, taken_[2] = {}, sent_ = 0;
	std::string pending_, out_buf_, err_buf_;
};

/* Runs the program on the whole of input. */
Finished run(const std::string &input,
    const std::vector<std::string> &args = {}, Output output = Output::Pipe,
    Output error = Output::Pipe);

#endif
