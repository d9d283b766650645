#include "samples/haplotype_classes.h"

#include <algorithm>

std::vector<int> haplotype_classes(std::span<const int> definition_index, const HaplotypeDistance& distance) {
  const int n = static_cast<int>(definition_index.size());
  // Two positions at distance 0 are at distance 0 from the same positions: always so
  // for identical haplotypes, not for a haplotype with missing data that matches two
  // haplotypes which differ. Those two positions have the same zero set.
  const auto same_zeros = [&](int p, int q) {
    for (int z = 0; z < n; ++z)
      if ((distance(p, z) == 0.0) != (distance(q, z) == 0.0)) return false;
    return true;
  };
  std::vector<int> classes(definition_index.begin(), definition_index.end());
  std::vector<int> representatives;
  for (int p = 0; p < n; ++p) {
    const auto joined = std::find_if(representatives.begin(), representatives.end(),
                                     [&](int q) { return distance(p, q) == 0.0 && same_zeros(p, q); });
    if (joined == representatives.end())
      representatives.push_back(p);
    else
      classes[p] = classes[*joined];
  }
  return classes;
}

std::vector<int> haplotype_class_list(int n, const HaplotypeDistance& distance) {
  std::vector<int> list;
  std::vector<char> placed(static_cast<std::size_t>(n > 0 ? n : 0), 0);
  for (int j = 0; j < n; ++j) {
    if (placed[j]) continue;
    list.push_back(j);
    placed[j] = 1;
    for (int k = j + 1; k < n; ++k) {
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
  const std::size_t n = classes.size();
  std::vector<int> list;
  std::vector<char> placed(n, 0);
  for (std::size_t j = 0; j < n; ++j) {
    if (placed[j]) continue;
    for (std::size_t k = j; k < n; ++k) {
      if (placed[k] || classes[k] != classes[j]) continue;
      list.push_back(static_cast<int>(k));
      placed[k] = 1;
    }
    list.push_back(-1);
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
    if (++seen < separators) starts.push_back(static_cast<int>(i) + 1);
  }
  return starts;
}
