#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "alleles/allele.h"
#include "core/ran3.h"
#include "input/haplo_def.h"
#include "input/profile_settings.h"
#include "input/settings.h"
#include "output/batch_streams.h"
#include "output/sum_stats.h"
#include "stats/pop_genetics.h"
#include "support/batch_rows.h"
#include "support/log_capture.h"

namespace {

using zeltest::read_file;

std::vector<double> values_of(const my_vector<double>& v) {
  std::vector<double> out;
  for (long i = 0; i < v.count(); ++i) out.push_back(v[i]);
  return out;
}

std::string dashes(std::size_t n) { return std::string(n, '-'); }

// A haplotypic sample whose haplotypes point at allele records owned by the test, run
// through the linkage-disequilibrium analysis with its result file in a temp folder.
class LdSampleTest : public zeltest::LogCaptureTest {
 protected:
  void SetUp() override {
    LogCaptureTest::SetUp();
    clear_sum_stats();
    www.current_project_path = "proj.zep";
    // Allele names such as "B" are ambiguity codes in DNA data: the sample is of
    // standard data, whatever a test before it read.
    saved_type_ = data_type_code;
    data_type_code = STANDARD;
    pop.name = "pop1";
    pop.missing_data_level = 1.0;
    www.MarkovChainDememorisationStepsLD = 100;
    www.LdDistFileName = (dir.path() / "ld_dis.xl").string();
    www.LdDistFileShownName = "proj.res/ld_dis.xl";
    long seed = -777;
    ran3(&seed);
  }
  void TearDown() override {
    clear_sum_stats();
    data_type_code = saved_type_;
    LogCaptureTest::TearDown();
  }
  void clear_sum_stats() {
    SumStats& s = www.sum_stats();
    s.reset();
    for (my_vector<double>* v : {&s.mean_all_dprime_values, &s.mean_all_r2_values, &s.adj_dprime_values,
                                 &s.adj_r2_values, &s.mean_adj_dprime_values, &s.mean_adj_r2_values,
                                 &s.flank_dprime_values, &s.flank_r2_values})
      v->resize(10);
  }
  void select_all_ld_families() { www.linkage_request = {true, true, true, true, true, true}; }
  void open_batch_files() {
    www.batch().switches.linkage_disequilibrium = 1;
    www.batch().l_d_pro = std::make_unique<BatchFile>((dir.path() / "l_d_pro.sum").string(), BatchFile::Mode::truncate);
    www.batch().l_d_val = std::make_unique<BatchFile>((dir.path() / "l_d_val.sum").string(), BatchFile::Mode::truncate);
    www.batch().link_dis =
        std::make_unique<BatchFile>((dir.path() / "link_dis.sum").string(), BatchFile::Mode::truncate);
  }
  std::string batch_file(const char* name) {
    zeltest::write_and_close(www.batch().l_d_pro);
    zeltest::write_and_close(www.batch().l_d_val);
    zeltest::write_and_close(www.batch().link_dis);
    return read_file(dir.path() / name);
  }

  // One haplotype entry: one allele name per locus.
  void hapl(const std::vector<std::string>& names, int count) {
    defs_.push_back(std::make_unique<HaploDef>());
    for (std::size_t k = 0; k < names.size(); ++k) {
      auto& record = alleles_[{k, names[k]}];
      if (!record) record = std::make_unique<TAllele>(my_string(names[k].c_str()), 0.0, static_cast<int>(k));
      defs_.back()->alleles.push_back(record.get());
    }
    auto e = std::make_unique<HaploFreq>();
    e->def = defs_.back().get();
    e->count = count;
    pop.hapl_list.add(std::move(e));
    pop.sample_size += count;
  }

  // The result text of the analysis (the result stream of the settings is the output).
  std::string run(long chain_length) {
    pop.compare_haplotypes();
    const auto path = dir.path() / "result.txt";
    {
      std::fstream result(path, std::ios::out | std::ios::trunc);
      www.ResultStream = &result;
      pop.calc_all_gam_des(result, chain_length, www);
      www.ResultStream = nullptr;
    }
    return read_file(path);
  }

  // Loci 0 and 1 with the table {{2, 1}, {1, 2}}: p = q = 1/2, D = +-1/12, D' = +-1/3,
  // r2 = 1/9, chi2 = 6/9. Every table with these margins is at most as probable as the
  // observed one, so the exact P is 1 whatever the draws.
  void tied_two_locus_sample() {
    hapl({"A", "B"}, 2);
    hapl({"A", "b"}, 1);
    hapl({"a", "B"}, 1);
    hapl({"a", "b"}, 2);
  }

  PopGenetics pop;
  settings www;

 private:
  std::vector<std::unique_ptr<HaploDef>> defs_;
  std::map<std::pair<std::size_t, std::string>, std::unique_ptr<TAllele>> alleles_;
  int saved_type_ = STANDARD;
};

TEST_F(LdSampleTest, TwoBiallelicLociWriteTheTestTablesAndHistograms) {
  tied_two_locus_sample();
  www.MakeExactTestLD = 1;
  www.ComputeDvalues = 1;
  select_all_ld_families();
  const std::string text = run(1000);

  const std::string rule39 = dashes(39) + "\n";
  const std::string rule45 = dashes(45) + "\n";
  const std::string header = "  Locus0\\Locus1|       B|       b|\n";
  const std::string expected =
      "Test of linkage disequilibrium for all pairs of loci:\n" + dashes(53) + "\n\n\n" +
      "Exact test using a Markov chain :\nChain length     :1000\nDememorization   :100\n"
      "Note: The test is only performed for polymorphic pairs of loci\n\n"
      // sqrt(1000) = 31 batches of 1000 / 31 + 1 = 33 steps.
      "Pair (0, 1) Exact P=1  +-  0 (1023 Steps done)\n"
      "\nTable of significant linkage disequilibrium (significance level=0.05):\n\n"
      "          --------\n"
      "Locus  # |  0|  1|\n"
      "          --------\n"
      "       0 |  *   - \n"
      "       1 |  -   * \n"
      "\nNumber of linked loci per polymorphic locus (significance level=0.05):\n" +
      dashes(37) + "\n" + "y\\Locus:     0    1   No. of Loci\n" + rule39 +
      "     1       0    0            2\n" + rule39 +
      "     2       0    0            2\n" + rule39 +
      "     3       0    0            2\n" + rule39 + "\n\n\n" +
      "\nPercentage of linked loci per locus (significance level=0.05):\n" + dashes(43) + "\n" +
      "y\\Locus:        0       1   No. of Loci\n" + rule45 +
      "     1        0.0     0.0            2\n" + rule45 +
      "     2        0.0     0.0            2\n" + rule45 +
      "     3        0.0     0.0            2\n" + rule45 +
      "\n\nRemark: All these results can be found in the file: proj.res/ld_dis.xl\n\n" +
      "\n--------------------\nLoci 0 and 1\n--------------------\n"
      "\n  1: Observed contingency table\n\n"
      "  Locus0\\Locus1|   B|   b|\n"
      "              A|   2|   1|   3\n"
      "              a|   1|   2|   3\n"
      "               |   3|   3|\n"
      "  Total number of gametes : 6\n"
      "\n  2: Expected table\n\n" +
      header +
      "              A|    1.50|    1.50|\n"
      "              a|    1.50|    1.50|\n"
      "\n 3: Table of disequilibrium values (D=pab-pa*pb) for all two-locus haplotypes\n\n" +
      header +
      "              A|  0.0833| -0.0833|\n"
      "              a| -0.0833|  0.0833|\n"
      "\n 4: Table of standardized disequilibrium values (D'=D/Dmax)\n\n" +
      header +
      "              A|  0.3333| -0.3333|\n"
      "              a| -0.3333|  0.3333|\n"
      "\n 4: Table of standardized disequilibrium values (r2)\n\n" +
      header +
      "              A|  0.1111|  0.1111|\n"
      "              a|  0.1111|  0.1111|\n"
      "\n 5: Table of Chi-square values ( Chi2=sqr(D)*n/(pa*(1-pa)*pb*(1-pb)) )\n\n" +
      header +
      "              A|  0.6667|  0.6667|\n"
      "              a|  0.6667|  0.6667|\n"
      // erfc(sqrt(chi2 / 2)) = 0.414216
      "\n 6: Table of Chi-square P values (1 d.f.)\n\n" +
      header +
      "              A|  0.4142|  0.4142|\n"
      "              a|  0.4142|  0.4142|\n";
  EXPECT_EQ(text, expected);
  EXPECT_EQ(www.PrintFlagHistogramLD, 0);  // the setting is the user's, for every sample
  EXPECT_EQ(www.LdAuxReal, 1.0);

  // One pair, adjacent and flanking: every family holds |D'| = 1/3 or r2 = 1/9.
  const SumStats& s = www.sum_stats();
  for (const my_vector<double>* v : {&s.mean_all_dprime_values, &s.adj_dprime_values, &s.mean_adj_dprime_values,
                                     &s.flank_dprime_values}) {
    ASSERT_EQ(v->count(), 1);
    EXPECT_NEAR((*v)[0], 1.0 / 3.0, 1e-12);
  }
  for (const my_vector<double>* v :
       {&s.mean_all_r2_values, &s.adj_r2_values, &s.mean_adj_r2_values, &s.flank_r2_values}) {
    ASSERT_EQ(v->count(), 1);
    EXPECT_NEAR((*v)[0], 1.0 / 9.0, 1e-12);
  }

  const std::string file =
      "Histogram for population : pop1\n\n"
      "y\\Locus: \t0\t1\t   No. of Loci\n1\t0\t0\t2\n2\t0\t0\t2\n3\t0\t0\t2\n\n\n\n"
      "y\\Locus: \t0\t1\t   No. of Loci\n1\t0\t0\t2\n2\t0\t0\t2\n3\t0\t0\t2\n\n\n";
  EXPECT_EQ(read_file(www.LdDistFileName), file);
  EXPECT_EQ(log(), "");
}

TEST_F(LdSampleTest, SummaryValuesFollowAdjacencyFlankingLociAndMissingData) {
  // Locus 2 is monomorphic, so the polymorphic loci are 0, 1 and 3: (0, 1) is the
  // adjacent pair, (0, 3) the flanking one. The haplotype missing at locus 0 stays
  // out of the tables of (0, 1) and (0, 3) only.
  hapl({"A", "B", "M", "C"}, 3);
  hapl({"A", "b", "M", "c"}, 1);
  hapl({"a", "B", "M", "c"}, 2);
  hapl({"a", "b", "M", "C"}, 2);
  hapl({"?", "B", "M", "C"}, 2);
  www.ComputeDvalues = 1;
  select_all_ld_families();
  const std::string text = run(1000);

  EXPECT_EQ(text.find("Test of linkage disequilibrium"), std::string::npos);  // no exact test asked
  EXPECT_NE(text.find("Loci 0 and 1\n"), std::string::npos);
  EXPECT_NE(text.find("Loci 0 and 3\n"), std::string::npos);
  EXPECT_NE(text.find("Loci 1 and 3\n"), std::string::npos);
  EXPECT_LT(text.find("Loci 0 and 3\n"), text.find("Loci 1 and 3\n"));
  const auto gametes = [&text](const char* n) {
    const std::string line = std::string("Total number of gametes : ") + n + "\n";
    int count = 0;
    for (auto p = text.find(line); p != std::string::npos; p = text.find(line, p + 1)) ++count;
    return count;
  };
  EXPECT_EQ(gametes("8"), 2);
  EXPECT_EQ(gametes("10"), 1);

  // Last cells: (0,1) and (0,3) are {{3,1},{2,2}}: D = 0.25 - 0.5 * 0.375, Dmax = 0.1875,
  // D' = 1/3, r2 = 0.0625^2 / (0.25 * 0.625 * 0.375) = 1/15. (1,3) is {{5,2},{2,1}}:
  // D = 0.1 - 0.09, Dmax = 0.21, D' = 1/21, r2 = 0.0001 / 0.0441.
  const SumStats& s = www.sum_stats();
  const double r2_13 = 0.0001 / 0.0441;
  EXPECT_EQ(values_of(s.adj_dprime_values).size(), 1u);
  EXPECT_NEAR(s.adj_dprime_values[0], 1.0 / 3.0, 1e-12);
  EXPECT_NEAR(s.adj_r2_values[0], 1.0 / 15.0, 1e-12);
  EXPECT_NEAR(s.flank_dprime_values[0], 1.0 / 3.0, 1e-12);
  EXPECT_NEAR(s.flank_r2_values[0], 1.0 / 15.0, 1e-12);
  EXPECT_NEAR(s.mean_adj_dprime_values[0], 1.0 / 3.0, 1e-12);
  EXPECT_NEAR(s.mean_adj_r2_values[0], 1.0 / 15.0, 1e-12);
  EXPECT_NEAR(s.mean_all_dprime_values[0], (2.0 / 3.0 + 1.0 / 21.0) / 3.0, 1e-12);
  EXPECT_NEAR(s.mean_all_r2_values[0], (2.0 / 15.0 + r2_13) / 3.0, 1e-12);
  EXPECT_EQ(log(), "");
}

// The tables collect the families of the linkage request alone, whatever the summary
// line selects: the four loci of the test above, one family asked at a time.
TEST_F(LdSampleTest, OnlyTheRequestedFamiliesAreCollected) {
  using R = settings::LinkageRequest;
  using Values = my_vector<double> SumStats::*;
  const struct {
    bool R::*family;
    std::vector<Values> filled;
  } cases[] = {
      {&R::adjacent_dprime, {&SumStats::adj_dprime_values, &SumStats::mean_adj_dprime_values}},
      {&R::adjacent_r2, {&SumStats::adj_r2_values, &SumStats::mean_adj_r2_values}},
      {&R::all_pairs_dprime, {&SumStats::mean_all_dprime_values}},
      {&R::all_pairs_r2, {&SumStats::mean_all_r2_values}},
      {&R::flanking_dprime, {&SumStats::flank_dprime_values}},
      {&R::flanking_r2, {&SumStats::flank_r2_values}},
  };
  const Values all[] = {&SumStats::mean_all_dprime_values, &SumStats::mean_all_r2_values,
                        &SumStats::adj_dprime_values,      &SumStats::adj_r2_values,
                        &SumStats::mean_adj_dprime_values, &SumStats::mean_adj_r2_values,
                        &SumStats::flank_dprime_values,    &SumStats::flank_r2_values};
  hapl({"A", "B", "M", "C"}, 3);
  hapl({"A", "b", "M", "c"}, 1);
  hapl({"a", "B", "M", "c"}, 2);
  hapl({"a", "b", "M", "C"}, 2);
  www.ComputeDvalues = 1;
  for (const auto& c : cases) {
    clear_sum_stats();
    for (int f = 0; f < SumStats::POP_LEVEL; ++f) www.sum_stats().set(static_cast<SumStats::Flag>(f));
    www.linkage_request = {};
    www.linkage_request.*c.family = true;
    run(1000);
    for (const Values v : all) {
      const bool asked = std::find(c.filled.begin(), c.filled.end(), v) != c.filled.end();
      EXPECT_EQ((www.sum_stats().*v).count(), asked ? 1 : 0);
    }
  }
  // Nothing asked, nothing collected, every keyword selected.
  clear_sum_stats();
  for (int f = 0; f < SumStats::POP_LEVEL; ++f) www.sum_stats().set(static_cast<SumStats::Flag>(f));
  www.linkage_request = {};
  run(1000);
  for (const Values v : all) EXPECT_EQ((www.sum_stats().*v).count(), 0);
}

TEST_F(LdSampleTest, WithoutDValuesOnlyTheCountTablesAppearAndTheMeansAreZero) {
  tied_two_locus_sample();
  select_all_ld_families();
  const std::string text = run(1000);
  EXPECT_NE(text.find("  2: Expected table"), std::string::npos);
  EXPECT_EQ(text.find(" 3: Table of disequilibrium values"), std::string::npos);
  const SumStats& s = www.sum_stats();
  EXPECT_EQ(s.adj_dprime_values.count(), 0);
  EXPECT_EQ(s.flank_r2_values.count(), 0);
  EXPECT_EQ(values_of(s.mean_all_dprime_values), std::vector<double>{0.0});
  EXPECT_EQ(values_of(s.mean_all_r2_values), std::vector<double>{0.0});
  EXPECT_EQ(values_of(s.mean_adj_dprime_values), std::vector<double>{0.0});
  EXPECT_EQ(values_of(s.mean_adj_r2_values), std::vector<double>{0.0});
}

TEST_F(LdSampleTest, NoTestWithoutTheSwitchOrAChainButTheTablesStillRun) {
  for (const auto& [make_test, chain] : {std::pair{0, 1000L}, std::pair{1, 0L}, std::pair{1, -5L}}) {
    clear_sum_stats();
    select_all_ld_families();
    www.sum_stats().adj_dprime_values.add(0.75);  // a value of an earlier sample stays
    pop.hapl_list.flush();
    pop.sample_size = 0;
    tied_two_locus_sample();
    www.MakeExactTestLD = make_test;
    www.ComputeDvalues = 1;
    const std::string text = run(chain);
    EXPECT_EQ(text.find("Exact P="), std::string::npos) << make_test << " " << chain;
    EXPECT_EQ(text.find("significant linkage"), std::string::npos);
    EXPECT_EQ(text.find("linked loci"), std::string::npos);
    EXPECT_NE(text.find("Loci 0 and 1"), std::string::npos);
    ASSERT_EQ(www.sum_stats().adj_dprime_values.count(), 2);
    EXPECT_EQ(www.sum_stats().adj_dprime_values[0], 0.75);
    EXPECT_NEAR(www.sum_stats().adj_dprime_values[1], 1.0 / 3.0, 1e-12);
  }
}

TEST_F(LdSampleTest, TheTestKeepsTheValuesOfEarlierSamples) {
  // One value per sample of the pass: the exact test of a later sample keeps them.
  tied_two_locus_sample();
  www.MakeExactTestLD = 1;
  www.ComputeDvalues = 1;
  select_all_ld_families();
  www.sum_stats().adj_dprime_values.add(0.75);
  www.sum_stats().mean_all_r2_values.add(0.5);
  run(100);
  ASSERT_EQ(www.sum_stats().adj_dprime_values.count(), 2);
  EXPECT_EQ(www.sum_stats().adj_dprime_values[0], 0.75);
  EXPECT_NEAR(www.sum_stats().adj_dprime_values[1], 1.0 / 3.0, 1e-12);
  ASSERT_EQ(www.sum_stats().mean_all_r2_values.count(), 2);
  EXPECT_EQ(www.sum_stats().mean_all_r2_values[0], 0.5);
  EXPECT_NEAR(www.sum_stats().mean_all_r2_values[1], 1.0 / 9.0, 1e-12);
}

TEST_F(LdSampleTest, APairWithoutTwoKnownAllelesGetsPOneAndNoTables) {
  // Allele b of locus 1 only occurs with a missing allele at locus 0.
  hapl({"A", "B"}, 3);
  hapl({"a", "B"}, 2);
  hapl({"?", "b"}, 1);
  www.MakeExactTestLD = 1;
  www.ComputeDvalues = 1;
  open_batch_files();
  const std::string text = run(1000);
  EXPECT_NE(text.find("Pair (0, 1) Exact P=1  +-  0 (0 Steps done)\n"), std::string::npos);
  EXPECT_NE(text.find("--------------------\nLoci 0 and 1\n--------------------\n"), std::string::npos);
  EXPECT_EQ(text.find("Observed contingency table"), std::string::npos);
  EXPECT_EQ(log(), "");  // too few alleles is no error
  EXPECT_EQ(batch_file("l_d_pro.sum"), "\"proj.zep\"\t\"pop1\"\t0\t1\t0\t1\t0\n");
  // No D values for the pair: no row rather than a row cut short.
  EXPECT_EQ(read_file(dir.path() / "l_d_val.sum"), "");
}

TEST_F(LdSampleTest, BatchRowsHoldTheLastCellAndTheWeightedSums) {
  tied_two_locus_sample();
  www.MakeExactTestLD = 1;
  www.ComputeDvalues = 1;
  open_batch_files();
  run(1000);
  // Last cell (a, b): D = 1/12, D' = 1/3, r = 1/3, r2 = 1/9; sum of |D'| p q = 1/3 and
  // of r2 p q = 1/9 (width 7, 3 significant digits).
  EXPECT_EQ(batch_file("l_d_val.sum"),
            "\"proj.zep\"\t\"pop1\"\t0\t1\t 0.0833\t  0.333\t  0.333\t  0.333\t  0.111\t  0.111\n");
  EXPECT_EQ(read_file(dir.path() / "l_d_pro.sum"), "\"proj.zep\"\t\"pop1\"\t0\t1\t1023\t1\t0\n");
  EXPECT_EQ(read_file(dir.path() / "link_dis.sum"),
            "\t\t\t0\t1\t\n0.05\t1\t2\t0\t0\t\n0.05\t2\t2\t0\t0\t\n0.05\t3\t2\t0\t0\t\n");
}

TEST_F(LdSampleTest, HistogramMarksLociWhoseRareAlleleClassIsTooSmall) {
  // Locus 0: A 5, a 1 (second-allele count 1); locus 1: B 3, b 3 (count 3).
  hapl({"A", "B"}, 3);
  hapl({"A", "b"}, 2);
  hapl({"a", "b"}, 1);
  www.MakeExactTestLD = 1;
  const std::string text = run(1000);
  EXPECT_NE(text.find("     2       *    0            1\n"), std::string::npos);
  EXPECT_NE(text.find("     3          *     0.0            2\n"), std::string::npos);
  const std::string file = read_file(www.LdDistFileName);
  EXPECT_NE(file.find("\n2\t-1\t0\t1\n"), std::string::npos);
  EXPECT_NE(file.find("\n3\t-1\t0\t2\n"), std::string::npos);
}

TEST_F(LdSampleTest, ChainLengthChoosesTheShortOrTheBatchedChain) {
  hapl({"A", "B"}, 5);
  hapl({"A", "b"}, 1);
  hapl({"a", "B"}, 2);
  hapl({"a", "b"}, 2);
  www.MakeExactTestLD = 1;
  struct Case {
    long chain;
    const char* steps;
  };
  // 100000: 316 batches of 317 steps; 100001: six batches of 20000.
  for (const Case& c : {Case{100000, "(100172 Steps done)"}, Case{100001, "(120000 Steps done)"}}) {
    const std::string text = run(c.chain);
    EXPECT_NE(text.find(c.steps), std::string::npos) << c.chain;
    // The exact P of {{5,1},{2,2}} is 1/2 (tables 35, 105, 63, 7 of 210).
    EXPECT_NEAR(www.LdAuxReal, 0.5, 0.02);
  }
}

// The setting chooses the cells of the table (the tied pair's exact P is 1): 1 the
// P-values, 3 the diagonal only, 0 and 2 the marks; it is not changed by the test.
TEST_F(LdSampleTest, PrintFlagOfTheSignificanceTable) {
  const std::string marks = "Locus  # |  0|  1|\n          --------\n       0 |  *   - \n       1 |  -   * \n";
  const std::string p_values =
      "Locus  # |      0|      1|\n          ----------------\n       0 |      *       1 \n       1 |      1       * \n";
  const std::string diagonal = "Locus  # | 0| 1|\n          ------\n       0 | * \n       1 | * \n";
  for (const auto& [flag, table] :
       {std::pair{0, marks}, std::pair{1, p_values}, std::pair{2, marks}, std::pair{3, diagonal}}) {
    pop.hapl_list.flush();
    pop.sample_size = 0;
    tied_two_locus_sample();
    www.MakeExactTestLD = 1;
    www.PrintFlagHistogramLD = flag;
    const std::string text = run(100);
    EXPECT_EQ(www.PrintFlagHistogramLD, flag);
    EXPECT_NE(text.find(table), std::string::npos) << flag << "\n" << text;
  }
}

TEST_F(LdSampleTest, EmptyListOrASinglePolymorphicLocusIsReported) {
  EXPECT_EQ(run(1000), "");
  EXPECT_NE(log().find("\"PopGenetics::calc_all_gam_des()\" : haplotype list is empty"), std::string::npos);

  hapl({"A", "B"}, 3);
  hapl({"a", "B"}, 2);
  www.MakeExactTestLD = 1;
  select_all_ld_families();
  www.sum_stats().adj_dprime_values.add(0.75);
  EXPECT_EQ(run(1000), "");
  EXPECT_NE(log().find("linkage disequilibrium cannot be computed on a single locus"), std::string::npos);
  EXPECT_EQ(values_of(www.sum_stats().adj_dprime_values), std::vector<double>{0.75});
  EXPECT_EQ(values_of(www.sum_stats().mean_all_dprime_values), std::vector<double>{});
}

TEST_F(LdSampleTest, LongAlleleNamesWidenTheCountTablesAndNarrowTheDTables) {
  // Four-character names: w = 4, so tables 1 and 2 use widths 5 and 9, the D tables
  // width 4 - 3 + 5 = 6 with 2 decimals.
  hapl({"A100", "B1"}, 2);
  hapl({"A100", "B2"}, 1);
  hapl({"A2", "B1"}, 1);
  hapl({"A2", "B2"}, 2);
  www.ComputeDvalues = 1;
  const std::string text = run(1000);
  EXPECT_NE(text.find("           A100|    2|    1|   3\n"), std::string::npos);
  EXPECT_NE(text.find("           A100|     1.50|     1.50|\n"), std::string::npos);
  EXPECT_NE(text.find("  Locus0\\Locus1|    B1|    B2|\n"), std::string::npos);
  EXPECT_NE(text.find("           A100|  0.08| -0.08|\n"), std::string::npos);
  EXPECT_NE(text.find("             A2| -0.33|  0.33|\n"), std::string::npos);
}

// A name longer than 15 characters is written whole once, before the first tables that
// show it, and cut to 15 (its first characters, '~' and its number at the locus) in every
// table: the columns take the width of 15 and the D tables 15 - 3 + 1 = 13 decimals.
TEST_F(LdSampleTest, ALongAlleleNameIsWrittenOnceAndCutInTheTables) {
  const std::string long_name(20, 'X');
  hapl({long_name, "B", "C"}, 2);
  hapl({long_name, "b", "c"}, 1);
  hapl({"a", "B", "C"}, 1);
  hapl({"a", "b", "c"}, 2);
  www.ComputeDvalues = 1;
  const std::string text = run(1000);
  const std::string cut = "XXXXXXXXXXXXX~1";
  EXPECT_NE(text.find("\n--------------------\nLoci 0 and 1\n--------------------\n"
                      "  Allele " + cut + " of locus 0 stands for " + long_name + "\n"
                      "\n  1: Observed contingency table\n\n"
                      "  Locus0\\Locus1|               B|               b|\n" +
                      cut + "|               2|               1|   3\n"),
            std::string::npos)
      << text;
  EXPECT_EQ(text.find(long_name), text.rfind(long_name)) << text;
  EXPECT_NE(text.find("\n--------------------\nLoci 0 and 2\n--------------------\n\n  1: Observed"),
            std::string::npos)
      << text;
  // D = 1/12, D' = 1/3 (the tied sample's values).
  EXPECT_NE(text.find(cut + "|  0.0833333333333| -0.0833333333333|\n"), std::string::npos) << text;
  EXPECT_NE(text.find(cut + "|  0.3333333333333| -0.3333333333333|\n"), std::string::npos) << text;
}

}  // namespace
