#pragma once

#include <cstdint>
#include <cstring>
#include <optional>

// Decimal digits of v.
inline int decimal_digit_count(std::uint64_t v) {
  int n = 1;
  for (; v >= 100; v /= 100) n += 2;
  return v >= 10 ? n + 1 : n;
}

// The `count` last decimal digits of v, written so that they end right before `end`.
inline void write_digits_back(char* end, std::uint64_t v, int count) {
  static constexpr char two_digits[] =
      "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
      "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
      "8081828384858687888990919293949596979899";
  for (; count >= 2; count -= 2) {
    end -= 2;
    std::memcpy(end, two_digits + 2 * (v % 100), 2);
    v /= 100;
  }
  if (count == 1) end[-1] = static_cast<char>('0' + v % 10);
}

// A value rounded to a number of decimals as std::to_chars(first, last, value,
// std::chars_format::fixed, precision) rounds it: the exact binary value rounded half to
// even. Worked out with integers, several times faster than the library, for finite
// values below 2^63 with 1 to 9 decimals.
class FixedDecimal {
 public:
  static constexpr int max_precision = 9;

  // Empty outside that range: such values go to std::to_chars.
  static std::optional<FixedDecimal> round(double value, int precision);

  // Characters of the text: sign, whole digits, point and decimals.
  int length() const { return (negative_ ? 1 : 0) + whole_digits_ + 1 + precision_; }
  // Writes the length() characters of the text at `first`, as std::to_chars would.
  void write(char* first) const;

 private:
  FixedDecimal(std::uint64_t whole, std::uint64_t decimals, int precision, bool negative);

  std::uint64_t whole_;
  std::uint64_t decimals_;  // below 10^precision
  int precision_;
  int whole_digits_;
  bool negative_;
};
