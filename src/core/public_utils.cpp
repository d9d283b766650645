#include "core/public_utils.h"

#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <memory>
#include <string_view>

#include "core/run_folder.h"

namespace {

constexpr double ln10 = 2.302585092994046;

// A value beyond the range of long saturates at its largest magnitude instead of
// overflowing; leading zeros never count.
long digit_rule(std::string_view text) {
  constexpr __int128 kMax = std::numeric_limits<long>::max();
  constexpr __int128 kPlaceCap = kMax * 10;  // any nonzero digit at this place saturates
  __int128 sum = 0;
  __int128 place = 1;
  for (auto it = text.rbegin(); it != text.rend(); ++it) {
    if (*it >= '0' && *it <= '9') {
      sum += (*it - '0') * place;
      sum = std::clamp(sum, -kMax, kMax);
      if (place < kPlaceCap) place *= 10;
    } else if (*it == '-') {
      sum = -sum;
    }
  }
  return static_cast<long>(sum);
}

}  // namespace

namespace Public {

char* my_itoa(int value, char* buf, int base) {
  if (base != 10) {
    buf[0] = '\0';
    return nullptr;
  }
  std::snprintf(buf, 12, "%d", value);
  return buf;
}

long my_atoi(const char* text) { return text ? digit_rule(text) : 0; }

long my_atol(const char* text) { return my_atoi(text); }

// The exponent letter ('d' or 'e') is recognised with or without a decimal point:
// "1e5" is 100000, not the digits 1 and 5 run together.
double my_atof(const char* text) {
  if (!text || !*text) return 0.0;
  std::string_view t(text);
  const bool negative = t.front() == '-';
  if (negative) t.remove_prefix(1);
  std::string_view int_part = t;
  std::string_view frac_part;
  std::string_view exp_part;
  std::size_t exp_at = t.find_first_of("de");
  std::size_t dot = t.find('.');
  if (dot != std::string_view::npos && (exp_at == std::string_view::npos || dot < exp_at)) {
    int_part = t.substr(0, dot);
    std::size_t frac_end = t.find_first_of("de", dot + 1);
    frac_part = t.substr(dot + 1, frac_end == std::string_view::npos ? std::string_view::npos : frac_end - dot - 1);
    if (frac_end != std::string_view::npos) exp_part = t.substr(frac_end);
  } else if (exp_at != std::string_view::npos) {
    int_part = t.substr(0, exp_at);
    exp_part = t.substr(exp_at);
  }
  const long i = digit_rule(int_part);
  const long f = digit_rule(frac_part);
  const long e = digit_rule(exp_part);
  double value = static_cast<double>(i);
  if (!frac_part.empty()) {
    const double scale = std::exp(-static_cast<double>(frac_part.size()) * ln10);
    value = i >= 0 ? value + static_cast<double>(f) * scale : value - static_cast<double>(f) * scale;
  }
  if (e != 0) value *= std::exp(static_cast<double>(e) * ln10);
  return negative ? -value : value;
}

void my_strrev(char* text) {
  const std::size_t n = std::strlen(text);
  if (n == 0 || n > 3000) return;
  std::reverse(text, text + n);
}

void backslash_to_slash(char* text) {
  for (; *text; ++text) {
    if (*text == '\\') *text = '/';
  }
}

// A folder of the run is reached through its descriptor (core/run_folder.h).
int my_mkdir(const char* path) {
  run_folder::make_folder(path, 0755);
  return 1;
}

// Removal only: a file that cannot be removed keeps its content.
int delete_file(const char* path) {
  run_folder::remove_file(path);
  return 1;
}


std::string lower_case(std::string_view text) {
  std::string lower(text);
  for (char& c : lower)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return lower;
}

bool same_file(const std::string& a, const std::string& b) {
  std::error_code ec;
  return !a.empty() && !b.empty() && std::filesystem::equivalent(a, b, ec) && !ec;
}

int copy_file(const char* destination, const char* source) {
  std::ifstream in(source);
  if (!in) return 0;
  std::ofstream out(destination, std::ios::trunc);
  constexpr std::streamsize buffer_size = 100100;
  auto line = std::make_unique<char[]>(buffer_size);
  while (!in.fail() && !in.bad()) {
    line[0] = '\0';
    in.getline(line.get(), buffer_size - 1);
    out << line.get() << std::endl;
  }
  return 1;
}

}  // namespace Public
