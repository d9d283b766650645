#pragma once

#include <array>
#include <cstddef>
#include <string_view>

// Finds, in order, the positions of a few wanted characters in a text: each wanted
// character is searched with memchr and its next position remembered, so the whole
// text is scanned once per wanted character however many positions are asked for.
// Sequence lines are long runs without any of them.
class ByteFinder {
 public:
  // Up to eight wanted characters.
  ByteFinder(std::string_view text, std::string_view wanted);
  // The first position at or after `from` holding a wanted character, or text.size().
  // `from` must not decrease from one call to the next.
  std::size_t next(std::size_t from);

 private:
  std::string_view text_;
  std::array<char, 8> wanted_{};
  std::array<std::size_t, 8> at_{};  // the next position of each, once searched
  std::size_t count_ = 0;
};

// The position of the first byte of `text` below 0x20 (a control character), or npos:
// by blocks of 128 bytes, as a project's lines hold none.
std::size_t find_control_character(std::string_view text);

// The first position at or after `from` below the length of the shorter text where `a`
// and `b` differ, or that length: texts that differ at a few places (the sequences of a
// sample) are compared by blocks of 128 bytes, which the compiler takes many bytes at a
// time, and a block that differs eight bytes at a time.
std::size_t next_difference(std::string_view a, std::string_view b, std::size_t from);
// The first position at or after `from` that starts a block of 128 bytes in which `a`
// and `b` differ, or from which fewer than 128 bytes of both are left: the whole blocks
// that next_difference passes over without a closer look.
std::size_t end_of_equal_blocks(std::string_view a, std::string_view b, std::size_t from);

// Blocks of 128 bytes from `from` that pass a test of every byte, gathered in the 16
// bytes the processor takes at a time: each gives the start of the first block that
// does not pass, or of the last bytes, fewer than a block.
// Blocks of bases only (A, C, G or T in either case), as DNA definitions mostly are.
std::size_t end_of_base_blocks(std::string_view text, std::size_t from);
// Blocks without a byte from 'a' to 0x7F: without a lower-case letter.
std::size_t end_of_upper_case_blocks(std::string_view text, std::size_t from);
// Blocks of ASCII bytes only (below 0x80), as result files mostly are.
std::size_t end_of_ascii_blocks(std::string_view text, std::size_t from);

// True when `text`, with its letters a to z taken as A to Z, contains `upper_needle`
// (which holds no lower-case letter). Searches no copy of the text.
bool contains_upper_case(std::string_view text, std::string_view upper_needle);
