// SPDX-License-Identifier: MIT
/*
 * conversion::to_double: the double nearest to a decimal number, ties to
 * even, computed exactly in integers, so that no platform's C library has
 * to be trusted with it (MinGW's misreads a long number whose exponent
 * makes up for its length) and no x87 unit can round it twice.
 *
 * A Decimal is told the digits of a number as they come, and keeps what
 * decides its double, in constant memory whatever the number's length:
 * the first 800 significant digits, and whether any digit dropped after
 * them was not 0.  No midpoint between two doubles has more than 767
 * significant digits, so a digit 1 just below the kept ones, which stands
 * for the dropped ones when one of them was not 0, moves the value off a
 * midpoint to the side where the dropped digits put it, and the rounding
 * is that of the whole number.
 */
#ifndef MOYENNE_CONVERSION_HPP
#define MOYENNE_CONVERSION_HPP

#include <cstdint>
#include <cstring>

namespace conversion {

/* As many as fit in 64 bits, taken as an integer on a short path. */
constexpr int leading_digits = 19;

/* sign, digits * 10^exp, with no leading zero among the digits. */
struct Decimal {
	static constexpr int max_digits = 800;

	bool negative = false;
	int count = 0;
	unsigned char digits[max_digits];
	std::int64_t exp = 0;
	/* The first leading_digits digits, as a number. */
	std::uint64_t leading = 0;
	bool dropped_nonzero = false;

	bool full() const { return count == max_digits; }

	/*
	 * Leading zeros, which only scale the number after the point.  The
	 * exponent counts characters, which no input is long enough to make
	 * overflow.
	 */
	void
	zeros(std::int64_t n, bool after_point)
	{
		if (after_point)
			exp -= n;
	}

	/* The next significant digit, while not full(). */
	void
	keep(int digit, bool after_point)
	{
		if (count < leading_digits)
			leading = leading * 10 + static_cast<unsigned>(digit);
		digits[count++] = static_cast<unsigned char>(digit);
		exp -= after_point;
	}

	/* n digits after the kept ones, one of them not 0 when nonzero. */
	void
	drop(std::int64_t n, bool nonzero, bool after_point)
	{
		if (!after_point)
			exp += n;
		dropped_nonzero |= nonzero;
	}
};

/* A natural number in 32-bit limbs, least significant first. */
struct Big {
	/* The numbers that the conversion forms stay below 2^2700: 801
	 * digits, or 5^1124 times 2^55, shifted by up to 31 bits in the
	 * division, which needs a limb above them. */
	static constexpr int capacity = 86;
	std::uint32_t limb[capacity];
	int size = 0;
};

/* x = x * m + a */
inline void
mul_add(Big &x, std::uint32_t m, std::uint32_t a)
{
	std::uint64_t carry = a;
	for (int i = 0; i < x.size; i++) {
		carry += std::uint64_t{x.limb[i]} * m;
		x.limb[i] = static_cast<std::uint32_t>(carry);
		carry >>= 32;
	}
	if (carry != 0)
		x.limb[x.size++] = static_cast<std::uint32_t>(carry);
}

/* x = x * 5^e */
inline void
mul_pow5(Big &x, int e)
{
	std::uint32_t m = 1;
	for (int i = 0; i < e; i++) {
		m *= 5;
		if (i % 13 == 12 || i == e - 1) {	/* 5^13 < 2^32 */
			mul_add(x, m, 0);
			m = 1;
		}
	}
}

inline void
shift_left(Big &x, int bits)
{
	int limbs = bits / 32;
	bits %= 32;
	if (x.size == 0)
		return;
	x.limb[x.size] = 0;
	for (int i = x.size; i >= 0; i--) {
		std::uint32_t below = i > 0 && bits ?
		    x.limb[i - 1] >> (32 - bits) : 0;
		x.limb[i + limbs] = x.limb[i] << bits | below;
	}
	for (int i = 0; i < limbs; i++)
		x.limb[i] = 0;
	x.size += limbs + 1;
	while (x.size > 0 && x.limb[x.size - 1] == 0)
		x.size--;
}

inline int
bit_length(std::uint64_t x)
{
	int n = 0;
	for (; x != 0; x >>= 1)
		n++;
	return n;
}

inline int
bit_length(const Big &x)
{
	return x.size == 0 ? 0 :
	    32 * (x.size - 1) + bit_length(x.limb[x.size - 1]);
}

/*
 * Returns u / v, which must be below 2^64, and leaves in u the remainder
 * times a power of two: Knuth's algorithm D, one 32-bit digit at a time.
 */
inline std::uint64_t
divide(Big &u, Big &v)
{
	int s = 32 - bit_length(v.limb[v.size - 1]);
	shift_left(u, s);
	shift_left(v, s);
	int n = v.size;
	if (u.size < n)
		return 0;
	u.limb[u.size] = 0;
	std::uint64_t q = 0;
	const std::uint64_t base = std::uint64_t{1} << 32;
	const std::uint64_t high = v.limb[n - 1];
	const std::uint64_t next = n > 1 ? v.limb[n - 2] : 0;
	for (int j = u.size - n; j >= 0; j--) {
		/* An estimate from the top digits, at most one too large. */
		std::uint64_t top = std::uint64_t{u.limb[j + n]} << 32 |
		    u.limb[j + n - 1];
		std::uint64_t digit = top / high, rest = top % high;
		while (digit >= base || (n > 1 &&
		    digit * next > (rest << 32 | u.limb[j + n - 2]))) {
			digit--;
			rest += high;
			if (rest >= base)
				break;
		}
		/* u -= digit * v * base^j */
		std::uint64_t carry = 0, borrow = 0;
		for (int i = 0; i <= n; i++) {
			std::uint64_t product = carry +
			    (i < n ? digit * v.limb[i] : 0);
			carry = product >> 32;
			std::uint64_t take = (product & 0xffffffff) + borrow;
			borrow = u.limb[i + j] < take;
			u.limb[i + j] =
			    static_cast<std::uint32_t>(u.limb[i + j] - take);
		}
		if (borrow) {	/* one too large: add v back */
			digit--;
			carry = 0;
			for (int i = 0; i <= n; i++) {
				carry += std::uint64_t{u.limb[i + j]} +
				    (i < n ? v.limb[i] : 0);
				u.limb[i + j] =
				    static_cast<std::uint32_t>(carry);
				carry >>= 32;
			}
		}
		q = q << 32 | digit;
	}
	u.size = n;
	while (u.size > 0 && u.limb[u.size - 1] == 0)
		u.size--;
	return q;
}

/*
 * The double nearest to d, ties to even; false when that lies beyond the
 * range of a double.
 */
inline bool
to_double(const Decimal &d, double &out)
{
	std::uint64_t bits = std::uint64_t{d.negative} << 63;
	/* The digit 1 that stands for the dropped ones, below the kept. */
	int count = d.count + d.dropped_nonzero;
	std::int64_t exp64 = d.exp - d.dropped_nonzero;
	auto digit = [&](int i) { return i < d.count ? d.digits[i] : 1; };
	/* d lies in [10^(magnitude - 1), 10^magnitude). */
	std::int64_t magnitude = count + exp64;
	if (count == 0 || magnitude < -323) {
		/* below 10^-324, under half the smallest subnormal */
		std::memcpy(&out, &bits, sizeof out);
		return true;
	}
	if (magnitude > 309)
		return false;
	int exp = static_cast<int>(exp64);	/* from -1124 to 309 */

	/* q * 2^b, q of 54 or 55 bits, the lowest a rounding bit; sticky
	 * when anything below q is not zero. */
	static const std::uint64_t pow10[] = {1, 10, 100, 1000, 10000,
	    100000, 1000000, 10000000, 100000000, 1000000000, 10000000000,
	    100000000000, 1000000000000, 10000000000000, 100000000000000,
	    1000000000000000, 10000000000000000, 100000000000000000,
	    1000000000000000000, 10000000000000000000u};
	std::uint64_t q;
	bool sticky = false;
	int b;
	if (count <= leading_digits && exp >= 0 && exp < 20 &&
	    d.leading <= UINT64_MAX / pow10[exp]) {
		/* An integer of 64 bits: most of what people type. */
		std::uint64_t n = d.leading * pow10[exp];
		b = bit_length(n) - 54;
		if (b > 0) {
			sticky = (n & ((std::uint64_t{1} << b) - 1)) != 0;
			q = n >> b;
		} else {
			q = n << -b;
		}
	} else {
		/* d = num / den * 2^exp, as 10^exp = 5^exp * 2^exp; then
		 * q = num / den * 2^(exp - b), in whole numbers. */
		Big num, den;
		den.limb[0] = 1;
		den.size = 1;
		for (int i = 0; i < count; i += 9) {
			std::uint32_t chunk = 0, scale = 1;
			for (int j = i; j < count && j < i + 9; j++) {
				chunk = chunk * 10 + digit(j);
				scale *= 10;
			}
			mul_add(num, scale, chunk);
		}
		if (exp >= 0)
			mul_pow5(num, exp);
		else
			mul_pow5(den, -exp);
		/* num / den lies in (2^(L-1), 2^(L+1)): q gets 54 or 55 bits,
		 * fewer for a subnormal, whose last place is 2^-1074. */
		b = bit_length(num) - bit_length(den) - 54 + exp;
		if (b < -1075)
			b = -1075;
		if (b - exp < 0)
			shift_left(num, exp - b);
		else
			shift_left(den, b - exp);
		q = divide(num, den);
		sticky = num.size != 0;
	}
	if (q >> 54) {
		sticky |= q & 1;
		q >>= 1;
		b++;
	}

	/* The last place is 2^(b + 1).  A carry out of the significand
	 * moves into the exponent field, as it should. */
	std::uint64_t sig = q >> 1;
	if ((q & 1) && (sticky || (sig & 1)))
		sig++;
	std::uint64_t magnitude_bits = (std::uint64_t(b + 1075) << 52) + sig;
	if (magnitude_bits >= std::uint64_t{0x7ff} << 52)
		return false;
	bits |= magnitude_bits;
	std::memcpy(&out, &bits, sizeof out);
	return true;
}

} // namespace conversion

#endif
