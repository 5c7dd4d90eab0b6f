// SPDX-License-Identifier: MIT
/*
 * Exact decimal values of binary fractions, worked out digit by digit:
 * the midpoints between doubles, written in full.
 */
#ifndef MOYENNE_DECIMAL_EXPANSION_HPP
#define MOYENNE_DECIMAL_EXPANSION_HPP

#include <cstdint>
#include <string>

/* k * 2^p in positional notation, every digit: "1180591620717411303424",
 * "0.00048828125". */
std::string exact(std::uint64_t k, int p);

#endif
