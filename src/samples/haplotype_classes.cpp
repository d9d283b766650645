/*
 * Builds flat class lists, positions with -1 after each class, either from a distance function or
 * from an array of class values, and finds where the classes start in such a list. Both builders
 * place every position exactly once.
 */
#include "samples/haplotype_classes.h"

#include <algorithm>
#include <unordered_map>
#include <utility>

std::vector<int> haplotype_class_list(int n, const HaplotypeDistance& distance) {
  std::vector<int> list;
  std::vector<char> placed(static_cast<std::size_t>(n > 0 ? n : 0), 0);
  for (int j = 0; j < n; ++j) {
    if (placed[j]) continue;
    list.push_back(j);
    placed[j] = 1;
    for (int k = j + 1; k < n; ++k) {
      // Compared with the opener j only: if 0 and 1, and 1 and 2, are at distance 0 but 0 and 2
      // are not, the list is 0, 1, -1, 2, -1.
      if (!placed[k] && distance(k, j) == 0.0) {
        list.push_back(k);
        placed[k] = 1;
      }
    }
    list.push_back(-1);
  }
  return list;
}

std::vector<int> haplotype_class_list(std::span<const int> classes) {
  // The positions ordered by the first position of their class, then by their own: one
  // sort, where a scan per class would grow with the square of the classes.
  std::unordered_map<int, int> first_of_class;
  std::vector<std::pair<int, int>> order;
  order.reserve(classes.size());
  for (std::size_t p = 0; p < classes.size(); ++p) {
    // try_emplace keeps the position stored first, so the values 5, 7, 5 give the pairs (0,0),
    // (1,1), (0,2) and the list 0, 2, -1, 1, -1.
    const int first = first_of_class.try_emplace(classes[p], static_cast<int>(p)).first->second;
    order.emplace_back(first, static_cast<int>(p));
  }
  std::sort(order.begin(), order.end());
  std::vector<int> list;
  list.reserve(order.size() + first_of_class.size());
  for (std::size_t i = 0; i < order.size(); ++i) {
    list.push_back(order[i].second);
    if (i + 1 == order.size() || order[i + 1].first != order[i].first) list.push_back(-1);
  }
  return list;
}

std::vector<int> haplotype_class_starts(std::span<const int> class_list) {
  std::vector<int> starts{0};
  int separators = 0;
  for (int v : class_list) separators += v == -1;
  int seen = 0;
  for (std::size_t i = 0; i < class_list.size(); ++i) {
    if (class_list[i] != -1) continue;
    // The last separator has no class after it: 0, 2, -1, 1, -1 gives the starts 0 and 3.
    if (++seen < separators) starts.push_back(static_cast<int>(i) + 1);
  }
  return starts;
}
