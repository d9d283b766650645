#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "alleles/allele_db.h"
#include "alleles/allele_records.h"
#include "core/ran3.h"
#include "datatypes/dna_distances.h"
#include "datatypes/dna_pair_counts.h"
#include "datatypes/dna_site_difference_sum.h"

namespace {

// The sum pair by pair, as the distance matrix gives it: every later entry against
// every earlier one, its copies times the other's times their pairwise difference.
double sum_by_pairs(const std::vector<std::string_view>& sequences, const std::vector<double>& copies,
                    const std::vector<std::uint8_t>& usable, const DnaDistanceParams& params) {
  double S = 0.0;
  for (std::size_t i = 0; i < sequences.size(); ++i)
    for (std::size_t j = 0; j < i; ++j)
      S += copies[i] * copies[j] *
           dna_distance(0, count_pair_sites(sequences[i], sequences[j], usable, params.missing), params).distance;
  return S;
}

// Hand-worked: ACGT x2, ACGA x1 and TCG? x1 differ pairwise at one site each (the '?'
// compares nothing), so S = 2*1 + 2*1 + 1*1 = 5. With the transversion weighing 3 the
// A-T and T-A differences count 3 each: S = 15.
TEST(SiteDifferenceSum, HandWorkedSample) {
  const std::vector<std::string_view> sequences = {"ACGT", "ACGA", "TCG?"};
  const std::vector<double> copies = {2, 1, 1};
  DnaDistanceParams params;
  EXPECT_EQ(site_difference_sum(sequences, {}, copies, {}, params), 5.0);
  params.transversion_weight = 3.0;
  EXPECT_EQ(site_difference_sum(sequences, {}, copies, {}, params), 15.0);
  // Site 0 not usable: only the last site differs, between ACGT and ACGA.
  params.transversion_weight = 1.0;
  const std::vector<std::uint8_t> usable = {0, 1, 1, 1};
  EXPECT_EQ(site_difference_sum(sequences, {}, copies, usable, params), 2.0);
}

// Random samples of bases, missing data, gaps, ambiguity codes and unequal lengths, with
// whole weights: the sum site by site is the sum pair by pair, to the last bit. Half the
// samples are short and diverse, half long with a change here and there (long stretches
// that the sequences share with the first one).
TEST(SiteDifferenceSum, EqualsTheSumOverThePairs) {
  long seed = -91;
  ran3(&seed);
  const std::string alphabet = "ACGTACGTACGT?-NRYK";
  struct Weights {
    double transition, transversion, deletion;
  };
  for (const Weights w : {Weights{1, 1, 1}, Weights{2, 1, 0}, Weights{0, 3, 1}, Weights{1, 0, 5}}) {
    for (int trial = 0; trial < 20; ++trial) {
      std::vector<std::string> texts;
      std::vector<double> copies;
      const int n = 2 + static_cast<int>(ran3(&seed) * 30);
      const bool diverse = trial < 10;
      const int base_length = diverse ? 40 : 1000;
      const double change = diverse ? 0.2 : 0.002;
      for (int e = 0; e < n; ++e) {
        const int length = base_length + (trial % 3 == 0 ? 0 : static_cast<int>(ran3(&seed) * 3));
        std::string s;
        for (int k = 0; k < length; ++k)
          s.push_back(ran3(&seed) >= change ? "ACGT"[k % 4] : alphabet[static_cast<std::size_t>(ran3(&seed) * 18)]);
        texts.push_back(s);
        copies.push_back(1 + static_cast<int>(ran3(&seed) * 4));
      }
      const std::vector<std::string_view> sequences(texts.begin(), texts.end());
      std::vector<std::uint8_t> usable;
      if (trial % 2)
        for (int k = 0; k < base_length + 1; ++k) usable.push_back(ran3(&seed) < 0.9 ? 1 : 0);
      DnaDistanceParams params;
      params.transition_weight = w.transition;
      params.transversion_weight = w.transversion;
      params.deletion_weight = w.deletion;
      const double by_pairs = sum_by_pairs(sequences, copies, usable, params);
      const std::optional<double> S = site_difference_sum(sequences, {}, copies, usable, params);
      ASSERT_TRUE(S.has_value());
      EXPECT_EQ(*S, by_pairs) << trial;
      // Decoded together, the codes give the same sum (texts of one length only).
      TAlleleDB db;
      const std::vector<AlleleRecords> records = db.add_first_char_alleles(sequences, 1.0);
      std::vector<const AlleleRecords*> decoded;
      for (const AlleleRecords& r : records) decoded.push_back(&r);
      EXPECT_EQ(site_difference_sum(sequences, decoded, copies, usable, params), by_pairs) << trial;
    }
  }
}

// Where the sequences were decoded together, their codes are what is read: here codes
// of texts that differ at one site, against texts that do not differ.
TEST(SiteDifferenceSum, TheCodesOfSequencesDecodedTogetherAreRead) {
  TAlleleDB db;
  const std::vector<std::string_view> decoded_texts = {"ACGT", "ACGA"};
  const std::vector<AlleleRecords> records = db.add_first_char_alleles(decoded_texts, 1.0);
  const std::vector<const AlleleRecords*> decoded = {&records[0], &records[1]};
  const std::vector<std::string_view> sequences = {"AAAA", "AAAA"};
  const std::vector<double> copies = {2, 3};
  const DnaDistanceParams params;
  EXPECT_EQ(site_difference_sum(sequences, decoded, copies, {}, params), 6.0);
  EXPECT_EQ(site_difference_sum(sequences, {}, copies, {}, params), 0.0);
  // Of another length than the texts: the texts are read.
  const std::vector<std::string_view> longer = {"AAAAA", "AAAAA"};
  EXPECT_EQ(site_difference_sum(longer, decoded, copies, {}, params), 0.0);
}

// Where the sum could differ from the pairs' in its last bit, or where two characters
// differ by another amount in the other order, the matrix is left to do it.
TEST(SiteDifferenceSum, NothingWhereItCouldDifferFromThePairs) {
  const std::vector<std::string_view> sequences = {"ACGT", "ACGA"};
  const std::vector<double> copies = {1, 1};
  DnaDistanceParams params;
  params.transition_weight = 0.5;
  EXPECT_FALSE(site_difference_sum(sequences, {}, copies, {}, params).has_value());
  params.transition_weight = 1.0;
  const std::vector<double> part = {0.5, 1.0};
  EXPECT_FALSE(site_difference_sum(sequences, {}, part, {}, params).has_value());
  // A digit code against '-' is a deletion one way only.
  const std::vector<std::string_view> coded = {"A0", "A-"};
  EXPECT_FALSE(site_difference_sum(coded, {}, copies, {}, params).has_value());
  // Both orders alike: an empty sample sums to 0.
  EXPECT_EQ(site_difference_sum({}, {}, {}, {}, params), 0.0);
}

}  // namespace
