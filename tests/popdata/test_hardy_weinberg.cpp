#include <gtest/gtest.h>

#include <fstream>
#include <iomanip>
#include <memory>
#include <sstream>
#include <string>

#include "alleles/allele_db.h"
#include "core/progress.h"
#include "core/ran3.h"
#include "input/log_capture.h"
#include "input/settings.h"
#include "output/batch_streams.h"
#include "popdata/hardy_weinberg_chain.h"
#include "popdata/population.h"
#include "support/batch_rows.h"

namespace {

// A genotypic sample built phenotype by phenotype: each character of a gamete is the
// allele name at one locus; '?' is the missing-data character.
class HardyWeinbergTest : public ::testing::Test {
 protected:
  HardyWeinbergTest() {
    pop.name = "pop 1";
    pop.profile.GenotypicData = 1;
    pop.profile.GameticPhase = 0;
    pop.profile.MissingData = '?';
    www.MakeHWExactTest = 1;
    www.MarkovChainStepsHW = 100;
    www.MarkovChainDememorisationStepsHW = 10;
    long seed = -99;
    ran3(&seed);
  }

  void add(const char* gamete1, const char* gamete2, double count = 1.0) {
    auto p = std::make_unique<TPhenotype>(my_string("ind"), count);
    p->set_pseudo_hapl(hapl(gamete1), 0);
    p->set_pseudo_hapl(hapl(gamete2), 1);
    pop.phen_db.phenotypes.add(std::move(p));
  }

  TPopHaplotype hapl(const char* gamete) {
    TPopHaplotype h;
    for (int k = 0; gamete[k] != 0; ++k) {
      const my_string allele(std::string(1, gamete[k]).c_str());
      adb.add_allele(k, allele, 1.0);
      h.add_allele(adb.find_allele(k, allele));
    }
    return h;
  }

  std::string run_test(long chain_length) {
    std::ostringstream out;
    long length = chain_length;
    pop.test_hardy_weinberg(out, pop.phen_db, &length, www);
    return out.str();
  }

  zeltest::LogCapture log;
  TAlleleDB adb;
  Population pop;
  settings www;
};

TEST_F(HardyWeinbergTest, LocusTableHasTheClassesInOrderOfFirstAppearance) {
  add("C", "A", 2.7);  // the count is taken as 2 individuals
  add("A", "B");
  add("?", "A");  // missing: left out
  add("B", "B", 3.0);
  add("A", "C");
  int loci[2] = {1, 0};
  ASSERT_EQ(pop.make_hw_table(loci), 1);
  EXPECT_EQ(loci[0], 3);
  EXPECT_EQ(pop.monomorphic_locus, 0);
  // Classes C, A, B: CA x2 and AC x1 share cell (0, 1).
  const GenotypeTable expected = {{0, 3, 0}, {0, 0, 1}, {0, 0, 3}};
  EXPECT_EQ(pop.genotype_table, expected);
  pop.free_genotype_table(loci);
  EXPECT_TRUE(pop.genotype_table.empty());
}

TEST_F(HardyWeinbergTest, LocusWithFewerThanTwoAllelesIsMonomorphic) {
  struct Case {
    const char* g1[2];
    const char* g2[2];
  };
  const Case cases[] = {{{"AC", "AD"}, {"AC", "AE"}}, {{"?C", "?D"}, {"?D", "?C"}}};
  for (const Case& k : cases) {
    pop.phen_db.flush();
    for (int i = 0; i < 2; ++i) add(k.g1[i], k.g2[i]);
    int loci[2] = {1, 0};
    EXPECT_EQ(pop.make_hw_table(loci), 0);
    EXPECT_EQ(loci[0], 0);
    EXPECT_EQ(pop.monomorphic_locus, 1);
    // Typed in no individual: no allele at all.
    EXPECT_EQ(pop.untyped_locus, k.g1[0][0] == '?' ? 1 : 0);
    EXPECT_TRUE(pop.genotype_table.empty());
    loci[1] = 1;
    EXPECT_EQ(pop.make_hw_table(loci), 1);
    EXPECT_EQ(pop.monomorphic_locus, 0);
    EXPECT_EQ(pop.untyped_locus, 0);
  }
}

TEST_F(HardyWeinbergTest, LocusBeyondThePhenotypesIsAnError) {
  add("AB", "AB");
  add("BA", "BB");
  int loci[2] = {1, 2};
  EXPECT_EQ(pop.make_hw_table(loci), 0);
  EXPECT_NE(log.text().find("from function \"Population::make_hw_table() \" : invalid index in contingency table"),
            std::string::npos);

  www.PrecisionOnPValueHW = 0.3;
  www.HwAuxReal = 1.0;
  long length = 100;
  long aux = 9;
  long steps = 7;
  EXPECT_EQ(pop.make_hw_test2(&length, &aux, www, &steps, loci), 1.0);
  EXPECT_EQ(steps, 0);
  EXPECT_EQ(www.PrecisionOnPValueHW, 0.0);
  EXPECT_EQ(www.HwAuxReal, 1.0);
}

TEST_F(HardyWeinbergTest, SingleHaplotypeGivesNoTest) {
  add("AB", "AB", 4.0);
  int loci[2] = {1, -1};
  ASSERT_EQ(pop.make_hw_table(loci), 1);
  EXPECT_EQ(loci[0], 0);
  EXPECT_TRUE(pop.genotype_table.empty());

  for (int batches = 0; batches < 2; ++batches) {
    loci[0] = 1;
    www.PrecisionOnPValueHW = 0.3;
    long length = 5000;
    long aux = 9;
    long steps = 7;
    const double before = progress_done;
    const double p = batches ? pop.make_hw_test3(&length, &aux, www, &steps, loci)
                             : pop.make_hw_test2(&length, &aux, www, &steps, loci);
    EXPECT_EQ(p, 1.0);
    EXPECT_EQ(steps, 0);
    EXPECT_EQ(www.PrecisionOnPValueHW, 0.0);
    EXPECT_DOUBLE_EQ(progress_done - before, 5000.0);
  }
}

TEST_F(HardyWeinbergTest, ChainPValueOfTheLocusTable) {
  // 5 AA and 5 BB: the exact P-value is 63 / 46189 (every table with 10 A and 10 B
  // enumerated with Levene's probabilities); proposals from empty cells are rejected.
  add("A", "A", 5.0);
  add("B", "B", 5.0);
  int loci[2] = {1, 0};
  long length = 400000;
  long aux = 9;
  long steps = 0;
  const double p = pop.make_hw_test2(&length, &aux, www, &steps, loci);
  EXPECT_NEAR(p, 63.0 / 46189.0, 0.0005);
  EXPECT_EQ(www.HwAuxReal, p);
  EXPECT_GT(www.PrecisionOnPValueHW, 0.0);
  EXPECT_EQ(steps, 632L * 633L);
  EXPECT_EQ(aux, 0);
  EXPECT_TRUE(pop.genotype_table.empty());
}

TEST_F(HardyWeinbergTest, StopFlagEndsTheTest) {
  add("A", "B", 3.0);
  add("A", "A");
  www.StopFlag = 1;
  www.HwAuxReal = 1.0;
  for (int batches = 0; batches < 2; ++batches) {
    int loci[2] = {1, 0};
    long length = 10000;
    long aux = 0;
    long steps = 7;
    const double p = batches ? pop.make_hw_test3(&length, &aux, www, &steps, loci)
                             : pop.make_hw_test2(&length, &aux, www, &steps, loci);
    EXPECT_EQ(p, -1000.0);
    EXPECT_EQ(steps, 0);
    EXPECT_EQ(www.HwAuxReal, 1.0);
    EXPECT_TRUE(pop.genotype_table.empty());
  }
}

TEST_F(HardyWeinbergTest, LocusHeterozygosityLeavesMissingDataOut) {
  // Locus 0: AA, AB x2, BC, and one "?B" left out: N = 4, H = 3, copies A 4, B 3, C 1.
  add("A", "A");
  add("A", "B", 2.0);
  add("B", "C");
  add("?", "B");
  double observed = -1.0;
  double expected = -1.0;
  long genotyped = -1;
  pop.locus_heterozygosity(0, observed, expected, genotyped);
  EXPECT_EQ(genotyped, 4);
  EXPECT_DOUBLE_EQ(observed, 0.75);
  EXPECT_DOUBLE_EQ(expected, 4.0 * 2.0 * (1.0 - 26.0 / 64.0) / 7.0);

  pop.phen_db.flush();
  add("?", "?");
  pop.locus_heterozygosity(0, observed, expected, genotyped);
  EXPECT_EQ(genotyped, 0);
  EXPECT_EQ(observed, 0.0);
  EXPECT_EQ(expected, 0.0);
}

TEST_F(HardyWeinbergTest, HeterozygosityBlockCountsWholeHaplotypes) {
  // AC/AD x2 and BC/?C heterozygous, AC/AC x2 homozygous ("?C" is a haplotype like any
  // other here), AC/?C with no individual: N = 5, copies AC 6, AD 2, BC 1, ?C 1;
  // expected 5 * 2 * (1 - 42 / 100) / 9 = 0.6444.
  add("AC", "AD", 2.0);
  add("AC", "AC", 2.0);
  add("BC", "?C");
  add("AC", "?C", 0.0);
  zeltest::TempDir dir;
  const auto path = dir.path() / "result.htm";
  std::fstream result(path, std::ios::out);
  www.ResultStream = &result;
  result << std::fixed << std::setprecision(3);
  pop.print_heterozygosity(www);
  result.close();
  EXPECT_EQ(zeltest::read_file(path),
            "No. of Heterozygotes     : 3\n"
            "No. of Homozygotes       : 2\n"
            "Obs.Heter.               : 0.600\n"
            "Exp.Heter.               : 0.644\n"
            "\n");
}

const std::string kDashes(72, '-');
const std::string kTableHead = kDashes + "\n" +
                               "Locus  #Genot       Obs.Het.     Exp.Het.   P-value     s.d.  Steps done\n" + kDashes +
                               "\n";
const std::string kLociChain =
    "\nExact test using a Markov chain (for all Loci):\nForecasted chain length     :100\n"
    "Dememorization steps        :10\n\n";

std::string haplotype_chain(long length) {
  return "\nExact test using a Markov chain (for all Haplotypes):\nForecasted chain length     :" +
         std::to_string(length) + "\nDememorization steps        :10\n\n";
}

class HardyWeinbergDriverTest : public HardyWeinbergTest {
 protected:
  // Individuals (A C D / A C E), (A C D / B C E), (B C ? / B C ?): locus 1 AA, AB, BB;
  // locus 2 monomorphic; locus 3 DE, DE and one left out. Both observed locus tables are
  // the most probable ones of their allele counts (Levene: 0.6 against 0.4, and 2/3
  // against 1/3), so every visited table counts and P is exactly 1.
  void three_loci() {
    add("ACD", "ACE");
    add("ACD", "BCE");
    add("BC?", "BC?");
  }
  // Two individuals (A C / B D): both locus tables and the haplotype table are the most
  // probable ones (2/3 against 1/3); P is exactly 1.
  void two_loci() { add("AC", "BD", 2.0); }
};

TEST_F(HardyWeinbergDriverTest, LocusTableWithMonomorphicLocusAndMissingData) {
  three_loci();
  EXPECT_EQ(run_test(100), kLociChain + kTableHead +
                               "    1       3       0.33333      0.60000    1.00000  0.00000         110\n"
                               "    2   This locus is monomorphic: no test done.\n"
                               "    3       2       1.00000      0.66667    1.00000  0.00000         110\n" +
                               kDashes + "\n\n\n");
}

TEST_F(HardyWeinbergDriverTest, RowsAreEmptyWithoutTheExactTest) {
  three_loci();
  www.MakeHWExactTest = 0;
  www.TypeOfTestHW = 2;
  pop.profile.GameticPhase = 1;
  EXPECT_EQ(run_test(100), kLociChain + kTableHead + "\n\n\n" + kDashes + "\n\n\n");
}

TEST_F(HardyWeinbergDriverTest, EmptySampleHasNoLocus) {
  EXPECT_EQ(run_test(100), kLociChain + kTableHead + kDashes + "\n\n\n");
}

TEST_F(HardyWeinbergDriverTest, HaplotypeLevelTest) {
  struct Case {
    const char* what;
    int type_of_test;
    long length;
    double precision;
    std::string expected;
  };
  const std::string locus_row = "       2       1.00000      0.66667    1.00000  0.00000         110\n";
  const Case cases[] = {
      {"loci and haplotypes", 2, 100, 0.0,
       kLociChain + kTableHead + "    1" + locus_row + "    2" + locus_row + kDashes + "\n" + haplotype_chain(100) +
           "Markov Chain test:  P value : 1.00000 +/-    0.00000       (110 steps done\n\n\n"},
      // 447 batches of 448 steps in one chain.
      {"haplotypes only, longest single chain", 1, 200000, 0.01,
       kTableHead + "\n\n" + kDashes + "\n" + haplotype_chain(200000) +
           "Markov Chain test:  P value : 1.00000 +/-    0.00000       (200256 steps done\n\n\n"},
      // Independent batches of 448 steps, stopped by the precision after the third.
      {"haplotypes only, batch chains", 1, 200001, 0.01,
       kTableHead + "\n\n" + kDashes + "\n" + haplotype_chain(200001) +
           "Markov Chain test:  P value : 1.00000 +/-    0.00000       (1344 steps done\n\n\n"},
  };
  for (const Case& k : cases) {
    pop.phen_db.flush();
    two_loci();
    pop.profile.GameticPhase = 1;
    www.TypeOfTestHW = k.type_of_test;
    www.MarkovChainStepsHW = k.length;
    www.PrecisionOnPValueHW = k.precision;
    EXPECT_EQ(run_test(k.length), k.expected) << k.what;
    EXPECT_EQ(www.PrecisionOnPValueHW, k.precision) << k.what;
  }
}

TEST_F(HardyWeinbergDriverTest, SingleHaplotypeWritesNoTest) {
  add("AC", "AC", 3.0);
  pop.profile.GameticPhase = 1;
  www.TypeOfTestHW = 1;
  EXPECT_EQ(run_test(100), kTableHead + "\n\n" + kDashes + "\n" + haplotype_chain(100) +
                               "Markov Chain test:  P value : 1.00000 +/-    0.00000       (0 steps done\n\n\n");
}

TEST_F(HardyWeinbergDriverTest, BatchSummaryRows) {
  three_loci();
  zeltest::TempDir dir;
  www.current_project_path = "dir/proj.zep";
  www.batch().switches.hardy_weinberg = 1;
  www.batch().hw = std::make_unique<BatchFile>((dir.path() / "hw.sum").string(), BatchFile::Mode::truncate);
  run_test(100);
  zeltest::write_and_close(www.batch().hw);
  EXPECT_EQ(zeltest::read_file(dir.path() / "hw.sum"),
            "\"dir/proj.zep\"\t\"pop 1\"\n"
            "1\t0.333333\t0.600000\t1.000000\t0.000000\n"
            "2\t0\t0\t1\t0\n"
            "3\t1.000000\t0.666667\t1.000000\t0.000000\n"
            "\n\n");
}

// A locus typed in no individual (one of them half typed) has no heterozygosity and no
// P-value: the table and hw.sum say so, not that it is monomorphic.
TEST_F(HardyWeinbergDriverTest, LocusTypedInNoIndividual) {
  add("A?", "B?");
  add("A?", "AB");
  add("B?", "B?");
  zeltest::TempDir dir;
  www.batch().switches.hardy_weinberg = 1;
  www.batch().hw = std::make_unique<BatchFile>((dir.path() / "hw.sum").string(), BatchFile::Mode::truncate);
  const std::string text = run_test(100);
  zeltest::write_and_close(www.batch().hw);
  EXPECT_NE(text.find("\n    2   This locus is not typed in any individual: no test done.\n" + kDashes), std::string::npos)
      << text;
  const std::string rows = zeltest::read_file(dir.path() / "hw.sum");
  EXPECT_NE(rows.find("\n2\tN.A.\tN.A.\tN.A.\tN.A.\n"), std::string::npos) << rows;
}

// No chain step: the P-values are not computed, and the table, hw.sum and the log say so.
TEST_F(HardyWeinbergDriverTest, ChainWithoutStepsComputesNoPValue) {
  three_loci();
  zeltest::TempDir dir;
  www.batch().switches.hardy_weinberg = 1;
  www.batch().hw = std::make_unique<BatchFile>((dir.path() / "hw.sum").string(), BatchFile::Mode::truncate);
  www.MarkovChainStepsHW = 0;
  const std::string text = run_test(0);
  zeltest::write_and_close(www.batch().hw);
  EXPECT_EQ(text, "\nExact test using a Markov chain (for all Loci):\nForecasted chain length     :0\n"
                  "Dememorization steps        :10\n\n" +
                      kTableHead +
                      "    1       3       0.33333      0.60000       N.A.     N.A.           0\n"
                      "    2   This locus is monomorphic: no test done.\n"
                      "    3       2       1.00000      0.66667       N.A.     N.A.           0\n" +
                      kDashes + "\n\n\n");
  const std::string rows = zeltest::read_file(dir.path() / "hw.sum");
  EXPECT_NE(rows.find("\n1\t0.333333\t0.600000\tN.A.\tN.A.\n2\t0\t0\t1\t0\n3\t1.000000\t0.666667\tN.A.\tN.A.\n"),
            std::string::npos)
      << rows;
  EXPECT_NE(log.text().find("\t\tHardy-Weinberg test not run: MarkovChainStepsHW is 0, the Markov chain makes no "
                            "step; P-values not computed (N.A.)\n"),
            std::string::npos)
      << log.text();

  pop.phen_db.flush();
  two_loci();
  pop.profile.GameticPhase = 1;
  www.TypeOfTestHW = 1;
  EXPECT_EQ(run_test(0), kTableHead + "\n\n" + kDashes + "\n" + haplotype_chain(0) +
                             "Markov Chain test:  P value : N.A. +/-       N.A.       (0 steps done\n\n\n");
}

}  // namespace
