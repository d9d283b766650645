#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// An exact copy of a list of sequences that mostly agree, as a sample's do: the first
// in full, each other one as the stretches where it departs from the first. A sample
// of sequences differing at a few percent of their sites takes a few percent of a
// full copy; sequences that agree nowhere take about one and a half times it.
class SequenceSetCopy {
 public:
  void assign(std::span<const std::string_view> sequences);
  // True when `sequences` are the copied ones, in the same order.
  bool same_as(std::span<const std::string_view> sequences) const;
  // True when a copied sequence holds the character.
  bool contains(char c) const;
  void clear();

 private:
  // Sites [at, at + length) of one sequence, its characters in `departures_` from
  // `offset` on.
  struct Stretch {
    std::uint32_t at;
    std::uint32_t length;
    std::size_t offset;
  };
  std::string first_;
  std::string departures_;
  std::vector<Stretch> stretches_;
  std::vector<std::size_t> lengths_;        // per sequence
  std::vector<std::size_t> first_stretch_;  // per sequence, and one past the last
};
