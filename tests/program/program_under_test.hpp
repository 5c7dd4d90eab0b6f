// SPDX-License-Identifier: MIT
/*
 * The program under test and the command that starts it: those that the
 * build names, unless the environment names others; and what they make
 * of the program's behaviour.
 */
#ifndef MOYENNE_PROGRAM_UNDER_TEST_HPP
#define MOYENNE_PROGRAM_UNDER_TEST_HPP

#include <cstdlib>
#include <string>

namespace tested {

inline std::string
setting(const char *name, const char *built)
{
	const char *value = std::getenv(name);
	return value ? value : built;
}

inline bool
ends_with(const std::string &s, const std::string &end)
{
	return s.size() >= end.size() &&
	    s.compare(s.size() - end.size(), end.size(), end) == 0;
}

inline const std::string program =
    setting("MOYENNE_TEST_PROGRAM", MOYENNE_PROGRAM);
inline const std::string launcher =
    setting("MOYENNE_TEST_LAUNCHER", MOYENNE_LAUNCHER);

} // namespace tested

/* A Windows program, run under Wine. */
inline const bool windows_program = tested::ends_with(tested::program, ".exe");

/* The program runs under Node.js, which ignores SIGPIPE, and opens
 * /dev/null in place of a closed standard descriptor before the program
 * starts: Node.js named as the launcher, or run by the #! line of the
 * launcher that npm's command links to. */
inline bool
under_node()
{
	const std::string &launcher = tested::launcher;
	std::string name = launcher.substr(launcher.rfind('/') + 1);
	char *real = realpath(tested::program.c_str(), nullptr);
	bool launched = real && tested::ends_with(real, ".cjs");
	std::free(real);
	return name.compare(0, 4, "node") == 0 || launched;
}

/* WasmEdge gives a module's standard input the rights to read it and
 * not to seek it (fd_seek answers ENOTCAPABLE), and WASI lets a module
 * only narrow its rights: there the next reader starts where the
 * program's reads ended, as from a pipe. */
inline bool
under_wasmedge()
{
	const std::string &launcher = tested::launcher;
	return launcher.compare(launcher.rfind('/') + 1, 8, "wasmedge") == 0;
}

#endif
