// SPDX-License-Identifier: MIT
/*
 * What the generators of cases share: one generator and one seed, which
 * give the same cases on every machine, so that a run here and a run on
 * another machine can be compared.
 */
#ifndef MOYENNE_RANDOM_HPP
#define MOYENNE_RANDOM_HPP

#include <cstdint>
#include <cstdlib>
#include <random>

using Random = std::mt19937_64;

constexpr std::uint64_t seed = 20261220;

inline int
between(Random &rng, int lo, int hi)
{
	return lo + static_cast<int>(rng() %
	    static_cast<std::uint64_t>(hi - lo + 1));
}

/* How many cases a run checks: the environment's variable, or otherwise. */
inline long long
case_count(const char *variable, long long otherwise)
{
	const char *s = std::getenv(variable);
	return s ? std::atoll(s) : otherwise;
}

#endif
