/*
 * Runs the whole program on small projects and compares its output files with reference values. A
 * run gets its own temporary directory, where the project, the settings, the choice of summary
 * statistics and, for the shared helper, the batch file switches are written before the program
 * starts. The tests then read the summary line in out.txt, the batch files, and the result page
 * and log under p.res. Figures are compared as numbers within a tolerance where they are parsed,
 * and as exact text where the layout counts too. The last test needs no reference values: it
 * compares two runs that differ only in the length of an allele name.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "support/run_binary.h"

namespace fs = std::filesystem;

// Expected values from tests/datatypes/reference/standard_reference.py, worked out from
// the project files in tests/data/datatypes/.

namespace {

// Binary mode keeps the line ends as given. The stream is a temporary, so the file is flushed and
// closed when the statement ends, before the program is started to read it.
void write(const fs::path& p, const std::string& text) { std::ofstream(p, std::ios::binary) << text; }

// Runs the project `name` as p.zep with the settings lines `settings`; the summary line
// selects `ssdefs`, every within-sample batch file of the driver is on.
void run_project(const zeltest::TempDir& dir, const char* name, const std::string& settings,
                 const std::string& ssdefs) {
  // copy_file throws if p.zep already exists, so a directory serves for one project only.
  fs::copy_file(fs::path(ZEL_TEST_DATA_DIR) / "datatypes" / name, dir.path() / "p.zep");
  // The settings are appended after the fixed lines as they stand, so callers write one name=value
  // per line, with line ends.
  write(dir.path() / "zel_run.zes", "[Setting for Calculations]\nXMLOutput=0\n" + settings);
  write(dir.path() / "ssdefs.txt", "POP_LEVEL\n" + ssdefs + "\n");
  write(dir.path() / "glbstreams.txt", "switches\n_GENE_DIVERSITY_ 1\n_MOLECULAR_DIVERSITY_ 1\n");
  const auto r = zeltest::run_zelsumstat(dir.path(), {"p.zep", "out.txt", "0", "1"});
  // A failed ASSERT leaves this helper but not the calling test, which goes on to its own checks.
  // The helper has to return void for ASSERT to compile.
  ASSERT_EQ(r.status, 0) << r.err;
  const std::string log = zeltest::read_file(dir.path() / "p.res" / "Zelmoran_log.txt");
  // The exit status alone is not enough: a run that ends with 0 must also have logged no error.
  EXPECT_EQ(log.find("ERROR"), std::string::npos) << log;
}

// The program names both the directory and the page after the project, so p.zep gives p.res/p.htm.
std::string result_of(const zeltest::TempDir& dir) { return zeltest::read_file(dir.path() / "p.res" / "p.htm"); }

void expect_values(const std::map<std::string, double>& v,
                   const std::vector<std::pair<const char*, double>>& expected) {
  for (const auto& [name, value] : expected) {
    // A missing name ends the check with a message that names it, before at() could throw.
    ASSERT_EQ(v.count(name), 1u) << name;
    // The tolerance is relative above 1 and absolute below: 4e-6 for a value of 4, but 1e-6 for
    // 0.188772. This suits values near zero, where a relative tolerance would shrink to nothing.
    EXPECT_NEAR(v.at(name), value, 1e-6 * std::max(1.0, std::abs(value))) << name;
  }
}

}  // namespace

// Three samples of haplotypes at four loci, with missing alleles: the diversity of each,
// and the AMOVA and pairwise FSTs over the numbers of loci at which the haplotypes differ.
TEST(StandardRun, HaplotypesThroughTheDiversityAmovaAndPairwiseFst) {
  zeltest::TempDir dir;
  run_project(dir, "standard_three_samples.zep",
              "TaskNumber=1543\nAllowedLevelOfMissingData=0.25\nComputeTheta=5\nHaplAMOVA=1\n"
              "ComputeDistanceMatrixAMOVA=1\nNumPermutationsAMOVA=100\nComputePairwiseFST=1\nNumPermutationsFST=10\n"
              "PrintFstVals=1\n",
              "ALL_K ALL_H GLOBAL_FSTAT PAIRWISE_FST");
  // The negative FST_3_1 is expected as it is: the estimate must not be cut off at 0.
  expect_values(zeltest::summary_values(dir.path() / "out.txt"),
                {{"K_1", 4}, {"K_2", 4}, {"K_3", 3}, {"H_1", 0.777778}, {"H_2", 0.821429}, {"H_3", 0.733333},
                 {"FST", 0.188772}, {"FST_2_1", 0.333855}, {"FST_3_1", -0.0416667}, {"FST_3_2", 0.13706}});
  const std::string gen_div = zeltest::read_file(dir.path() / "gen_div.sum");
  const std::string mold_div = zeltest::read_file(dir.path() / "mold_div.sum");
  // These rows repeat figures of the summary line: 4 haplotypes and 0.777778 are K_1 and H_1, 3
  // and 0.733333 are K_3 and H_3.
  for (const char* row : {"\t\"North\"\t10\t4\t4\t4\t4\t0.777778\n", "\t\"West\"\t6\t3\t4\t4\t4\t0.733333\n"})
    EXPECT_NE(gen_div.find(row), std::string::npos) << row << gen_div;
  // The 0.25 is the allowed level of missing data from the settings. The last two columns are the
  // mean number of differences and the same divided by the 4 loci, as in 1.666667 / 4 = 0.416667.
  // Columns without a value for this data type must hold "none", not 0.
  for (const char* row :
       {"\t\"North\"\tnone\tnone\tnone\t0.25\tnone\tnone\tnone\tnone\t4\tnone\t4\tnone\tnone\t1.666667\t0.416667\n",
        "\t\"South\"\tnone\tnone\tnone\t0.25\tnone\tnone\tnone\tnone\t4\tnone\t4\tnone\tnone\t2.035714\t0.508929\n",
        "\t\"West\"\tnone\tnone\tnone\t0.25\tnone\tnone\tnone\tnone\t4\tnone\t4\tnone\tnone\t2.333333\t0.583333\n"})
    EXPECT_NE(mold_div.find(row), std::string::npos) << row << mold_div;
  const std::string result = result_of(dir);
  // The pieces come from different samples: 2.035714 is the mean of South, 0.583333 the per-locus
  // value of West.
  for (const char* piece : {"Mean number of pairwise differences           :     2.035714 +/-     1.273905\n",
                            "Average gene diversity over loci              :     0.583333 +/-     0.426006\n",
                            "Distance method: Pairwise differences\n"})
    EXPECT_NE(result.find(piece), std::string::npos) << piece;
}

// Three samples of haplotype frequencies: no distances, only the frequencies, and
// pairwise FSTs as conventional FSTs between the haplotypes.
TEST(StandardRun, FrequenciesGetCountsRefusalsAndConventionalPairwiseFst) {
  zeltest::TempDir dir;
  run_project(dir, "frequency_three_samples.zep",
              "TaskNumber=1031\nAllowedLevelOfMissingData=0.1\nComputeTheta=1\nComputePairwiseFST=1\n"
              "NumPermutationsFST=10\nPrintFstVals=1\n",
              "ALL_K PAIRWISE_FST");
  // These FSTs come from the haplotype frequencies alone, as the checks on the result page and the
  // log below confirm.
  expect_values(zeltest::summary_values(dir.path() / "out.txt"),
                {{"K_1", 3}, {"K_3", 2}, {"FST_2_1", 0.0964379}, {"FST_3_1", 0.098418}, {"FST_3_2", 0.213115}});
  const std::string mold_div = zeltest::read_file(dir.path() / "mold_div.sum");
  // The two counts of loci are 0, but the mean number of differences is "none": without distances
  // it is not a zero but a value that does not exist.
  EXPECT_NE(
      mold_div.find("\t\"B\"\tnone\tnone\tnone\t0.1\tnone\tnone\tnone\tnone\t0\tnone\t0\tnone\tnone\tnone\tnone\n"),
      std::string::npos)
      << mold_div;
  const std::string result = result_of(dir);
  EXPECT_NE(result.find("Mismatch distribution cannot be computed \nin case of FREQUENCY data type.\n"),
            std::string::npos);
  EXPECT_NE(result.find("Computing conventional F-Statistics from haplotype frequencies"), std::string::npos);
  EXPECT_EQ(result.find("Mean number of pairwise differences"), std::string::npos);
  const std::string log = zeltest::read_file(dir.path() / "p.res" / "Zelmoran_log.txt");
  // Leaving distances out of the page is not enough; the log shows that the pairwise FSTs did not
  // start computing them either.
  EXPECT_EQ(log.find("distance computations"), std::string::npos);
}

// HLA-like genotypes of unknown phase at two and at three loci: the EM haplotype
// frequencies and log-likelihood against an independent EM over every phase of every
// individual from 30 random starts, which all reach the same maximum.
TEST(StandardRun, EmHaplotypeFrequenciesOfGenotypesOfUnknownPhase) {
  const struct {
    const char* project;
    double log_likelihood;
    // The listed frequencies add up to 1 within rounding in both projects, which leaves no room
    // for a haplotype that is not listed.
    std::map<std::string, double> frequencies;  // the others are 0
  } cases[] = {
      {"hla_two_loci.zep",
       -271.36727514,
       {{"A1 B35", 0.032833}, {"A1 B51", 0.028727}, {"A1 B57", 0.017167}, {"A1 B8", 0.104607},
        {"A11 B44", 0.065292}, {"A11 B51", 0.103717}, {"A11 B7", 0.080991}, {"A2 B51", 0.084223},
        {"A2 B57", 0.009100}, {"A2 B7", 0.052951}, {"A2 B8", 0.053727}, {"A24 B57", 0.025000},
        {"A24 B8", 0.008333}, {"A3 B35", 0.017167}, {"A3 B44", 0.093041}, {"A3 B57", 0.140400},
        {"A3 B7", 0.082725}}},
      {"hla_three_loci.zep",
       -224.89671146,
       {{"A1 B44 DR7", 0.07}, {"A1 B8 DR4", 0.08}, {"A11 B35 DR4", 0.04}, {"A11 B44 DR3", 0.09},
        {"A11 B57 DR3", 0.03}, {"A11 B8 DR3", 0.06}, {"A11 B8 DR7", 0.09}, {"A2 B35 DR1", 0.03},
        {"A2 B44 DR1", 0.13}, {"A24 B51 DR3", 0.11}, {"A24 B57 DR4", 0.09}, {"A24 B8 DR4", 0.04},
        {"A3 B51 DR1", 0.06}, {"A3 B8 DR4", 0.08}}},
  };
  for (const auto& c : cases) {
    zeltest::TempDir dir;
    // EM can stop at a local maximum, so the run takes 20 starting points and a very small
    // stopping value to come close to the reference.
    run_project(dir, c.project,
                "TaskNumber=8\nComputeAllHaplotypesEM=1\nInitialConditionsEM=20\nMaximumNumOfIterationsEM=10000\n"
                "EpsilonValue=1e-12\n",
                "");
    const std::string result = result_of(dir);
    std::smatch m;
    // The match refers into the text it searched, so result has to outlive it. The same m is used
    // again for the table rows, after the likelihood has been read from it.
    ASSERT_TRUE(std::regex_search(result, m, std::regex("LogLHood  : (\\S+)\n"))) << c.project;
    EXPECT_NEAR(std::stod(m[1]), c.log_likelihood, 1e-3) << c.project;
    const std::size_t from = result.find("Maximum-likelihood haplotype frequencies :");
    const std::size_t to = result.find("Sum of all", from);
    // One check covers both searches: if the heading is missing, from is npos and the search
    // starting there gives npos as well.
    ASSERT_NE(to, std::string::npos) << c.project;
    std::istringstream table(result.substr(from, to - from));
    // The name is captured lazily before an optional space, so one trailing space is left out.
    // With it, "A1 B35 " would not be found in the map.
    const std::regex row(" +\\d+ +UNKNOWN +([0-9.]+) +[0-9.]+\t(.*?) ?");
    std::size_t found = 0;
    for (std::string line; std::getline(table, line);) {
      // Headings, rules and blank lines of the table do not fit the pattern and are passed over.
      if (!std::regex_match(line, m, row)) continue;
      const auto expected = c.frequencies.find(m[2]);
      // A haplotype the program lists but the reference does not must have a frequency of 0 within
      // 1e-4.
      const double value = expected == c.frequencies.end() ? 0.0 : expected->second;
      found += expected != c.frequencies.end();
      EXPECT_NEAR(std::stod(m[1]), value, 1e-4) << c.project << " " << m[2];
    }
    // The loop checks only rows that are there; this count catches an expected haplotype missing
    // from the table.
    EXPECT_EQ(found, c.frequencies.size()) << c.project;
  }
}

// An allele name of 100,000 characters in genotypes of unknown phase, where the
// linkage test copies and compares its individuals at every permutation: the summary
// values, the linkage, Hardy-Weinberg and diversity figures are those of the same
// project with the allele named by one character.
TEST(StandardRun, LongAlleleNameGivesTheValuesOfAShortOne) {
  // Five individuals a sample at three loci; '@' stands for the allele named `name`.
  const auto project = [](const std::string& name) {
    // Indexed by sample, individual and line. The two lines of an individual hold its two alleles
    // at each locus; as the phase is unknown, their pairing across loci means nothing.
    const char* individuals[2][5][2] = {
        {{"A1 @ C1", "A2 B2 C1"}, {"A1 @ C2", "A1 @ C1"}, {"A2 B2 C2", "A2 @ C2"}, {"A1 B2 C1", "A2 @ C2"},
         {"A2 @ C1", "A1 B2 C1"}},
        {{"A1 B2 C2", "A1 B2 C2"}, {"A2 @ C1", "A1 B2 C2"}, {"A2 B2 C1", "A2 @ C2"}, {"A1 @ C1", "A1 B2 C2"},
         {"A2 B2 C2", "A2 @ C1"}}};
    std::string text =
        "[Profile]\n  Title=\"one long allele\"\n  NbSamples=2\n  GenotypicData=1\n  GameticPhase=0\n"
        "  DataType=STANDARD\n  LocusSeparator=WHITESPACE\n  MissingData='?'\n[Data]\n  [[Samples]]\n";
    for (int s = 0; s < 2; ++s) {
      text += "    SampleName=\"s" + std::to_string(s + 1) + "\"\n    SampleSize=5\n    SampleData={\n";
      for (int i = 0; i < 5; ++i) {
        for (int g = 0; g < 2; ++g) {
          std::string line = individuals[s][i][g];
          // No line has more than one '@', so a single replacement is enough.
          if (const std::size_t at = line.find('@'); at != std::string::npos) line.replace(at, 1, name);
          // The name and the count of 1 stand on the first line of an individual only; the second
          // is just indented. Names combine both indices, such as i03 for the fourth individual of
          // the first sample.
          text += (g == 0 ? "      i" + std::to_string(s) + std::to_string(i) + " 1 " : "           ") + line + "\n";
        }
      }
      text += "    }\n";
    }
    // One group with both samples gives the AMOVA its structure.
    return text + "  [[Structure]]\n    StructureName=\"both\"\n    NbGroups=1\n    Group={\n      \"s1\"\n"
                  "      \"s2\"\n    }\n";
  };
  struct Run {
    std::string summary, linkage, hardy_weinberg, diversity;
  };
  const auto run = [&](const std::string& name) {
    zeltest::TempDir dir;
    write(dir.path() / "p.zep", project(name));
    // AMOVA and FST run without permutations, so their figures are the same from run to run. The
    // linkage and Hardy-Weinberg tests still use random steps, and their random figures have to be
    // kept out of the comparison below.
    write(dir.path() / "zel_run.zes",
          "TaskNumber=1585\nXMLOutput=0\nMakeExactTestLD=1\nMarkovChainStepsLD=10\nInitialCondEMLD=5\n"
          "MakeHWExactTest=1\nMarkovChainStepsHW=100\nHaplAMOVA=1\nLocByLocAMOVA=1\nNumPermutationsAMOVA=0\n"
          "ComputePairwiseFST=1\nPrintFstVals=1\nNumPermutationsFST=0\nComputeDeltaMuSqr=1\nPrintMissIntermatchs=1\n");
    write(dir.path() / "ssdefs.txt", "POP_LEVEL\nALL_H ALL_K GLOBAL_FSTAT PAIRWISE_FST PAIRWISE_PI\n");
    const auto r = zeltest::run_zelsumstat(dir.path(), {"p.zep", "out.txt", "0", "1"});
    // EXPECT rather than ASSERT, because this lambda returns a value and ASSERT can only leave a
    // void function.
    EXPECT_EQ(r.status, 0) << r.err;
    const std::string result = result_of(dir);
    // The lines that do not depend on the run's random numbers.
    const auto lines = [&result](const std::regex& pattern) {
      std::string found;
      // The iterator keeps a pointer to the regex, which therefore has to live through the loop;
      // the caller's temporary does, until the call ends.
      for (auto it = std::sregex_iterator(result.begin(), result.end(), pattern); it != std::sregex_iterator(); ++it)
        found += it->str() + "\n";
      return found;
    };
    // In the Hardy-Weinberg pattern the three figures after the heterozygosities are in a
    // lookahead: they have to be there for a row to match, but are not part of the text compared.
    return Run{zeltest::read_file(dir.path() / "out.txt"),
               lines(std::regex("LnLHood LD : .*|Chi-square test value= *[0-9.]+ \\(P = .*")),
               // Locus, genotyped individuals, observed and expected heterozygosity.
               lines(std::regex("\n +[0-9]+ +[0-9]+ +[0-9.]+ +[0-9.]+(?= +[0-9.]+ +[0-9.]+ +[0-9]+\n)")),
               // The rows of the diversity table and of the locus-by-locus AMOVA.
               lines(std::regex("\n +[0-9]+ +[0-9]+ +[0-9]+ +[0-9.]+ +[0-9.]+(?=\n)|\n +[0-9]+ +[0-9.]+ +[0-9]+ +-?[0-9.]+ .*"))};
  };
  const Run short_name = run("L");
  const Run long_name = run(std::string(100000, 'L'));
  // Two empty texts would be equal as well, so the short run first has to show real figures. The
  // linkage and Hardy-Weinberg texts get the same kind of check before they are compared.
  EXPECT_NE(short_name.summary.find("FST_2_1"), std::string::npos) << short_name.summary;
  EXPECT_EQ(long_name.summary, short_name.summary);
  EXPECT_NE(short_name.linkage.find("Chi-square test value="), std::string::npos) << short_name.linkage;
  EXPECT_EQ(long_name.linkage, short_name.linkage);
  EXPECT_FALSE(short_name.hardy_weinberg.empty());
  EXPECT_EQ(long_name.hardy_weinberg, short_name.hardy_weinberg);
  EXPECT_EQ(long_name.diversity, short_name.diversity);
}
