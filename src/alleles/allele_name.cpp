#include "alleles/allele_name.h"

#include <algorithm>
#include <cstring>
#include <memory>

AlleleName::AlleleName(std::string_view text) {
  const std::size_t n = text.size();
  if (n <= static_cast<std::size_t>(longest_inline)) {
    // Placed character by character in a word of zeros: a name of a few characters is
    // made for every site of a sequence, and a call of the library's copy would cost
    // more than the copy.
    unsigned char in_place[sizeof bytes_] = {};
    in_place[0] = static_cast<unsigned char>(n << 1U | 1U);
    static_assert(longest_inline == 6);
    switch (n) {
      case 6:
        in_place[6] = static_cast<unsigned char>(text[5]);
        [[fallthrough]];
      case 5:
        in_place[5] = static_cast<unsigned char>(text[4]);
        [[fallthrough]];
      case 4:
        in_place[4] = static_cast<unsigned char>(text[3]);
        [[fallthrough]];
      case 3:
        in_place[3] = static_cast<unsigned char>(text[2]);
        [[fallthrough]];
      case 2:
        in_place[2] = static_cast<unsigned char>(text[1]);
        [[fallthrough]];
      case 1:
        in_place[1] = static_cast<unsigned char>(text[0]);
        break;
      default:
        break;
    }
    std::memcpy(bytes_, in_place, sizeof bytes_);
    return;
  }
  auto fresh = std::make_unique_for_overwrite<char[]>(sizeof(int) + n + 1);
  const int length = static_cast<int>(n);
  std::memcpy(fresh.get(), &length, sizeof length);
  std::copy_n(text.data(), n, fresh.get() + sizeof(int));
  fresh[sizeof(int) + n] = '\0';
  char* address = fresh.release();
  std::memcpy(bytes_, &address, sizeof address);
}

AlleleName::AlleleName(AlleleName&& other) noexcept {
  std::memcpy(bytes_, other.bytes_, sizeof bytes_);
  other.make_empty();
}

AlleleName& AlleleName::operator=(AlleleName&& other) noexcept {
  if (this != &other) {
    release();
    std::memcpy(bytes_, other.bytes_, sizeof bytes_);
    other.make_empty();
  }
  return *this;
}

AlleleName& AlleleName::operator=(std::string_view text) {
  // Built first: the text may be this name's own.
  AlleleName fresh(text);
  return *this = std::move(fresh);
}

void AlleleName::make_empty() noexcept {
  bytes_[0] = 1;
  std::fill(bytes_ + 1, bytes_ + sizeof bytes_, 0);
}

void AlleleName::release() noexcept {
  if (!is_inline()) std::unique_ptr<char[]> owned(block());
}

std::ostream& operator<<(std::ostream& os, const AlleleName& name) { return os << name.view(); }
