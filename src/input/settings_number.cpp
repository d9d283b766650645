#include "input/settings_number.h"

#include <charconv>
#include <cmath>
#include <string>

namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// The number of a value with its surrounding blanks and comment removed; empty when
// something else stands after it.
std::string_view number_part(std::string_view text) {
  const std::size_t comment = text.find('#');
  if (comment != std::string_view::npos) text = text.substr(0, comment);
  const std::size_t first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  const std::size_t last = text.find_last_not_of(" \t");
  return text.substr(first, last - first + 1);
}

// Length of the run of digits at `pos`.
std::size_t digits_at(std::string_view s, std::size_t pos) {
  std::size_t n = 0;
  while (pos + n < s.size() && is_digit(s[pos + n])) ++n;
  return n;
}

// Whether `s` is a real in the form described in the header, an integer included.
bool is_real_form(std::string_view s) {
  std::size_t pos = 0;
  if (pos < s.size() && (s[pos] == '+' || s[pos] == '-')) ++pos;
  const std::size_t whole = digits_at(s, pos);
  pos += whole;
  std::size_t fraction = 0;
  if (pos < s.size() && s[pos] == '.') {
    fraction = digits_at(s, pos + 1);
    pos += 1 + fraction;
  }
  if (whole == 0 && fraction == 0) return false;
  if (pos < s.size() && (s[pos] == 'e' || s[pos] == 'E' || s[pos] == 'd' || s[pos] == 'D')) {
    ++pos;
    if (pos < s.size() && (s[pos] == '+' || s[pos] == '-')) ++pos;
    const std::size_t exponent = digits_at(s, pos);
    if (exponent == 0) return false;
    pos += exponent;
  }
  return pos == s.size();
}

// The value of a text of the real form; none beyond the range of a double.
std::optional<double> real_value(std::string_view s) {
  // from_chars knows neither a leading '+' nor the exponent letter 'd'.
  std::string text(s.substr(!s.empty() && s[0] == '+' ? 1 : 0));
  for (char& c : text)
    if (c == 'd' || c == 'D') c = 'e';
  double value = 0.0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) return std::nullopt;
  return value;
}

}  // namespace

std::optional<double> read_settings_real(std::string_view text) {
  const std::string_view s = number_part(text);
  if (!is_real_form(s)) return std::nullopt;
  return real_value(s);
}

std::optional<long long> read_settings_integer(std::string_view text, long long lowest, long long highest) {
  const std::string_view s = number_part(text);
  if (!is_real_form(s)) return std::nullopt;
  long long value = 0;
  const std::string_view digits = s.substr(!s.empty() && s[0] == '+' ? 1 : 0);
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  if (error == std::errc() && end == digits.data() + digits.size()) {
    if (value < lowest || value > highest) return std::nullopt;
    return value;
  }
  if (error == std::errc::result_out_of_range) return std::nullopt;
  const std::optional<double> real = real_value(s);
  // highest + 1 is exact where highest itself is not (the largest long long).
  if (!real || *real != std::floor(*real) || *real < static_cast<double>(lowest) ||
      !(*real < static_cast<double>(highest) + 1.0))
    return std::nullopt;
  return static_cast<long long>(*real);
}
