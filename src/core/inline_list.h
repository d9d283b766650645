#pragma once

#include <algorithm>
#include <array>
#include <bit>
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <type_traits>

// A list of small values kept inside the object while it holds at most N of them; a
// longer list moves to a block of its own, twice as large each time it fills. The room
// follows from the count alone, so the list spends only a 32-bit count besides the
// values: an owner marking it [[no_unique_address]] can lay a 32-bit field of its own
// beside that count.
template <class T, std::size_t N>
class InlineList {
  static_assert(std::is_trivially_copyable_v<T> && N > 0 && N < UINT32_MAX / 2);

 public:
  InlineList() {}
  InlineList(const InlineList&) = delete;
  InlineList& operator=(const InlineList&) = delete;
  ~InlineList() { release(); }

  long count() const { return static_cast<long>(count_); }
  T* data() { return spilled() ? spill_.get() : inline_.data(); }
  const T* data() const { return spilled() ? spill_.get() : inline_.data(); }
  T& operator[](long i) {
    assert(i >= 0 && i < count());
    return data()[i];
  }

  // Appends; the new count, or 0 when a larger block cannot be had (nothing lost).
  long add(const T& value) {
    T* const values = count_ == room(count_) ? grow() : data();
    if (!values) return 0;
    values[count_] = value;
    return static_cast<long>(++count_);
  }

  // Empties the list and gives back its block.
  void clear() {
    release();
    count_ = 0;
  }

 private:
  // The room a list of n values has: N inside, else the block of 2N, 4N, ... that
  // the doubling reached.
  static std::uint32_t room(std::uint32_t n) {
    return n <= N ? static_cast<std::uint32_t>(N) : static_cast<std::uint32_t>(N) << std::bit_width((n - 1) / N);
  }

  bool spilled() const { return count_ > N; }

  // Back to the values inside (with the count still to be set by the caller).
  void release() {
    if (!spilled()) return;
    std::destroy_at(&spill_);
    std::construct_at(&inline_);
  }

  // Moves the values to a block twice the present room and returns it; null when no
  // block can be had.
  T* grow() {
    if (count_ > UINT32_MAX / 2) return nullptr;
    const std::uint32_t larger = 2 * count_;
    std::unique_ptr<T[]> block;
    try {
      block = std::make_unique_for_overwrite<T[]>(larger);
    } catch (const std::bad_alloc&) {
      return nullptr;
    }
    std::copy_n(data(), count_, block.get());
    if (spilled())
      spill_ = std::move(block);
    else
      std::construct_at(&spill_, std::move(block));
    return spill_.get();
  }

  union {
    std::array<T, N> inline_{};
    std::unique_ptr<T[]> spill_;  // while the count is above N
  };
  std::uint32_t count_ = 0;
};
