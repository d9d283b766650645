#pragma once

#include <cstddef>
#include <span>
#include <string_view>
#include <vector>

// A hash for the tables that find identical sequences of thousands of characters: the
// text is taken 32 characters at a time in four independent lanes, about three times
// as fast as std::hash over such texts.
struct LongTextHash {
  std::size_t operator()(std::string_view text) const noexcept;
};

// A text with its LongTextHash, worked out once: a table of them hashes no text again,
// where a table of the texts alone hashes them as it grows, and in looking along a
// bucket, the text after each one it passes.
struct HashedText {
  explicit HashedText(std::string_view t) : HashedText(t, LongTextHash{}(t)) {}
  HashedText(std::string_view t, std::size_t h) : text(t), hash(h) {}
  bool operator==(const HashedText& other) const { return hash == other.hash && text == other.text; }
  // The hash kept.
  struct Hash {
    std::size_t operator()(const HashedText& t) const noexcept { return t.hash; }
  };

  std::string_view text;
  std::size_t hash;
};

// Per text, its row: identical texts share one, numbered in the order of their first
// appearance.
std::vector<int> rows_of_texts(std::span<const std::string_view> texts);
