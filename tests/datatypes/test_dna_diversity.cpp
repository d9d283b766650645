#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <string_view>
#include <vector>

#include "datatypes/dna_diversity.h"

TEST(DnaDiversity, NucleotideComposition) {
  const std::vector<std::string_view> seqs{"ACGT", "ACGA"};
  const std::vector<int> counts{1, 1};
  NucleotideComposition c = nucleotide_composition(seqs, counts);
  EXPECT_DOUBLE_EQ(c.freq[0], 0.25);   // C
  EXPECT_DOUBLE_EQ(c.freq[1], 0.125);  // T
  EXPECT_DOUBLE_EQ(c.freq[2], 0.375);  // A
  EXPECT_DOUBLE_EQ(c.freq[3], 0.25);   // G
  EXPECT_DOUBLE_EQ(c.gc_content, 0.5);

  // Other characters are left out and the four add up to 1; counts weigh.
  const std::vector<std::string_view> gapped{"AC-N", "C???"};
  const std::vector<int> weights{1, 2};
  c = nucleotide_composition(gapped, weights);
  EXPECT_DOUBLE_EQ(c.freq[0], 0.75);
  EXPECT_DOUBLE_EQ(c.freq[2], 0.25);
  const std::vector<std::string_view> none{"--"};
  const std::vector<int> one{1};
  c = nucleotide_composition(none, one);
  EXPECT_EQ(c.freq, (std::array<double, 4>{0, 0, 0, 0}));
}

// Each sequence is counted as the first one, changed where it differs from it: the
// characters read one by one are the first sequence's, the two changed sites and the
// ends where the lengths differ. Frequencies counted by a separate script.
TEST(DnaDiversity, NucleotideCompositionReadsOnlyTheDifferencesFromTheFirstSequence) {
  std::string first;
  for (int k = 0; k < 200; ++k) first += "ACGT"[(k * 3 + k / 7) % 4];
  std::string changed = first;
  changed[10] = 'G';   // a T
  changed[150] = 'N';  // a T
  const std::string longer = first + "GT";
  const std::string shorter = first.substr(0, 190);  // without CATGCAATGC
  const std::vector<std::string_view> seqs{first, changed, longer, shorter};
  const std::vector<int> counts{1, 2, 3, 1};
  const NucleotideComposition c = nucleotide_composition(seqs, counts);
  // C 298, T 298, A 396, G 402 of 1394 bases.
  EXPECT_DOUBLE_EQ(c.freq[0], 149.0 / 697.0);
  EXPECT_DOUBLE_EQ(c.freq[1], 149.0 / 697.0);
  EXPECT_DOUBLE_EQ(c.freq[2], 198.0 / 697.0);
  EXPECT_DOUBLE_EQ(c.freq[3], 201.0 / 697.0);
  EXPECT_EQ(c.characters_read, 200u + 2u + 2u + 10u);
}

TEST(DnaDiversity, MeanPairwiseDifferencesAndNucleotideDiversity) {
  // n = 5 copies, 12 differences over the 10 pairs, 100 usable sites. Tajima's (1993)
  // variance written as (a pi + b pi^2) / (1 + b) with a = (n+1)/(3(n-1)),
  // b = 2(n^2+n+3)/(9n(n-1)); Nei's (1987) for pi / L.
  const MolecularDiversity d = molecular_diversity(12.0, 5.0, 100);
  EXPECT_DOUBLE_EQ(d.mean_pairwise_differences, 1.2);
  EXPECT_DOUBLE_EQ(d.mean_pairwise_differences_sd, 0.9084964797171955);
  EXPECT_DOUBLE_EQ(d.nucleotide_diversity, 0.012);
  EXPECT_DOUBLE_EQ(d.nucleotide_diversity_sd, 0.010620734437881403);

  for (const MolecularDiversity& z : {molecular_diversity(3.0, 1.0, 10), molecular_diversity(3.0, 4.0, 0),
                                      molecular_diversity(0.0, 4.0, 10)}) {
    EXPECT_EQ(z.nucleotide_diversity_sd, 0.0);
    EXPECT_EQ(z.mean_pairwise_differences_sd, 0.0);
    EXPECT_EQ(z.nucleotide_diversity, 0.0);
  }
}
