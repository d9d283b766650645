/*
 * Hashes long texts in four lanes that are folded together at the end, and uses that hash to
 * number distinct texts. The hash only narrows the search: equality still compares the characters.
 */
#include "core/text_hash.h"

#include <bit>
#include <cstdint>
#include <cstring>
#include <unordered_map>

namespace {

constexpr std::uint64_t multiplier = 0x9E3779B97F4A7C15ULL;

// Takes in one word: for a given word, different states stay different.
std::uint64_t mix(std::uint64_t state, std::uint64_t word) { return std::rotl(state ^ word, 27) * multiplier; }

std::uint64_t word_at(const char* p) {
  std::uint64_t word;
  std::memcpy(&word, p, 8);
  return word;
}

}  // namespace

// A text of 45 characters takes one round of 32, then a word of 8 and one of 5 filled up with zero
// bytes. The length seeds lane a, so the filling alone does not make two texts alike.
std::size_t LongTextHash::operator()(std::string_view text) const noexcept {
  std::uint64_t a = text.size(), b = 1, c = 2, d = 3;
  const char* p = text.data();
  std::size_t n = text.size();
  for (; n >= 32; n -= 32, p += 32) {
    a = mix(a, word_at(p));
    b = mix(b, word_at(p + 8));
    c = mix(c, word_at(p + 16));
    d = mix(d, word_at(p + 24));
  }
  // The last characters, up to eight in a word.
  for (; n > 0; n -= n < 8 ? n : 8, p += 8) {
    std::uint64_t word = 0;
    std::memcpy(&word, p, n < 8 ? n : 8);
    a = mix(a, word);
  }
  return static_cast<std::size_t>(mix(mix(mix(a, b), c), d));
}

std::vector<int> rows_of_texts(std::span<const std::string_view> texts) {
  std::unordered_map<HashedText, int, HashedText::Hash> row_of_text;
  row_of_text.reserve(texts.size());
  std::vector<int> rows;
  rows.reserve(texts.size());
  for (std::string_view text : texts) {
    const int next = static_cast<int>(row_of_text.size());
    // An existing entry keeps its row and next goes unused, so texts A, B, A give 0, 1, 0.
    rows.push_back(row_of_text.try_emplace(HashedText(text), next).first->second);
  }
  return rows;
}
