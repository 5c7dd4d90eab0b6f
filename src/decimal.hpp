// SPDX-License-Identifier: MIT
/*
 * std::cin >> reader::decimal(d): reads a double the same way with every
 * standard library.  The libraries' own extraction differs: libc++ reads
 * inf, nan and hex, C++23 adds hex to everyone's, MinGW's misreads a long
 * number whose exponent makes up for its length, and all of them keep the
 * whole text of a number, so an endless one takes all memory.
 *
 * A number is an optional sign, decimal digits with at most one point,
 * then optionally e or E, an optional sign and digits; the exponent may
 * start only after a digit.  The longest text that can continue a number
 * is taken, and the character that ends it stays unread.  The read fails
 * (failbit, the double set to 0) when that text is not a whole number, and
 * (failbit, the double set to the largest double of its sign) when the
 * value rounds beyond the range of a double; a value below the range gives
 * a subnormal or a zero of its sign.  eofbit is set when the input ended
 * the number.  That is what libstdc++ does in the classic locale.
 *
 * Memory stays constant whatever the length: 800 significant digits are
 * kept, and a digit 1 below them stands for any non-zero digit dropped.
 * No midpoint between two doubles has more than 767 significant digits,
 * so that digit moves the value off a midpoint to the side where the
 * dropped digits put it, and the rounding is that of the whole number.
 * The conversion is exact, in integers, to the nearest double with ties
 * to even, so the C library is not asked either.
 */
#ifndef MOYENNE_DECIMAL_HPP
#define MOYENNE_DECIMAL_HPP

#include <climits>
#include <cstdint>
#include <cstring>
#include <istream>
#include <limits>

namespace reader {

constexpr int max_digits = 800;

/* sign, digits * 10^exp, with no leading zero among the digits. */
struct Decimal {
	bool negative = false;
	int count = 0;
	unsigned char digits[max_digits + 1];
	std::int64_t exp = 0;
	std::uint64_t leading = 0;	/* the first 19 digits, as a number */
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
		std::uint32_t below = i > 0 && bits ? x.limb[i - 1] >> (32 - bits) : 0;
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
	return x.size == 0 ? 0 : 32 * (x.size - 1) + bit_length(x.limb[x.size - 1]);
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
	const std::uint64_t high = v.limb[n - 1], next = n > 1 ? v.limb[n - 2] : 0;
	for (int j = u.size - n; j >= 0; j--) {
		/* An estimate from the top digits, at most one too large. */
		std::uint64_t top = std::uint64_t{u.limb[j + n]} << 32 | u.limb[j + n - 1];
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
			std::uint64_t product = carry + (i < n ? digit * v.limb[i] : 0);
			carry = product >> 32;
			std::uint64_t take = (product & 0xffffffff) + borrow;
			borrow = u.limb[i + j] < take;
			u.limb[i + j] = static_cast<std::uint32_t>(u.limb[i + j] - take);
		}
		if (borrow) {	/* one too large: add v back */
			digit--;
			carry = 0;
			for (int i = 0; i <= n; i++) {
				carry += std::uint64_t{u.limb[i + j]} + (i < n ? v.limb[i] : 0);
				u.limb[i + j] = static_cast<std::uint32_t>(carry);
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
	/* d lies in [10^(magnitude - 1), 10^magnitude). */
	std::int64_t magnitude = d.count + d.exp;
	if (d.count == 0 || magnitude < -323) {
		/* below 10^-324, under half the smallest subnormal */
		std::memcpy(&out, &bits, sizeof out);
		return true;
	}
	if (magnitude > 309)
		return false;
	int exp = static_cast<int>(d.exp);	/* from -1124 to 309 */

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
	if (d.count <= 19 && exp >= 0 && exp <= 19 &&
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
		for (int i = 0; i < d.count; i += 9) {
			std::uint32_t chunk = 0, scale = 1;
			for (int j = i; j < d.count && j < i + 9; j++) {
				chunk = chunk * 10 + d.digits[j];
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

struct Manipulator {
	double &value;
};

inline Manipulator
decimal(double &value)
{
	return {value};
}

/*
 * The get area of a stream buffer, where long runs of digits are taken
 * several times faster than with a call for each character.  Its members
 * are protected; a pointer to them formed here works on any buffer.
 */
struct Area : std::streambuf {
	static char *next(std::streambuf &sb) { return (sb.*&Area::gptr)(); }
	static char *end(std::streambuf &sb) { return (sb.*&Area::egptr)(); }
	static void take(std::streambuf &sb, int n) { (sb.*&Area::gbump)(n); }
};

/* A run of digits: how long it was, and whether one was not 0. */
struct Run {
	std::int64_t length;
	bool nonzero;
};

/* Takes the run of digits that follows, of zeros only with zeros_only. */
inline Run
run(std::streambuf &sb, bool zeros_only)
{
	const char top = zeros_only ? '0' : '9';
	Run r{0, false};
	for (;;) {
		char *p = Area::next(sb), *end = Area::end(sb), *q = p;
		if (end - p > INT_MAX)
			end = p + INT_MAX;
		unsigned char others = 0;
		for (; q < end && *q >= '0' && *q <= top; q++)
			others |= *q ^ '0';
		Area::take(sb, static_cast<int>(q - p));
		r.length += q - p;
		r.nonzero |= others != 0;
		if (q < end)
			return r;
		std::streambuf::int_type c = sb.sgetc();	/* refills */
		if (c < '0' || c > top)
			return r;
		if (Area::next(sb) == Area::end(sb)) {	/* an unbuffered one */
			sb.sbumpc();
			r.length++;
			r.nonzero |= c != '0';
		}
	}
}

/* Reads the text of a number from sb; false when it is not a whole one. */
inline bool
scan(std::streambuf &sb, Decimal &d, bool &at_end)
{
	using traits = std::streambuf::traits_type;
	traits::int_type c = sb.sgetc();
	if (c == '+' || c == '-') {
		d.negative = c == '-';
		c = sb.snextc();
	}

	/*
	 * exp counts characters, which no input is long enough to make
	 * overflow; the written exponent saturates instead.
	 */
	bool digit = false, point = false, sticky = false;
	for (;; c = sb.sgetc()) {
		if (c >= '0' && c <= '9') {
			digit = true;
			if (d.count == 0 && c == '0') {
				std::int64_t zeros = run(sb, true).length;
				if (point)
					d.exp -= zeros;
			} else if (d.count < max_digits) {
				if (d.count < 19)
					d.leading = d.leading * 10 + (c - '0');
				d.digits[d.count++] = static_cast<unsigned char>(c - '0');
				d.exp -= point;
				sb.sbumpc();
			} else {
				Run dropped = run(sb, false);
				sticky |= dropped.nonzero;
				if (!point)
					d.exp += dropped.length;
			}
		} else if (c == '.' && !point) {
			point = true;
			sb.sbumpc();
		} else {
			break;
		}
	}
	if (sticky) {
		d.digits[d.count++] = 1;
		d.exp--;
	}

	bool whole = digit;
	if (digit && (c == 'e' || c == 'E')) {
		c = sb.snextc();
		bool negative = false;
		if (c == '+' || c == '-') {
			negative = c == '-';
			c = sb.snextc();
		}
		constexpr std::int64_t saturated = 100000000000000000;
		std::int64_t written = 0;
		whole = c >= '0' && c <= '9';
		for (; c >= '0' && c <= '9' && written < saturated; c = sb.snextc())
			written = written * 10 + (c - '0');
		if (written >= saturated) {
			run(sb, false);
			c = sb.sgetc();
		}
		d.exp += negative ? -written : written;
	}
	at_end = traits::eq_int_type(c, traits::eof());
	return whole;
}

inline std::istream &
operator>>(std::istream &in, Manipulator m)
{
	std::istream::sentry ok(in);	/* skips the blanks */
	if (!ok)
		return in;
	std::ios_base::iostate state = std::ios_base::goodbit;
	try {
		Decimal d;
		bool at_end;
		if (!scan(*in.rdbuf(), d, at_end)) {
			m.value = 0;
			state |= std::ios_base::failbit;
		} else if (!to_double(d, m.value)) {
			double max = std::numeric_limits<double>::max();
			m.value = d.negative ? -max : max;
			state |= std::ios_base::failbit;
		}
		if (at_end)
			state |= std::ios_base::eofbit;
	} catch (...) {
		/* As the standard extractions do: badbit, and the exception
		 * only if asked for. */
		try {
			in.setstate(std::ios_base::badbit);
		} catch (std::ios_base::failure &) {
		}
		if (in.exceptions() & std::ios_base::badbit)
			throw;
	}
	in.setstate(state);
	return in;
}

} // namespace reader

#endif
