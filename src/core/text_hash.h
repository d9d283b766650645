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

// Per text, its row: identical texts share one, numbered in the order of their first
// appearance.
std::vector<int> rows_of_texts(std::span<const std::string_view> texts);
