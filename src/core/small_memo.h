#pragma once

#include <cstddef>
#include <utility>
#include <vector>

// Values kept by a key, a few at most and sought one by one: for states that a long
// run of loci shares a handful of, where a hash would cost more than the search.
template <class Key, class Value, std::size_t Most = 16>
class SmallMemo {
 public:
  // The value kept for `key`, or null.
  const Value* find(const Key& key) {
    for (const auto& [kept, value] : kept_)
      if (kept == key) {
        ++taken_;
        return &value;
      }
    return nullptr;
  }
  // Keeps `value` for `key` while there is room; past `Most`, nothing more is kept.
  void keep(const Key& key, const Value& value) {
    if (kept_.size() < Most) kept_.emplace_back(key, value);
  }
  // How many finds a kept value answered.
  std::size_t taken() const { return taken_; }

  static constexpr std::size_t most_kept = Most;

 private:
  std::vector<std::pair<Key, Value>> kept_;
  std::size_t taken_ = 0;
};
