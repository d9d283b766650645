#pragma once

#include <cstddef>
#include <unordered_map>
#include <vector>

#include "comparisons/contingency_table.h"

// The categories of the exact test of differentiation (the columns of its tables) over
// the entries of every sample, and the counts that missing data leave out.
struct TableCategories {
  // Per sample, the category and the count of each entry kept, in list order.
  std::vector<std::vector<TableEntry<std::size_t>>> rows;
  // Per sample, the summed count of its entries left out.
  std::vector<long> left_out;
  // Per category, its summed count over all samples.
  std::vector<long> totals;
};

// Sorts the entries of every sample into categories, numbered in order of first
// appearance (samples in order, entries in their order). An entry whose key `kept`
// refuses is left out. Two kept entries fall in one category when `same(first key,
// key)` holds, which must be an equivalence; only keys of equal `hash` are compared.
template <class Key, class Kept, class Hash, class Same>
TableCategories sort_into_categories(const std::vector<std::vector<TableEntry<Key>>>& samples, Kept kept, Hash hash,
                                     Same same) {
  TableCategories result;
  std::vector<Key> first_keys;
  std::unordered_multimap<std::size_t, std::size_t> by_hash;
  for (const auto& entries : samples) {
    auto& row = result.rows.emplace_back();
    long& left_out = result.left_out.emplace_back(0);
    for (const auto& [key, count] : entries) {
      if (!kept(key)) {
        left_out += count;
        continue;
      }
      const std::size_t h = hash(key);
      std::size_t category = first_keys.size();
      for (auto [it, end] = by_hash.equal_range(h); it != end; ++it) {
        if (same(first_keys[it->second], key)) {
          category = it->second;
          break;
        }
      }
      if (category == first_keys.size()) {
        first_keys.push_back(key);
        by_hash.emplace(h, category);
        result.totals.push_back(0);
      }
      result.totals[category] += count;
      row.emplace_back(category, count);
    }
  }
  return result;
}
