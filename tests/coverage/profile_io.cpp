// SPDX-License-Identifier: MIT
/*
 * The coverage build's program writes its counts at exit into the .gcda
 * files, by libgcov, which reads and writes them through fdopen's stream:
 * read, lseek and write, the very calls whose first and last the fault
 * tests fail by strace, counted from a run of the program.  Linked with
 * -Wl,--wrap=fdopen, libgcov gets this stream instead, over pread64 and
 * pwrite64 at an offset kept here: the program's own calls are then
 * counted and failed as in every other build, and libgcov's are the
 * calls that tests/coverage/CMakeLists.txt adds to the fault table.
 *
 * Some tests limit the size of the files that the program writes to that
 * of its output: libgcov could then not write the counts, and would say
 * so on standard error.  Linked with -Wl,--wrap=__gcov_exit too, the
 * program lifts that limit as it ends, before libgcov writes, by
 * setrlimit's own system call (glibc's setrlimit makes prlimit64, a call
 * of the program's that the fault tests count).
 *
 * Not instrumented itself: it runs while libgcov writes.
 */

#include <errno.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

struct Profile {
	int fd;
	off64_t at;
};

ssize_t
get(void *cookie, char *data, size_t size)
{
	Profile *p = static_cast<Profile *>(cookie);
	ssize_t n = pread64(p->fd, data, size, p->at);
	if (n > 0)
		p->at += n;
	return n;
}

ssize_t
put(void *cookie, const char *data, size_t size)
{
	Profile *p = static_cast<Profile *>(cookie);
	size_t done = 0;
	while (done < size) {
		ssize_t n = pwrite64(p->fd, data + done, size - done, p->at);
		if (n < 0 && errno == EINTR)
			continue;
		if (n <= 0)
			return done > 0 ? static_cast<ssize_t>(done) : -1;
		done += static_cast<size_t>(n);
		p->at += n;
	}
	return static_cast<ssize_t>(done);
}

/* libgcov goes back to the start of a file, and asks where it is; it never
 * seeks from the end, which would need the file's size. */
int
seek(void *cookie, off64_t *offset, int whence)
{
	Profile *p = static_cast<Profile *>(cookie);
	if (whence == SEEK_SET)
		p->at = *offset;
	else if (whence == SEEK_CUR)
		p->at += *offset;
	else {
		errno = EINVAL;
		return -1;
	}
	*offset = p->at;
	return 0;
}

int
shut(void *cookie)
{
	Profile *p = static_cast<Profile *>(cookie);
	int status = close(p->fd);
	free(p);
	return status;
}

} // namespace

extern "C" FILE *
__wrap_fdopen(int fd, const char *mode)
{
	Profile *p = static_cast<Profile *>(malloc(sizeof *p));
	if (p == nullptr)
		return nullptr;
	*p = Profile{fd, 0};
	FILE *f = fopencookie(p, mode,
	    cookie_io_functions_t{get, put, seek, shut});
	if (f == nullptr)
		free(p);
	return f;
}

extern "C" void __real___gcov_exit();

extern "C" void
__wrap___gcov_exit()
{
	rlimit size = {RLIM_INFINITY, RLIM_INFINITY};
	syscall(SYS_setrlimit, RLIMIT_FSIZE, &size);
	__real___gcov_exit();
}
