#pragma once

#include <algorithm>
#include <bit>
#include <cassert>
#include <cstddef>
#include <memory>
#include <utility>
#include <vector>

// Records made one by one that keep their addresses until the pool is cleared or
// destroyed. They lie in blocks of many records, each block twice the size of the last
// up to about 64 KB, so a record costs no allocation of its own and a large pool wastes
// at most one block.
template <class T>
class RecordPool {
 public:
  RecordPool() = default;
  RecordPool(const RecordPool&) = delete;
  RecordPool& operator=(const RecordPool&) = delete;
  ~RecordPool() { clear(); }

  // A new record built from `args`; std::bad_alloc when no block can be had, and
  // whatever the constructor throws (no record made either way).
  template <class... Args>
  T* make(Args&&... args) {
    if (blocks_.empty() || used_ == block_size(blocks_.size() - 1)) add_block();
    T* record = std::construct_at(&blocks_.back()[used_].record, std::forward<Args>(args)...);
    ++used_;
    ++count_;
    return record;
  }

  // Applies f to every record, in the order they were made.
  template <class F>
  void for_each(F f) {
    for (std::size_t b = 0; b < blocks_.size(); ++b) {
      const std::size_t n = b + 1 == blocks_.size() ? used_ : block_size(b);
      for (std::size_t k = 0; k < n; ++k) f(blocks_[b][k].record);
    }
  }

  std::size_t size() const { return count_; }

  // The i-th record made (i below size()), found from the block sizes alone.
  T& operator[](std::size_t i) { return slot(i).record; }
  const T& operator[](std::size_t i) const { return slot(i).record; }

  // Destroys every record and frees the blocks.
  void clear() noexcept {
    for_each([](T& record) { std::destroy_at(&record); });
    blocks_.clear();
    used_ = 0;
    count_ = 0;
  }

  // Exchanges the records of the two pools; they stay at their addresses.
  void swap(RecordPool& other) noexcept {
    blocks_.swap(other.blocks_);
    std::swap(used_, other.used_);
    std::swap(count_, other.count_);
  }

 private:
  // Room for one record, built and destroyed only by the pool.
  union Slot {
    Slot() {}
    ~Slot() {}
    T record;
  };

  static constexpr std::size_t first_block = 16;
  static constexpr std::size_t largest_block = std::max<std::size_t>(first_block, 65536 / sizeof(T));

  // The blocks before the first of the largest size, and the records they hold.
  static constexpr std::size_t doubling_blocks = [] {
    std::size_t b = 0;
    while ((first_block << b) < largest_block) ++b;
    return b;
  }();
  static constexpr std::size_t doubling_records = first_block * ((std::size_t{1} << doubling_blocks) - 1);

  static std::size_t block_size(std::size_t b) {
    return b < 16 ? std::min(first_block << b, largest_block) : largest_block;
  }

  Slot& slot(std::size_t i) const {
    assert(i < count_);
    std::size_t b;
    if (i < doubling_records) {
      b = static_cast<std::size_t>(std::bit_width(i / first_block + 1)) - 1;
      i -= first_block * ((std::size_t{1} << b) - 1);
    } else {
      i -= doubling_records;
      b = doubling_blocks + i / largest_block;
      i %= largest_block;
    }
    return blocks_[b][i];
  }

  void add_block() {
    auto block = std::make_unique<Slot[]>(block_size(blocks_.size()));
    blocks_.push_back(std::move(block));
    used_ = 0;
  }

  std::vector<std::unique_ptr<Slot[]>> blocks_;
  std::size_t used_ = 0;   // records in the last block
  std::size_t count_ = 0;  // records in all blocks
};
