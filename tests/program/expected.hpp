// SPDX-License-Identifier: MIT
/*
 * What the program writes, as every test expects it: its end of line, its
 * first line, and the one line on standard error when standard output
 * cannot be written (the texts of tests/common/answers.sh).
 */
#ifndef MOYENNE_EXPECTED_HPP
#define MOYENNE_EXPECTED_HPP

#include "program_under_test.hpp"

#include <string>

/* A Windows program ends its lines with CR LF. */
inline const std::string nl = windows_program ? "\r\n" : "\n";
inline const std::string prompt = MOYENNE_PROMPT + nl;
inline const std::string write_error = MOYENNE_WRITE_ERROR + nl;

#endif
