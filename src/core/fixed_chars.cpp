/*
 * Rounds a double to a fixed number of decimals from its bits, with integers alone, and writes it
 * as text. FixedDecimal::round checks the range, split separates whole part and decimals, and
 * scaled_magnitude does the rounding on the value without its sign. The sign is kept apart, so
 * -0.0 keeps its minus. write adds no terminator and needs room for length() characters.
 */
#include "core/fixed_chars.h"

#include <bit>

namespace {

constexpr std::uint64_t pow10(int n) {
  std::uint64_t p = 1;
  while (n-- > 0) p *= 10;
  return p;
}

// magnitude * 10^P rounded half to even, for a finite magnitude below 2^63, from its
// exact value m * 2^e (m below 2^53, so m * 10^9 stays below 2^83).
template <int P>
unsigned __int128 scaled_magnitude(std::uint64_t bits) {
  const int biased = static_cast<int>(bits >> 52);
  const std::uint64_t fraction = bits & ((std::uint64_t{1} << 52) - 1);
  // A subnormal has no implicit leading bit and shares the exponent of the smallest normal
  // numbers.
  const std::uint64_t m = biased == 0 ? fraction : fraction | (std::uint64_t{1} << 52);
  // 1075 is the bias 1023 plus the 52 fraction bits, as m is a whole number: 1.0 gives m = 2^52
  // and e = -52.
  const int e = (biased == 0 ? 1 : biased) - 1075;
  const unsigned __int128 n = static_cast<unsigned __int128>(m) * pow10(P);
  // Below 2^63, e is at most 10, so the shifted value stays below 2^93.
  if (e >= 0) return n << e;
  const int s = -e;
  // Also keeps the shifts below under the 128 bits of the type.
  if (s > 84) return 0;  // n < 2^83 is below half a unit
  const unsigned __int128 q = n >> s;
  const unsigned __int128 rest = n - (q << s);
  const unsigned __int128 half = static_cast<unsigned __int128>(1) << (s - 1);
  // With P = 2, 0.125 scales to 12.5 and stays at the even 12, while 0.375 scales to 37.5 and goes
  // up to 38.
  return (rest > half || (rest == half && (q & 1) != 0)) ? q + 1 : q;
}

// The whole part and the decimals of a magnitude below 2^63 (the divisions by constants
// compile to multiplications).
template <int P>
void split(std::uint64_t magnitude_bits, std::uint64_t& whole, std::uint64_t& decimals) {
  constexpr std::uint64_t unit = pow10(P);
  const unsigned __int128 q = scaled_magnitude<P>(magnitude_bits);
  // Takes the cheaper 64-bit division where the scaled value fits. A carry needs no care: 9.96
  // with one decimal becomes 100, split into 10 and 0.
  if ((q >> 64) == 0) {
    const auto q64 = static_cast<std::uint64_t>(q);
    whole = q64 / unit;
    decimals = q64 % unit;
  } else {
    whole = static_cast<std::uint64_t>(q / unit);
    decimals = static_cast<std::uint64_t>(q % unit);
  }
}

}  // namespace

std::optional<FixedDecimal> FixedDecimal::round(double value, int precision) {
  const std::uint64_t bits = std::bit_cast<std::uint64_t>(value);
  const std::uint64_t magnitude_bits = bits & ~(std::uint64_t{1} << 63);
  // 1086 is 1023 + 63. Without the sign, the bits of doubles order as their values do, so one
  // comparison is enough.
  constexpr std::uint64_t two_to_63 = std::uint64_t{1086} << 52;  // infinities and NaNs lie above
  if (magnitude_bits >= two_to_63 || precision < 1 || precision > max_precision) return std::nullopt;
  std::uint64_t whole = 0, decimals = 0;
  switch (precision) {
    case 1: split<1>(magnitude_bits, whole, decimals); break;
    case 2: split<2>(magnitude_bits, whole, decimals); break;
    case 3: split<3>(magnitude_bits, whole, decimals); break;
    case 4: split<4>(magnitude_bits, whole, decimals); break;
    case 5: split<5>(magnitude_bits, whole, decimals); break;
    case 6: split<6>(magnitude_bits, whole, decimals); break;
    case 7: split<7>(magnitude_bits, whole, decimals); break;
    case 8: split<8>(magnitude_bits, whole, decimals); break;
    case 9: split<9>(magnitude_bits, whole, decimals); break;
  }
  return FixedDecimal(whole, decimals, precision, (bits >> 63) != 0);
}

FixedDecimal::FixedDecimal(std::uint64_t whole, std::uint64_t decimals, int precision, bool negative)
    : whole_(whole),
      decimals_(decimals),
      precision_(precision),
      whole_digits_(decimal_digit_count(whole)),
      negative_(negative) {}

void FixedDecimal::write(char* first) const {
  if (negative_) *first++ = '-';
  char* point = first + whole_digits_;
  write_digits_back(point, whole_, whole_digits_);
  *point = '.';
  // Writing exactly precision_ digits keeps leading zeros: decimals 5 with precision 2 gives "05".
  write_digits_back(point + 1 + precision_, decimals_, precision_);
}
