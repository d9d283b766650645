#pragma once

#include <algorithm>
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <type_traits>

// A list of small values kept inside the object while it holds at most N of them; a
// longer list moves to a block of its own, twice as large each time it fills.
template <class T, std::size_t N>
class InlineList {
  static_assert(std::is_trivially_copyable_v<T> && N > 0 && N < UINT32_MAX / 2);

 public:
  InlineList() {}
  InlineList(const InlineList&) = delete;
  InlineList& operator=(const InlineList&) = delete;
  ~InlineList() {
    if (spilled()) std::destroy_at(&spill_);
  }

  long count() const { return static_cast<long>(count_); }
  T* data() { return spilled() ? spill_.get() : inline_; }
  const T* data() const { return spilled() ? spill_.get() : inline_; }
  T& operator[](long i) {
    assert(i >= 0 && i < count());
    return data()[i];
  }

  // Appends; the new count, or 0 when a larger block cannot be had (nothing lost).
  long add(const T& value) {
    if (count_ == capacity_ && !grow()) return 0;
    data()[count_] = value;
    return static_cast<long>(++count_);
  }

  // Empties the list; its room stays.
  void flush() { count_ = 0; }

 private:
  bool spilled() const { return capacity_ > N; }

  bool grow() {
    if (capacity_ > UINT32_MAX / 2) return false;
    const std::uint32_t larger = 2 * capacity_;
    std::unique_ptr<T[]> block;
    try {
      block = std::make_unique_for_overwrite<T[]>(larger);
    } catch (const std::bad_alloc&) {
      return false;
    }
    std::copy_n(data(), count_, block.get());
    if (spilled())
      spill_ = std::move(block);
    else
      std::construct_at(&spill_, std::move(block));
    capacity_ = larger;
    return true;
  }

  std::uint32_t count_ = 0;
  std::uint32_t capacity_ = N;
  union {
    T inline_[N]{};
    std::unique_ptr<T[]> spill_;  // while the capacity is above N
  };
};
