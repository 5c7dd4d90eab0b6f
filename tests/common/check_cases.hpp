// SPDX-License-Identifier: MIT
/*
 * A test over the cases that families of generators make in turn, from
 * the shared seed: each family's mismatches are counted, and its first
 * three reported.
 */
#ifndef MOYENNE_CHECK_CASES_HPP
#define MOYENNE_CHECK_CASES_HPP

#include "random.hpp"

#include <gtest/gtest.h>

#include <cstddef>
#include <iostream>
#include <string>

/* check(c) says what differs for the case c, and is empty when nothing
 * does. */
template <class Family, std::size_t N, class Check>
void
check_cases(const Family (&families)[N], long long cases, Check check)
{
	Random rng(seed);
	long long mismatches[N] = {}, total = 0;
	for (long long i = 0; i < cases; i++) {
		const Family &f = families[i % N];
		std::string differs = check(f.make(rng));
		if (!differs.empty() && mismatches[i % N]++ < 3)
			ADD_FAILURE() << f.name << ": " << differs;
	}
	for (std::size_t i = 0; i < N; i++) {
		total += mismatches[i];
		EXPECT_EQ(mismatches[i], 0) << families[i].name;
	}
	std::cout << cases << " cases, " << total << " mismatches\n";
}

#endif
