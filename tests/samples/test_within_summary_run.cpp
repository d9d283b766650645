#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>

#include "support/run_binary.h"

namespace fs = std::filesystem;

namespace {

// Writes a project, its settings and its summary keywords into `dir` and runs the program
// on them.
zeltest::RunResult run_project(const fs::path& dir, const std::string& project, const std::string& settings,
                               const std::string& keywords) {
  std::ofstream(dir / "p.zep") << project;
  std::ofstream(dir / "zel_run.zes") << settings;
  std::ofstream(dir / "ssdefs.txt") << keywords;
  return zeltest::run_zelsumstat(dir, {"p.zep", "out.txt", "0", "1"});
}

// A project of one haplotypic DNA sample "pop1" of `size` gene copies (MissingData '?'),
// with `data` as its lines and `rest` after the sample.
std::string one_dna_sample(const std::string& size, const std::string& data, const std::string& rest = "") {
  return "[Profile]\n  Title=\"one sample\"\n  NbSamples=1\n  GenotypicData=0\n  DataType=DNA\n"
         "  LocusSeparator=NONE\n  MissingData='?'\n[Data]\n  [[Samples]]\n"
         "    SampleName=\"pop1\"\n    SampleSize=" +
         size + "\n    SampleData={\n" + data + "    }\n" + rest;
}

// Two haplotypic DNA samples of 4 sequences each over 8 sites:
//   pop1: ACGTACGT x2, ACGAACGT x1, ACGTACGA x1 (sites 4 and 8 vary)
//   pop2: TCGAACGT x3, ACGAACGT x1             (site 1 varies)
// Worked out by hand:
//   K: 3 and 2 haplotypes, mean 2.5; the project lists 4 distinct sequences.
//   H = n/(n-1) (1 - sum p^2): pop1 4/3 (1 - 6/16) = 0.833333, pop2 4/3 (1 - 10/16) = 0.5.
//   S: 2 and 1 substitution sites, all 3 private to one sample, 3 over all samples.
//   Pi: pop1 (2 + 2 + 2) / 6 pairs = 1, pop2 3 / 6 = 0.5.
//   Tajima's D (n = 4, a1 = 11/6, a2 = 49/36): pop1 (1 - 2/a1) / sqrt(e1 2 + e2 2) = -0.709896,
//   pop2 (0.5 - 1/a1) / sqrt(e1) = -0.612372.
//   Fu's Fs = ln(S' / (1 - S')), S' = P(K >= k | n = 4, theta = pi) from Ewens' formula with
//   |s(4,k)| = 6, 11, 6, 1: pop1 theta 1, S' = (6 + 1) / 24, Fs = -0.887303; pop2 theta 0.5,
//   S' = 1 - 3 / 6.5625, Fs = 0.17185.
TEST(WithinSummaryRun, DnaFamiliesOfTheSummaryLine) {
  zeltest::TempDir dir;
  const fs::path data = fs::path(ZEL_TEST_DATA_DIR) / "samples";
  fs::copy_file(data / "summary_dna.zep", dir.path() / "p.zep");
  fs::copy_file(data / "summary_run.zes", dir.path() / "zel_run.zes");
  fs::copy_file(data / "summary_ssdefs.txt", dir.path() / "ssdefs.txt");
  const auto r = zeltest::run_zelsumstat(dir.path(), {"p.zep", "out.txt", "0", "1"});
  ASSERT_EQ(r.status, 0);
  const std::string log = zeltest::read_file(dir.path() / "p.res" / "Zelmoran_log.txt");
  EXPECT_NE(log.find("Successful run of"), std::string::npos) << log;
  EXPECT_EQ(log.find("#[ERROR"), std::string::npos) << log;
  EXPECT_EQ(zeltest::read_file(dir.path() / "out.txt"),
            "K_1\tK_2\tmean_K\ttot_K\tH_1\tH_2\tmean_H\t"
            "S_1\tS_2\tprS_1\tprS_2\tmean_S\ttot_S\tD_1\tD_2\tFS_1\tFS_2\tPi_1\tPi_2\tmean_Pi\t\n"
            "3\t2\t2.5\t4\t0.833333\t0.5\t0.666667\t"
            "2\t1\t2\t1\t1.5\t3\t-0.709896\t-0.612372\t-0.887303\t0.17185\t1\t0.5\t0.75\t\n");
}

// Genotypes of unknown phase, MICROSAT, two samples of 3 individuals. Locus 1 in both
// samples: 100/102, 104/100, 102/104, so each allele twice among 6 copies, 3 alleles,
// H = 6/5 (1 - 12/36) = 0.8. Locus 2: sample a the same pattern (200, 202, 204), sample
// b untyped ("? ?" for every individual). The means of sample b are over its one typed
// locus: K_2 3 and H_2 0.8, s.d. 0 (an untyped locus taken as 0 alleles and H 0 would
// give 1.5 and 0.4); mean_K 3 and mean_H 0.8. Tot. Het. does not depend on sample b's
// means: locus 1 pools 4 copies of each allele, 12/11 (1 - 48/144) = 0.72727, locus 2
// holds sample a's 0.8; mean 0.76364, s.d. sqrt(2 ((0.72727^2 + 0.8^2) / 2 - 0.76364^2))
// = 0.05143.
const char* const kSampleUntypedAtLocus2 =
    "[Profile]\n  Title=\"means\"\n  NbSamples=2\n  GenotypicData=1\n  GameticPhase=0\n"
    "  DataType=MICROSAT\n  LocusSeparator=WHITESPACE\n  MissingData='?'\n[Data]\n  [[Samples]]\n"
    "    SampleName=\"a\"\n    SampleSize=3\n    SampleData={\n"
    "i1 1 100 200\n     102 202\ni2 1 104 204\n     100 200\ni3 1 102 202\n     104 204\n    }\n"
    "    SampleName=\"b\"\n    SampleSize=3\n    SampleData={\n"
    "j1 1 100 ?\n     102 ?\nj2 1 104 ?\n     100 ?\nj3 1 102 ?\n     104 ?\n    }\n";

TEST(WithinSummaryRun, SampleMeansOverTheLociItTyped) {
  zeltest::TempDir dir;
  const auto r = run_project(dir.path(), kSampleUntypedAtLocus2, "XMLOutput=0\nTaskNumber=1\n",
                             "POP_LEVEL\nALL_K ALLSD_K MEAN_K SD_K\nALL_H ALLSD_H MEAN_H SD_H\n");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(zeltest::read_file(dir.path() / "out.txt"),
            "K_1\tK_2\tKsd_1\tKsd_2\tmean_K\tsd_K\tH_1\tH_2\tHsd_1\tHsd_2\tmean_H\tsd_H\t\n"
            "3\t3\t0\t0\t3\t0\t0.8\t0.8\t0\t0\t0.8\t0\t\n");
  const std::string result = zeltest::read_file(dir.path() / "p.res" / "p.htm");
  for (const char* row : {"  Mean     0.80000     0.80000     0.80000     0.00000     0.76364\n"
                          "  s.d.     0.00000     0.00000     0.00000     0.00000     0.05143\n",
                          "  Mean       3.000       3.000       3.000       0.000       3.000\n"
                          "  s.d.       0.000       0.000       0.000       0.000       0.000\n"})
    EXPECT_NE(result.find(row), std::string::npos) << row;
}

// The same project: the modified Garza-Williamson index and the rows of locus 2 leave
// sample b out where it typed nothing. Both loci hold sizes 4 apart (range 4, total range
// 4) with 3 alleles: GW 3 / 5 = 0.6 and modified index 0.6 x 5 / 5 = 0.6 at every typed
// locus, so NGW_2 is 0.6 (its untyped locus taken as 0 would give 0.3). The rows of
// locus 2 hold sample a's values alone: heterozygosity 0.8, 3 alleles, range 4, index
// 0.6, each with s.d. 0 (with b's zeros: 0.4, 1.5, 2, 0.3).
TEST(WithinSummaryRun, LocusRowsAndModifiedIndexLeaveOutAnUntypedSample) {
  zeltest::TempDir dir;
  const auto r = run_project(dir.path(), kSampleUntypedAtLocus2, "XMLOutput=0\nTaskNumber=1\n",
                             "POP_LEVEL\nALL_NGW ALLSD_NGW MEAN_NGW\n");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(zeltest::read_file(dir.path() / "out.txt"),
            "NGW_1\tNGW_2\tNGWsd_1\tNGWsd_2\tmean_NGW\t\n0.6\t0.6\t0\t0\t0.6\t\n");
  const std::string result = zeltest::read_file(dir.path() / "p.res" / "p.htm");
  for (const char* row : {"     2     0.80000     0.00000     0.80000     0.00000     0.80000\n",  // heterozygosity
                          "     2           3           0       3.000       0.000           3\n",  // alleles
                          "     2           4           0       4.000       0.000           4\n",  // range
                          "     2     0.60000     0.00000     0.60000     0.00000\n"})              // both indices
    EXPECT_NE(result.find(row), std::string::npos) << row;
  EXPECT_EQ(result.find("0.30000"), std::string::npos);
}

// A sample of a polymorphic and a monomorphic locus: locus 1 holds 100, 102 and 104
// twice each (range 4, Garza-Williamson index 3 / 5 = 0.6), locus 2 only 200 (range 0,
// index 1 / 1 = 1). The sample's range and index are means over its polymorphic locus
// alone, 4 and 0.6 (over both loci they would be 2 and 0.8), and their rows say so; the
// total range is the mean over every locus, (4 + 0) / 2 = 2.
TEST(WithinSummaryRun, RangeAndIndexMeansAreOverThePolymorphicLoci) {
  zeltest::TempDir dir;
  const std::string project =
      "[Profile]\n  Title=\"mono\"\n  NbSamples=1\n  GenotypicData=1\n  GameticPhase=0\n"
      "  DataType=MICROSAT\n  LocusSeparator=WHITESPACE\n  MissingData='?'\n[Data]\n  [[Samples]]\n"
      "    SampleName=\"a\"\n    SampleSize=3\n    SampleData={\n"
      "i1 1 100 200\n     102 200\ni2 1 104 200\n     100 200\ni3 1 102 200\n     104 200\n    }\n";
  const auto r = run_project(dir.path(), project, "XMLOutput=0\nTaskNumber=1\n", "POP_LEVEL\nALL_RANGE ALL_GW\n");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(zeltest::read_file(dir.path() / "out.txt"), "GW_1\tR_1\t\n0.6\t4\t\n");
  const std::string result = zeltest::read_file(dir.path() / "p.res" / "p.htm");
  for (const char* row : {"                    Locus#           a        Mean        s.d.  Tot. range\n",
                          "                         2           0       0.000       0.000           0\n",
                          "Mean over polymorphic loci       4.000       4.000       0.000       2.000\n",
                          "Mean over polymorphic loci     0.60000     0.60000     0.00000\n",
                          "s.d. over polymorphic loci     0.00000     0.00000     0.00000\n"})
    EXPECT_NE(result.find(row), std::string::npos) << row << result;
}

// DNA genotypes of unknown phase with an N (i3, site 3) and an R (j2, site 4): the total
// numbers of alleles leave the codes out, as the samples' counts do. Pooled, site 1 has
// A and G, site 2 C, site 3 G and A, site 4 T: 2 1 2 1 (counting the codes: 2 1 3 2),
// mean 1.5; tot_K is the mean over the sites of more than one allele, 2 (with the codes
// 7 / 3), their s.d. 0. Each sample's mean is over its own sites of more than one
// allele: site 1 in s2 (2, where its R at site 4 counted that site with 1 allele: 1.5),
// sites 1 and 3 in s1, 2 each.
TEST(WithinSummaryRun, TotalNumbersOfAllelesLeaveOutTheAmbiguityCodes) {
  zeltest::TempDir dir;
  fs::copy_file(fs::path(ZEL_TEST_DATA_DIR) / "samples" / "dna_genotypes_ambiguity_codes.zep", dir.path() / "p.zep");
  std::ofstream(dir.path() / "zel_run.zes") << "XMLOutput=0\nTaskNumber=1\n";
  std::ofstream(dir.path() / "ssdefs.txt") << "POP_LEVEL\nTOT_K\n";
  const auto r = zeltest::run_zelsumstat(dir.path(), {"p.zep", "out.txt", "0", "1"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(zeltest::read_file(dir.path() / "out.txt"), "tot_K\t\n2\t\n");
  const std::string result = zeltest::read_file(dir.path() / "p.res" / "p.htm");
  const std::size_t table = result.find("Locus#          s1          s2        Mean        s.d. Tot. number\n");
  ASSERT_NE(table, std::string::npos) << result;
  EXPECT_NE(result.find("     1           2           2       2.000       0.000           2\n"
                        "     2           1           1       1.000       0.000           1\n"
                        "     3           2           1       1.500       0.707           2\n"
                        "     4           1           1       1.000       0.000           1\n",
                        table),
            std::string::npos)
      << result;
  EXPECT_NE(result.find("  Mean       2.000       2.000       2.000       0.000       1.500\n"
                        "  s.d.       0.000       0.000       0.000       0.000       0.000\n",
                        table),
            std::string::npos)
      << result;
}

// Two DNA samples: pop1 3 x ACGTACGTAC and 1 x TCGTACGTAC, pop2 4 x ACGTACGTAT. Site 1
// varies within pop1 (A/T); site 10 is fixed for C in pop1 and for T in pop2. Over the
// samples taken together both sites vary: tot_S 2, and "Total:" 2 beside the samples'
// 1 and 0 substitution sites. The group pass, one sample per group, pools the same
// copies: gr_tot_S 2.
TEST(WithinSummaryRun, TotalSubstitutionSitesCountFixedDifferences) {
  zeltest::TempDir dir;
  const auto r = run_project(
      dir.path(),
      "[Profile]\n  Title=\"sites\"\n  NbSamples=2\n  GenotypicData=0\n  DataType=DNA\n"
      "  LocusSeparator=NONE\n  MissingData='?'\n[Data]\n  [[Samples]]\n"
      "    SampleName=\"pop1\"\n    SampleSize=4\n    SampleData={\nh1 3 ACGTACGTAC\nh2 1 TCGTACGTAC\n    }\n"
      "    SampleName=\"pop2\"\n    SampleSize=4\n    SampleData={\nh3 4 ACGTACGTAT\n    }\n"
      "[[Structure]]\n  StructureName=\"two groups\"\n  NbGroups=2\n"
      "  Group={\n    \"pop1\"\n  }\n  Group={\n    \"pop2\"\n  }\n",
      "XMLOutput=0\nTaskNumber=3\n", "POP_LEVEL\nTOT_S\nGROUP_LEVEL\nTOT_S\n");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(zeltest::read_file(dir.path() / "out.txt"), "gr_tot_S\ttot_S\t\n2\t2\t\n");
  const std::string result = zeltest::read_file(dir.path() / "p.res" / "p.htm");
  const std::string row = "      No. of subst. sites           1           0       0.500       0.707  Total:           2\n";
  const std::size_t first = result.find(row);
  ASSERT_NE(first, std::string::npos);
  EXPECT_NE(result.find(row, first + 1), std::string::npos);  // the group pass
}

// S counts a site where two copies of the sample differ by a scored substitution,
// whichever copy comes first; tot_S, of the samples taken together, counts by the same
// rule, so that one sample gives S_1 (and its group pass the same). One sample of four
// copies, MissingData '?' and 50 % missing data allowed, over four sites of which only
// the first varies:
//   N, A, T, T: N is no missing datum but can be any base; A against T is a
//     transversion: S 1. Pi leaves the N out: A/T in 2 of the 6 pairs, 1/3. Tajima's D
//     by hand (n 4, a1 11/6, a2 49/36, e1 0.0055096, e2 0.0026944):
//     (1/3 - 6/11) / sqrt(e1) = -2.85774.
//   -, A, T, T: the gap is no base, A/T a transversion: S 1; Tajima's pi leaves the
//     indels out: the same D.
//   A, N, T, T: the same copies in another order: S 1, the same D.
// Two copies A and R (A or G) against T: whichever base R stands for, it differs from T
// by a transversion: S 1; n = 2 gives no D (pi = S / a1 and its variance terms are 0): N.A.
TEST(WithinSummaryRun, SegregatingSitesDoNotDependOnTheFirstCopy) {
  struct Case {
    const char* what;
    const char* size;
    const char* data;
    double D;
  };
  const Case cases[] = {
      {"N first", "4", "h1 1 NAAA\nh2 1 AAAA\nh3 1 TAAA\nh4 1 TAAA\n", -2.85774},
      {"gap first", "4", "h1 1 -AAA\nh2 1 AAAA\nh3 1 TAAA\nh4 1 TAAA\n", -2.85774},
      {"N second", "4", "h1 1 AAAA\nh2 1 NAAA\nh3 1 TAAA\nh4 1 TAAA\n", -2.85774},
      {"ambiguity code", "2", "h1 1 AATA\nh2 1 AARA\n", std::numeric_limits<double>::quiet_NaN()},
  };
  for (const Case& c : cases) {
    zeltest::TempDir dir;
    const auto r = run_project(
        dir.path(),
        one_dna_sample(c.size, c.data,
                       "[[Structure]]\n  StructureName=\"one group\"\n  NbGroups=1\n  Group={\n    \"pop1\"\n  }\n"),
        "XMLOutput=0\nTaskNumber=67\nAllowedLevelOfMissingData=0.5\nNumSimulFuTest=10\n",
        "POP_LEVEL\nALL_S TOT_S ALL_TAJIMAD\nGROUP_LEVEL\nALL_S TOT_S\n");
    ASSERT_EQ(r.status, 0) << c.what << r.err;
    const auto v = zeltest::summary_values(dir.path() / "out.txt");
    for (const char* column : {"S_1", "tot_S", "gr_S_1", "gr_tot_S"})
      EXPECT_EQ(v.at(column), 1.0) << c.what << " " << column;
    if (std::isnan(c.D))
      EXPECT_TRUE(std::isnan(v.at("D_1"))) << c.what;
    else
      EXPECT_NEAR(v.at("D_1"), c.D, 1e-5) << c.what;
  }
}


// Pi_1 is the mean number of pairwise differences of the molecular diversity, whichever
// tests run: Tajima's and Fu's tests compute their own pi, with their own distance
// settings, and leave it in their sections. By hand:
//   A-AA once, AAAA 3 times: the deletion is a difference, in 3 of the 6 pairs: Pi 0.5.
//   Tajima's test leaves indels out: its pi is 0 (and S 0), in its section and in the
//   neutrality summary.
//   GAAA once, AAAA 3 times, DistanceMethod=2 (Kimura 2P): one transition in 4 sites,
//   d = -1/2 ln(1 - 2 x 1/4) = ln(2) / 2 per site, 2 ln(2) per pair, in 3 of the 6
//   pairs: Pi = ln(2) = 0.693147. Fu's test counts plain differences (0.5).
TEST(WithinSummaryRun, PiDoesNotDependOnTheTestsThatRun) {
  struct Case {
    const char* what;
    const char* data;
    const char* settings;
    double pi;
  };
  const Case cases[] = {
      {"indel, diversity", "h1 1 A-AA\nh2 3 AAAA\n", "TaskNumber=3\n", 0.5},
      {"indel, Tajima", "h1 1 A-AA\nh2 3 AAAA\n", "TaskNumber=67\n", 0.5},
      {"indel, Tajima and Fu", "h1 1 A-AA\nh2 3 AAAA\n", "TaskNumber=16451\n", 0.5},
      {"Kimura, diversity", "h1 1 GAAA\nh2 3 AAAA\n", "TaskNumber=3\nDistanceMethod=2\n", 0.693147},
      {"Kimura, Fu", "h1 1 GAAA\nh2 3 AAAA\n", "TaskNumber=16387\nDistanceMethod=2\n", 0.693147},
  };
  for (const Case& c : cases) {
    zeltest::TempDir dir;
    const auto r = run_project(dir.path(), one_dna_sample("4", c.data),
                               std::string("XMLOutput=0\nNumSimulFuTest=10\n") + c.settings, "POP_LEVEL\nALL_PI\n");
    ASSERT_EQ(r.status, 0) << c.what << r.err;
    EXPECT_NEAR(zeltest::summary_values(dir.path() / "out.txt").at("Pi_1"), c.pi, 1e-6) << c.what;
    const std::string result = zeltest::read_file(dir.path() / "p.res" / "p.htm");
    if (std::string(c.what).find("Tajima") != std::string::npos) {
      EXPECT_NE(result.find("Mean No. of pairwise differences (Pi) :  0.00000\n"), std::string::npos) << c.what;
      // The Tajima's D block of the neutrality summary.
      EXPECT_NE(result.find(std::string(58, ' ') + "Pi     0.00000     0.00000     0.00000\n"), std::string::npos)
          << c.what;
    }
  }
}

}  // namespace

// DNA genotypes of unknown phase: a sample's means are over the sites where it shows
// two or more known bases. Four individuals over three sites:
//   site 1: A 6, G 2            H = 8/7 (1 - 40/64) = 3/7
//   site 2: A 6, G 1, one ?     H = 7/6 (1 - 37/49) = 2/7 (1/8 missing, above 0.05)
//   site 3: C 7 and one ambiguity code (R or N): a single known base, no site of the mean
// K_1 2, Ksd_1 0; H_1 (3/7 + 2/7) / 2 = 0.357143, Hsd_1 (1/7) / sqrt(2) = 0.101015; the
// totals over the one sample, tot_K and tot_H, are the same. Leaving out site 2 (missing
// data above the level) and counting site 3 with its one base gave K 1.5 and H 0.214286.
TEST(WithinSummaryRun, DnaGenotypeMeansAreOverTheSitesOfTwoBases) {
  struct Case {
    const char* what;
    const char* code;
    const char* level;
  };
  const Case cases[] = {{"R", "R", "0.05"}, {"N", "N", "0.05"}, {"R, site 2 within the level", "R", "0.2"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    zeltest::TempDir dir;
    const std::string project =
        "[Profile]\n  Title=\"genotypes\"\n  NbSamples=1\n  GenotypicData=1\n  GameticPhase=0\n  DataType=DNA\n"
        "  LocusSeparator=NONE\n  MissingData='?'\n[Data]\n  [[Samples]]\n"
        "    SampleName=\"pop1\"\n    SampleSize=4\n    SampleData={\n"
        "i1 1 AAC\n     AAC\ni2 1 AAC\n     AAC\ni3 1 AAC\n     GGC\ni4 1 G?" +
        std::string(c.code) + "\n     AAC\n    }\n";
    const auto r = run_project(dir.path(), project,
                               "XMLOutput=0\nTaskNumber=1\nAllowedLevelOfMissingData=" + std::string(c.level) + "\n",
                               "POP_LEVEL\nALL_K ALLSD_K TOT_K\nALL_H ALLSD_H TOT_H\n");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(zeltest::read_file(dir.path() / "out.txt"),
              "K_1\tKsd_1\ttot_K\tH_1\tHsd_1\ttot_H\t\n2\t0\t2\t0.357143\t0.101015\t0.357143\t\n");
  }
}
