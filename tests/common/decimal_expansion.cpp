// SPDX-License-Identifier: MIT
#include "decimal_expansion.hpp"

#include <cstdio>
#include <vector>

namespace {

// Works out k * 2^p exactly in base 10^9 limbs, each worth nine decimal digits; a limb times a
// factor below 2^32, plus the carry, fits in 64 bits.
constexpr std::uint32_t base = 1000000000;

/* x = x * m, in base 10^9, least significant first; m < 2^32. */
void
multiply(std::vector<std::uint32_t> &x, std::uint64_t m)
{
	std::uint64_t carry = 0;
	for (std::size_t i = 0, n = x.size(); i < n; i++) {
		carry += x[i] * m;
		x[i] = static_cast<std::uint32_t>(carry % base);
		carry /= base;
	}
	for (; carry != 0; carry /= base)
		x.push_back(static_cast<std::uint32_t>(carry % base));
}

} // namespace

std::string
exact(std::uint64_t k, int p)
{
	/* k * 2^p = k * 2^p (p >= 0), or k * 5^-p / 10^-p. */
	std::vector<std::uint32_t> x;
	for (; k != 0; k /= base)
		x.push_back(static_cast<std::uint32_t>(k % base));
	// Zero leaves no limbs, and x.back() below needs one.
	if (x.empty())
		return "0";
	// Thirteen at a time: 5^13 = 1220703125 is the largest power of 5 below the 2^32 that
	// multiply() requires.
	for (int left = p < 0 ? -p : p; left > 0; left -= 13) {
		int n = left < 13 ? left : 13;
		std::uint64_t m = 1;
		for (int i = 0; i < n; i++)
			m *= p < 0 ? 5 : 2;
		multiply(x, m);
	}
	std::string digits = std::to_string(x.back());
	for (auto it = x.rbegin() + 1; it != x.rend(); ++it) {
		char buf[16];
		// Lower limbs keep their leading zeros, or later digits would shift.
		std::snprintf(buf, sizeof buf, "%09u", static_cast<unsigned>(*it));
		digits += buf;
	}
	if (p >= 0)
		return digits;
	std::size_t fraction = static_cast<std::size_t>(-p);
	// For k = 1, p = -11 the digits are 48828125, eight for eleven places: four zeros go in front,
	// one for the units, giving 0.00048828125.
	if (digits.size() <= fraction)
		digits.insert(0, fraction - digits.size() + 1, '0');
	digits.insert(digits.size() - fraction, ".");
	return digits;
}
