#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "alleles/allele_db.h"
#include "alleles/allele_records.h"
#include "datatypes/dna_diversity.h"

TEST(DnaDiversity, NucleotideComposition) {
  const std::vector<std::string_view> seqs{"ACGT", "ACGA"};
  const std::vector<std::int64_t> counts{1, 1};
  NucleotideComposition c = nucleotide_composition(seqs, counts);
  EXPECT_DOUBLE_EQ(c.freq[0], 0.25);   // C
  EXPECT_DOUBLE_EQ(c.freq[1], 0.125);  // T
  EXPECT_DOUBLE_EQ(c.freq[2], 0.375);  // A
  EXPECT_DOUBLE_EQ(c.freq[3], 0.25);   // G
  EXPECT_DOUBLE_EQ(c.gc_content, 0.5);

  // Other characters are left out and the four add up to 1; counts weigh.
  const std::vector<std::string_view> gapped{"AC-N", "C???"};
  const std::vector<std::int64_t> weights{1, 2};
  c = nucleotide_composition(gapped, weights);
  EXPECT_DOUBLE_EQ(c.freq[0], 0.75);
  EXPECT_DOUBLE_EQ(c.freq[2], 0.25);
  const std::vector<std::string_view> none{"--"};
  const std::vector<std::int64_t> one{1};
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
  const std::vector<std::int64_t> counts{1, 2, 3, 1};
  const NucleotideComposition c = nucleotide_composition(seqs, counts);
  // C 298, T 298, A 396, G 402 of 1394 bases.
  EXPECT_DOUBLE_EQ(c.freq[0], 149.0 / 697.0);
  EXPECT_DOUBLE_EQ(c.freq[1], 149.0 / 697.0);
  EXPECT_DOUBLE_EQ(c.freq[2], 198.0 / 697.0);
  EXPECT_DOUBLE_EQ(c.freq[3], 201.0 / 697.0);
  EXPECT_EQ(c.characters_read, 200u + 2u + 2u + 10u);
}

// Sequences decoded together (here with a first text that is not in the sample) are
// read only at the loci where their codes differ from the first sequence's: at locus 100
// for the second and 150 for the third. Given texts that hold the same at those loci,
// they are still the loci read; texts of another length are read whole. Frequencies
// counted by a separate script.
TEST(DnaDiversity, NucleotideCompositionReadsTheLociWhereTheCodesDiffer) {
  std::string base;
  for (int k = 0; k < 200; ++k) base += "ACGT"[(k * 3 + k / 7) % 4];
  std::string other = base, first = base, third = base;
  other[5] = 'N';    // a T
  other[50] = '-';   // a C
  first[100] = 'A';  // a G
  third[100] = 'A';
  third[150] = 'C';  // a T
  TAlleleDB db;
  const std::vector<std::string_view> decoded_texts = {other, first, base, third};
  const std::vector<AlleleRecords> records = db.add_first_char_alleles(decoded_texts, 1.0);
  const std::vector<const AlleleRecords*> decoded = {&records[1], &records[2], &records[3]};
  const std::vector<std::int64_t> counts{1, 2, 3};

  const std::vector<std::string_view> seqs{first, base, third};
  NucleotideComposition c = nucleotide_composition(seqs, counts, decoded);
  // C 261, T 255, A 346, G 338 of 1200 bases.
  EXPECT_DOUBLE_EQ(c.freq[0], 87.0 / 400.0);
  EXPECT_DOUBLE_EQ(c.freq[1], 17.0 / 80.0);
  EXPECT_DOUBLE_EQ(c.freq[2], 173.0 / 600.0);
  EXPECT_DOUBLE_EQ(c.freq[3], 169.0 / 600.0);
  EXPECT_EQ(c.characters_read, 202u);

  // C 43, T 43, A 57, G 57 of 200.
  const std::vector<std::string_view> same{base, base, base};
  c = nucleotide_composition(same, counts, decoded);
  EXPECT_DOUBLE_EQ(c.freq[0], 43.0 / 200.0);
  EXPECT_DOUBLE_EQ(c.freq[2], 57.0 / 200.0);
  EXPECT_EQ(c.characters_read, 202u);
  EXPECT_EQ(nucleotide_composition(same, counts).characters_read, 200u);

  const std::string longer = base + "A";
  const std::vector<std::string_view> longer_texts{longer, longer, longer};
  EXPECT_EQ(nucleotide_composition(longer_texts, counts, decoded).characters_read, 201u);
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
