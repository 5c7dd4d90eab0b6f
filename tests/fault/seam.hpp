// SPDX-License-Identifier: MIT
/*
 * The fault seam: the raw calls of src/descriptor.hpp for the test build
 * moyenne_seam, which fail on demand, as the environment asks:
 *
 *     MOYENNE_FAULT=read:2:EIO,poll:1+:POLLHUP
 *
 * fails the second read with EIO, and makes the first poll and every one
 * after it report a hang-up.  An item is CALL:WHEN:GIVES, the first item
 * that matches a call deciding it (those after it are met all the same):
 *
 * - CALL: read, write, poll or seek (lseek, or Windows' _lseeki64);
 * - WHEN: the call's number, counted from 1 over every descriptor, with +
 *   for that one and every one after it;
 * - GIVES: an errno's name (-1 with that errno), 0 (a return of 0),
 *   short (the call made for half the bytes asked, at least one), or, for
 *   poll, POLLERR, POLLHUP or POLLNVAL (one descriptor reported so,
 *   without waiting).
 *
 * MOYENNE_FAULT=errnos lists the C library's errno values instead, a line
 * each: the value and its names, then ends.  A fault whose call was never
 * made is said on standard error at the end, so that a case cannot pass
 * without meeting it.
 */
#ifndef MOYENNE_SEAM_HPP
#define MOYENNE_SEAM_HPP

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#ifdef _WIN32
#include <io.h>
#include <sys/stat.h>
#include <windows.h>
#else
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>
#ifndef __wasi__
#include <sys/socket.h>
#endif
#endif

namespace descriptor::raw::seam {

struct Errno {
	const char *name;
	int value;
};

/* Every E macro of the C library's <errno.h>, read from the compiler. */
inline const Errno errnos[] = {
#define MOYENNE_ERRNO(name) {#name, name},
#include "seam-errnos.inc"
#undef MOYENNE_ERRNO
};

enum class Gives { error, zero, part, event };

struct Fault {
	std::string call, text;
	long when;
	bool on;
	Gives gives;
	int value;	/* the errno, or poll's event */
	bool met = false;
};

[[noreturn]] inline void
refuse(const std::string &why)
{
	std::fprintf(stderr, "moyenne_seam: %s\n", why.c_str());
	std::exit(70);
}

inline void
list()
{
	std::map<int, std::string> names;
	for (const Errno &e : errnos)
		if (e.value > 0)
			names[e.value] += (names[e.value].empty() ? "" : " ") +
			    std::string(e.name);
	for (auto &[value, name] : names)
		std::printf("%d %s\n", value, name.c_str());
	std::fflush(stdout);
	std::exit(0);
}

inline Fault
parse(const std::string &item)
{
	std::size_t a = item.find(':'), b = item.find(':', a + 1);
	if (a == std::string::npos || b == std::string::npos)
		refuse("not CALL:WHEN:GIVES: " + item);
	Fault f;
	f.text = item;
	f.call = item.substr(0, a);
	std::string when = item.substr(a + 1, b - a - 1);
	std::string gives = item.substr(b + 1);
	f.on = !when.empty() && when.back() == '+';
	if (f.on)
		when.pop_back();
	char *end;
	f.when = std::strtol(when.c_str(), &end, 10);
	if (when.empty() || *end != '\0' || f.when < 1)
		refuse("not a call's number: " + item);
	if (f.call != "read" && f.call != "write" && f.call != "poll" &&
	    f.call != "seek")
		refuse("no such call: " + item);
	if (gives == "0") {
		f.gives = Gives::zero;
		return f;
	}
	if (gives == "short") {
		f.gives = Gives::part;
		return f;
	}
#ifndef _WIN32
	const std::pair<const char *, int> events[] = {
		{"POLLERR", POLLERR}, {"POLLHUP", POLLHUP},
		{"POLLNVAL", POLLNVAL}};
	for (auto &[name, value] : events)
		if (gives == name && f.call == "poll") {
			f.gives = Gives::event;
			f.value = value;
			return f;
		}
#endif
	for (const Errno &e : errnos)
		if (gives == e.name) {
			f.gives = Gives::error;
			f.value = e.value;
			return f;
		}
	refuse("no such errno, or not for this call: " + item);
}

/* The faults asked for, and each call's count; at the end, those never
 * met are said. */
class Faults {
public:
	Faults()
	{
		const char *asked = std::getenv("MOYENNE_FAULT");
		std::string s = asked ? asked : "";
		if (s == "errnos")
			list();
		for (std::size_t at = 0; at < s.size();) {
			std::size_t comma = s.find(',', at);
			if (comma == std::string::npos)
				comma = s.size();
			if (comma > at)
				faults_.push_back(parse(s.substr(at,
				    comma - at)));
			at = comma + 1;
		}
	}

	~Faults()
	{
		for (const Fault &f : faults_)
			if (!f.met) {
				std::string said = "moyenne_seam: not met: " +
				    f.text + "\n";
				/* Standard error itself, past any fault. */
#ifdef _WIN32
				_write(2, said.data(), static_cast<unsigned>(
				    said.size()));
#else
				if (::write(2, said.data(), said.size()) < 0)
					break;
#endif
			}
	}

	/* The fault for this call of the one named, if any. */
	Fault *
	next(const char *call)
	{
		long n = ++counts_[call];
		Fault *first = nullptr;
		for (Fault &f : faults_)
			if (f.call == call && (n == f.when ||
			    (f.on && n > f.when))) {
				f.met = true;
				if (first == nullptr)
					first = &f;
			}
		return first;
	}

private:
	std::vector<Fault> faults_;
	std::map<std::string, long> counts_;
};

inline Faults faults;

/* A failure as the system gives it: -1 and errno.  On Windows,
 * descriptor.hpp reads the last error after a failed read too: one of an
 * earlier call must not be taken for this one's. */
inline int
failed(const Fault &f)
{
#ifdef _WIN32
	SetLastError(ERROR_SUCCESS);
#endif
	errno = f.value;
	return -1;
}

template <class Size>
inline Size
asked(const Fault *f, Size n)
{
	return f && f->gives == Gives::part && n > 1 ? n / 2 : n;
}

} // namespace descriptor::raw::seam

namespace descriptor::raw {

#ifdef _WIN32
inline int
read(int fd, void *p, unsigned n)
{
	seam::Fault *f = seam::faults.next("read");
	if (f && f->gives == seam::Gives::error)
		return seam::failed(*f);
	if (f && f->gives == seam::Gives::zero)
		return 0;
	return ::_read(fd, p, seam::asked(f, n));
}

inline int
write(int fd, const void *p, unsigned n)
{
	seam::Fault *f = seam::faults.next("write");
	if (f && f->gives == seam::Gives::error)
		return seam::failed(*f);
	if (f && f->gives == seam::Gives::zero)
		return 0;
	return ::_write(fd, p, seam::asked(f, n));
}

inline int
file_status(int fd, struct _stat64 *st)
{
	return ::_fstat64(fd, st);
}

inline long long
seek(int fd, long long n, int whence)
{
	seam::Fault *f = seam::faults.next("seek");
	if (f && f->gives == seam::Gives::error)
		return seam::failed(*f);
	return ::_lseeki64(fd, n, whence);
}
#else
inline ssize_t
read(int fd, void *p, size_t n)
{
	seam::Fault *f = seam::faults.next("read");
	if (f && f->gives == seam::Gives::error)
		return seam::failed(*f);
	if (f && f->gives == seam::Gives::zero)
		return 0;
	return ::read(fd, p, seam::asked(f, n));
}

inline ssize_t
write(int fd, const void *p, size_t n)
{
	seam::Fault *f = seam::faults.next("write");
	if (f && f->gives == seam::Gives::error)
		return seam::failed(*f);
	if (f && f->gives == seam::Gives::zero)
		return 0;
	return ::write(fd, p, seam::asked(f, n));
}

/* The read of a socket: a read, as the table counts them.  Asked of
 * what is not a socket, it answers as the system does, and is not
 * counted: the read that follows is. */
#ifndef __wasi__
inline ssize_t
recvmsg(int fd, msghdr *m, int flags)
{
	struct stat st;
	if (fstat(fd, &st) == 0 && !S_ISSOCK(st.st_mode)) {
		errno = ENOTSOCK;
		return -1;
	}
	seam::Fault *f = seam::faults.next("read");
	if (f && f->gives == seam::Gives::error)
		return seam::failed(*f);
	if (f && f->gives == seam::Gives::zero)
		return 0;
	m->msg_iov[0].iov_len = seam::asked(f, m->msg_iov[0].iov_len);
	return ::recvmsg(fd, m, flags);
}
#endif

inline int
poll(pollfd *fds, nfds_t n, int timeout)
{
	seam::Fault *f = seam::faults.next("poll");
	if (f && f->gives == seam::Gives::error)
		return seam::failed(*f);
	if (f && f->gives == seam::Gives::event) {
		fds[0].revents = static_cast<short>(f->value);
		return 1;
	}
	if (f && f->gives == seam::Gives::zero)
		return 0;
	return ::poll(fds, n, timeout);
}

inline off_t
seek(int fd, off_t n, int whence)
{
	seam::Fault *f = seam::faults.next("seek");
	if (f && f->gives == seam::Gives::error)
		return seam::failed(*f);
	return ::lseek(fd, n, whence);
}
#endif

} // namespace descriptor::raw

#endif
