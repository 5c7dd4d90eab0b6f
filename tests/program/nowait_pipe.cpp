// SPDX-License-Identifier: MIT
/*
 * Runs a Windows program with its standard input, or its standard output,
 * a pipe that this process has set to PIPE_NOWAIT, as the pipe's creator
 * may: Windows offers no wait on such a pipe, so the program must end the
 * input where none has come yet, or fail the write on a full pipe, rather
 * than hang or spin.
 *
 *     nowait_pipe input|output PROGRAM INPUT OUT ERR STATUS
 *
 * With input, standard input is the PIPE_NOWAIT pipe, holding INPUT and
 * kept open, so that more could still come; with output, standard input
 * is an ordinary pipe holding INPUT and closed, and standard output the
 * PIPE_NOWAIT pipe, full.  The program's output (less the filler), its
 * standard error and its status must be OUT, ERR and STATUS, in which \r
 * and \n stand for CR and LF.  Exits 0 when they are, 1 when they are not,
 * saying what differs, 2 when the program cannot be run.
 */

#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

std::string
unescaped(const char *s)
{
	std::string out;
	for (; *s; s++) {
		if (s[0] == '\\' && (s[1] == 'r' || s[1] == 'n')) {
			out += s[1] == 'r' ? '\r' : '\n';
			s++;
		} else {
			out += *s;
		}
	}
	return out;
}

/* What the pipe holds, up to its end or, without a writer, until it is
 * empty. */
std::string
drain(HANDLE h)
{
	std::string text;
	char buf[4096];
	DWORD got;
	while (ReadFile(h, buf, sizeof buf, &got, nullptr) && got > 0)
		text.append(buf, got);
	return text;
}

bool
pipe(HANDLE &read, HANDLE &write, bool child_reads)
{
	SECURITY_ATTRIBUTES sa = {sizeof sa, nullptr, TRUE};
	if (!CreatePipe(&read, &write, &sa, 4096))
		return false;
	/* The child inherits its end only. */
	return SetHandleInformation(child_reads ? write : read,
	    HANDLE_FLAG_INHERIT, 0);
}

bool
no_wait(HANDLE h)
{
	DWORD mode = PIPE_READMODE_BYTE | PIPE_NOWAIT;
	return SetNamedPipeHandleState(h, &mode, nullptr, nullptr);
}

int
fail(const char *what)
{
	std::fprintf(stderr, "nowait_pipe: %s: error %lu\n", what,
	    GetLastError());
	return 2;
}

void
compare(const char *what, const std::string &got, const std::string &want,
    bool &same)
{
	if (got == want)
		return;
	same = false;
	std::fprintf(stderr, "%s: %zu bytes \"%s\", not \"%s\"\n", what,
	    got.size(), got.c_str(), want.c_str());
}

} // namespace

int
main(int argc, char **argv)
{
	if (argc != 7) {
		std::fprintf(stderr, "usage: nowait_pipe input|output PROGRAM "
		    "INPUT OUT ERR STATUS\n");
		return 2;
	}
	bool input = std::string(argv[1]) == "input";
	std::string text = unescaped(argv[3]);
	HANDLE in_r, in_w, out_r, out_w, err_r, err_w;
	if (!pipe(in_r, in_w, true) || !pipe(out_r, out_w, false) ||
	    !pipe(err_r, err_w, false))
		return fail("CreatePipe");
	DWORD n;
	if (!WriteFile(in_w, text.data(), static_cast<DWORD>(text.size()), &n,
	    nullptr) || n != text.size())
		return fail("WriteFile");
	std::size_t filler = 0;
	if (input) {
		if (!no_wait(in_r))
			return fail("SetNamedPipeHandleState");
	} else {
		CloseHandle(in_w);
		in_w = nullptr;
		/* A write to a full PIPE_NOWAIT pipe succeeds with nothing
		 * written. */
		if (!no_wait(out_w))
			return fail("SetNamedPipeHandleState");
		const std::string dots(512, '.');
		for (int i = 0; i < 4096; i++) {
			if (!WriteFile(out_w, dots.data(), 512, &n, nullptr) ||
			    n == 0)
				break;
			filler += n;
		}
		if (filler == 0 || filler == 4096 * 512)
			return fail("filling the pipe");
	}

	STARTUPINFOA si = {};
	si.cb = sizeof si;
	si.dwFlags = STARTF_USESTDHANDLES;
	si.hStdInput = in_r;
	si.hStdOutput = out_w;
	si.hStdError = err_w;
	PROCESS_INFORMATION pi;
	std::string command = argv[2];
	if (!CreateProcessA(nullptr, &command[0], nullptr, nullptr, TRUE, 0,
	    nullptr, nullptr, &si, &pi))
		return fail("CreateProcess");
	CloseHandle(in_r);
	CloseHandle(out_w);
	CloseHandle(err_w);
	/* A program that waits instead ends here, by the test's time
	 * limit. */
	WaitForSingleObject(pi.hProcess, INFINITE);
	DWORD status;
	GetExitCodeProcess(pi.hProcess, &status);

	bool same = true;
	std::string out = drain(out_r);
	compare("filler", out.substr(0, filler), std::string(filler, '.'),
	    same);
	compare("standard output", out.substr(filler), unescaped(argv[4]),
	    same);
	compare("standard error", drain(err_r), unescaped(argv[5]), same);
	compare("status", std::to_string(status), argv[6], same);
	if (in_w)
		CloseHandle(in_w);
	return same ? 0 : 1;
}
