#include "datatypes/dna_diversity.h"

#include <algorithm>
#include <cmath>

#include "core/rect_mat.h"

NucleotideComposition nucleotide_composition(std::span<const std::string_view> sequences,
                                             std::span<const int> counts) {
  NucleotideComposition comp;
  double total = 0.0;
  for (std::size_t k = 0; k < sequences.size(); ++k) {
    const double count = counts[k];
    for (char c : sequences[k]) {
      switch (c) {
        case 'C': comp.freq[0] += count; break;
        case 'T': comp.freq[1] += count; break;
        case 'A': comp.freq[2] += count; break;
        case 'G': comp.freq[3] += count; break;
        default: break;
      }
    }
    total += static_cast<double>(sequences[k].size()) * count;
  }
  if (total > 0.0) {
    double sum = 0.0;
    for (double& f : comp.freq) {
      f /= total;
      sum += f;
    }
    if (sum > 0.0) {
      for (double& f : comp.freq) f /= sum;
    }
  } else {
    comp.freq.fill(0.0);
  }
  comp.gc_content = comp.freq[0] + comp.freq[3];
  return comp;
}

MolecularDiversity molecular_diversity(double S, double n, int L) {
  MolecularDiversity d;
  if (n <= 1.0 || L == 0) return d;
  const double pi = S / (n * (n - 1.0) / 2.0);
  d.mean_pairwise_differences = pi;
  const double var_pi =
      (3.0 * n * (n + 1.0) * pi + 2.0 * (n * n + n + 3.0) * pi * pi) / (11.0 * n * n - 7.0 * n + 6.0);
  d.mean_pairwise_differences_sd = var_pi > 0.0 ? std::sqrt(var_pi) : 0.0;
  const double pl = pi / L;
  d.nucleotide_diversity = pl;
  const double var_pl =
      (n + 1.0) * pl / (3.0 * (n - 1.0) * L) + 2.0 * (n * n + n + 3.0) * pl * pl / (9.0 * n * (n - 1.0));
  d.nucleotide_diversity_sd = var_pl > 0.0 ? std::sqrt(var_pl) : 0.0;
  return d;
}

double pairwise_difference_sum(RectMat& matrix, std::span<const double> counts) {
  const int n = std::min(static_cast<int>(counts.size()), std::min(matrix.nrows(), matrix.ncols()));
  double S = 0.0;
  for (int i = 0; i < n; ++i) {
    for (int j = 0; j < i; ++j)
      S += counts[static_cast<std::size_t>(i)] * counts[static_cast<std::size_t>(j)] * matrix(i, j);
  }
  return S;
}
