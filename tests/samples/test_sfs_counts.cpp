/*
 * Checks the counting behind site frequency spectra in two stages: classify_sfs_site turns the
 * allele frequencies of one site into copies per sample, and SfsSpectrum adds such counts to the
 * cells of a spectrum over one or two samples. The spectrum tests make their sites by hand with
 * site(), so an error in the classification cannot upset them. The last test checks the sizes: the
 * number of cells under a limit and the bins of a sample.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "samples/multi_index.h"
#include "samples/sfs_counts.h"

namespace {

using Counts = std::vector<int>;
using Cells = std::vector<double>;

// Two samples of 4 and 2 gene copies (N = 6).
const std::vector<double> kSizes{4.0, 2.0};
// The highest count in each sample, not the number of cells: counts from 0 up to 4 and 2 give 5
// and 3 cells.
const std::vector<int> kBins{4, 2};

// Sets counted on the site, so a test that wants a site left out has to clear it afterwards.
SfsSite site(Counts derived, Counts minor, Counts complement, bool equal = false, bool no_ancestor = false) {
  SfsSite s;
  s.counted = true;
  s.no_ancestor = no_ancestor;
  s.equal_freq = equal;
  s.derived = std::move(derived);
  s.minor = std::move(minor);
  s.complement = std::move(complement);
  return s;
}

TEST(SfsSiteCounts, DerivedMinorAndComplementaryCopiesPerSample) {
  const double nan = std::nan("");
  struct Case {
    const char* what;
    SfsSiteAlleles alleles;
    bool counted;
    bool equal;
    Counts derived, minor, complement;
  };
  // Each allele has a row of frequencies, one per sample, and its copies are frequency times
  // sample size: 0.75 x 4 = 3. A listed missing-data allele rules a site out even at frequency 0.
  // In the last case 1.25 x 4 = 5 is held to 4, its complement -1 to 0, and NaN gives 0 on both
  // sides.
  const Case cases[] = {
      // "0": 3 + 1 copies, "1": 1 + 1 copies: "1" is the minor allele.
      {"biallelic", {{"0", "1"}, {{0.75, 0.5}, {0.25, 0.5}}, false, false}, true, false, {1, 1}, {1, 1}, {3, 1}},
      // 3 copies each of 6: the first name is the minor allele, and the flag is set.
      {"equal counts", {{"0", "1"}, {{0.75, 0.0}, {0.25, 1.0}}, false, false}, true, true, {1, 2}, {3, 0}, {1, 2}},
      {"monomorphic", {{"0"}, {{1.0, 1.0}}, false, false}, true, false, {0, 0}, {0, 0}, {0, 0}},
      {"multi-allelic", {{"0", "1", "2"}, {{0.5, 0.5}, {0.25, 0.5}, {0.25, 0.0}}, true, false}, false, false,
       {2, 1}, {1, 1}, {3, 1}},
      {"missing data", {{"0", "1", "?"}, {{0.75, 0.5}, {0.25, 0.5}, {0.0, 0.0}}, false, false}, false, false,
       {1, 1}, {1, 1}, {3, 1}},
      {"no allele", {{}, {}, false, true}, false, false, {4, 2}, {0, 0}, {4, 2}},
      // Without "0" every copy is derived; "1" and "2" have 3 copies each.
      {"no ancestor", {{"1", "2"}, {{0.25, 1.0}, {0.75, 0.0}}, false, true}, true, true, {4, 2}, {1, 2}, {3, 0}},
      // An ambiguity letter listed without copies leaves the site monomorphic: no
      // minor copies, not a minor allele fixed in every sample.
      {"one allele with copies", {{"A", "N"}, {{1.0, 1.0}, {0.0, 0.0}}, false, true}, true, false, {4, 2}, {0, 0},
       {0, 0}},
      // Frequencies outside [0, 1] or not numbers stay inside the bins.
      {"bad frequencies", {{"0", "1"}, {{1.25, nan}, {0.5, 0.5}}, false, false}, true, false, {0, 0}, {4, 0},
       {0, 0}},
  };
  for (const Case& c : cases) {
    const SfsSite s = classify_sfs_site(c.alleles, kSizes, '?', 6);
    EXPECT_EQ(s.counted, c.counted) << c.what;
    if (!c.counted) continue;
    EXPECT_EQ(s.equal_freq, c.equal) << c.what;
    EXPECT_EQ(s.no_ancestor, c.alleles.no_ancestor) << c.what;
    EXPECT_EQ(s.derived, c.derived) << c.what;
    EXPECT_EQ(s.minor, c.minor) << c.what;
    EXPECT_EQ(s.complement, c.complement) << c.what;
  }
}

TEST(SfsSpectrum, OneSampleCountsEachRuleOnce) {
  SfsSpectrum spectrum({0}, kBins);
  spectrum.add_site(site({1, 1}, {1, 1}, {3, 1}));                  // DAF 1, MAF 1
  spectrum.add_site(site({2, 1}, {2, 1}, {2, 1}, true));            // halves both at n/2
  spectrum.add_site(site({1, 2}, {3, 0}, {1, 2}, true));            // halves at 3 and 1
  spectrum.add_site(site({4, 2}, {0, 0}, {4, 2}, false, true));     // no DAF count
  SfsSite left_out = site({0, 0}, {0, 0}, {0, 0});
  left_out.counted = false;
  spectrum.add_site(left_out);
  // The minor cells below add up to 4 and these to 3, as the site without ancestor enters only the
  // former, at 0 copies.
  EXPECT_EQ(spectrum.derived(), (Cells{0, 2, 1, 0, 0}));
  EXPECT_EQ(spectrum.minor(), (Cells{1, 1.5, 1, 0.5, 0}));
}

TEST(SfsSpectrum, JointRowsAndColumnsAddUpToTheSingleSpectra) {
  const std::vector<SfsSite> sites{site({1, 1}, {1, 1}, {3, 1}), site({2, 2}, {2, 0}, {2, 2}),
                                   site({0, 0}, {0, 0}, {4, 2}), site({1, 2}, {3, 0}, {1, 2}, true),
                                   site({4, 2}, {0, 0}, {4, 2}, false, true)};
  // The sample named first varies slowest: joint({1, 0}) puts a site in cell 5 x (count in sample
  // 1) + (count in sample 0), so derived {1, 2} goes to 5 x 2 + 1 = 11.
  SfsSpectrum first({0}, kBins), second({1}, kBins), joint({1, 0}, kBins);
  for (const SfsSite& s : sites) {
    first.add_site(s);
    second.add_site(s);
    joint.add_site(s);
  }
  // Rows are the counts in sample 1 (3 rows), columns those in sample 0 (5 columns).
  EXPECT_EQ(joint.derived(), (Cells{1, 0, 0, 0, 0, /**/ 0, 1, 0, 0, 0, /**/ 0, 1, 1, 0, 0}));
  EXPECT_EQ(joint.minor(), (Cells{2, 0, 1, 0.5, 0, /**/ 0, 1, 0, 0, 0, /**/ 0, 0.5, 0, 0, 0}));
  // Summing a joint spectrum over one sample must give the spectrum of the other. Doubles can be
  // compared exactly here because the cells are sums of 1 and 0.5.
  for (const auto& [cells, row_totals, column_totals] :
       {std::tuple{joint.derived(), second.derived(), first.derived()},
        std::tuple{joint.minor(), second.minor(), first.minor()}}) {
    for (int r = 0; r < 3; ++r) {
      double sum = 0;
      for (int c = 0; c < 5; ++c) sum += cells[static_cast<std::size_t>(r * 5 + c)];
      EXPECT_EQ(sum, row_totals[static_cast<std::size_t>(r)]) << "row " << r;
    }
    for (int c = 0; c < 5; ++c) {
      double sum = 0;
      for (int r = 0; r < 3; ++r) sum += cells[static_cast<std::size_t>(r * 5 + c)];
      EXPECT_EQ(sum, column_totals[static_cast<std::size_t>(c)]) << "column " << c;
    }
  }
}

TEST(SfsSpectrum, AllSamplesCellOfCountsXAndYIsFourXPlusY) {
  const std::vector<int> bins{2, 3};
  ASSERT_EQ(spectrum_cells(bins, 100), 12u);
  SfsSpectrum spectrum({0, 1}, bins);
  ASSERT_EQ(spectrum.derived().size(), 12u);
  spectrum.add_site(site({2, 1}, {1, 3}, {1, 0}));
  spectrum.add_site(site({0, 3}, {1, 0}, {1, 3}, true));
  Cells derived(12, 0.0), minor(12, 0.0);
  derived[4 * 2 + 1] = 1;
  derived[4 * 0 + 3] = 1;
  minor[4 * 1 + 3] = 1;
  minor[4 * 1 + 0] = 0.5;
  // The other half of the tied site falls in cell (1, 3), which already holds the first site's 1,
  // so it ends at 1.5.
  minor[4 * 1 + 3] += 0.5;
  EXPECT_EQ(spectrum.derived(), derived);
  EXPECT_EQ(spectrum.minor(), minor);

  MultiIndex index;
  // Highest digits 2, 3 and 1 give strides 8, 2 and 1: each is the product of the ranges to its
  // right (4 x 2, then 2).
  index.set_strides(std::vector<int>{2, 3, 1});
  for (int d : {1, 2, 1}) index.append(d);
  EXPECT_EQ(index.flat_index(), 1u * 8 + 2u * 2 + 1u);
}

TEST(SfsSpectrum, CellCountsAreRefusedAboveTheLimitWithoutOverflow) {
  EXPECT_EQ(spectrum_cells(std::vector<int>{}, 10), 1u);
  // A count equal to the limit still passes (1 x 5 = 5); one above it does not (5 x 5 = 25 against
  // 24).
  EXPECT_EQ(spectrum_cells(std::vector<int>{0, 4}, 5), 5u);
  EXPECT_EQ(spectrum_cells(std::vector<int>{4, 4}, 24), std::nullopt);
  // Each axis has 2^31 - 1 cells with a 32-bit int. The full product is near 2^155, so unchecked
  // 64-bit arithmetic would wrap round and could end below the limit.
  const std::vector<int> huge(5, INT_MAX - 1);
  EXPECT_EQ(spectrum_cells(huge, SIZE_MAX), std::nullopt);
  EXPECT_EQ(sfs_bins(4.0), 4);
  EXPECT_EQ(sfs_bins(0.5), 0);
  EXPECT_EQ(sfs_bins(std::nan("")), 0);
}

}  // namespace
