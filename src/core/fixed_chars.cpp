#include "core/fixed_chars.h"

#include <bit>
#include <cstdint>

namespace {

constexpr int max_decimals = 9;
// Sign, 19 integer digits, point and decimals.
constexpr std::ptrdiff_t max_length = 1 + 19 + 1 + max_decimals;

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
  const std::uint64_t m = biased == 0 ? fraction : fraction | (std::uint64_t{1} << 52);
  const int e = (biased == 0 ? 1 : biased) - 1075;
  const unsigned __int128 n = static_cast<unsigned __int128>(m) * pow10(P);
  if (e >= 0) return n << e;
  const int s = -e;
  if (s > 84) return 0;  // n < 2^83 is below half a unit
  const unsigned __int128 q = n >> s;
  const unsigned __int128 rest = n - (q << s);
  const unsigned __int128 half = static_cast<unsigned __int128>(1) << (s - 1);
  return (rest > half || (rest == half && (q & 1) != 0)) ? q + 1 : q;
}

// The digits of a finite value below 2^63 with P decimals (the divisions by constants
// compile to multiplications).
template <int P>
char* write_fixed(char* p, char* last, std::uint64_t bits) {
  constexpr std::uint64_t unit = pow10(P);
  const std::uint64_t magnitude_bits = bits & ~(std::uint64_t{1} << 63);
  const unsigned __int128 q = scaled_magnitude<P>(magnitude_bits);
  std::uint64_t whole = 0, decimals = 0;
  if ((q >> 64) == 0) {
    const auto q64 = static_cast<std::uint64_t>(q);
    whole = q64 / unit;
    decimals = q64 % unit;
  } else {
    whole = static_cast<std::uint64_t>(q / unit);
    decimals = static_cast<std::uint64_t>(q % unit);
  }
  if (bits >> 63) *p++ = '-';
  p = std::to_chars(p, last, whole).ptr;
  *p++ = '.';
  for (int i = P - 1; i >= 0; --i) {
    p[i] = static_cast<char>('0' + decimals % 10);
    decimals /= 10;
  }
  return p + P;
}

}  // namespace

std::to_chars_result fixed_to_chars(char* first, char* last, double value, int precision) {
  const std::uint64_t bits = std::bit_cast<std::uint64_t>(value);
  constexpr std::uint64_t two_to_63 = std::uint64_t{1086} << 52;  // infinities and NaNs lie above
  if ((bits & ~(std::uint64_t{1} << 63)) < two_to_63 && last - first >= max_length) {
    switch (precision) {
      case 1: return {write_fixed<1>(first, last, bits), std::errc()};
      case 2: return {write_fixed<2>(first, last, bits), std::errc()};
      case 3: return {write_fixed<3>(first, last, bits), std::errc()};
      case 4: return {write_fixed<4>(first, last, bits), std::errc()};
      case 5: return {write_fixed<5>(first, last, bits), std::errc()};
      case 6: return {write_fixed<6>(first, last, bits), std::errc()};
      case 7: return {write_fixed<7>(first, last, bits), std::errc()};
      case 8: return {write_fixed<8>(first, last, bits), std::errc()};
      case 9: return {write_fixed<9>(first, last, bits), std::errc()};
      default: break;
    }
  }
  return std::to_chars(first, last, value, std::chars_format::fixed, precision);
}
