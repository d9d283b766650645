/*
 * Turns the allele frequencies of a site into whole copy counts per sample and collects sites in
 * flat histograms. classify_sfs_site picks the ancestral and the minor allele and fills three
 * count vectors indexed by sample. SfsSpectrum::add_site then maps such a vector to one cell,
 * using only the samples the spectrum was built for. The index object is scratch state shared by
 * its look-ups, so cell must clear it each time.
 */
#include "samples/sfs_counts.h"

#include <cmath>
#include <limits>
#include <utility>

namespace {

// floor(f x size + 0.5), kept within the sample's bins (frequencies that are not
// numbers count as 0).
int copies(double f, double size, int bins) {
  const double x = std::floor(f * size + 0.5);
  // Written as a negation so that NaN, which fails every comparison, also gives 0 and never
  // reaches the cast.
  if (!(x >= 0.0)) return 0;
  if (x >= static_cast<double>(bins)) return bins;
  return static_cast<int>(x);
}

double frequency(const SfsSiteAlleles& site, int j, std::size_t p) {
  // An allele that was not found has index -1 and frequency 0, so a site without "0" gets all its
  // copies as derived.
  if (j < 0) return 0.0;
  const std::vector<double>& f = site.freqs[static_cast<std::size_t>(j)];
  return p < f.size() ? f[p] : 0.0;
}

}  // namespace

int sfs_bins(double size) {
  if (!(size >= 1.0)) return 0;
  if (size >= static_cast<double>(std::numeric_limits<int>::max())) return std::numeric_limits<int>::max() - 1;
  return static_cast<int>(size);
}

SfsSite classify_sfs_site(const SfsSiteAlleles& site, std::span<const double> sizes, char missing, int total_copies) {
  SfsSite s;
  s.no_ancestor = site.no_ancestor;
  const std::string missing_name(1, missing);
  const int m = static_cast<int>(site.names.size());
  bool has_missing = false;
  int ancestral = -1;
  int minor = -1;
  int with_copies = 0;
  double minor_count = 0.0;
  for (int j = 0; j < m; ++j) {
    const std::string& name = site.names[static_cast<std::size_t>(j)];
    if (name == "0" && ancestral < 0) ancestral = j;
    double count = 0.0;
    // Copies are rounded in each sample before they are added: 0.25 of 10 copies is 2.5 and counts
    // as 3.
    for (std::size_t p = 0; p < sizes.size(); ++p) count += std::floor(frequency(site, j, p) * sizes[p] + 0.5);
    if (name == missing_name) {
      has_missing = true;
      continue;
    }
    if (count == 0.0) continue;
    ++with_copies;
    if (minor < 0 || count < minor_count) {
      minor = j;
      minor_count = count;
    }
  }
  s.counted = !site.multiallelic && minor >= 0 && !has_missing;
  // With 20 copies in total, a minor count of 10 leaves 10 and the site is split.
  s.equal_freq = static_cast<double>(total_copies) - minor_count == minor_count;
  const bool monomorphic = with_copies == 1;
  for (std::size_t p = 0; p < sizes.size(); ++p) {
    const int bins = sfs_bins(sizes[p]);
    const double fm = frequency(site, minor, p);
    s.derived.push_back(copies(1.0 - frequency(site, ancestral, p), sizes[p], bins));
    s.minor.push_back(monomorphic ? 0 : copies(fm, sizes[p], bins));
    s.complement.push_back(copies(1.0 - fm, sizes[p], bins));
  }
  return s;
}

SfsSpectrum::SfsSpectrum(std::vector<int> chosen, std::span<const int> bins) : chosen_(std::move(chosen)) {
  std::vector<int> sizes;
  std::size_t cells = 1;
  for (int p : chosen_) {
    sizes.push_back(bins[static_cast<std::size_t>(p)]);
    // Counts run from 0 to the number of copies, hence the extra cell: bins of 10 and 4 need 11 x
    // 5 = 55 cells.
    cells *= static_cast<std::size_t>(sizes.back()) + 1;
  }
  index_.set_strides(sizes);
  derived_.assign(cells, 0.0);
  minor_.assign(cells, 0.0);
}

std::size_t SfsSpectrum::cell(const std::vector<int>& counts) {
  index_.clear_digits();
  for (int p : chosen_) index_.append(counts[static_cast<std::size_t>(p)]);
  return index_.flat_index();
}

void SfsSpectrum::add_site(const SfsSite& site) {
  if (!site.counted) return;
  if (!site.no_ancestor) derived_[cell(site.derived)] += 1.0;
  if (!site.equal_freq) {
    minor_[cell(site.minor)] += 1.0;
  } else {
    // Two halves keep the weight of the site at 1 in the minor spectrum.
    minor_[cell(site.minor)] += 0.5;
    minor_[cell(site.complement)] += 0.5;
  }
}
