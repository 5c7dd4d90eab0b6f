// SPDX-License-Identifier: MIT
#include "file_size_limit.hpp"

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <stdexcept>

/* Runs the child that start makes, on the file of the test's own that
 * it is given, under the limit. */
template <class Start>
Finished
limited(std::size_t size, Start start)
{
	std::FILE *f = std::tmpfile();
	if (f == nullptr)
		throw std::runtime_error(std::strerror(errno));
	int fd = fileno(f);
	fcntl(fd, F_SETFD, FD_CLOEXEC);
	/* The child inherits the limit and the ignored signal; the test's
	 * own are put back at once. */
	rlimit unlimited, cut;
	getrlimit(RLIMIT_FSIZE, &unlimited);
	cut = unlimited;
	cut.rlim_cur = size;
	struct sigaction ignore {}, old;
	ignore.sa_handler = SIG_IGN;
	sigaction(SIGXFSZ, &ignore, &old);
	setrlimit(RLIMIT_FSIZE, &cut);
	auto restore = [&] {
		setrlimit(RLIMIT_FSIZE, &unlimited);
		sigaction(SIGXFSZ, &old, nullptr);
	};
	Finished r;
	try {
		r = start(SharedOutput{fd}, restore);
	} catch (...) {
		restore();
		std::fclose(f);
		throw;
	}
	r.out.clear();
	char buf[4096];
	for (ssize_t n; (n = pread(fd, buf, sizeof buf, r.out.size())) > 0;)
		r.out.append(buf, n);
	std::fclose(f);
	return r;
}

Finished
run_into_file(const std::string &input, std::size_t size)
{
	return limited(size, [&](SharedOutput out, auto restore) {
		Child child(out);
		restore();
		child.send(input);
		return child.finish();
	});
}

Finished
run_into_file(SharedInput in, std::size_t size)
{
	return limited(size, [&](SharedOutput out, auto restore) {
		Child child(in, out);
		restore();
		return child.finish();
	});
}

Finished
run_with_stack(const std::string &input, std::size_t size)
{
	/* The child inherits the limit; the test's own is put back at once,
	 * and posix_spawn runs the child's start on a stack of its own. */
	rlimit unlimited, cut;
	getrlimit(RLIMIT_STACK, &unlimited);
	cut = unlimited;
	cut.rlim_cur = size;
	setrlimit(RLIMIT_STACK, &cut);
	std::unique_ptr<Child> child;
	try {
		child = std::make_unique<Child>();
	} catch (...) {
		setrlimit(RLIMIT_STACK, &unlimited);
		throw;
	}
	setrlimit(RLIMIT_STACK, &unlimited);
	child->send(input);
	return child->finish();
}
