#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

// The length of the part of `bytes` made of whole UTF-8 sequences (shortest forms, no
// surrogates, nothing above U+10FFFF), when what follows it is the start of such a
// sequence cut short by the end of `bytes`; nothing when `bytes` holds a byte that no
// UTF-8 text holds there. A text read in pieces is checked piece by piece this way.
std::optional<std::size_t> utf8_whole_part(std::string_view bytes);

// Whether the whole text is UTF-8.
bool is_utf8(std::string_view bytes);

// Whether a text handed over in pieces, cut anywhere, is UTF-8 as a whole: each piece
// is checked as it comes, a sequence cut by the end of one completed by the next.
class Utf8Check {
 public:
  void add(std::string_view piece);
  // Whether every piece so far was UTF-8 and the last one ended no sequence cut short.
  bool whole_utf8() const { return valid_ && carried_size_ == 0; }

 private:
  bool valid_ = true;
  char carried_[4] = {};  // the start of a sequence cut by the end of the last piece
  std::size_t carried_size_ = 0;
};

// The text without the UTF-8 byte-order mark that some editors write at the start of a
// file: the mark is invisible there, and a key or keyword behind it would not be known.
std::string_view without_byte_order_mark(std::string_view text);
