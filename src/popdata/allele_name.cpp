/*
 * Holds a name either inside the object's own bytes or in a heap block of length, characters and a
 * closing zero, chosen by the length of the text. Copying, moving and freeing all depend on
 * telling the two forms apart, and a heap block has one owner at a time.
 */
#include "popdata/allele_name.h"

#include <algorithm>
#include <cstring>
#include <memory>

AlleleName::AlleleName(std::string_view text) {
  const std::size_t n = text.size();
  if (n <= static_cast<std::size_t>(longest_inline)) {
    // The odd first byte marks the inline form: length 3 is stored as 7.
    bytes_[0] = static_cast<unsigned char>(n << 1U | 1U);
    std::copy_n(text.data(), n, reinterpret_cast<char*>(bytes_ + 1));
    std::fill(bytes_ + 1 + n, bytes_ + sizeof bytes_, 0);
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
  // Without this both names would free the same block.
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
  // The bytes still hold the old address afterwards, so callers overwrite them at once.
  if (!is_inline()) std::unique_ptr<char[]> owned(block());
}

std::ostream& operator<<(std::ostream& os, const AlleleName& name) { return os << name.view(); }
