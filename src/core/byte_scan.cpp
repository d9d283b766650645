#include "core/byte_scan.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace {

constexpr std::size_t unsearched = static_cast<std::size_t>(-1);

// The start of the first block of 128 bytes from `i` holding a byte for which
// `flag(byte)` is not 0, or of the last bytes, fewer than a block.
// The flags are gathered in 16 bytes, the bytes the processor takes at a time, then
// tested as two words.
template <class Flag>
std::size_t end_of_clear_blocks(std::string_view text, std::size_t i, Flag flag) {
  constexpr std::size_t block = 128;
  i = std::min(i, text.size());
  for (; text.size() - i >= block; i += block) {
    unsigned char any[16] = {};
    for (std::size_t j = 0; j < block; j += 16)
      for (std::size_t k = 0; k < 16; ++k) any[k] |= flag(static_cast<unsigned char>(text[i + j + k]));
    std::uint64_t low, high;
    std::memcpy(&low, any, 8);
    std::memcpy(&high, any + 8, 8);
    if ((low | high) != 0) break;
  }
  return i;
}

// 0xFF when true, else 0.
unsigned char mask(bool b) { return static_cast<unsigned char>(-static_cast<int>(b)); }

char upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

}  // namespace

ByteFinder::ByteFinder(std::string_view text, std::string_view wanted) : text_(text) {
  count_ = std::min<std::size_t>(wanted.size(), wanted_.size());
  std::copy_n(wanted.begin(), count_, wanted_.begin());
  at_.fill(unsearched);
}

std::size_t ByteFinder::next(std::size_t from) {
  std::size_t best = text_.size();
  for (std::size_t w = 0; w < count_; ++w) {
    std::size_t& at = at_[w];
    if (at == unsearched || (at < from && at != text_.size())) {
      const std::size_t start = std::min(from, text_.size());
      const void* hit = std::memchr(text_.data() + start, wanted_[w], text_.size() - start);
      at = hit ? static_cast<std::size_t>(static_cast<const char*>(hit) - text_.data()) : text_.size();
    }
    best = std::min(best, at);
  }
  return best;
}

bool contains_upper_case(std::string_view text, std::string_view upper_needle) {
  if (upper_needle.empty()) return true;
  if (text.size() < upper_needle.size()) return false;
  // Candidates start with the needle's first character in either case.
  const char head = upper_needle.front();
  const char heads[2] = {head, static_cast<char>(head - 'A' + 'a')};
  ByteFinder candidates(text, std::string_view(heads, head >= 'A' && head <= 'Z' ? 2 : 1));
  const std::size_t last = text.size() - upper_needle.size();
  for (std::size_t i = candidates.next(0); i <= last; i = candidates.next(i + 1)) {
    std::size_t k = 1;
    while (k < upper_needle.size() && upper(text[i + k]) == upper_needle[k]) ++k;
    if (k == upper_needle.size()) return true;
  }
  return false;
}

std::size_t find_control_character(std::string_view text) {
  // Blocks of 128 bytes: the compiler tests the bytes of a block side by side, and the
  // longer the block, the fewer times its smallest byte is gathered from the pieces.
  constexpr std::size_t block = 128;
  std::size_t i = 0;
  for (; i + block <= text.size(); i += block) {
    // The smallest byte of the block: a minimum the processor takes many bytes at a time.
    unsigned char least = 0xFF;
    for (std::size_t k = 0; k < block; ++k) least = std::min(least, static_cast<unsigned char>(text[i + k]));
    if (least < 0x20) break;
  }
  for (; i < text.size(); ++i)
    if (static_cast<unsigned char>(text[i]) < 0x20) return i;
  return std::string_view::npos;
}

std::size_t end_of_equal_blocks(std::string_view a, std::string_view b, std::size_t from) {
  constexpr std::size_t block = 128;
  const std::size_t n = std::min(a.size(), b.size());
  std::size_t i = std::min(from, n);
  for (; n - i >= block; i += block) {
    // The bits set in one text and not in the other, gathered in the 16 bytes the
    // processor takes at a time, then tested as two words.
    unsigned char differ[16] = {};
    for (std::size_t j = 0; j < block; j += 16)
      for (std::size_t k = 0; k < 16; ++k) differ[k] |= static_cast<unsigned char>(a[i + j + k] ^ b[i + j + k]);
    std::uint64_t low, high;
    std::memcpy(&low, differ, 8);
    std::memcpy(&high, differ + 8, 8);
    if ((low | high) != 0) break;
  }
  return i;
}

std::size_t next_difference(std::string_view a, std::string_view b, std::size_t from) {
  const std::size_t n = std::min(a.size(), b.size());
  std::size_t i = end_of_equal_blocks(a, b, from);
  for (; n - i >= 8; i += 8) {
    std::uint64_t x, y;
    std::memcpy(&x, a.data() + i, 8);
    std::memcpy(&y, b.data() + i, 8);
    if (x != y) break;
  }
  for (; i < n; ++i)
    if (a[i] != b[i]) return i;
  return n;
}

std::size_t end_of_base_blocks(std::string_view text, std::size_t from) {
  return end_of_clear_blocks(text, from, [](unsigned char c) {
    c |= 0x20;
    return static_cast<unsigned char>(~(mask(c == 'a') | mask(c == 'c') | mask(c == 'g') | mask(c == 't')));
  });
}

std::size_t end_of_upper_case_blocks(std::string_view text, std::size_t from) {
  // One comparison a byte: from 'a' to 0x7F, which holds every lower-case letter.
  return end_of_clear_blocks(text, from, [](unsigned char c) { return mask(static_cast<signed char>(c) >= 'a'); });
}

std::size_t end_of_ascii_blocks(std::string_view text, std::size_t from) {
  return end_of_clear_blocks(text, from, [](unsigned char c) { return static_cast<unsigned char>(c & 0x80); });
}
