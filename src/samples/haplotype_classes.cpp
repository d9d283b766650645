#include "samples/haplotype_classes.h"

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
