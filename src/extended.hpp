// SPDX-License-Identifier: MIT
/*
 * extended::mean: the mean of three doubles as the x87 unit computes it.
 * The sum is formed left to right and the quotient by 3, each rounded to a
 * 64-bit significand; a 113-bit or 53-bit intermediate would print other
 * digits for a quotient next to a rounding boundary.  Where long double is
 * the x87 format the unit itself computes it; elsewhere (binary128 on
 * aarch64, binary64 with MSVC, double-double on POWER), or when
 * MOYENNE_SOFTWARE_EXTENDED is 1, the emulation of extended-core.h does,
 * in integers, with standard types only, so that any C++17 compiler
 * builds it.
 */
#ifndef MOYENNE_EXTENDED_HPP
#define MOYENNE_EXTENDED_HPP

#include <limits>
#include <stdint.h>
#include <string.h>

/* Set to 1 to emulate the format even where the hardware has it. */
#ifndef MOYENNE_SOFTWARE_EXTENDED
#define MOYENNE_SOFTWARE_EXTENDED 0
#endif

namespace extended {

/* The emulation, as the model checker reads and proves it. */
#include "extended-core.h"

/* Where long double is the x87 format, the hardware computes the mean. */
constexpr bool in_hardware = !MOYENNE_SOFTWARE_EXTENDED &&
    std::numeric_limits<long double>::digits == 64 &&
    std::numeric_limits<long double>::max_exponent == 16384;

/* The mean by the x87 unit where long double is its format, else by the
 * emulation. */
inline double
mean(double first, double second, double third)
{
	if constexpr (in_hardware) {
		long double sum = (static_cast<long double>(first) + second) +
		    third;
		return static_cast<double>(sum / 3.0);
	} else {
		return emulated_mean(first, second, third);
	}
}

} // namespace extended

#endif
