#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "comparisons/assignment_likelihood.h"
#include "support/run_binary.h"

namespace fs = std::filesystem;

namespace {

std::string fixture(const char* name) {
  return zeltest::read_file(fs::path(ZEL_TEST_DATA_DIR) / "comparisons" / name);
}

// Runs the binary on `project` with the given settings and summary levels; returns
// the result file.
std::string run_project(const zeltest::TempDir& dir, const std::string& project, const std::string& zes,
                        const std::string& levels, bool xml = false) {
  zeltest::write_text(dir.path() / "p.zep", project);
  zeltest::write_text(dir.path() / "zel_run.zes", "[Setting for Calculations]\n" + zes);
  zeltest::write_text(dir.path() / "ssdefs.txt", levels);
  const auto r = zeltest::run_zelsumstat(dir.path(), {"p.zep", "out.txt", "0", "1"});
  EXPECT_EQ(r.status, 0) << r.err;
  return zeltest::read_file(dir.path() / "p.res" / (xml ? "p.xml" : "p.htm"));
}

// The matrices of the last assignment section: per sample, its rows of log-likelihoods.
std::vector<std::vector<std::vector<double>>> last_matrices(const std::string& result) {
  std::vector<std::vector<std::vector<double>>> matrices;
  std::size_t at = result.rfind("== LIKELIHOOD OF INDIVIDUAL GENOTYPES IN ALL POPULATIONS ==");
  if (at == std::string::npos) return matrices;
  for (int i = 1;; ++i) {
    at = result.find("Sample" + std::to_string(i) + "\n----------\n", at);
    if (at == std::string::npos) return matrices;
    std::istringstream lines(result.substr(at));
    std::string line;
    std::getline(lines, line);
    std::getline(lines, line);
    std::getline(lines, line);  // column heads
    matrices.emplace_back();
    while (std::getline(lines, line) && !line.empty()) {
      std::istringstream cells(line.substr(line.find('\t') + 1));
      std::vector<double> row;
      for (double v; cells >> v;) row.push_back(v);
      matrices.back().push_back(row);
    }
    ++at;
  }
}

}  // namespace

TEST(AssignmentLikelihood, SubstituteFrequencyOfAbsentAlleles) {
  // 1 - 0.95^(1/(2n)), worked in python3.
  const struct {
    long entries;
    double expected;
  } cases[] = {{1, 0.025320565519103666}, {10, 0.0025613787765302876}, {100, 0.0002564335872234924}};
  for (const auto& c : cases) EXPECT_NEAR(assignment_substitute_frequency(c.entries), c.expected, 1e-17) << c.entries;
}

TEST(AssignmentLikelihood, GenotypeLogLikelihoods) {
  const double s10 = assignment_substitute_frequency(10);
  const struct {
    const char* what;
    std::vector<AssignmentLocus> loci;
    double substitute;
    double expected;
  } cases[] = {
      {"homozygous for an absent allele", {{0.0, 0.0, false}}, s10, -11.934419161786286},
      {"heterozygous, both present: 2 p q", {{0.3, 0.2, true}}, s10, -2.120263536200091},
      {"homozygous, present: p^2", {{0.5, 0.5, false}}, s10, -1.3862943611198906},
      {"below 1e-15 counts as absent", {{0.5, 0.5, false}, {0.3, 1e-16, true}}, 0.01, -6.502290170873972},
      {"no typed locus", {}, 0.01, 0.0},
      {"showing A, which may hide a recessive allele of 0.2: 0.4^2 + 2 x 0.4 x 0.2",
       {{0.4, 0.4, false, 0.2}}, s10, -1.1394342831883648},
      {"showing A, absent, recessive 0.2: s^2 + 2 s 0.2", {{0.0, 0.0, false, 0.2}}, 0.01, -5.496768305271875},
      {"800 loci whose product underflows", std::vector<AssignmentLocus>(400, {1e-3, 1e-3, false}), 0.01,
       -5526.204223185709},
  };
  for (const auto& c : cases)
    EXPECT_NEAR(genotype_log_likelihood(c.loci, c.substitute), c.expected, 1e-9 * (1.0 + std::fabs(c.expected)))
        << c.what;
}

// tests/data/comparisons/assignment_hand.zep: sample A holds an individual untyped at
// the second locus, allele 100 is absent from B and 106 from A. Expected values from
// tests/comparisons/reference/assignment_reference.py. The run asks for 0 EM starts and
// 0 iterations and computes the standard indices, whose frequency vectors of the
// one-column intra-group pass are left when the population pass starts.
TEST(GenotypeAssignmentRun, HandWorkedMatricesInBothPasses) {
  zeltest::TempDir dir;
  const std::string result =
      run_project(dir, fixture("assignment_hand.zep"),
                  "TaskNumber=32769\nXMLOutput=0\nInitialConditionsEM=0\nMaximumNumOfIterationsEM=0\n",
                  "GROUP_LEVEL\nPOP_LEVEL\nALL_K\n");
  const std::string section =
      "===========================================================\n"
      "== LIKELIHOOD OF INDIVIDUAL GENOTYPES IN ALL POPULATIONS ==\n"
      "===========================================================\n\n"
      "           <i>Paetkau, D., L.P. Waits, P.L. Clarkson, L. Craighead and C. Strobeck (1997).</i>\n"
      "\nList of labels for population samples used below:\n"
      "=================================================\n"
      "Sample label  \tSample name\n"
      "------------  \t----------\n"
      "       1:\tA\n"
      "       2:\tB\n"
      "\n"
      "Sample1\n----------\n"
      "                   1         2\n"
      "        a1\t    -1.792    -9.448\n"
      "        a2\t    -2.197   -12.423\n"
      "        a3\t    -2.367    -1.504\n"
      "        a4\t    -1.792    -8.755\n"
      "\n"
      "Sample2\n----------\n"
      "                   1         2\n"
      "        b1\t   -14.265    -1.622\n"
      "        b2\t    -7.132    -3.008\n"
      "        b3\t   -11.897    -3.008\n"
      "\n";
  EXPECT_NE(result.find(section), std::string::npos) << result;

  // The intra-group pass: one pooled sample, one column.
  const std::size_t group = result.find("== LIKELIHOOD OF INDIVIDUAL GENOTYPES IN ALL POPULATIONS ==");
  ASSERT_NE(group, std::string::npos);
  EXPECT_NE(result.find("       1:\tGroup1\n\nSample1\n----------\n                   1\n"
                        "        a1\t    -3.563\n        a2\t    -4.074\n        a3\t    -1.589\n"
                        "        a4\t    -3.381\n        b1\t    -4.256\n        b2\t    -2.870\n"
                        "        b3\t    -4.767\n\n",
                        group),
            std::string::npos)
      << result;

  const std::string log = zeltest::read_file(dir.path() / "p.res" / "Zelmoran_log.txt");
  EXPECT_NE(log.find("WARNING: InitialConditionsEM=0 asks for no EM start: the EM is started once "
                     "(InitialConditionsEM=1)\n"),
            std::string::npos)
      << log;
  EXPECT_NE(log.find(" Too few EM iterations (0) for the genotype assignment test, using 1000...\n"),
            std::string::npos);
}

TEST(GenotypeAssignmentRun, XmlElementsAndEscapedNames) {
  zeltest::TempDir dir;
  std::string project = fixture("assignment_hand.zep");
  for (const char* from : {"SampleName=\"B\"", "\"B\"\n  }"}) {
    const std::size_t at = project.find(from);
    ASSERT_NE(at, std::string::npos);
    project.replace(at, std::string(from).size(),
                    std::string(from).replace(std::string(from).find("B\""), 1, "B&<2>"));
  }
  const std::string result =
      run_project(dir, project, "TaskNumber=32768\nXMLOutput=1\nInitialConditionsEM=2\nMaximumNumOfIterationsEM=100\n",
                  "POP_LEVEL\n", true);
  for (const char* piece : {
           "===\n\n</data>\n<Reference>Paetkau, D., L.P. Waits, P.L. Clarkson, L. Craighead and C. Strobeck "
           "(1997).</Reference>\n<data>\n",
           "=================================================\n</data> <genotPopLabels time=\"",
           "       2:\tB&amp;&lt;2&gt;\n</genotPopLabels> <data>\n\n\n</data> <genotypeLikelihoodMatrix pop=\"A\" time=\"",
           "        a4\t    -1.792    -8.755\n\n</genotypeLikelihoodMatrix> <data>\n\n</data> "
           "<genotypeLikelihoodMatrix pop=\"B&amp;&lt;2&gt;\" time=\"",
           "        b3\t   -11.897    -3.008\n\n</genotypeLikelihoodMatrix> <data>\n",
       })
    EXPECT_NE(result.find(piece), std::string::npos) << piece << "\n" << result;
}

// Two populations of distinct allele ranges (one individual of the microsatellite West
// sample untyped at a locus): every individual's highest likelihood is in its own
// sample. Known gametic phase gives the same matrices: the test takes genotypes as
// unphased.
TEST(GenotypeAssignmentRun, WellSeparatedPopulationsAssignEveryIndividualToItsOwnSample) {
  const std::string zes = "TaskNumber=32768\nXMLOutput=0\nInitialConditionsEM=10\nMaximumNumOfIterationsEM=1000\n";
  const struct {
    const char* file;
    std::size_t individuals;
  } cases[] = {{"assignment_separated_microsat.zep", 8}, {"assignment_separated_dna.zep", 6}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    zeltest::TempDir unphased_dir, phased_dir;
    std::string project = fixture(c.file);
    const auto unphased = last_matrices(run_project(unphased_dir, project, zes, "POP_LEVEL\n"));
    project.replace(project.find("GameticPhase=0"), 14, "GameticPhase=1");
    const auto phased = last_matrices(run_project(phased_dir, project, zes, "POP_LEVEL\n"));
    EXPECT_EQ(phased, unphased);

    ASSERT_EQ(unphased.size(), 2u);
    for (std::size_t own = 0; own < 2; ++own) {
      ASSERT_EQ(unphased[own].size(), c.individuals) << "sample " << own + 1;
      for (std::size_t r = 0; r < unphased[own].size(); ++r) {
        const std::vector<double>& row = unphased[own][r];
        ASSERT_EQ(row.size(), 2u);
        EXPECT_GT(row[own], row[1 - own]) << "sample " << own + 1 << " row " << r + 1;
      }
    }
  }
}

// One locus. A: a1 100/102, a2 100/100 (100 at 3/4, 102 at 1/4; 2 individuals). B:
// three 104/104 and one 102/104 (104 at 7/8, 102 at 1/8; 4 individuals), written as
// one line of count 3 or as three lines of count 1. 100 is absent from B, where it
// gets 1 - 0.95^(1/8) = 0.00639115 either way: a1 ln(2 x 0.00639115 x 1/8) = -6.439,
// a2 2 ln 0.00639115 = -10.106; at home a1 ln(2 x 3/4 x 1/4) = -0.981, a2 2 ln 3/4 =
// -0.575. In A, 104 of b1 gets 1 - 0.95^(1/4): 2 ln 0.0127414 = -8.726.
TEST(GenotypeAssignmentRun, AbsentAlleleFrequencyFromTheNumberOfIndividuals) {
  const std::string head =
      "[Profile]\n  Title=\"counts\"\n  NbSamples=2\n  DataType=MICROSAT\n  GenotypicData=1\n  GameticPhase=0\n"
      "  LocusSeparator=WHITESPACE\n  MissingData='?'\n[Data]\n  [[Samples]]\n"
      "    SampleName=\"A\"\n    SampleSize=2\n    SampleData={\na1 1 100\n   102\na2 1 100\n   100\n}\n"
      "    SampleName=\"B\"\n    SampleSize=4\n    SampleData={\n";
  const std::string b_lines[] = {
      "b1 3 104\n   104\nb2 1 102\n   104\n}\n",
      "b1 1 104\n   104\nb1x 1 104\n   104\nb1y 1 104\n   104\nb2 1 102\n   104\n}\n",
  };
  const std::vector<std::vector<double>> sample_a = {{-0.981, -6.439}, {-0.575, -10.106}};
  for (const std::string& b : b_lines) {
    SCOPED_TRACE(b);
    zeltest::TempDir dir;
    const auto matrices = last_matrices(run_project(
        dir, head + b, "TaskNumber=32768\nXMLOutput=0\nInitialConditionsEM=5\nMaximumNumOfIterationsEM=1000\n",
        "POP_LEVEL\n"));
    ASSERT_EQ(matrices.size(), 2u);
    EXPECT_EQ(matrices[0], sample_a);
    ASSERT_FALSE(matrices[1].empty());
    EXPECT_EQ(matrices[1][0], (std::vector<double>{-8.726, -0.267}));
  }
}

// Recessive alleles: one locus of alleles A, B and the recessive "null". Sample r1 holds
// two A/B individuals and one null/null, r2 one individual showing A alone and one
// showing B alone; each sample's frequencies are 1/3 for all three alleles (r2's by
// maximum likelihood of (pA^2 + 2 pA p0)(pB^2 + 2 pB p0), checked on a grid in python3).
// An individual showing A has probability pA^2 + 2 pA p0 = 1/3 (ln -1.099), not
// pA^2 = 1/9; A/B gives 2/9 (-1.504), null/null 1/9 (-2.197).
TEST(GenotypeAssignmentRun, RecessiveAllelesGiveThePhenotypeProbability) {
  const std::string project =
      "[Profile]\n  Title=\"recessive\"\n  NbSamples=2\n  DataType=STANDARD\n  GenotypicData=1\n  GameticPhase=0\n"
      "  RecessiveData=1\n  RecessiveAllele=\"null\"\n  LocusSeparator=WHITESPACE\n  MissingData='?'\n"
      "[Data]\n  [[Samples]]\n"
      "    SampleName=\"r1\"\n    SampleSize=3\n    SampleData={\nab 2 A\n   B\no 1 null\n   null\n}\n"
      "    SampleName=\"r2\"\n    SampleSize=2\n    SampleData={\na 1 A\n   A\nb 1 B\n   B\n}\n";
  zeltest::TempDir dir;
  const auto matrices = last_matrices(run_project(
      dir, project,
      "TaskNumber=32768\nXMLOutput=0\nRecessiveAllelesEM=1\nInitialConditionsEM=10\nMaximumNumOfIterationsEM=5000\n",
      "POP_LEVEL\n"));
  ASSERT_EQ(matrices.size(), 2u);
  EXPECT_EQ(matrices[0], (std::vector<std::vector<double>>{{-1.504, -1.504}, {-2.197, -2.197}}));
  EXPECT_EQ(matrices[1], (std::vector<std::vector<double>>{{-1.099, -1.099}, {-1.099, -1.099}}));
}

// Recessive alleles where a sample's maximum-likelihood frequency of the recessive
// allele is 0: r2 holds two individuals showing A alone and one A/B, whose likelihood
// (pA^2 + 2 pA p0)^2 2 pA pB is largest at p0 = 0, pA = 5/6, pB = 1/6; r1 two A/B and
// one null/null (each allele 1/3). In r2 the null/null individual gets the frequency of
// an allele r2 lacks, 1 - 0.95^(1/6) = 0.0085124 (3 individuals): 2 ln of it = -9.532
// (python3), in every call, not the square of what the EM leaves (about -31.2). In r2:
// A/B ln(10/36) = -1.281, A alone ln(25/36) = -0.365; in r1: A/B ln(2/9) = -1.504,
// null/null ln(1/9) = -2.197, A alone ln(1/9 + 2/9) = -1.099.
TEST(GenotypeAssignmentRun, RecessiveAlleleASampleLacksGetsTheFrequencyOfAnAbsentAllele) {
  const std::string project =
      "[Profile]\n  Title=\"recessive\"\n  NbSamples=2\n  DataType=STANDARD\n  GenotypicData=1\n  GameticPhase=0\n"
      "  RecessiveData=1\n  RecessiveAllele=\"null\"\n  LocusSeparator=WHITESPACE\n  MissingData='?'\n"
      "[Data]\n  [[Samples]]\n"
      "    SampleName=\"r1\"\n    SampleSize=3\n    SampleData={\nab 2 A\n   B\no 1 null\n   null\n}\n"
      "    SampleName=\"r2\"\n    SampleSize=3\n    SampleData={\na 2 A\n   A\nc 1 A\n   B\n}\n";
  for (int call = 0; call < 3; ++call) {
    SCOPED_TRACE(call);
    zeltest::TempDir dir;
    const auto matrices = last_matrices(run_project(
        dir, project,
        "TaskNumber=32768\nXMLOutput=0\nRecessiveAllelesEM=1\nInitialConditionsEM=10\nMaximumNumOfIterationsEM=5000\n",
        "POP_LEVEL\n"));
    ASSERT_EQ(matrices.size(), 2u);
    EXPECT_EQ(matrices[0], (std::vector<std::vector<double>>{{-1.504, -1.281}, {-2.197, -9.532}}));
    EXPECT_EQ(matrices[1], (std::vector<std::vector<double>>{{-1.099, -0.365}, {-1.504, -1.281}}));
  }
}
