// SPDX-License-Identifier: MIT
/*
 * Each kind of descriptor that a parent may give the program as its
 * standard input, output or error, blocking and non-blocking where that
 * makes a difference, against what the program makes of it: the mean, the
 * message and the status, and what it leaves for the next reader.  A kind
 * differs from a pipe in what one read brings (a terminal's line, a
 * socket's record, an eventfd's eight bytes), in how its input ends (an
 * empty record), in what poll says of it (an eventfd is POLLIN, never
 * POLLRDNORM), or in refusing the call for good.
 */

#include "child.hpp"
#include "expected.hpp"
#include "fillers.hpp"
#include "table_row.hpp"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <stdlib.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

enum class Kind { File, Pipe, Fifo, Terminal, StreamSocket, SeqPacket,
    Datagram, EventFd, DevNull, DevZero, DevFull, Directory, Closed,
    OtherDirection };
/* Full: non-blocking, and filled by the test, so that the program's
 * write waits until the test drains it. */
enum Mode { Blocking, NonBlocking, Full };

/* One read or write is one record, kept whole or cut, never joined. */
bool
keeps_records(Kind k)
{
	return k == Kind::SeqPacket || k == Kind::Datagram;
}

/*
 * A descriptor of a kind, for the program (given) and the test's end of
 * it (peer: what writes the program's input, or reads its output), in a
 * folder of the test's own.  OtherDirection is a pipe's other end: its
 * peer is the end that the program should have had.
 */
class Ends {
public:
	Ends(Kind kind, bool input, Mode mode) : kind_(kind)
	{
		char dir[] = "/tmp/moyenne-kinds.XXXXXX";
		if (mkdtemp(dir) == nullptr)
			throw std::runtime_error(std::strerror(errno));
		dir_ = dir;
		open(input);
		if (given >= 0 && mode != Blocking)
			fcntl(given, F_SETFL, fcntl(given, F_GETFL) | O_NONBLOCK);
	}

	~Ends()
	{
		for (int fd : {given, peer})
			if (fd >= 0)
				close(fd);
		for (const char *name : {"/file", "/fifo"})
			unlink((dir_ + name).c_str());
		rmdir(dir_.c_str());
	}

	Ends(const Ends &) = delete;
	Ends &operator=(const Ends &) = delete;

	/* Sends a piece of input: a record, or bytes, or an eventfd's
	 * counter, which holds up to eight of them. */
	void
	put(const std::string &piece)
	{
		ssize_t n = piece.size();
		if (kind_ == Kind::EventFd) {
			std::uint64_t counter = 0;
			std::memcpy(&counter, piece.data(),
			    std::min(piece.size(), sizeof counter));
			n = write(writer(), &counter, sizeof counter) ==
			    sizeof counter ? n : -1;
		} else if (keeps_records(kind_)) {
			n = send(writer(), piece.data(), piece.size(), 0);
		} else if (!piece.empty()) {
			n = write(writer(), piece.data(), piece.size());
		}
		if (n != ssize_t(piece.size()))
			ADD_FAILURE() << "cannot send " << piece.size() << " bytes";
	}

	/* Ends the input, where the kind has an end that its writer gives:
	 * not a terminal, which would hang up, nor a datagram socket or an
	 * eventfd, which have none. */
	void
	end()
	{
		if (kind_ == Kind::File || kind_ == Kind::Pipe ||
		    kind_ == Kind::Fifo || kind_ == Kind::StreamSocket ||
		    kind_ == Kind::SeqPacket) {
			close(peer);
			peer = -1;
		}
	}

	/* What the next reader of fd finds there now: each record, or the
	 * bytes as one. */
	std::vector<std::string>
	drain(int fd) const
	{
		std::vector<std::string> found;
		fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
		std::string bytes;
		static char buf[1 << 17];
		/* An empty record is not told from the end. */
		for (ssize_t n; (n = read(fd, buf, sizeof buf)) > 0;) {
			if (keeps_records(kind_))
				found.emplace_back(buf, n);
			else
				bytes.append(buf, n);
		}
		if (!bytes.empty())
			found.push_back(bytes);
		return found;
	}

	/* What the program left, or wrote, for the test to read: from the
	 * start of an output file, from where the program left an input
	 * file. */
	std::vector<std::string>
	left_for(bool input) const
	{
		if (kind_ == Kind::File && !input)
			lseek(peer, 0, SEEK_SET);
		return drain(input == (kind_ == Kind::OtherDirection) ? peer :
		    given);
	}

	/*
	 * Fills a socket with writes of a byte until it takes no more,
	 * then, for room, takes one back: its room is then for one write,
	 * whatever its size, as a socket counts its buffers and not their
	 * bytes, and the next waits until the test drains the filler.
	 */
	void
	fill(bool room)
	{
		while (write(given, ".", 1) == 1)
			filler_++;
		char dot;
		if (room && read(peer, &dot, 1) == 1)
			filler_--;
	}

	/* Takes the filler out, and leaves what the program wrote. */
	void
	drain_filler()
	{
		fcntl(peer, F_SETFL, fcntl(peer, F_GETFL) & ~O_NONBLOCK);
		char buf[4096];
		for (ssize_t n; filler_ > 0; filler_ -= n) {
			n = read(peer, buf, std::min(filler_, sizeof buf));
			if (n <= 0 || std::string(buf, n) != std::string(n, '.')) {
				ADD_FAILURE() << "the filler was not kept";
				return;
			}
		}
	}

	int given = -1, peer = -1;

private:
	/* Where the test writes the program's input: the end that the
	 * program was given, when that is the wrong one. */
	int
	writer() const
	{
		return kind_ == Kind::OtherDirection ? given : peer;
	}

	void
	open(bool input)
	{
		int p[2];
		std::string file = dir_ + "/file", fifo = dir_ + "/fifo";
		switch (kind_) {
		case Kind::File:
			given = ::open(file.c_str(), O_RDWR | O_CREAT |
			    O_CLOEXEC, 0600);
			peer = ::open(file.c_str(), (input ? O_WRONLY |
			    O_APPEND : O_RDONLY) | O_CLOEXEC);
			break;
		case Kind::Pipe:
			if (pipe2(p, O_CLOEXEC) == 0) {
				given = p[input ? 0 : 1];
				peer = p[input ? 1 : 0];
			}
			break;
		case Kind::OtherDirection:
			if (pipe2(p, O_CLOEXEC) == 0) {
				given = p[input ? 1 : 0];
				peer = p[input ? 0 : 1];
			}
			break;
		case Kind::Fifo:
			/* The reader first, which a FIFO needs to open its
			 * writer without waiting. */
			if (mkfifo(fifo.c_str(), 0600) == 0) {
				p[0] = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK |
				    O_CLOEXEC);
				p[1] = ::open(fifo.c_str(), O_WRONLY | O_CLOEXEC);
				fcntl(p[0], F_SETFL, 0);
				given = p[input ? 0 : 1];
				peer = p[input ? 1 : 0];
			}
			break;
		case Kind::Terminal:
			open_terminal(peer, given);
			{
				/* The program's bytes, not the terminal's
				 * newlines; nothing typed echoed back. */
				termios mode{};
				tcgetattr(given, &mode);
				mode.c_oflag &= ~OPOST;
				mode.c_lflag &= ~ECHO;
				tcsetattr(given, TCSANOW, &mode);
			}
			break;
		case Kind::StreamSocket:
		case Kind::SeqPacket:
		case Kind::Datagram:
			if (socketpair(AF_UNIX, (kind_ == Kind::StreamSocket ?
			    SOCK_STREAM : kind_ == Kind::SeqPacket ?
			    SOCK_SEQPACKET : SOCK_DGRAM) | SOCK_CLOEXEC, 0,
			    p) == 0) {
				given = p[0];
				peer = p[1];
			}
			break;
		case Kind::EventFd:
			given = eventfd(0, EFD_CLOEXEC);
			peer = given >= 0 ? fcntl(given, F_DUPFD_CLOEXEC, 3) : -1;
			break;
		case Kind::DevNull:
		case Kind::DevZero:
		case Kind::DevFull:
			given = ::open(kind_ == Kind::DevNull ? "/dev/null" :
			    kind_ == Kind::DevZero ? "/dev/zero" : "/dev/full",
			    (input ? O_RDONLY : O_WRONLY) | O_CLOEXEC);
			break;
		case Kind::Directory:
			given = ::open(dir_.c_str(), O_RDONLY | O_DIRECTORY |
			    O_CLOEXEC);
			break;
		case Kind::Closed:
			break;
		}
		if (given < 0 && kind_ != Kind::Closed)
			throw std::runtime_error("cannot open the descriptor: " +
			    std::string(std::strerror(errno)));
	}

	Kind kind_;
	std::string dir_;
	std::size_t filler_ = 0;
};

/* What the next reader, or the test's end, finds there is the system's
 * and not the program's, or is not there to read. */
const std::vector<std::string> unseen = {"(unseen)"};

/*
 * Standard input of a kind: records or bytes sent before the program
 * starts (now), and each of the later ones once it has fallen asleep
 * waiting for it, so that a non-blocking one is seen to be waited on.
 */
struct Fed {
	const char *name;
	Kind kind;
	Mode mode;
	std::vector<std::string> now, later;
	const char *mean;
	std::vector<std::string> left;
};

void
PrintTo(const Fed &c, std::ostream *os)
{
	for (const auto *pieces : {&c.now, &c.later}) {
		*os << (pieces == &c.now ? "" : " then") << " {";
		for (const std::string &piece : *pieces)
			*os << " " << (piece.size() < 80 ?
			    testing::PrintToString(piece) :
			    std::to_string(piece.size()) + " bytes");
		*os << " }";
	}
}

/*
 * Standard output, or standard error after standard output has failed,
 * of a kind: what its reader finds there (each record, or the bytes as
 * one: "prompt", "error", or a line), and the status.
 */
struct Written {
	const char *name;
	Kind kind;
	Mode mode;
	int fd;	/* 1, or 2 with standard output /dev/full */
	std::vector<std::string> lines;
	int status;
};

void
PrintTo(const Written &c, std::ostream *os)
{
	*os << "descriptor " << c.fd;
}

/*
 * Where a platform gives a kind otherwise, all in one place: left_out()
 * says why a row is left out there (or nullptr), and there() gives a row
 * the platform's own outcome.
 */
const char *
left_out(Kind kind)
{
	if (windows_program && kind == Kind::Terminal)
		return "Wine's console takes a terminal over: it drops what "
		    "was typed before it starts, and wraps each write in "
		    "escapes of its own";
	if (under_node() && kind == Kind::EventFd)
		return "Node.js does not start on an eventfd "
		    "(uvwasi_init: EINVAL)";
	return nullptr;
}

Fed
there(Fed c)
{
	/* WasmEdge grants no right to seek standard input: a file is as a
	 * pipe, its rest read with the numbers and gone. */
	if (under_wasmedge() && c.kind == Kind::File)
		c.left = {};
	/* Only Linux's recvmsg tells a cut record: a Windows program's read
	 * and a module's take the cut text for the whole and read on, here
	 * in the next record (1, 5 and 6). */
	bool cut = std::any_of(c.now.begin(), c.now.end(),
	    [](const std::string &r) { return r.size() > 65536; });
	if (keeps_records(c.kind) && cut &&
	    (windows_program || under_node() || under_wasmedge())) {
		c.mean = "4";
		c.left = {};
	}
	return c;
}

Written
there(Written c)
{
	/* Node.js opens /dev/null in place of a closed standard output. */
	if (under_node() && c.kind == Kind::Closed && c.fd == 1)
		c.status = 0;
	return c;
}

class StandardInput : public testing::TestWithParam<Fed> {};

TEST_P(StandardInput, GivesTheMean)
{
	TRACE_ROW("fed");
	if (const char *why = left_out(GetParam().kind))
		GTEST_SKIP() << why;
	const Fed c = there(GetParam());
	Ends ends(c.kind, true, c.mode);
	for (const std::string &piece : c.now)
		ends.put(piece);
	Finished r;
	{
		Child child = c.kind == Kind::Closed ?
		    Child({}, Output::Pipe, Input::Closed) :
		    Child(SharedInput{ends.given});
		for (const std::string &piece : c.later) {
			child.asleep();
			ends.put(piece);
		}
		ends.end();
		r = child.finish();
	}
	expect_success(r, prompt + c.mean + nl);
	if (c.left != unseen) {
		EXPECT_EQ(ends.left_for(true), c.left) <<
		    "left for the next reader";
	}
}

/* Blanks that, and two bytes more, fill the program's read of 65 536
 * bytes. */
const std::string block(65536 - 2, ' ');

const Fed fed[] = {
	/* name                        kind                  mode         now                       later            mean       left for the next reader */
	{"File",                       Kind::File,           Blocking,    {"1 2 4\n5 6 7\n"},       {},              "2.33333", {"\n5 6 7\n"}},
	{"FileEndingEarly",            Kind::File,           Blocking,    {"1 2"},                  {},              "nan",     {}},
	{"Pipe",                       Kind::Pipe,           Blocking,    {"1 2 4\n5 6 7\n"},       {},              "2.33333", {}},
	{"PipeLate",                   Kind::Pipe,           Blocking,    {"1 2"},                  {" 4\n5"},       "2.33333", {}},
	{"NonBlockingPipeLate",        Kind::Pipe,           NonBlocking, {},                       {"1 2", " 4\n"}, "2.33333", {}},
	{"Fifo",                       Kind::Fifo,           Blocking,    {"1 2 4\n5 6 7\n"},       {},              "2.33333", {}},
	{"NonBlockingFifoLate",        Kind::Fifo,           NonBlocking, {},                       {"1 2 4\n"},     "2.33333", {}},
	/* A terminal hands out a line a read: later lines stay. */
	{"TerminalLines",              Kind::Terminal,       Blocking,    {"1 2\n4 5\n6 7\n"},      {},              "2.33333", {"6 7\n"}},
	{"NonBlockingTerminalLate",    Kind::Terminal,       NonBlocking, {},                       {"1 2 4\n5\n"},  "2.33333", {"5\n"}},
	{"TerminalEndOfInput",         Kind::Terminal,       Blocking,    {"1 2\n\x04" "4\n"},       {},              "nan",     {"4\n"}},
	{"StreamSocket",               Kind::StreamSocket,   Blocking,    {"1 2 4\n5 6 7\n"},       {},              "2.33333", {}},
	{"NonBlockingStreamSocketLate", Kind::StreamSocket,  NonBlocking, {"1"},                    {" 2 4\n"},      "2.33333", {}},
	/* A record socket hands out a record a read: later records stay;
	 * an empty record ends the input, as Ctrl+D at a terminal. */
	{"SeqPacketRecords",           Kind::SeqPacket,      Blocking,    {"1 2", " 4\n", "5 6 7"}, {},              "2.33333", {"5 6 7"}},
	{"SeqPacketEmptyRecordEnds",   Kind::SeqPacket,      Blocking,    {"1 2", "", "4\n"},       {},              "nan",     {"4\n"}},
	{"SeqPacketRecordOfABlock",    Kind::SeqPacket,      Blocking,    {block + "1 ", "2 4\n"},  {},              "2.33333", {}},
	/* Longer than a read: the system cuts it and drops its end, and
	 * the cut read fails, leaving the next record. */
	{"SeqPacketRecordBeyondABlock", Kind::SeqPacket,     Blocking,    {block + "1 2 4", "5 6 7\n"},    {},    "nan", {"5 6 7\n"}},
	{"NonBlockingSeqPacketLate",   Kind::SeqPacket,      NonBlocking, {},                       {"1 2", " 4\n"}, "2.33333", {}},
	{"DatagramRecords",            Kind::Datagram,       Blocking,    {"1 2", " 4\n", "5 6 7"}, {},              "2.33333", {"5 6 7"}},
	{"DatagramEmptyRecordEnds",    Kind::Datagram,       Blocking,    {"1 2", "", "4\n"},       {},              "nan",     {"4\n"}},
	{"DatagramRecordOfABlock",     Kind::Datagram,       Blocking,    {block + "1 ", "2 4\n"},  {},              "2.33333", {}},
	/* Longer than a read: the system cuts it and drops its end, and
	 * the cut read fails, leaving the next record. */
	{"DatagramRecordBeyondABlock", Kind::Datagram,       Blocking,    {block + "1 2 4", "5 6 7\n"},    {},    "nan", {"5 6 7\n"}},
	{"NonBlockingDatagramLate",    Kind::Datagram,       NonBlocking, {},                       {"1 2", " 4\n"}, "2.33333", {}},
	/* Its counter's eight bytes a read, in this machine's order: QEMU
	 * turns the counter only of the eventfds that its program made. */
	{"EventFd",                    Kind::EventFd,        Blocking,    {"1 2 4\n"},              {},              "2.33333", {}},
	{"NonBlockingEventFdLate",     Kind::EventFd,        NonBlocking, {},                       {"1 2 4\n"},     "2.33333", {}},
	{"DevNull",                    Kind::DevNull,        Blocking,    {},                       {},              "nan",     unseen},
	/* A NUL is no number: nan after one block, not a read without end. */
	{"DevZero",                    Kind::DevZero,        Blocking,    {},                       {},              "nan",     unseen},
	/* EISDIR, a failed read. */
	{"Directory",                  Kind::Directory,      Blocking,    {},                       {},              "nan",     unseen},
	{"Closed",                     Kind::Closed,         Blocking,    {},                       {},              "nan",     unseen},
	/* EBADF: the input stays in the pipe. */
	{"WriteOnly",                  Kind::OtherDirection, Blocking,    {"1 2 4\n"},              {},              "nan",     {"1 2 4\n"}},
};

INSTANTIATE_TEST_SUITE_P(Kind, StandardInput, testing::ValuesIn(fed),
    [](const testing::TestParamInfo<Fed> &info) { return info.param.name; });

class StandardOutput : public testing::TestWithParam<Written> {};

TEST_P(StandardOutput, GetsTheLines)
{
	TRACE_ROW("written");
	if (const char *why = left_out(GetParam().kind))
		GTEST_SKIP() << why;
	const Written c = there(GetParam());
	Ends ends(c.kind, false, c.mode);
	/* Room for the prompt, and the mean, or the message, waits for the
	 * test to drain the filler. */
	if (c.mode == Full)
		ends.fill(c.fd == 1);
	Finished r;
	{
		Child child = c.fd == 1 ? (c.kind == Kind::Closed ?
		    Child({}, Output::Closed) : Child(SharedOutput{ends.given})) :
		    c.kind == Kind::Closed ?
		    Child({}, Output::DevFull, Input::Pipe, Output::Closed) :
		    Child(Output::DevFull, SharedError{ends.given});
		child.send("1 2 4\n");
		if (c.mode == Full) {
			child.asleep();
			ends.drain_filler();
		}
		r = child.finish();
	}
	std::vector<std::string> lines;
	for (const std::string &l : c.lines)
		lines.push_back(l == "prompt" ? prompt : l == "error" ?
		    write_error : l + nl);
	if (!keeps_records(c.kind) && !lines.empty()) {
		std::string bytes;
		for (const std::string &l : lines)
			bytes += l;
		lines = {bytes};
	}
	if (ends.peer >= 0 && c.lines != unseen) {
		EXPECT_EQ(ends.left_for(false), lines);
	}
	bool failed = c.status != 0;
	EXPECT_EQ(r.err, failed && c.fd == 1 ? write_error : "");
	EXPECT_EQ(r.status, c.status);
}

const Written written[] = {
	/* name                          kind                  mode         fd  its reader finds         status */
	{"File",                         Kind::File,           Blocking,    1,  {"prompt", "2.33333"},   0},
	{"Pipe",                         Kind::Pipe,           Blocking,    1,  {"prompt", "2.33333"},   0},
	{"NonBlockingPipe",              Kind::Pipe,           NonBlocking, 1,  {"prompt", "2.33333"},   0},
	{"Fifo",                         Kind::Fifo,           Blocking,    1,  {"prompt", "2.33333"},   0},
	{"Terminal",                     Kind::Terminal,       Blocking,    1,  {"prompt", "2.33333"},   0},
	{"NonBlockingTerminal",          Kind::Terminal,       NonBlocking, 1,  {"prompt", "2.33333"},   0},
	{"StreamSocket",                 Kind::StreamSocket,   Blocking,    1,  {"prompt", "2.33333"},   0},
	{"NonBlockingStreamSocket",      Kind::StreamSocket,   NonBlocking, 1,  {"prompt", "2.33333"},   0},
	{"SeqPacket",                    Kind::SeqPacket,      Blocking,    1,  {"prompt", "2.33333"},   0},
	{"NonBlockingSeqPacket",         Kind::SeqPacket,      NonBlocking, 1,  {"prompt", "2.33333"},   0},
	{"Datagram",                     Kind::Datagram,       Blocking,    1,  {"prompt", "2.33333"},   0},
	{"NonBlockingDatagram",          Kind::Datagram,       NonBlocking, 1,  {"prompt", "2.33333"},   0},
	{"FullStreamSocket",             Kind::StreamSocket,   Full,        1,  {"prompt", "2.33333"},   0},
	{"FullSeqPacket",                Kind::SeqPacket,      Full,        1,  {"prompt", "2.33333"},   0},
	{"FullDatagram",                 Kind::Datagram,       Full,        1,  {"prompt", "2.33333"},   0},
	/* EINVAL: an eventfd takes eight bytes a write.  What its counter
	 * then holds is the kernel's: nothing where a longer write is
	 * refused, the sum of the prompt's first words where its first
	 * eight bytes are taken. */
	{"EventFd",                      Kind::EventFd,        Blocking,    1,  unseen,                  1},
	{"NonBlockingEventFd",           Kind::EventFd,        NonBlocking, 1,  unseen,                  1},
	{"DevNull",                      Kind::DevNull,        Blocking,    1,  {},                      0},
	{"DevZero",                      Kind::DevZero,        Blocking,    1,  {},                      0},
	{"DevFull",                      Kind::DevFull,        Blocking,    1,  {},                      1},
	/* EBADF: open for reading only. */
	{"Directory",                    Kind::Directory,      Blocking,    1,  {},                      1},
	{"Closed",                       Kind::Closed,         Blocking,    1,  {},                      1},
	{"ReadOnly",                     Kind::OtherDirection, Blocking,    1,  {},                      1},
	/* The message, once standard output has failed. */
	{"ErrorFile",                    Kind::File,           Blocking,    2,  {"error"},               1},
	{"ErrorPipe",                    Kind::Pipe,           Blocking,    2,  {"error"},               1},
	{"ErrorNonBlockingPipe",         Kind::Pipe,           NonBlocking, 2,  {"error"},               1},
	{"ErrorFifo",                    Kind::Fifo,           Blocking,    2,  {"error"},               1},
	{"ErrorTerminal",                Kind::Terminal,       Blocking,    2,  {"error"},               1},
	{"ErrorStreamSocket",            Kind::StreamSocket,   Blocking,    2,  {"error"},               1},
	{"ErrorSeqPacket",               Kind::SeqPacket,      Blocking,    2,  {"error"},               1},
	{"ErrorDatagram",                Kind::Datagram,       Blocking,    2,  {"error"},               1},
	{"ErrorFullStreamSocket",        Kind::StreamSocket,   Full,        2,  {"error"},               1},
	{"ErrorFullSeqPacket",           Kind::SeqPacket,      Full,        2,  {"error"},               1},
	{"ErrorFullDatagram",            Kind::Datagram,       Full,        2,  {"error"},               1},
	{"ErrorEventFd",                 Kind::EventFd,        Blocking,    2,  unseen,                  1},
	{"ErrorDevNull",                 Kind::DevNull,        Blocking,    2,  {},                      1},
	{"ErrorDevFull",                 Kind::DevFull,        Blocking,    2,  {},                      1},
	{"ErrorDirectory",               Kind::Directory,      Blocking,    2,  {},                      1},
	{"ErrorClosed",                  Kind::Closed,         Blocking,    2,  {},                      1},
	{"ErrorReadOnly",                Kind::OtherDirection, Blocking,    2,  {},                      1},
};

INSTANTIATE_TEST_SUITE_P(Kind, StandardOutput, testing::ValuesIn(written),
    [](const testing::TestParamInfo<Written> &info) { return info.param.name; });

} // namespace
