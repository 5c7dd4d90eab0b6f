// SPDX-License-Identifier: MIT
/*
 * Runs the program under a limit that it inherits.
 */
#ifndef MOYENNE_FILE_SIZE_LIMIT_HPP
#define MOYENNE_FILE_SIZE_LIMIT_HPP

#include "child.hpp"

#include <cstddef>
#include <string>

/* Runs the program on input with standard output a file that may grow to
 * size bytes (RLIMIT_FSIZE), SIGXFSZ ignored as a shell's ulimit -f may
 * leave it; out is what the file holds. */
Finished run_into_file(const std::string &input, std::size_t size);
/* The same, with standard input a file or socket of the test's. */
Finished run_into_file(SharedInput in, std::size_t size);

/* Under Wine the limit cuts Wine's own files too (its caches, on a first
 * run), and Wine says so on standard error. */
inline const char *const wine_is_limited =
    "the limit holds for Wine's own files";

/* Runs the program on input with a stack that may grow to size bytes
 * (RLIMIT_STACK), as a small machine or a thread's stack may hold it. */
Finished run_with_stack(const std::string &input, std::size_t size);

#endif
