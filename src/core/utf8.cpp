#include "core/utf8.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "core/byte_scan.h"

std::optional<std::size_t> utf8_whole_part(std::string_view bytes) {
  const std::size_t n = bytes.size();
  const auto byte = [&bytes](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
  std::size_t i = 0;
  while (i < n) {
    // Result files are mostly ASCII: blocks of 128 bytes, then eight, at a time while no
    // high bit is set.
    i = end_of_ascii_blocks(bytes, i);
    if (i == n) break;
    if (n - i >= 8) {
      std::uint64_t word;
      std::memcpy(&word, bytes.data() + i, 8);
      if ((word & 0x8080808080808080ULL) == 0) {
        i += 8;
        continue;
      }
    }
    const unsigned char lead = byte(i);
    if (lead < 0x80) {
      ++i;
      continue;
    }
    // The length of the sequence and the range of its second byte, which excludes
    // longer forms than needed, surrogates and code points above U+10FFFF.
    std::size_t length = 0;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
      length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      length = 3;
      if (lead == 0xE0) low = 0xA0;
      if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      length = 4;
      if (lead == 0xF0) low = 0x90;
      if (lead == 0xF4) high = 0x8F;
    } else {
      return std::nullopt;
    }
    for (std::size_t k = 1; k < length; ++k) {
      if (i + k == n) return i;
      const unsigned char next = byte(i + k);
      if (k == 1 ? next < low || next > high : next < 0x80 || next > 0xBF) return std::nullopt;
    }
    i += length;
  }
  return n;
}

void Utf8Check::add(std::string_view piece) {
  if (!valid_ || piece.empty()) return;
  if (carried_size_ > 0) {
    // The cut sequence with the bytes that complete it (a sequence takes at most four).
    char joint[4];
    std::memcpy(joint, carried_, carried_size_);
    const std::size_t taken = std::min(sizeof joint - carried_size_, piece.size());
    std::memcpy(joint + carried_size_, piece.data(), taken);
    const std::optional<std::size_t> whole = utf8_whole_part(std::string_view(joint, carried_size_ + taken));
    if (!whole) {
      valid_ = false;
      return;
    }
    if (*whole == 0) {  // still cut short: the piece was too short to complete it
      std::memcpy(carried_, joint, carried_size_ + taken);
      carried_size_ += taken;
      return;
    }
    piece.remove_prefix(*whole - carried_size_);
    carried_size_ = 0;
  }
  const std::optional<std::size_t> whole = utf8_whole_part(piece);
  if (!whole) {
    valid_ = false;
    return;
  }
  carried_size_ = piece.size() - *whole;
  std::memcpy(carried_, piece.data() + *whole, carried_size_);
}

bool is_utf8(std::string_view bytes) {
  const std::optional<std::size_t> whole = utf8_whole_part(bytes);
  return whole && *whole == bytes.size();
}

std::string_view without_byte_order_mark(std::string_view text) {
  constexpr std::string_view mark = "\xEF\xBB\xBF";
  if (text.starts_with(mark)) text.remove_prefix(mark.size());
  return text;
}
