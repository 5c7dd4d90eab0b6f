// SPDX-License-Identifier: MIT
/*
 * conversion::divide, the long division under the reading of long numbers,
 * on operands built to take the branches that random numbers take about
 * once in 2^31 quotient digits: a first estimate of a digit that equals
 * the base, an estimate's remainder that reaches the base, and a digit
 * one too large that only the subtraction finds, which then adds the
 * divisor back.  The quotient and the remainder are checked against the
 * dividend by plain multiplication.
 */

#include "conversion.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

/* Least significant limb first, as in conversion::Big. */
using Limbs = std::vector<std::uint32_t>;

struct Division {
	const char *name;
	Limbs dividend, divisor;	/* the divisor's top bit set */
};

void
PrintTo(const Division &d, std::ostream *os)
{
	*os << d.name;
}

Limbs
trimmed(Limbs x)
{
	while (!x.empty() && x.back() == 0)
		x.pop_back();
	return x;
}

/* a * m + b */
Limbs
multiply_add(const Limbs &a, std::uint64_t m, const Limbs &b)
{
	Limbs r(a.size() + b.size() + 3, 0);
	for (std::size_t i = 0; i < a.size(); i++) {
		std::uint64_t carry = 0;
		for (int half = 0; half < 2 || carry != 0; half++) {
			std::uint64_t digit = half < 2 ? m >> (32 * half) &
			    0xffffffff : 0;
			std::uint64_t t = r[i + half] + a[i] * digit + carry;
			r[i + half] = static_cast<std::uint32_t>(t);
			carry = t >> 32;
		}
	}
	std::uint64_t carry = 0;
	for (std::size_t i = 0; i < r.size(); i++) {
		carry += r[i] + std::uint64_t{i < b.size() ? b[i] : 0};
		r[i] = static_cast<std::uint32_t>(carry);
		carry >>= 32;
	}
	return trimmed(r);
}

bool
less(const Limbs &a, const Limbs &b)
{
	Limbs x = trimmed(a), y = trimmed(b);
	if (x.size() != y.size())
		return x.size() < y.size();
	for (std::size_t i = x.size(); i-- > 0;)
		if (x[i] != y[i])
			return x[i] < y[i];
	return false;
}

conversion::Big
big(const Limbs &x)
{
	conversion::Big b;
	for (std::uint32_t limb : x)
		b.limb[b.size++] = limb;
	return b;
}

class LongDivision : public testing::TestWithParam<Division> {};

TEST_P(LongDivision, QuotientAndRemainderMakeTheDividend)
{
	conversion::Big u = big(GetParam().dividend), v = big(GetParam().divisor);
	std::uint64_t q = conversion::divide(u, v);
	/* A normalized divisor is not shifted: u is the remainder itself. */
	Limbs r(u.limb, u.limb + u.size);
	EXPECT_TRUE(less(r, GetParam().divisor)) << "remainder not below";
	EXPECT_EQ(multiply_add(GetParam().divisor, q, r),
	    trimmed(GetParam().dividend)) << "quotient " << std::hex << q;
}

const Division divisions[] = {
	/* name                 dividend                                         divisor */
	{"EstimateIsTheBase",   {0x00000002, 0xfffffffe, 0x00000000, 0x80000001}, {0xffffffff, 0x00000000, 0x80000001}},
	{"RemainderIsTheBase",  {0x00000001, 0x00000002, 0x80000001, 0xfffffffe}, {0x00000001, 0xffffffff, 0x80000001}},
	{"OneLimbDivisor",      {0x12345678, 0x9abcdef0, 0x7fffffff},             {0x80000001}},
	{"RemainderAtBaseEndsTests", {0xda94e3e8, 0x1cacff4e, 0x16ee2853},             {0xd95bafc8, 0xfa5f54ba}},
	{"DivisorIsAddedBack",  {0x80000000, 0x00000001, 0xffffffff, 0x7fffffff}, {0x7fffffff, 0xfffffffe, 0xffffffff}},
};

INSTANTIATE_TEST_SUITE_P(Branches, LongDivision, testing::ValuesIn(divisions),
    [](const testing::TestParamInfo<Division> &info) { return info.param.name; });

} // namespace
