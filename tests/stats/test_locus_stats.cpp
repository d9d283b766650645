#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <span>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "alleles/allele_db.h"
#include "core/message_log.h"
#include "input/haplo_def.h"
#include "input/profile_settings.h"
#include "input/settings.h"
#include "popdata/known_allele.h"
#include "stats/locus_diversity.h"
#include "stats/pop_genetics.h"

namespace {

// A sample whose haplotypes and phenotypes point at allele records of a test-owned
// database, with the data-type code reset around each test.
class LocusStatsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_type_ = data_type_code;
    data_type_code = 3;
    pop.number = 0;
  }
  void TearDown() override { data_type_code = saved_type_; }

  TAllele* allele(int k, const char* name) {
    const int i = db.add_allele(k, my_string(name), 0.0);
    TAllele* a = db.locus(k)->allele(i);
    if (!a->pop_freqs) a->pop_freqs.create(1);
    return a;
  }
  // One haplotype entry: one allele name per locus.
  void hapl(std::vector<const char*> names, int count) {
    defs.push_back(std::make_unique<HaploDef>());
    for (std::size_t k = 0; k < names.size(); ++k) defs.back()->alleles.push_back(allele(static_cast<int>(k), names[k]));
    auto e = std::make_unique<HaploFreq>();
    e->def = defs.back().get();
    e->count = count;
    pop.hapl_list.add(std::move(e));
    pop.sample_size += count;
  }
  // One phenotype: the two gametes, one allele name per locus each.
  void phen(std::vector<const char*> g1, std::vector<const char*> g2, double count) {
    auto p = std::make_unique<TPhenotype>(my_string("ind"), count);
    p->pseudo_hapl1 = std::make_unique<TPopHaplotype>();
    p->pseudo_hapl2 = std::make_unique<TPopHaplotype>();
    for (std::size_t k = 0; k < g1.size(); ++k) {
      p->pseudo_hapl1->add_allele(allele(static_cast<int>(k), g1[k]));
      p->pseudo_hapl2->add_allele(allele(static_cast<int>(k), g2[k]));
    }
    pop.phen_db.phenotypes.add(std::move(p));
    pop.num_loci = static_cast<int>(g1.size());
  }
  // One haplotype entry of `sample` per definition decoded together, with its count.
  void decoded(PopGenetics& sample, const std::vector<AlleleRecords>& records, std::span<const int> counts) {
    for (std::size_t i = 0; i < records.size() && i < counts.size(); ++i) {
      defs.push_back(std::make_unique<HaploDef>());
      defs.back()->alleles = records[i];
      auto e = std::make_unique<HaploFreq>();
      e->def = defs.back().get();
      e->count = counts[i];
      sample.hapl_list.add(std::move(e));
      sample.sample_size += counts[i];
    }
  }
  double freq(int k, const char* name) { return db.find_allele(k, my_string(name))->pop_freqs[0]; }
  double pooled(int k, const char* name) { return www.pooled_alleles().find_allele(k, my_string(name))->count; }

  int saved_type_ = 0;
  TAlleleDB db;
  PopGenetics pop;
  settings www;
  std::vector<std::unique_ptr<HaploDef>> defs;
};

TEST(LocusDiversityKernels, ExpectedHeterozygosityAndMeanSd) {
  EXPECT_NEAR(expected_heterozygosity(10, 36 + 16), 10.0 / 9.0 * 0.48, 1e-12);
  EXPECT_EQ(expected_heterozygosity(1, 1), 0.0);
  EXPECT_EQ(expected_heterozygosity(0, 0), 0.0);
  // Two values 0.5 and 0.3: mean 0.4, s.d. |0.5 - 0.3| / sqrt(2).
  const std::vector<double> v{0.5, 0.3};
  EXPECT_NEAR(mean_sd_of(v).mean, 0.4, 1e-12);
  EXPECT_NEAR(mean_sd_of(v).sd, 0.141421356, 1e-9);
  // Equal values whose bracket rounds below zero give s.d. 0, never NaN.
  const std::vector<double> same{0.1, 0.1, 0.1};
  EXPECT_EQ(mean_sd_of(same).sd, 0.0);
  EXPECT_EQ(mean_sd_of(std::vector<double>{}).mean, 0.0);
}

TEST(LocusDiversityKernels, KnownAllelesAndAlleleSizes) {
  struct Case { const char* name; bool dna; bool known; };
  for (const Case& c : {Case{"?", false, false}, Case{"?x", false, false}, Case{"N", true, false},
                        Case{"R", true, false}, Case{"-", true, true}, Case{"A", true, true},
                        Case{"N", false, true}, Case{"n", true, true}})
    EXPECT_EQ(is_known_allele(c.name, '?', c.dna), c.known) << c.name << " dna " << c.dna;
  const std::vector<int> sizes{100, 104, 111};
  const std::vector<double> freqs{0.5, 0.25, 0.25};
  const AlleleSizeSummary s = summarize_allele_sizes(sizes, freqs);
  EXPECT_EQ(s.range, 11);
  EXPECT_DOUBLE_EQ(s.gw_index, 0.25);
  EXPECT_DOUBLE_EQ(s.mean_size, 50.0 + 26.0 + 27.75);
  const AlleleSizeSummary none = summarize_allele_sizes({}, {});
  EXPECT_EQ(none.range, 0);
  EXPECT_EQ(none.gw_index, 0.0);
}

TEST_F(LocusStatsTest, CompareHaplotypesUsableAndPolymorphicLoci) {
  // 10 copies. Locus 0: missing in 1 copy (0.1, equal to the level: usable), polymorphic.
  // Locus 1: "?x" is a real allele here, so polymorphic; no missing data.
  // Locus 2: all missing except 1 copy: unusable, monomorphic.
  // Locus 3: missing in 2 copies (0.2 > 0.1): unusable but polymorphic.
  hapl({"A", "?x", "?", "?"}, 1);
  hapl({"C", "B", "?", "?"}, 4);
  hapl({"A", "B", "?", "A"}, 4);
  hapl({"?", "B", "G", "C"}, 1);
  pop.missing_data_level = 0.1;
  ASSERT_EQ(pop.compare_haplotypes(), 1);
  EXPECT_EQ(pop.polymorphic_loci, (std::vector<std::uint8_t>{1, 1, 0, 1}));
  EXPECT_EQ(pop.locus_usable, (std::vector<std::uint8_t>{1, 1, 0, 0}));
  EXPECT_NEAR(pop.locus_missing_freq[0], 0.1, 1e-12);
  EXPECT_NEAR(pop.locus_missing_freq[2], 0.9, 1e-12);
  EXPECT_EQ(pop.num_usable_loci, 2);
  EXPECT_EQ(pop.num_polymorphic_loci, 2);

  PopGenetics empty;
  EXPECT_EQ(empty.compare_haplotypes(), 0);
}

TEST_F(LocusStatsTest, HaplotypicTableOverPolymorphicLociAndSummaryOverAllLoci) {
  // Locus 1: counts 6 and 4 (H = 10/9 x 0.48); locus 2: 9 and 1 (H = 10/9 x 0.18 = 0.2);
  // locus 3: monomorphic.
  hapl({"A", "C", "G"}, 5);
  hapl({"A", "T", "G"}, 1);
  hapl({"B", "C", "G"}, 4);
  pop.polymorphic_loci = {1, 1, 0};
  std::ostringstream out;
  pop.print_locus_stats_haplotypic(out, www, true, true, true);
  const std::string dash(49, '-');
  const std::string expected = "\n\nResults are only shown for polymorphic loci\n" + dash + "\n" +
                               "           Num.\n" + "           gene     Num.        Exp.\n" +
                               "Locus#    copies   alleles       Het\n" + dash + "\n" +
                               "     1        10         2   0.53333\n" +
                               "     2        10         2   0.20000\n" + dash + "\n" +
                               "  Mean    10.000     2.000   0.36667\n" +
                               "  s.d.     0.000     0.000   0.23570\n" + dash + "\n\n";
  EXPECT_EQ(out.str(), expected);
  EXPECT_NEAR(pop.mean_exp_het, (0.48 / 0.9 + 0.2) / 3, 1e-12);
  EXPECT_NEAR(pop.mean_num_alleles, 5.0 / 3, 1e-12);
  EXPECT_EQ(pop.locus_obs_het.count(), 0);
  EXPECT_NEAR(freq(0, "A"), 0.6, 1e-12);
  EXPECT_EQ(pooled(0, "A"), 6.0);
  EXPECT_EQ(pooled(2, "G"), 10.0);
}

TEST_F(LocusStatsTest, GenotypicObservedAndExpectedHeterozygosity) {
  phen({"A"}, {"B"}, 1);
  phen({"A"}, {"A"}, 1);
  phen({"B"}, {"B"}, 1.7);  // the count is truncated to 1
  pop.polymorphic_loci = {1};
  std::ostringstream out;
  pop.print_locus_stats_genotypic(pop.phen_db, out, www, true, true, true);
  EXPECT_EQ(pop.locus_gene_copies[0], 6);
  EXPECT_EQ(pop.locus_num_alleles[0], 2);
  EXPECT_NEAR(pop.locus_obs_het[0], 1.0 / 3, 1e-12);
  EXPECT_NEAR(pop.locus_exp_het[0], 0.6, 1e-12);
  // One locus: one row, no Mean and s.d. rows; the summary is that locus's value.
  EXPECT_NE(out.str().find("     1         6         2   0.33333   0.60000\n" + std::string(49, '-') + "\n\n"),
            std::string::npos);
  EXPECT_EQ(out.str().find("Mean"), std::string::npos);
  EXPECT_NEAR(pop.mean_exp_het, 0.6, 1e-12);
  EXPECT_EQ(pop.sd_exp_het, 0.0);

  // Without the print flag nothing is written and the results are the same.
  www.pooled_alleles().clear();
  std::ostringstream silent;
  pop.print_locus_stats_genotypic(pop.phen_db, silent, www, false, false, false);
  EXPECT_TRUE(silent.str().empty());
  EXPECT_NEAR(pop.locus_exp_het[0], 0.6, 1e-12);
}

// A sample's means of alleles and heterozygosity are over the loci where it has a known
// gene copy. Locus 1 untyped; locus 2: A/B, A/A, B/B, so A 3, B 3 of n = 6,
// H = 6/5 (1 - 18/36) = 0.6, 2 alleles; locus 3 typed in half its copies (C/C, C/?,
// ?/?): 1 allele, H 0. Over the two typed loci: mean H 0.3, s.d. sqrt(2 (0.36/2 - 0.09))
// = sqrt(0.18); mean number of alleles 1.5, s.d. sqrt(2 (5/2 - 2.25)) = sqrt(0.5).
// (Over all three loci it would be 0.2 and 1.)
TEST_F(LocusStatsTest, SampleMeansLeaveOutTheLociItDidNotType) {
  phen({"?", "A", "C"}, {"?", "B", "C"}, 1);
  phen({"?", "A", "C"}, {"?", "A", "?"}, 1);
  phen({"?", "B", "?"}, {"?", "B", "?"}, 1);
  pop.polymorphic_loci = {0, 1, 0};
  std::ostringstream out;
  pop.print_locus_stats_genotypic(pop.phen_db, out, www, true, true, true);
  EXPECT_EQ(pop.locus_gene_copies[0], 0);
  EXPECT_EQ(pop.locus_gene_copies[2], 3);
  EXPECT_NEAR(pop.mean_exp_het, 0.3, 1e-12);
  EXPECT_NEAR(pop.sd_exp_het, std::sqrt(0.18), 1e-12);
  EXPECT_NEAR(pop.mean_num_alleles, 1.5, 1e-12);
  EXPECT_NEAR(pop.sd_num_alleles, std::sqrt(0.5), 1e-12);
  // The table's own rows stay over the polymorphic loci (locus 2 alone).
  EXPECT_NE(out.str().find("  Mean     6.000     2.000   0.33333   0.60000\n"), std::string::npos) << out.str();

  // Haplotypes, no polymorphic locus: the number of alleles is that of the first typed
  // locus (1), not of the untyped first locus (0).
  hapl({"?", "A", "G"}, 3);
  hapl({"?", "A", "?"}, 1);
  pop.polymorphic_loci = {0, 0, 0};
  pop.print_locus_stats_haplotypic(out, www, true, true, true);
  EXPECT_EQ(pop.mean_num_alleles, 1.0);
  EXPECT_EQ(pop.mean_exp_het, 0.0);
}

// The pooled database takes every record met at a locus, in order of first appearance,
// the missing ones with 0 unless they are counted.
TEST_F(LocusStatsTest, GenotypicPooledDatabaseInOrderOfFirstAppearance) {
  phen({"B", "A"}, {"?", "A"}, 2);
  phen({"A", "C"}, {"B", "A"}, 1);
  pop.polymorphic_loci = {1, 1};
  std::ostringstream out;
  pop.print_locus_stats_genotypic(pop.phen_db, out, www, true, true, true);
  const auto pooled_names = [this](int k) {
    std::string names;
    for (long a = 0; a < www.pooled_alleles().locus(k)->num_alleles(); ++a)
      names += www.pooled_alleles().locus(k)->allele(a)->name.str() + " ";
    return names;
  };
  EXPECT_EQ(pooled_names(0), "B ? A ");
  EXPECT_EQ(pooled(0, "B"), 3.0);
  EXPECT_EQ(pooled(0, "?"), 0.0);
  EXPECT_EQ(pooled(0, "A"), 1.0);
  EXPECT_EQ(pooled_names(1), "A C ");
  EXPECT_EQ(pooled(1, "A"), 5.0);
  EXPECT_EQ(pop.locus_gene_copies[0], 4);
  EXPECT_EQ(pop.locus_num_alleles[0], 2);
  EXPECT_NEAR(pop.locus_obs_het[0], 1.0, 1e-12);  // only the second individual is typed twice
  EXPECT_NEAR(pop.locus_obs_het[1], 1.0 / 3, 1e-12);
  EXPECT_NEAR(freq(0, "B"), 0.75, 1e-12);
  EXPECT_NEAR(freq(1, "C"), 1.0 / 6, 1e-12);

  www.ComputeMissDataFreq = true;
  www.pooled_alleles().clear();
  pop.compute_locus_stats_genotypic(www);
  EXPECT_EQ(pooled_names(0), "B ? A ");
  EXPECT_EQ(pooled(0, "?"), 2.0);
  EXPECT_EQ(pop.locus_num_alleles[0], 3);
  EXPECT_EQ(pop.locus_gene_copies[0], 6);
  EXPECT_NEAR(freq(0, "?"), 1.0 / 3, 1e-12);
}

TEST_F(LocusStatsTest, DnaAmbiguityLettersAreNotGeneCopiesAndGapsAre) {
  data_type_code = 0;
  hapl({"A"}, 3);
  hapl({"-"}, 2);
  hapl({"N"}, 4);
  hapl({"?"}, 1);
  pop.polymorphic_loci = {1};
  std::ostringstream out;
  pop.print_locus_stats_haplotypic(out, www, true, true, true);
  EXPECT_EQ(pop.locus_gene_copies[0], 5);
  EXPECT_EQ(pop.locus_num_alleles[0], 2);
  EXPECT_EQ(pooled(0, "N"), 0.0);  // entered with 0
  EXPECT_NEAR(freq(0, "-"), 0.4, 1e-12);
}

TEST_F(LocusStatsTest, MicrosatelliteSizesRangeAndGarzaWilliamson) {
  data_type_code = 2;
  hapl({"100", "?"}, 2);
  hapl({"104", "?"}, 1);
  hapl({"110.6", "?"}, 1);
  pop.polymorphic_loci = {1, 0};
  std::ostringstream out;
  pop.print_locus_stats_haplotypic(out, www, true, true, true);
  EXPECT_EQ(pop.locus_min_allele_size[0], 100);
  EXPECT_EQ(pop.locus_max_allele_size[0], 111);
  EXPECT_EQ(pop.locus_allele_range[0], 11);
  EXPECT_DOUBLE_EQ(pop.locus_gw_index[0], 0.25);
  EXPECT_DOUBLE_EQ(pop.mean_allele_sizes[0], 50.0 + 26.0 + 27.75);
  // A locus without a known allele: range and statistic 0, no overflow.
  EXPECT_EQ(pop.locus_num_alleles[1], 0);
  EXPECT_EQ(pop.locus_allele_range[1], 0);
  EXPECT_EQ(pop.locus_gw_index[1], 0.0);
  EXPECT_NE(out.str().find(std::string(69, '-')), std::string::npos);
  EXPECT_NE(out.str().find("     1         4         3   0.83333        11     0.25000\n"), std::string::npos);
  EXPECT_DOUBLE_EQ(pop.mean_gw_index, 0.25);  // np = 1: the sum over polymorphic loci
}

// Sites where every sequence holds one base keep no allele record, neither in the
// project's database nor in the pooled one, through the per-locus table and the silent
// recount alike; their frequencies and counts are those records would have held.
TEST_F(LocusStatsTest, MonomorphicSitesOfDecodedSequencesKeepNoRecords) {
  data_type_code = DNA;
  const std::string_view texts[] = {"ACG", "ATG", "ACG"};
  const std::vector<AlleleRecords> records = db.add_first_char_alleles(texts, 1.0);
  db.create_pop_freq_vector(1);
  const int counts[] = {2, 1, 1};
  decoded(pop, records, counts);
  pop.polymorphic_loci = {0, 1, 0};
  for (const bool table : {true, false}) {
    SCOPED_TRACE(table ? "per-locus table" : "silent recount");
    www.pooled_alleles().clear();
    std::ostringstream out;
    if (table)
      pop.print_locus_stats_haplotypic(out, www, true, true, true);
    else
      pop.compute_locus_stats_haplotypic(www);
    for (const TAlleleDB* d : {&db, &www.pooled_alleles()}) {
      ASSERT_NE(d->plain_alleles(0), nullptr);
      ASSERT_NE(d->plain_alleles(2), nullptr);
    }
    EXPECT_EQ(db.plain_alleles(1), nullptr);  // the decoded site of two bases has records
    const std::vector<PlainAllele>& site = *db.plain_alleles(2);
    ASSERT_EQ(site.size(), 1u);
    EXPECT_EQ(site[0].name.view(), "G");
    EXPECT_EQ(site[0].count, 3.0);
    EXPECT_EQ(site[0].freqs, std::vector<double>{1.0});
    const std::vector<PlainAllele>& pooled_site = *www.pooled_alleles().plain_alleles(0);
    ASSERT_EQ(pooled_site.size(), 1u);
    EXPECT_EQ(pooled_site[0].name.view(), "A");
    EXPECT_EQ(pooled_site[0].count, 4.0);
    EXPECT_NEAR(freq(1, "T"), 0.25, 1e-12);
    ASSERT_EQ(pop.locus_num_alleles.count(), 3);
    EXPECT_EQ(pop.locus_num_alleles[0], 1);
    EXPECT_EQ(pop.locus_num_alleles[1], 2);
    EXPECT_EQ(pop.locus_gene_copies[2], 4);
  }
  // Asked for, the record is made with what the site held.
  EXPECT_EQ(freq(0, "A"), 1.0);
  EXPECT_EQ(db.plain_alleles(0), nullptr);
  EXPECT_EQ(db.find_allele(0, my_string("A"))->count, 3.0);
}

// The monomorphic sites of one base start alike: the first is worked out, the others
// end as it did, in both databases and in the per-locus values. "AACAGAAT" three times
// and "AACAGAAA" once: seven monomorphic sites of three bases, so four taken; at site 7
// T 3 and A 1, H = 4/3 (1 - (9 + 1) / 16) = 0.5. Without frequency vectors each site
// logs the frequency it could not store, and none is taken.
TEST_F(LocusStatsTest, MonomorphicSitesOfOneBaseEndAsTheFirstDid) {
  data_type_code = DNA;
  const std::string_view texts[] = {"AACAGAAT", "AACAGAAA"};
  const int counts[] = {3, 1};
  for (const bool with_freqs : {true, false}) {
    SCOPED_TRACE(with_freqs ? "frequencies stored" : "no frequency vectors");
    db.clear();
    www.pooled_alleles().clear();
    PopGenetics sample;
    sample.number = 0;
    const std::vector<AlleleRecords> records = db.add_first_char_alleles(texts, 1.0);
    if (with_freqs) db.create_pop_freq_vector(1);
    decoded(sample, records, counts);
    sample.polymorphic_loci = {0, 0, 0, 0, 0, 0, 0, 1};
    std::ostringstream out, log;
    std::ostream* saved = log_stream;
    log_stream = &log;
    sample.print_locus_stats_haplotypic(out, www, true, true, true);
    log_stream = saved;
    EXPECT_EQ(sample.loci_taken_as_before, with_freqs ? 4u : 0u);
    const std::string bases = "AACAGAA";
    for (int k = 0; k < 7; ++k) {
      SCOPED_TRACE("site " + std::to_string(k));
      for (const TAlleleDB* d : {&db, &www.pooled_alleles()}) {
        ASSERT_NE(d->plain_alleles(k), nullptr);
        ASSERT_EQ(d->plain_alleles(k)->size(), 1u);
        EXPECT_EQ((*d->plain_alleles(k))[0].name.view(), bases.substr(static_cast<std::size_t>(k), 1));
      }
      EXPECT_EQ((*db.plain_alleles(k))[0].count, 2.0);  // one per text decoded
      EXPECT_EQ((*www.pooled_alleles().plain_alleles(k))[0].count, 4.0);
      EXPECT_EQ((*db.plain_alleles(k))[0].freqs, with_freqs ? std::vector<double>{1.0} : std::vector<double>{});
      EXPECT_EQ(sample.locus_num_alleles[k], 1);
      EXPECT_EQ(sample.locus_gene_copies[k], 4);
      EXPECT_EQ(sample.locus_exp_het[k], 0.0);
    }
    EXPECT_EQ(sample.locus_num_alleles[7], 2);
    EXPECT_NEAR(sample.locus_exp_het[7], 0.5, 1e-12);
    EXPECT_EQ(pooled(7, "T"), 3.0);
    EXPECT_EQ(pooled(7, "A"), 1.0);
    std::size_t not_stored = 0;
    for (std::size_t at = log.str().find("not stored"); at != std::string::npos; at = log.str().find("not stored", at + 1))
      ++not_stored;
    EXPECT_EQ(not_stored, with_freqs ? 0u : 9u);  // seven sites, and T and A at site 7
  }
}

TEST_F(LocusStatsTest, FrequencyDataChangesNothing) {
  data_type_code = 4;
  hapl({"A"}, 1);
  pop.mean_exp_het = 7.0;
  std::ostringstream out;
  pop.print_locus_stats_haplotypic(out, www, true, true, true);
  pop.compute_locus_stats_haplotypic(www);
  EXPECT_TRUE(out.str().empty());
  EXPECT_EQ(pop.mean_exp_het, 7.0);
  EXPECT_EQ(pop.locus_exp_het.count(), 0);
  EXPECT_EQ(www.pooled_alleles().num_loci(), 0);
}

TEST_F(LocusStatsTest, SilentRecountIncludesMissingAlleles) {
  www.ComputeMissDataFreq = true;
  hapl({"A", "?"}, 6);
  hapl({"G", "?"}, 3);
  hapl({"?", "?"}, 1);
  pop.compute_locus_stats_haplotypic(www);
  EXPECT_EQ(pop.locus_num_alleles[0], 3);
  EXPECT_EQ(pop.locus_gene_copies[0], 10);
  EXPECT_NEAR(freq(0, "A"), 0.6, 1e-12);
  EXPECT_NEAR(freq(0, "G"), 0.3, 1e-12);
  EXPECT_NEAR(freq(0, "?"), 0.1, 1e-12);
  EXPECT_EQ(pooled(0, "?"), 1.0);
  EXPECT_EQ(pooled(0, "A"), 6.0);

  PopGenetics geno;
  geno.number = 0;
  auto p = std::make_unique<TPhenotype>(my_string("x"), 4.0);
  p->pseudo_hapl1 = std::make_unique<TPopHaplotype>();
  p->pseudo_hapl2 = std::make_unique<TPopHaplotype>();
  p->pseudo_hapl1->add_allele(allele(0, "120"));
  p->pseudo_hapl2->add_allele(allele(0, "124"));
  geno.phen_db.phenotypes.add(std::move(p));
  geno.num_loci = 1;
  geno.compute_locus_stats_genotypic(www);
  EXPECT_EQ(geno.locus_num_alleles[0], 2);
  EXPECT_EQ(geno.locus_gene_copies[0], 8);
  EXPECT_NEAR(freq(0, "120"), 0.5, 1e-12);
}

}  // namespace
