// SPDX-License-Identifier: MIT
/*
 * Runs the program under test as a child process: writes its standard
 * input, and collects its standard output, its standard error and its exit
 * status.
 */
#ifndef MOYENNE_CHILD_HPP
#define MOYENNE_CHILD_HPP

#include <sys/types.h>

#include <cstddef>
#include <string>
#include <vector>

/* A Windows program, run under Wine. */
extern const bool windows_program;
/* The program's end of line, and its first line. */
extern const std::string nl;
extern const std::string prompt;
/* The one line on standard error when standard output cannot be written. */
extern const std::string write_error;

/* A pipe of the test's own, or one already set non-blocking by the test,
 * as a parent that shares its descriptors may leave it, or a terminal
 * (send() types on it: "\x04" is Ctrl+D), blocking or not, or no standard
 * input at all. */
enum class Input { Pipe, NonBlockingPipe, Terminal, NonBlockingTerminal,
    Closed };
/* For standard output or standard error.  FullNonBlockingPipe:
 * non-blocking, and already full when the program starts.
 * LaggingTerminal: a non-blocking terminal whose reader lags, so that it
 * takes only part of the program's first write, and the rest once the
 * test reads.  finish() drains either and leaves the filler out of the
 * output. */
enum class Output { Pipe, DevFull, Closed, FullNonBlockingPipe,
    LaggingTerminal };

struct Finished {
	std::string out, err;
	int status;
};

/* What a run that went well leaves: out on standard output, nothing on
 * standard error, and the status 0. */
void expect_success(const Finished &r, const std::string &out);

class Child {
public:
	explicit Child(const std::vector<std::string> &args = {},
	    Output output = Output::Pipe, Input input = Input::Pipe,
	    Output error = Output::Pipe);
	/* Standard input is file, an open descriptor that the child shares. */
	explicit Child(int file);
	Child(int file, Output output, Output error);
	/* Standard output is out_file, which the child shares. */
	Child(Input input, int out_file);
	~Child();
	Child(const Child &) = delete;
	Child &operator=(const Child &) = delete;

	void send(const std::string &text);
	/* Sends the program, or its launcher, a signal. */
	void signal(int number);
	/* The next line of standard output, newline included. */
	std::string line();
	/* Closes the test's end of standard output: its reader is gone. */
	void close_output();
	/* Ends the input, reads both outputs to their end, reaps the child. */
	Finished finish();
	/*
	 * Returns once the program is still running and asleep, every thread
	 * of every process in its group, with all that was sent taken from
	 * its input pipe: waiting for input, or for room in a full output.
	 * A slow machine makes it slower, never wrong.  Fails the test when
	 * the program ends or never sleeps.
	 */
	void asleep();
	/* The CPU time that the program, or its launcher, has used. */
	double cpu_seconds();

private:
	void start(const std::vector<std::string> &args, Output output,
	    Input input, Output error, int file, int out_file);
	bool step();
	pid_t pid_ = -1;
	int in_ = -1, out_ = -1, err_ = -1;
	/* The read end of the input pipe, to see what is left in it. */
	int unread_ = -1;
	bool hung_ = false, terminal_ = false;
	std::size_t filler_[2] = {};
	std::string pending_, out_buf_, err_buf_;
};

/* The program runs under Node.js, which ignores SIGPIPE. */
bool under_node();
/* False under Node.js, which opens /dev/null in place of a closed
 * standard descriptor before the program starts. */
bool closed_output_reaches_program();

/* Runs the program on the whole of input. */
Finished run(const std::string &input,
    const std::vector<std::string> &args = {}, Output output = Output::Pipe,
    Output error = Output::Pipe);

/* Runs the program on input with standard output a file that may grow to
 * size bytes (RLIMIT_FSIZE), SIGXFSZ ignored as a shell's ulimit -f may
 * leave it; out is what the file holds. */
Finished run_into_file(const std::string &input, std::size_t size);

#endif
