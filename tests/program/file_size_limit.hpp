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

#endif
