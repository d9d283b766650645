#pragma once

#include <bit>
#include <cstddef>
#include <cstring>
#include <ostream>
#include <string>
#include <string_view>

#include "core/my_string.h"

// The name of an allele record, in the room of one pointer. A name of up to
// longest_inline characters (DNA states, microsatellite sizes, "UNDEF") lies in the
// object itself; a longer one gets a block of its own. Like my_string, the text never
// holds a 0 byte, and c_str() is always terminated.
class AlleleName {
 public:
  static constexpr int longest_inline = static_cast<int>(sizeof(char*)) - 2;

  AlleleName() noexcept { make_empty(); }
  explicit AlleleName(std::string_view text);
  AlleleName(const AlleleName& other) : AlleleName(other.view()) {}
  AlleleName(AlleleName&& other) noexcept;
  AlleleName& operator=(const AlleleName& other) { return *this = other.view(); }
  AlleleName& operator=(AlleleName&& other) noexcept;
  AlleleName& operator=(std::string_view text);
  ~AlleleName() { release(); }

  std::string_view view() const {
    if (is_inline()) return {reinterpret_cast<const char*>(bytes_ + 1), static_cast<std::size_t>(bytes_[0] >> 1U)};
    int n = 0;
    std::memcpy(&n, block(), sizeof n);
    return {block() + sizeof(int), static_cast<std::size_t>(n)};
  }
  const char* c_str() const { return is_inline() ? reinterpret_cast<const char*>(bytes_ + 1) : block() + sizeof(int); }
  int length() const { return static_cast<int>(view().size()); }
  bool is_empty() const { return view().empty(); }
  char operator[](int i) const { return c_str()[i]; }
  std::string str() const { return std::string(view()); }
  my_string text() const { return my_string(str()); }

  friend bool operator==(const AlleleName& a, const AlleleName& b) { return a.view() == b.view(); }
  friend bool operator==(const AlleleName& a, const my_string& b) { return a.view() == b.view(); }
  friend bool operator==(const AlleleName& a, const char* b) { return a.view() == b; }

 private:
  // Byte 0 tells the two forms apart: odd, the text lies in place (its length in the
  // upper bits, its characters from byte 1 on); even, the bytes hold the address of a
  // block of its own (its length, then the text). A block's address is even, and its
  // lowest byte comes first.
  static_assert(std::endian::native == std::endian::little);

  bool is_inline() const { return (bytes_[0] & 1U) != 0; }
  char* block() const {
    char* address = nullptr;
    std::memcpy(&address, bytes_, sizeof address);
    return address;
  }
  void make_empty() noexcept;
  // Frees the block of a long name; the bytes are left as they were.
  void release() noexcept;

  alignas(char*) unsigned char bytes_[sizeof(char*)];
};

std::ostream& operator<<(std::ostream& os, const AlleleName& name);
