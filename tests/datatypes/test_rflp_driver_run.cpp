#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "support/run_binary.h"

namespace fs = std::filesystem;

namespace {

void write(const fs::path& p, const std::string& text) { std::ofstream(p, std::ios::binary) << text; }

// The lines of a batch file that hold a row of `sample`.
std::vector<std::string> rows_of(const fs::path& file, const std::string& sample) {
  std::vector<std::string> rows;
  std::ifstream in(file);
  for (std::string line; std::getline(in, line);)
    if (line.find("\t\"" + sample + "\"\t") != std::string::npos) rows.push_back(line);
  return rows;
}

}  // namespace

// The program on two RFLP samples with the diversity, mismatch and neutrality tasks.
// The samples have the counts and pairwise differences of the DNA samples of the DNA
// run, so their statistics are those worked out by hand there:
//   pop1 (0110100 x3, 0110101 x2, 1110100 x1): K 3, H 0.733333, S 2, pi 13/15,
//         Tajima's D -0.0500174, Fs -0.426788;
//   pop2 (0110100 x2, 0100100 x2, 0100110 x1): K 3, H 0.8, S 2, pi 1,
//         Tajima's D 0.243139, Fs -0.475424.
// Mismatch classes 0, 1, 2: pop1 4, 9, 2 pairs; pop2 2, 6, 2.
TEST(RflpDriverRun, SectionsBatchRowsAndTheSummaryLine) {
  zeltest::TempDir dir;
  fs::copy_file(fs::path(ZEL_TEST_DATA_DIR) / "datatypes" / "two_rflp_samples.zep", dir.path() / "p.zep");
  // 1 + 2 + 4 + 64 + 128 + 256 + 16384.
  write(dir.path() / "zel_run.zes",
        "[Setting for Calculations]\nTaskNumber=16839\nXMLOutput=0\nNumSimulFuTest=10\n"
        "NumIterationsNeutralityTests=10\nAllowedLevelOfMissingData=0.05\nComputeTheta=10\nDeletionWeight=1\n"
        "MismatchDemogExp=0\nMismatchSpatialExp=1\nMismatchSpatialExpNumParams=3\nNumBootExpDem=0\n");
  write(dir.path() / "ssdefs.txt", "POP_LEVEL\nALL_K ALL_H ALL_S ALL_TAJIMAD ALL_FUFS\n");
  write(dir.path() / "glbstreams.txt", "switches\n_GENE_DIVERSITY_ 1\n_MISMATCH_ 1\n");
  const auto r = zeltest::run_zelsumstat(dir.path(), {"p.zep", "out.txt", "0", "1"});
  EXPECT_EQ(r.status, 0);
  // The spatial-expansion summary file is one of the result folder's files.
  EXPECT_TRUE(fs::exists(dir.path() / "p.res" / "glob_res.xl"));
  EXPECT_FALSE(fs::exists(dir.path() / "glob_res.xl"));

  EXPECT_EQ(zeltest::read_file(dir.path() / "out.txt"),
            "K_1\tK_2\tH_1\tH_2\tS_1\tS_2\tD_1\tD_2\tFS_1\tFS_2\t\n"
            "3\t3\t0.733333\t0.8\t2\t2\t-0.0500174\t0.243139\t-0.426788\t-0.475424\t\n");

  const std::string result = zeltest::read_file(dir.path() / "p.res" / "p.htm");
  for (const char* sample : {"pop1", "pop2"}) {
    const std::string s = std::string(sample) + ")\n";
    const std::vector<std::string> titles = {"== Sample : \t" + std::string(sample) + "\n",
                                             "== Standard diversity indices : (" + s,
                                             "== Molecular diversity indices : (" + s,
                                             "== Mismatch distribution : (" + s,
                                             "== Tajima's test of selective neutrality : (" + s,
                                             "== Ewens-Watterson tests of selective neutrality : (" + s,
                                             "== Chakraborty's test of selective neutrality : (" + s,
                                             "== Fu's Fs test of selective neutrality : (" + s};
    std::size_t last = 0;
    for (const std::string& title : titles) {
      const std::size_t at = result.find(title, last);
      ASSERT_NE(at, std::string::npos) << title;
      last = at;
    }
  }
  for (const char* line : {"No. haplotypes           : 3\n", "Average gene diversity over loci              :     0.142857",
                           "Tajima's D                            :   0.2431\n",
                           "Fs                           :    -0.47542\n"})
    EXPECT_NE(result.find(line), std::string::npos) << line;
  EXPECT_EQ(result.find("<i></i>"), std::string::npos);

  // Every batch row starts with the project and the sample.
  const std::string prefix = R"("[^"\t]*p\.zep"\t"pop1"\t)";
  const std::vector<std::string> gen_div = rows_of(dir.path() / "gen_div.sum", "pop1");
  ASSERT_EQ(gen_div.size(), 1u);
  EXPECT_TRUE(std::regex_match(gen_div[0], std::regex(prefix + R"(6\t3\t7\t7\t2\t0\.733333)"))) << gen_div[0];
  const std::vector<std::string> mismatch = rows_of(dir.path() / "mismatch.sum", "pop1");
  ASSERT_EQ(mismatch.size(), 1u);
  EXPECT_TRUE(std::regex_match(mismatch[0], std::regex(prefix + R"(#Diff\t inf\t4\t9\t2\t)"))) << mismatch[0];
  const std::vector<std::string> sp3 = rows_of(dir.path() / "mismatch_sp3.sum", "pop1");
  ASSERT_EQ(sp3.size(), 1u);
  EXPECT_TRUE(std::regex_match(sp3[0], std::regex(prefix + R"(#Diff\t inf\t0\.866667\t0\.409524\t.*\t4\t9\t2\t)")))
      << sp3[0];
  const std::vector<std::string> only = rows_of(dir.path() / "only_mismatch_sp.txt", "pop2");
  ASSERT_EQ(only.size(), 1u);
  EXPECT_TRUE(std::regex_match(only[0], std::regex(R"("[^"\t]*p\.zep"\t"pop2"\t2\t6\t2\t)"))) << only[0];
}

// MismatchSpatialExpNumParams left at 0 fits no spatial expansion: the sections and the
// log say so, the summary table shows no value, the batch row keeps its 0s.
TEST(RflpDriverRun, SpatialExpansionWithoutItsNumberOfParameters) {
  zeltest::TempDir dir;
  fs::copy_file(fs::path(ZEL_TEST_DATA_DIR) / "datatypes" / "two_rflp_samples.zep", dir.path() / "p.zep");
  write(dir.path() / "zel_run.zes",
        "[Setting for Calculations]\nTaskNumber=4\nXMLOutput=0\nDeletionWeight=1\n"
        "MismatchDemogExp=0\nMismatchSpatialExp=1\nNumBootExpDem=0\n");
  write(dir.path() / "ssdefs.txt", "POP_LEVEL\n");
  write(dir.path() / "glbstreams.txt", "switches\n_MISMATCH_ 1\n");
  const auto r = zeltest::run_zelsumstat(dir.path(), {"p.zep", "out.txt", "0", "1"});
  EXPECT_EQ(r.status, 0);
  const std::string result = zeltest::read_file(dir.path() / "p.res" / "p.htm");
  const std::string line =
      "\nNo spatial expansion fitted: MismatchSpatialExpNumParams is 0 (3 fits tau, theta and M; 4 tau, theta0, "
      "theta1 and M; 2 both)\n";
  const std::size_t first = result.find(line);
  ASSERT_NE(first, std::string::npos) << result;
  EXPECT_NE(result.find(line, first + 1), std::string::npos);  // both samples
  const std::string log = zeltest::read_file(dir.path() / "p.res" / "Zelmoran_log.txt");
  for (const char* sample : {"pop1", "pop2"})
    EXPECT_NE(log.find("WARNING: MismatchSpatialExpNumParams is 0: no spatial expansion fitted to the mismatch "
                       "distribution of sample \"" +
                       std::string(sample) + "\" (use 3, 4 or 2)\n"),
              std::string::npos)
        << log;
  const auto pad = [](const std::string& s, std::size_t w) { return std::string(w - s.size(), ' ') + s; };
  const std::string na = pad("N.A.", 12) + pad("N.A.", 12) + pad("N.A.", 12) + pad("N.A.", 12) + "\n";
  const std::size_t spatial = result.find("\nSpatial expansion\n-----------------\n");
  ASSERT_NE(spatial, std::string::npos) << result;
  for (const char* label : {"Tau", "Theta", "M", "SSD", "Raggedness index"})
    EXPECT_NE(result.find(pad(label, 25) + na, spatial), std::string::npos) << label << result.substr(spatial);
  const std::vector<std::string> sp3 = rows_of(dir.path() / "mismatch_sp3.sum", "pop1");
  ASSERT_EQ(sp3.size(), 1u);
  EXPECT_TRUE(std::regex_match(sp3[0], std::regex(R"("[^"\t]*p\.zep"\t"pop1"\t#Diff\t inf\t0\.866667\t0\.409524\t)"
                                                  R"(0\t0\t0\t0\t4\t9\t2\t)")))
      << sp3[0];
}

// The program on RFLP samples with missing data and a deleted site, the distances as
// proportions of difference, once with deletions counting and once without. Values of
// tests/datatypes/reference/rflp_statistics.py (allowed missing data 20 %):
//   popA: reference 01101001, 8 usable sites; substitutions at sites 1, 3 and 7, a
//         deletion at site 5; pi 4/3 (s.d. 0.935175), per site 1/6 (s.d. 0.133905),
//         D -0.876418, Fs -0.913870; mismatch 4, 9, 5, 3. Without deletions: 3
//         polymorphic sites, pi 6/7 (s.d. 0.681989), per site 3/28 (s.d. 0.097652),
//         D -1.358415, Fs -1.797781; mismatch 10, 5, 5, 1.
//   popB: reference 01101001 (the missing first state taken from b2); site 1 has 2 of 6
//         copies missing and is not usable, so 7 usable sites, 1 polymorphic; pi 1/3,
//         D -0.933021, Fs -4.260037, whatever the deletions.
// popA: 7 copies (3, 2, 1, 1), H 0.809524; popB: 6 copies (2, 2, 1, 1), H 0.866667.
TEST(RflpDriverRun, MissingDataAndDeletionsFromProjectToSummaryLine) {
  struct Case {
    const char* deletion_weight;
    const char* line;
    const char* sites;        // indels, polymorphic and usable sites of popA
    const char* diversity;    // popA's two diversity lines
    const char* mismatch;     // popA's mismatch rows
    const char* tajima;       // popA's Tajima lines
    const char* gen_div;      // popA's gen_div.sum columns after the prefix
  };
  const Case cases[] = {
      {"1", "4\t4\t0.809524\t0.866667\t4\t1\t-0.876418\t-0.933021\t-0.91387\t-4.26004\t\n",
       "\nNumber of observed indels                    : 1"
       "\nNumber of polymorphic sites                  : 4"
       "\nNumber of usable nucleotide sites            : 8\n",
       "\nMean number of pairwise differences           :     1.333333 +/-     0.935175\n"
       "\nAverage gene diversity over loci              :     0.166667 +/-     0.133905\n",
       R"(\n       0       4 +[0-9]+\.[0-9]{3}\n       1       9 +[0-9]+\.[0-9]{3}\n       2       5 +[0-9]+\.[0-9]{3}\n       3       3 +[0-9]+\.[0-9]{3}\n)",
       "No. of segregating sites (S)          :        3\n"
       "Mean No. of pairwise differences (Pi) :   1.3333\n"
       "Distance method                       : Pairwise difference (no Gamma correction)\n"
       "Tajima's D                            :  -0.8764\n",
       "7\t4\t8\t8\t4\t0.809524"},
      {"0", "4\t4\t0.809524\t0.866667\t3\t1\t-1.35841\t-0.933021\t-1.79778\t-4.26004\t\n",
       "\nNumber of observed indels                    : 0"
       "\nNumber of polymorphic sites                  : 3"
       "\nNumber of usable nucleotide sites            : 8\n",
       "\nMean number of pairwise differences           :     0.857143 +/-     0.681989\n"
       "\nAverage gene diversity over loci              :     0.107143 +/-     0.097652\n",
       R"(\n       0      10 +[0-9]+\.[0-9]{3}\n       1       5 +[0-9]+\.[0-9]{3}\n       2       5 +[0-9]+\.[0-9]{3}\n       3       1 +[0-9]+\.[0-9]{3}\n)",
       "No. of segregating sites (S)          :        3\n"
       "Mean No. of pairwise differences (Pi) :   0.8571\n"
       "Distance method                       : Pairwise difference (no Gamma correction)\n"
       "Tajima's D                            :  -1.3584\n",
       "7\t4\t8\t8\t3\t0.809524"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("DeletionWeight=") + c.deletion_weight);
    zeltest::TempDir dir;
    fs::copy_file(fs::path(ZEL_TEST_DATA_DIR) / "datatypes" / "rflp_missing_and_deletion.zep", dir.path() / "p.zep");
    // 1 + 2 + 4 + 64 + 16384.
    write(dir.path() / "zel_run.zes",
          std::string("[Setting for Calculations]\nTaskNumber=16455\nXMLOutput=0\nNumSimulFuTest=5\n"
                      "AllowedLevelOfMissingData=0.2\nComputeTheta=2\nDistanceMethod=1\nMismatchDistanceMethod=1\n"
                      "MismatchDemogExp=0\nMismatchSpatialExp=0\nNumBootExpDem=0\nDeletionWeight=") +
              c.deletion_weight + "\n");
    write(dir.path() / "ssdefs.txt", "POP_LEVEL\nALL_K ALL_H ALL_S ALL_TAJIMAD ALL_FUFS\n");
    write(dir.path() / "glbstreams.txt", "switches\n_GENE_DIVERSITY_ 1\n");
    const auto r = zeltest::run_zelsumstat(dir.path(), {"p.zep", "out.txt", "0", "1"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(zeltest::read_file(dir.path() / "out.txt"),
              std::string("K_1\tK_2\tH_1\tH_2\tS_1\tS_2\tD_1\tD_2\tFS_1\tFS_2\t\n") + c.line);

    const std::string result = zeltest::read_file(dir.path() / "p.res" / "p.htm");
    const std::size_t b = result.find("== Sample : \tpopB\n");
    ASSERT_NE(b, std::string::npos);
    const std::string pop_a = result.substr(0, b);
    const std::string pop_b = result.substr(b);
    EXPECT_NE(pop_a.find(std::string(c.sites) + "\n\nDistance method : Proportion of difference" + c.diversity),
              std::string::npos);
    EXPECT_NE(pop_a.find("\n         Theta(S) :     1.224490\n"), std::string::npos);
    EXPECT_TRUE(std::regex_search(pop_a, std::regex(c.mismatch)));
    EXPECT_NE(pop_a.find(c.tajima), std::string::npos);
    EXPECT_NE(pop_a.find("Fs                           :"), std::string::npos);
    EXPECT_NE(pop_b.find("\nNumber of polymorphic sites                  : 1"
                         "\nNumber of usable nucleotide sites            : 7\n\n"
                         "\nDistance method : Proportion of difference"
                         "\nMean number of pairwise differences           :     0.333333 +/-     0.380058\n"
                         "\nAverage gene diversity over loci              :     0.047619 +/-     0.062693\n"),
              std::string::npos);

    const std::vector<std::string> gen_div = rows_of(dir.path() / "gen_div.sum", "popA");
    ASSERT_EQ(gen_div.size(), 1u);
    EXPECT_TRUE(std::regex_match(gen_div[0], std::regex(std::string(R"("[^"\t]*p\.zep"\t"popA"\t)") + c.gen_div)))
        << gen_div[0];
  }
}
