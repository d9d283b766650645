#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <string>

#include "support/run_binary.h"

namespace fs = std::filesystem;

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool sanitizer_build = true;
#elif defined(__has_feature)
constexpr bool sanitizer_build = __has_feature(address_sanitizer);
#else
constexpr bool sanitizer_build = false;
#endif

// A DNA project of one sample with the data lines `data` and SampleSize 3.
std::string one_sample(const std::string& data) {
  return "[Profile]\n  Title=\"large counts\"\n  NbSamples=1\n  DataType=DNA\n  GenotypicData=0\n"
         "  LocusSeparator=NONE\n  MissingData='?'\n[Data]\n  [[Samples]]\n"
         "    SampleName=\"pop1\"\n    SampleSize=3\n    SampleData={\n" +
         data + "    }\n";
}

// A DNA project of the samples pop1 and pop2 in one group, of the sizes and data lines given.
std::string one_group_of_two(const std::string& size1, const std::string& data1, const std::string& size2,
                             const std::string& data2) {
  return "[Profile]\n  Title=\"large counts\"\n  NbSamples=2\n  DataType=DNA\n  GenotypicData=0\n"
         "  LocusSeparator=NONE\n  MissingData='?'\n[Data]\n  [[Samples]]\n"
         "    SampleName=\"pop1\"\n    SampleSize=" + size1 + "\n    SampleData={\n" + data1 + "    }\n"
         "    SampleName=\"pop2\"\n    SampleSize=" + size2 + "\n    SampleData={\n" + data2 + "    }\n"
         "  [[Structure]]\n    StructureName=\"s\"\n    NbGroups=1\n    Group={\n      \"pop1\" \"pop2\"\n    }\n";
}

// A sum of counts past the range of an int is said as it is: 2147483647 + 2.
TEST(LargeCounts, ASumPastTheRangeOfAnIntIsSaidAsItIs) {
  zeltest::TempDir dir;
  zeltest::write_text(dir.path() / "p.zep", one_sample("      h1 2147483647 ACGT\n      h2 2 ACGA\n"));
  zeltest::write_text(dir.path() / "zel_run.zes", "TaskNumber=0\nXMLOutput=0\n");
  zeltest::write_text(dir.path() / "ssdefs.txt", "POP_LEVEL\n");
  const auto r = zeltest::run_zelsumstat(dir.path(), {"p.zep", "out.txt", "0", "0"});
  EXPECT_NE(r.err.find("zelsumstat: \"p.zep\": WARNING: sample \"pop1\": SampleSize=3, but the counts of its data add up to "
                       "2147483649 gene copies: the sample has 2147483649\n"),
            std::string::npos)
      << r.err;
}

// A homozygous individual of 2147483647 gives its haplotype 4294967294 gene copies in its
// sample, counted as they are (2147483647 + 2147483647 is -2 as an int), and the sample's
// gene copies are that count and the 2 of the other individual, 4294967296, not 0.
TEST(LargeCounts, AHomozygoteOfTheLargestCountGivesItsCopiesAsTheyAre) {
  zeltest::TempDir dir;
  zeltest::write_text(dir.path() / "p.zep",
                      "[Profile]\n  Title=\"large counts\"\n  NbSamples=1\n  GenotypicData=1\n  GameticPhase=0\n"
                      "  RecessiveData=1\n  RecessiveAllele=\"null\"\n  DataType=STANDARD\n  LocusSeparator=WHITESPACE\n"
                      "  MissingData='?'\n[Data]\n  [[Samples]]\n    SampleName=\"s1\"\n    SampleSize=2\n"
                      "    SampleData={\n      i1 2147483647 null null\n                    null null\n"
                      "      i2 1 A B\n           A B\n    }\n");
  zeltest::write_text(dir.path() / "zel_run.zes", "TaskNumber=1\nRecessiveAllelesEM=0\nXMLOutput=0\n");
  zeltest::write_text(dir.path() / "ssdefs.txt", "POP_LEVEL\n");
  const auto r = zeltest::run_zelsumstat(dir.path(), {"p.zep", "out.txt", "0", "0"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(zeltest::read_file(dir.path() / "p.res" / "p.htm").find("No. of gene copies       : 4294967296"),
            std::string::npos);
}

// Samples of genotypes left out of their gene copies of only missing data, said with the
// number of copies as it is: an individual of 2147483647 whose two copies are missing
// leaves out 4294967294 copies (2 x 2147483647 is -2 as an int); of known phase, two
// individuals with one missing copy each leave out 2147483647 + 1 = 2147483648 (the int
// sum wraps round to -2147483648).
TEST(LargeCounts, GeneCopiesLeftOutOfGenotypesAreSaidAsTheyAre) {
  struct Case {
    const char* phase;
    const char* data;
    const char* said;
  };
  const Case cases[] = {
      {"0", "      i1 2147483647 ? ?\n                    ? ?\n      i2 1 A B\n           A B\n",
       "individual \"i1\" holds only missing data and is left out (4294967294 gene copies); the sample has 2 gene "
       "copies\n"},
      {"1", "      i1 2147483647 ? ?\n                    A B\n      i2 1 ? ?\n           B B\n",
       "gene copies of individuals \"i1\", \"i2\" hold only missing data and are left out (2147483648 gene copies); "
       "the sample has 2147483648 gene copies\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.phase);
    zeltest::TempDir dir;
    zeltest::write_text(dir.path() / "p.zep",
                        std::string("[Profile]\n  Title=\"large counts\"\n  NbSamples=1\n  GenotypicData=1\n  GameticPhase=") +
                            c.phase +
                            "\n  DataType=STANDARD\n  LocusSeparator=WHITESPACE\n  MissingData='?'\n[Data]\n  [[Samples]]\n"
                            "    SampleName=\"s1\"\n    SampleSize=2\n    SampleData={\n" +
                            c.data + "    }\n");
    zeltest::write_text(dir.path() / "zel_run.zes", "TaskNumber=0\nXMLOutput=0\n");
    zeltest::write_text(dir.path() / "ssdefs.txt", "POP_LEVEL\n");
    const auto r = zeltest::run_zelsumstat(dir.path(), {"p.zep", "out.txt", "0", "0"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.err.find(std::string("zelsumstat: \"p.zep\": WARNING: sample \"s1\": ") + c.said), std::string::npos)
        << r.err;
  }
}

// The group pass pools the samples of a group: h1's 2147483646 copies in pop1 and 2 in
// pop2 make 2147483648, past the largest int, counted as they are; the group's gene
// copies are that and the 1 of h2 and of h3, 2147483650.
TEST(LargeCounts, APooledGroupSampleCountsItsCopiesAsTheyAre) {
  zeltest::TempDir dir;
  zeltest::write_text(dir.path() / "p.zep",
                      one_group_of_two("2147483647", "      h1 2147483646 ACGT\n      h2 1 ACGA\n", "3",
                                       "      h1 2 ACGT\n      h3 1 TCGA\n"));
  zeltest::write_text(dir.path() / "zel_run.zes", "TaskNumber=1\nXMLOutput=0\n");
  zeltest::write_text(dir.path() / "ssdefs.txt", "POP_LEVEL GROUP_LEVEL\n");
  const auto r = zeltest::run_zelsumstat(dir.path(), {"p.zep", "out.txt", "0", "1"});
  EXPECT_EQ(r.status, 0) << r.err;
  const std::string result = zeltest::read_file(dir.path() / "p.res" / "p.htm");
  const auto group = result.find("== Standard diversity indices : (Group1)");
  ASSERT_NE(group, std::string::npos);
  EXPECT_EQ(result.find("No. of gene copies       : ", group), result.find("No. of gene copies       : 2147483650", group));
  EXPECT_NE(result.find("No. of gene copies       : 2147483650", group), std::string::npos);
}

// Counts past the range of an int, in a sample and in a group, give the statistics of
// their true sizes. Worked out with 40-digit arithmetic (tests/driver/reference/
// large_counts.py): pi = (sum over pairs of lines of c_i c_j d_ij) / (n (n - 1) / 2),
// theta(S) = S / a1 and Tajima's D from a1 = H(n - 1), a2 = H2(n - 1), theta(k) the root
// of theta (psi(theta + n) - psi(theta)) = k.
//   "twice": h1 written on two lines of 2000000000 and h2 1, one site apart: n =
//     4000000001, pi = 2 / n = 5e-10, theta(S) = 0.0440785, D = -0.390367, theta(k) at
//     k = 2: 0.044216;
//   the group of pop1 (h1 1500000000, h2 3) and pop2 (h1 1500000000, h3 3), h2 and h3
//     one site from h1 at two sites: n = 3000000006, pi = 3.99999998933e-9, theta(S) =
//     0.0892893, D = -0.548547.
TEST(LargeCounts, CountsPastTheIntRangeGiveTheStatisticsOfTheirSize) {
  zeltest::TempDir dir;
  zeltest::write_text(dir.path() / "p.zep",
                      "[Profile]\n  Title=\"large counts\"\n  NbSamples=3\n  DataType=DNA\n  GenotypicData=0\n"
                      "  LocusSeparator=NONE\n  MissingData='?'\n[Data]\n  [[Samples]]\n"
                      "    SampleName=\"twice\"\n    SampleSize=2147483647\n    SampleData={\n"
                      "      h1 2000000000 ACGT\n      h1 2000000000 ACGT\n      h2 1 ACGA\n    }\n"
                      "    SampleName=\"pop1\"\n    SampleSize=1500000003\n    SampleData={\n"
                      "      h1 1500000000 ACGT\n      h2 3 ACGA\n    }\n"
                      "    SampleName=\"pop2\"\n    SampleSize=1500000003\n    SampleData={\n"
                      "      h1 1500000000 ACGT\n      h3 3 TCGT\n    }\n"
                      "  [[Structure]]\n    StructureName=\"s\"\n    NbGroups=1\n    Group={\n      \"pop1\" \"pop2\"\n    }\n");
  zeltest::write_text(dir.path() / "zel_run.zes",
                      "TaskNumber=67\nComputeTheta=6\nNumSimulFuTest=0\nXMLOutput=0\n");
  zeltest::write_text(dir.path() / "ssdefs.txt", "POP_LEVEL\nALL_PI ALL_TAJIMAD\nGROUP_LEVEL\nALL_PI ALL_TAJIMAD\n");
  zeltest::write_text(dir.path() / "glbstreams.txt", "switches\n_THETA_\n");
  const auto r = zeltest::run_zelsumstat(dir.path(), {"p.zep", "out.txt", "0", "1"});
  ASSERT_EQ(r.status, 0) << r.err;
  const std::map<std::string, double> line = zeltest::summary_values(dir.path() / "out.txt");
  struct Value { const char* column; double expected; };
  for (const Value& v : {Value{"Pi_1", 5e-10}, Value{"D_1", -0.390367}, Value{"gr_Pi_1", 3.99999998933e-9},
                         Value{"gr_D_1", -0.548547}}) {
    ASSERT_TRUE(line.contains(v.column)) << v.column;
    EXPECT_NEAR(line.at(v.column), v.expected, 1e-5 * std::fabs(v.expected)) << v.column;
  }
  const std::string result = zeltest::read_file(dir.path() / "p.res" / "p.htm");
  for (const char* piece : {"Theta(S) :     0.044079\n", "Theta(k) :     0.044216", "Theta(S) :     0.089289\n",
                            "Sample size                           : 4000000001\n",
                            "Sample size                           : 3000000006\n"})
    EXPECT_NE(result.find(piece), std::string::npos) << piece;
  EXPECT_EQ(r.err.find("Theta(k)"), std::string::npos) << r.err;
}

// Tajima's P-value simulates genealogies of all the sample's gene copies: from 5000
// copies on it is N.A., with a WARNING, as Fu's test is; D itself is still given.
TEST(LargeCounts, TajimasPValueIsNotSimulatedFrom5000GeneCopiesOn) {
  for (const int copies : {4999, 5000}) {
    SCOPED_TRACE(copies);
    zeltest::TempDir dir;
    zeltest::write_text(dir.path() / "p.zep", one_sample("      h1 " + std::to_string(copies - 1) +
                                                          " ACGT\n      h2 1 ACGA\n"));
    zeltest::write_text(dir.path() / "zel_run.zes", "TaskNumber=64\nNumSimulFuTest=10\nXMLOutput=0\n");
    zeltest::write_text(dir.path() / "ssdefs.txt", "POP_LEVEL\n");
    const auto r = zeltest::run_zelsumstat(dir.path(), {"p.zep", "out.txt", "0", "0"});
    EXPECT_EQ(r.status, 0) << r.err;
    const std::string result = zeltest::read_file(dir.path() / "p.res" / "p.htm");
    EXPECT_NE(result.find("Tajima's D                            :"), std::string::npos);
    const std::string warning = "zelsumstat: \"p.zep\": WARNING: Tajima's test of sample \"pop1\": its P-value is not computed "
                                "(N.A.): its simulation takes fewer than 5000 gene copies; the sample has 5000 gene "
                                "copies\n";
    const bool beyond = copies == 5000;
    EXPECT_EQ(r.err.find(warning) != std::string::npos, beyond) << r.err;
    EXPECT_EQ(result.find("P(D simul &lt; D obs) is not computed (N.A.)") != std::string::npos, beyond);
    EXPECT_EQ(result.find("No. of simulations") != std::string::npos, !beyond);
  }
}

// A sample of 2^31 gene copies (2147483647 + 1, one copy differing at one site) is
// counted in 64 bits: n = 2147483648, S = 1, pi = 2/n. Worked out by a short C program
// summing a1 and a2 over i = 1..n-1 in long double: a1 = 22.0647782620, a2 =
// 1.6449340664, theta(S) = 1/a1 = 0.045321 (its S.D. too, for S = 1), Tajima's D =
// (pi - 1/a1) / sqrt(e1) = -0.39668. Its P-value is not simulated (at least 5000
// copies), which is said; theta(k), the root of theta (psi(theta + n) - psi(theta)) = 2
// in 40-digit arithmetic, is 0.04547031457.
TEST(LargeCounts, ASampleOf2To31GeneCopiesGivesThetaSAndTajimasDOfItsSize) {
  zeltest::TempDir dir;
  zeltest::write_text(dir.path() / "p.zep", one_sample("      h1 2147483647 ACGT\n      h2 1 ACGA\n"));
  zeltest::write_text(dir.path() / "zel_run.zes", "TaskNumber=66\nComputeTheta=6\nNumSimulFuTest=10\nXMLOutput=0\n");
  zeltest::write_text(dir.path() / "ssdefs.txt", "POP_LEVEL\n");
  const auto r = zeltest::run_zelsumstat(dir.path(), {"p.zep", "out.txt", "0", "0"});
  EXPECT_EQ(r.status, 0) << r.err;
  const std::string result = zeltest::read_file(dir.path() / "p.res" / "p.htm");
  for (const char* line : {"Theta(S) :     0.045321\n", "S.D. Theta(S) :     0.045321\n",
                           "Sample size                           : 2147483648\n",
                           "Tajima's D                            : -0.39668\n", "Theta(k) :     0.045470"})
    EXPECT_NE(result.find(line), std::string::npos) << line;
  EXPECT_NE(result.find("P(D simul &lt; D obs) is not computed (N.A.)"), std::string::npos);
  EXPECT_NE(r.err.find("WARNING: Tajima's test of sample \"pop1\": its P-value is not computed (N.A.): its simulation "
                       "takes fewer than 5000 gene copies; the sample has 2147483648 gene copies\n"),
            std::string::npos)
      << r.err;
  EXPECT_EQ(r.err.find("Theta(k)"), std::string::npos) << r.err;
}

// Two samples of 1,100,000,001 gene copies each: 2,200,000,002 copies, more than the AMOVA
// permutes (its vector holds the copies, the samples and one more, indexed by int). Its
// FST column stays on the line as N.A., under its name, and a WARNING names the AMOVA
// and the true sum.
TEST(LargeCounts, AnAmovaOfMoreGeneCopiesThanItCanPermuteGivesNA) {
  zeltest::TempDir dir;
  zeltest::write_text(dir.path() / "p.zep",
                      one_group_of_two("1100000001", "      h1 1100000000 ACGT\n      h2 1 ACGA\n", "1100000001",
                                       "      h1 1100000000 ACGT\n      h3 1 TCGA\n"));
  zeltest::write_text(dir.path() / "zel_run.zes",
                      "TaskNumber=512\nHaplAMOVA=1\nNumPermutationsAMOVA=0\nDistanceMethodAMOVA=0\nXMLOutput=0\n");
  zeltest::write_text(dir.path() / "ssdefs.txt", "POP_LEVEL GLOBAL_FSTAT\n");
  const auto r = zeltest::run_zelsumstat(dir.path(), {"p.zep", "out.txt", "0", "1"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(zeltest::read_file(dir.path() / "out.txt"), "FST\t\nN.A.\t\n");
  EXPECT_NE(r.err.find("zelsumstat: \"p.zep\": WARNING: AMOVA: FST is not computed (N.A.): the samples of its structure hold "
                       "2200000002 gene copies, more than the 2147483644 an AMOVA of 2 samples can permute\n"),
            std::string::npos)
      << r.err;
}

// A permutation test keeps a value of every permutation: 10^15 permutations (run as
// 31622776 subsets of 31622778) would need some 16 PB, more than any machine has. The
// test is planned against the memory available before anything is asked for: it is N.A.,
// with a WARNING that names it, and the AMOVA's indices are given, in a design of one
// group and in one of two groups. The largest request, 2^63 - 1, runs as 3037000448
// subsets (the square root in single precision) of 3037000449, 9223372037000247296
// permutations: past the largest long long, and their values past 2^64 bytes.
TEST(LargeCounts, APermutationTestBeyondTheMemoryAvailableGivesNA) {
  struct Case {
    const char* groups;
    const char* test;
    const char* requested;
    const char* planned;
  };
  const char* const one_group = "    NbGroups=1\n    Group={\n      \"pop1\" \"pop2\" \"pop3\" \"pop4\"\n    }\n";
  const char* const two_groups =
      "    NbGroups=2\n    Group={\n      \"pop1\" \"pop2\"\n    }\n    Group={\n      \"pop3\" \"pop4\"\n    }\n";
  const Case cases[] = {
      {one_group, "the permutation test of Va", "1000000000000000", "1000000025191728 permutations need "},
      {two_groups, "the permutation tests of Vc, Vb, Va", "1000000000000000", "1000000025191728 permutations need "},
      {one_group, "the permutation test of Va", "9223372036854775807",
       "9223372037000247296 permutations need at least 18446744073709551615 bytes"},
      {two_groups, "the permutation tests of Vc, Vb, Va", "9223372036854775807",
       "9223372037000247296 permutations need at least 18446744073709551615 bytes"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.test) + " " + c.requested);
    zeltest::TempDir dir;
    std::string project = "[Profile]\n  Title=\"large counts\"\n  NbSamples=4\n  DataType=DNA\n  GenotypicData=0\n"
                          "  LocusSeparator=NONE\n  MissingData='?'\n[Data]\n  [[Samples]]\n";
    const char* const data[] = {"h1 2 ACGT\n      h2 1 ACGA", "h1 1 ACGT\n      h3 2 TCGA", "h2 2 ACGA\n      h4 1 TCGT",
                                "h3 1 TCGA\n      h4 2 TCGT"};
    for (int i = 0; i < 4; ++i)
      project += "    SampleName=\"pop" + std::to_string(i + 1) + "\"\n    SampleSize=3\n    SampleData={\n      " +
                 data[i] + "\n    }\n";
    project += "  [[Structure]]\n    StructureName=\"s\"\n" + std::string(c.groups);
    zeltest::write_text(dir.path() / "p.zep", project);
    zeltest::write_text(dir.path() / "zel_run.zes", std::string("TaskNumber=512\nHaplAMOVA=1\nNumPermutationsAMOVA=") +
                                                    c.requested + "\nDistanceMethodAMOVA=0\nXMLOutput=0\n");
    zeltest::write_text(dir.path() / "ssdefs.txt", "POP_LEVEL GLOBAL_FSTAT\n");
    const auto r = zeltest::run_zelsumstat(dir.path(), {"p.zep", "out.txt", "0", "1"});
    EXPECT_EQ(r.status, 0) << r.err;
    const std::string said = std::string("zelsumstat: \"p.zep\": WARNING: AMOVA: ") + c.test +
                             " is not computed (N.A.): its " + c.planned;
    EXPECT_NE(r.err.find(said), std::string::npos) << r.err;
    EXPECT_NE(zeltest::read_file(dir.path() / "p.res" / "p.htm").find(std::string(" is not computed (N.A.): its ") + c.planned),
              std::string::npos);
    EXPECT_EQ(zeltest::read_file(dir.path() / "out.txt").rfind("FST\t", 0), 0u);
  }
}

// pop2 holds 500,000,000 gene copies: the pairwise comparisons lay out an int per copy of
// the pair (2 x 500,000,000 x 4 bytes), 3 numbers of 8 bytes a sample (48), the tables
// that something reads: the triangle of FSTs (3 cells and 2 row offsets of 8 bytes: 40),
// and the FST of the pair that the summary line takes (8), 4,000,000,096 bytes; with the
// divergence times also the square of pairwise differences (4 cells: 32) and the ten
// triangles of the divergence model (400), 4,000,000,528. That
// is more than a process limited to 1 GB of address space has. They are planned against
// the memory available before anything is asked for: their columns are N.A., a WARNING
// names them with the bytes, and the call succeeds.
TEST(LargeCounts, PairwiseComparisonsBeyondTheMemoryAvailableGiveNA) {
  if (sanitizer_build) GTEST_SKIP() << "a sanitizer's shadow memory does not fit under the address-space limit";
  struct Case {
    const char* settings;
    const char* bytes;
  };
  const Case cases[] = {{"", "4000000096"}, {"UnequalPopSizeDiv=1\n", "4000000528"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bytes);
    zeltest::TempDir dir;
    zeltest::write_text(dir.path() / "p.zep",
                        "[Profile]\n  Title=\"large counts\"\n  NbSamples=2\n  DataType=DNA\n  GenotypicData=0\n"
                        "  LocusSeparator=NONE\n  MissingData='?'\n[Data]\n  [[Samples]]\n"
                        "    SampleName=\"pop1\"\n    SampleSize=3\n    SampleData={\n      h1 2 ACGT\n      h2 1 ACGA\n    }\n"
                        "    SampleName=\"pop2\"\n    SampleSize=500000000\n    SampleData={\n      h3 500000000 TCGA\n    }\n");
    zeltest::write_text(dir.path() / "zel_run.zes", std::string("TaskNumber=1024\nXMLOutput=0\nComputePairwiseFST=1\n"
                                                                "PrintFstVals=1\nNumPermutationsFST=0\n") +
                                                        c.settings);
    zeltest::write_text(dir.path() / "ssdefs.txt", "POP_LEVEL PAIRWISE_FST\n");
    const auto r = zeltest::run_zelsumstat_in_address_space(dir.path(), {"p.zep", "out.txt", "0", "1"}, 1000000);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(zeltest::read_file(dir.path() / "out.txt"), "FST_2_1\t\nN.A.\t\n");
    EXPECT_NE(r.err.find(std::string("zelsumstat: \"p.zep\": WARNING: pairwise comparisons: the FST of the sample pairs "
                                     "are not computed (N.A.): their work arrays need ") +
                         c.bytes + " bytes, more than the memory available allows ("),
              std::string::npos)
        << r.err;
  }
}

// The permutation test of a pair keeps a hit count of each of its k blocks (k the square
// root of the permutations asked for): 10^18 permutations are 10^9 blocks (8e9 bytes),
// 2^63 - 1 are 3037000499 blocks (24296003992 bytes) of 3037000501 permutations,
// 9223372037000249999 in all, past the largest long. Beyond the memory available the
// tests are N.A., said with the bytes, and the FSTs are given.
TEST(LargeCounts, PairPermutationTestsBeyondTheMemoryAvailableGiveNA) {
  if (sanitizer_build) GTEST_SKIP() << "a sanitizer's shadow memory does not fit under the address-space limit";
  struct Case {
    const char* requested;
    const char* said;
  };
  const Case cases[] = {
      {"1000000000000000000", "their 1000000001000000000 permutations a pair need 8000000000 bytes"},
      {"9223372036854775807", "their 9223372037000249999 permutations a pair need 24296003992 bytes"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.requested);
    zeltest::TempDir dir;
    zeltest::write_text(dir.path() / "p.zep", one_group_of_two("3", "      h1 2 ACGT\n      h2 1 ACGA\n", "3",
                                                               "      h1 1 ACGT\n      h3 2 TCGA\n"));
    zeltest::write_text(dir.path() / "zel_run.zes", std::string("TaskNumber=1024\nXMLOutput=0\nComputePairwiseFST=1\n"
                                                                "PrintFstVals=1\nNumPermutationsFST=") +
                                                        c.requested + "\n");
    zeltest::write_text(dir.path() / "ssdefs.txt", "POP_LEVEL PAIRWISE_FST\n");
    const auto r = zeltest::run_zelsumstat_in_address_space(dir.path(), {"p.zep", "out.txt", "0", "1"}, 1000000);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.err.find(std::string("zelsumstat: \"p.zep\": WARNING: pairwise comparisons: the permutation tests of "
                                     "the sample pairs are not computed (N.A.): ") +
                         c.said + ", more than the memory available allows ("),
              std::string::npos)
        << r.err;
    const std::string out = zeltest::read_file(dir.path() / "out.txt");
    EXPECT_EQ(out.rfind("FST_2_1\t\n", 0), 0u) << out;
    EXPECT_EQ(out.find("N.A."), std::string::npos) << out;
    const std::string result = zeltest::read_file(dir.path() / "p.res" / "p.htm");
    EXPECT_NE(result.find("The permutation tests of the pairwise comparisons are not computed (N.A.): " +
                          std::string(c.said)),
              std::string::npos);
    EXPECT_EQ(result.find("FST P values"), std::string::npos);
  }
}

// Under Kimura's distance the structure's distances are a triangle of the distinct
// sequences: 20,000 of them take 20,000 x 20,001 / 2 cells and 20,000 row offsets of 8
// bytes, 1,600,240,000 bytes, more than a process limited to 1 GB of address space has.
// The triangle is planned before it is asked for: a WARNING names its bytes, the AMOVA
// that reads it is N.A., and the call succeeds.
TEST(LargeCounts, CorrectedDistancesBeyondTheMemoryAvailableGiveNA) {
  if (sanitizer_build) GTEST_SKIP() << "a sanitizer's shadow memory does not fit under the address-space limit";
  zeltest::TempDir dir;
  std::string data[2];
  for (int i = 0; i < 20000; ++i) {
    std::string sequence = "ACGTACGT";
    for (int k = i, d = 0; d < 8; ++d, k /= 4) sequence += "ACGT"[k % 4];
    data[i % 2] += "      h" + std::to_string(i) + " 1 " + sequence + "\n";
  }
  zeltest::write_text(dir.path() / "p.zep", one_group_of_two("10000", data[0], "10000", data[1]));
  zeltest::write_text(dir.path() / "zel_run.zes",
                      "TaskNumber=512\nHaplAMOVA=1\nNumPermutationsAMOVA=0\nDistanceMethodAMOVA=2\nXMLOutput=0\n");
  zeltest::write_text(dir.path() / "ssdefs.txt", "POP_LEVEL GLOBAL_FSTAT\n");
  const auto r = zeltest::run_zelsumstat_in_address_space(dir.path(), {"p.zep", "out.txt", "0", "1"}, 1000000);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(zeltest::read_file(dir.path() / "out.txt"), "FST\t\nN.A.\t\n");
  EXPECT_NE(r.err.find("zelsumstat: \"p.zep\": WARNING: the distances between the 20000 distinct sequences are not "
                       "computed: they need 1600240000 bytes, more than the memory available allows ("),
            std::string::npos)
      << r.err;
}

// The exact test of differentiation keeps a value of each batch of its chain: 10^15 steps
// are 10^11 batches of 10,000, 800 GB. It is N.A., said with the bytes, and the call
// succeeds.
TEST(LargeCounts, AnExactTestBeyondTheMemoryAvailableGivesNA) {
  zeltest::TempDir dir;
  zeltest::write_text(dir.path() / "p.zep", one_group_of_two("3", "      h1 2 ACGT\n      h2 1 ACGA\n", "3",
                                                             "      h1 1 ACGT\n      h3 2 TCGA\n"));
  zeltest::write_text(dir.path() / "zel_run.zes", "TaskNumber=8192\nXMLOutput=0\nNumPermutPopDiff=1000000000000000\n");
  zeltest::write_text(dir.path() / "ssdefs.txt", "POP_LEVEL\n");
  const auto r = zeltest::run_zelsumstat(dir.path(), {"p.zep", "out.txt", "0", "1"});
  EXPECT_EQ(r.status, 0) << r.err;
  const std::string said = "exact test of differentiation: not computed (N.A.): its chains of 1000000000000000 steps need ";
  EXPECT_NE(r.err.find("zelsumstat: \"p.zep\": WARNING: " + said), std::string::npos) << r.err;
  EXPECT_NE(zeltest::read_file(dir.path() / "p.res" / "p.htm")
                .find("The exact test of differentiation is not computed (N.A.): its chains of 1000000000000000 steps "
                      "need 8000000"),
            std::string::npos);
}

}  // namespace

// The pairwise FSTs of 2,000 samples: 1,999,000 columns, a header of 26 MB and values of
// 7 MB. The line keeps them as values and makes their text as it is written: the call
// ends with every column under an address-space limit of 140 MB, where the text composed
// whole, copied into the line and joined took more than 200 MB. Under 90 MB the
// comparisons, their tables and the line's values planned, do not run, and their N.A.
// columns take no memory at all, where a value of each was held.
TEST(LargeCounts, ALineOfMillionsOfPairwiseColumnsIsWrittenInLittleMemory) {
  if (sanitizer_build) GTEST_SKIP() << "a sanitizer's shadow memory does not fit under the address-space limit";
  const int samples = 2000;
  std::string project =
      "[Profile]\n  Title=\"many samples\"\n  NbSamples=2000\n  DataType=MICROSAT\n  GenotypicData=1\n"
      "  GameticPhase=0\n  LocusSeparator=WHITESPACE\n  MissingData='?'\n[Data]\n  [[Samples]]\n";
  for (int s = 1; s <= samples; ++s) {
    const std::string name = "s" + std::to_string(s);
    project += "    SampleName=\"" + name + "\"\n    SampleSize=1\n    SampleData={\n      " + name + "_1 1 " +
               std::to_string(100 + s * 7 % 20) + "\n      " + std::to_string(100 + s * 13 % 17) + "\n    }\n";
  }
  struct Case {
    std::uint64_t limit_kb;
    bool computed;
  };
  for (const Case c : {Case{140000, true}, Case{90000, false}}) {
    SCOPED_TRACE(c.limit_kb);
    zeltest::TempDir dir;
    zeltest::write_text(dir.path() / "p.zep", project);
    zeltest::write_text(dir.path() / "zel_run.zes",
                        "TaskNumber=1024\nXMLOutput=0\nComputePairwiseFST=1\nPrintFstVals=1\nNumPermutationsFST=0\n");
    zeltest::write_text(dir.path() / "ssdefs.txt", "POP_LEVEL PAIRWISE_FST\n");
    const auto r = zeltest::run_zelsumstat_in_address_space(dir.path(), {"p.zep", "out.txt", "0", "1"}, c.limit_kb);
    EXPECT_EQ(r.status, 0) << r.err.substr(0, 2000);
    // The tables (a triangle of FSTs: 2,001,000 cells and 2,000 row offsets of 8 bytes),
    // the line's values (1,999,000 of 8 bytes), an int per gene copy of a pair (2 x 2 x
    // 4 bytes) and 3 numbers of 8 bytes a sample.
    EXPECT_EQ(r.err.find("pairwise comparisons: the FST of the sample pairs are not computed (N.A.): their work "
                         "arrays need 32064016 bytes") == std::string::npos,
              c.computed)
        << r.err.substr(0, 2000);
    const std::string out = zeltest::read_file(dir.path() / "out.txt");
    const std::size_t header_end = out.find('\n');
    ASSERT_NE(header_end, std::string::npos);
    const std::string header = out.substr(0, header_end + 1);
    EXPECT_EQ(header.rfind("FST_2_1\tFST_3_1\tFST_3_2\t", 0), 0u);
    EXPECT_TRUE(header.ends_with("\tFST_2000_1999\t\n"));
    const std::string values = out.substr(header_end + 1);
    EXPECT_EQ(std::count(header.begin(), header.end(), '\t'), 1999000);
    EXPECT_EQ(std::count(values.begin(), values.end(), '\t'), 1999000);
    EXPECT_EQ(values.size() == std::string::size_type{1999000} * 5 + 1, !c.computed);
    EXPECT_TRUE(values.ends_with("\t\n"));
    EXPECT_EQ(std::count(values.begin(), values.end(), '\n'), 1);
  }
}
