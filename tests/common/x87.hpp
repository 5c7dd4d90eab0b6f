// SPDX-License-Identifier: MIT
/*
 * The x87 unit's extended format, where the compiler has it, as the type
 * x87 (MOYENNE_HAVE_X87 is then 1), and its values taken apart as the
 * emulation holds them.
 */
#ifndef MOYENNE_X87_HPP
#define MOYENNE_X87_HPP

#include "extended.hpp"

#include <cfloat>
#include <cstdint>
#include <cstring>

/* clang has no __float80: its x87 type is long double, where that is it. */
#if (defined(__i386__) || defined(__x86_64__)) && \
    (!defined(__clang__) || LDBL_MANT_DIG == 64)
#define MOYENNE_HAVE_X87 1
#if defined(__clang__)
typedef long double x87;
#else
/* The x87 format under its own name, whatever -mlong-double-* says. */
__extension__ typedef __float80 x87;
#endif

/* The x87 unit's intermediate as sign, exponent and significand. */
inline extended::Number
decompose(x87 v)
{
	unsigned char bytes[sizeof v];
	std::memcpy(bytes, &v, sizeof v);
	std::uint64_t sig;
	std::uint16_t top;
	std::memcpy(&sig, bytes, sizeof sig);
	std::memcpy(&top, bytes + sizeof sig, sizeof top);
	int exp = sig == 0 ? 0 : (top & 0x7fff) - 16383 - 63;
	return {(top >> 15) != 0, exp, sig};
}

#else
#define MOYENNE_HAVE_X87 0
#endif

#endif
