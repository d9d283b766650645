#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/run_binary.h"

namespace fs = std::filesystem;

namespace {

int count_lines(const std::string& text) {
  int n = 0;
  for (char c : text) n += c == '\n';
  return n;
}

class SelectionRun : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(dir.path() / "proj");
    fs::copy_file(fs::path(ZEL_TEST_DATA_DIR) / "comparisons" / "selection_outlier.zep",
                  dir.path() / "proj" / "p.zep");
    std::ofstream(dir.path() / "ssdefs.txt") << "POP_LEVEL\nGLOBAL_FSTAT\n";
    std::ofstream(dir.path() / "glbstreams.txt") << "switches\n_DETECT_SELECTION_ 1\n";
  }
  int run(const std::string& settings) {
    std::ofstream(dir.path() / "zel_run.zes") << settings;
    const zeltest::RunResult r = zeltest::run_zelsumstat(dir.path(), {"proj/p.zep", "out.txt", "0", "1"});
    err = r.err;
    return r.status;
  }
  std::string result_file(const std::string& name) const {
    return zeltest::read_file(dir.path() / "proj" / "p.res" / name);
  }

  zeltest::TempDir dir;
  std::string err;  // standard error of the last run
};

const char* const kSettings =
    "TaskNumber=512\nXMLOutput=0\nNumPermutationsAMOVA=0\nDetectSelectedLoci=1\nNumberOfSimsForFDist2=200\n";

// The whole test through the program: both side files, the result section, the
// simulated project in the result folder, the batch row, and a summary line that
// still holds the project's own FST.
TEST_F(SelectionRun, FilesSectionBatchRowAndTheProjectsOwnSummaryLine) {
  ASSERT_EQ(run("TaskNumber=512\nXMLOutput=0\nNumPermutationsAMOVA=0\n"), 0);
  const std::string plain_summary = zeltest::read_file(dir.path() / "out.txt");
  fs::remove(dir.path() / "selectionDetection.sum");
  ASSERT_EQ(run(kSettings), 0);
  EXPECT_EQ(zeltest::read_file(dir.path() / "out.txt"), plain_summary);
  // Simulated loci without variance have no FST; they are not the user's to be warned of.
  EXPECT_EQ(err.find("not computed"), std::string::npos) << err;

  const std::string sim = result_file("fdist2_simOut.txt");
  EXPECT_EQ(sim.rfind("FST\tTarget Het.\tMeanHetBP\tMeanHetWP\tNumMutsOnTree\tTarget Mean FST = ", 0), 0u) << sim;
  EXPECT_EQ(count_lines(sim), 201);
  const std::string obs = result_file("fdist2_ObsOut.txt");
  EXPECT_EQ(obs.rfind("Locus\tObs. Het. BP\tObs FST\tFST P-value\t1-FST quantile\t(if P-value=2 -> uncomputed value "
                      "because Obs.Het.BP is out of simulated bounds)\n",
                      0),
            0u)
      << obs;
  EXPECT_EQ(count_lines(obs), 13);

  const std::string result = result_file("p.htm");
  const auto banner = result.find("== DETECTION OF LOCI UNDER SELECTION FROM GENOME SCANS BASED ON F-STATISTICS");
  ASSERT_NE(banner, std::string::npos);
  for (const std::string& piece :
       {std::string("Tested Genetic Structure:\n-------------------------\n\nNo. of groups : 1\n"),
        std::string("Finite island model:\n--------------------\nNo. of simulated demes:            100\n"),
        std::string("   Locus   Obs. Het. BP       Obs. FST         FST P-value      1-FST quantile\t(if P-value=2"),
        "  Het. BP." + std::string(29, ' ') + "FST null distribution quantiles\n",
        std::string("These files can be used to produce graphical representations of observed  vs. simulated data\n")})
    EXPECT_NE(result.find(piece, banner), std::string::npos) << piece;
  EXPECT_TRUE(fs::exists(dir.path() / "proj" / "p.res" / "p_sim1.zep"));
  EXPECT_FALSE(fs::exists(dir.path() / "proj" / "p_sim1.zep"));

  const std::string batch = zeltest::read_file(dir.path() / "selectionDetection.sum");
  std::istringstream lines(batch);
  std::string line, last;
  while (std::getline(lines, line))
    if (!line.empty()) last = line;
  std::istringstream row(last);
  std::string path;
  int sims = 0;
  int tested = 0;
  std::getline(row, path, '\t');
  row >> sims >> tested;
  EXPECT_NE(path.find("p.zep"), std::string::npos) << batch;
  EXPECT_EQ(sims, 200) << batch;
  EXPECT_EQ(tested, 12) << batch;
  int counters = 0;
  for (int v = 0; row >> v;) ++counters;
  EXPECT_EQ(counters, 10) << batch;
  // One column name per field: the loci below the mean FST at the five levels, then
  // those above it.
  std::string levels;
  for (const char* tail : {"LociBelow_1e-3", "LociBelow_5e-3", "LociBelow_1e-2", "LociBelow_2.5e-2", "LociBelow_5e-2"})
    levels += std::string("\tnum%FST") + tail;
  std::string header = "\nfileName\tnumSims\tNumTestedLoci";
  for (const char* side : {"Low", "High"}) {
    std::string block = levels;
    for (std::size_t at = block.find('%'); at != std::string::npos; at = block.find('%')) block.replace(at, 1, side);
    header += block;
  }
  EXPECT_NE(batch.find(header + "\n"), std::string::npos) << batch;
}

// With the switch on and the scan off, selectionDetection.sum gets nothing: no row and
// no title block, which come only with a row.
TEST_F(SelectionRun, NoScanNoTitleBlock) {
  ASSERT_EQ(run("TaskNumber=512\nXMLOutput=0\nNumPermutationsAMOVA=0\n"), 0);
  EXPECT_FALSE(fs::exists(dir.path() / "selectionDetection.sum"));
}

// Simulated loci from a file named relative to the project's folder: nothing is
// simulated. A name that is not a regular file is refused in the log and on standard
// error, and the loci are simulated.
TEST_F(SelectionRun, SimulationFileBesideTheProject) {
  std::ofstream sims(dir.path() / "proj" / "sims.txt");
  sims << "FST\tTarget Het.\tMeanHetBP\n";
  for (int k = 0; k < 300; ++k) sims << 0.01 * (k % 20) << "\t0.5\t" << 0.3 + 0.002 * k << "\n";
  sims.close();
  const std::string settings = std::string(kSettings) + "UseSimFileForFDist2=1\nSimFileNameForFDist2=sims.txt\n";
  ASSERT_EQ(run(settings), 0);
  EXPECT_EQ(count_lines(result_file("fdist2_simOut.txt")), 1);
  EXPECT_EQ(count_lines(result_file("fdist2_ObsOut.txt")), 13);

  fs::create_directories(dir.path() / "proj" / "folder");
  ASSERT_EQ(run(std::string(kSettings) + "UseSimFileForFDist2=1\nSimFileNameForFDist2=folder\n"), 0);
  EXPECT_NE(result_file("Zelmoran_log.txt")
                .find("\tThe simulated loci file \"folder\" is not a readable regular file: loci are simulated instead\n"),
            std::string::npos);
  EXPECT_NE(err.find("WARNING: SimFileNameForFDist2=\"folder\" is not a readable regular file: the loci "
                     "are simulated instead\n"),
            std::string::npos)
      << err;
  EXPECT_EQ(count_lines(result_file("fdist2_simOut.txt")), 201);
}

// One group of four genotypic samples over 10 loci; one individual of sample "B" lacks
// a gene copy at locus 5, so that no AMOVA of individuals can take that locus. The
// locus is not tested: no row in the result table or in "fdist2_ObsOut.txt", no part
// in the target mean FST, and the AMOVA's error report stays out of the section.
// FST, HBP and the mean come from tests/driver/reference/selection_scan_fst.py.
TEST_F(SelectionRun, ALocusWhoseAmovaFailsIsNotTested) {
  fs::copy_file(fs::path(ZEL_TEST_DATA_DIR) / "driver" / "selection_missing_copy.zep", dir.path() / "proj" / "p.zep",
                fs::copy_options::overwrite_existing);
  ASSERT_EQ(run(kSettings), 0);
  struct Row {
    int locus;
    double fst, hbp;
  } const expected[] = {
      {1, 0.35729386892177589, 0.89583333333333337}, {2, 0.28683853459972863, 0.77546296296296291},
      {3, 0.09824046920821114, 0.86111111111111116}, {4, 0.20165996628193489, 0.81134259259259256},
      {6, 0.2737752161383285, 0.8032407407407407},   {7, 0.31122448979591838, 0.90740740740740744},
      {8, 0.12150714376027311, 0.83217592592592593}, {9, 0.48350764279967817, 0.78472222222222221},
      {10, 0.2990465959446757, 0.78356481481481477},
  };
  std::istringstream obs(result_file("fdist2_ObsOut.txt"));
  std::string line;
  std::getline(obs, line);
  for (const Row& row : expected) {
    ASSERT_TRUE(std::getline(obs, line)) << row.locus;
    std::istringstream fields(line);
    Row read{};
    fields >> read.locus >> read.hbp >> read.fst;
    EXPECT_EQ(read.locus, row.locus) << line;
    EXPECT_NEAR(read.fst, row.fst, 5e-6 * row.fst) << line;
    EXPECT_NEAR(read.hbp, row.hbp, 5e-6) << line;
  }
  EXPECT_FALSE(std::getline(obs, line)) << line;

  const std::string sim = result_file("fdist2_simOut.txt");
  const std::string target = "Target Mean FST = ";
  ASSERT_NE(sim.find(target), std::string::npos) << sim;
  EXPECT_NEAR(std::stod(sim.substr(sim.find(target) + target.size())), 0.26933988228818223, 5e-6);

  const std::string result = result_file("p.htm");
  const auto banner = result.find("== DETECTION OF LOCI UNDER SELECTION");
  ASSERT_NE(banner, std::string::npos);
  const std::string section = result.substr(banner);
  EXPECT_EQ(section.find("#["), std::string::npos) << section;
  for (int locus = 1; locus <= 10; ++locus) {
    std::string start = std::to_string(locus);
    start = "\n" + std::string(8 - start.size(), ' ') + start + "     0.";
    EXPECT_EQ(section.find(start) != std::string::npos, locus != 5) << locus << section;
  }
  EXPECT_NE(result_file("Zelmoran_log.txt").find("\tLocus 5 is not tested: its FST could not be computed\n"),
            std::string::npos);
}

// A locus whose heterozygosity lies outside the simulated range, above the largest or
// below the smallest simulated one, is not tested: P-value 2 in both files, even where
// simulated loci near the edge would give the kernel a tail mass; the others are tested
// and counted in the batch row.
TEST_F(SelectionRun, LociOutsideTheSimulatedHeterozygositiesAreFlagged) {
  const double low = 0.725;
  const double high = 0.80;
  std::ofstream sims(dir.path() / "proj" / "sims.txt");
  sims << "FST\tTarget Het.\tMeanHetBP\n";
  for (int k = 0; k < 300; ++k) sims << 0.05 + 0.01 * (k % 20) << "\t0.5\t" << low + (high - low) * k / 299 << "\n";
  sims.close();
  ASSERT_EQ(run(std::string(kSettings) + "UseSimFileForFDist2=1\nSimFileNameForFDist2=sims.txt\n"), 0);

  std::istringstream obs(result_file("fdist2_ObsOut.txt"));
  std::string line;
  std::getline(obs, line);
  int tested = 0;
  std::vector<int> flagged_loci;
  while (std::getline(obs, line)) {
    std::istringstream fields(line);
    int locus = 0;
    double hbp = 0, fst = 0, p = 0;
    fields >> locus >> hbp >> fst >> p;
    const bool outside = hbp > high || hbp < low;
    EXPECT_EQ(p == 2.0, outside) << line;
    if (outside) {
      // The finite island model writes no quantile for such a locus.
      EXPECT_EQ(std::count(line.begin(), line.end(), '\t'), 3) << line;
      EXPECT_EQ(line.substr(line.size() - 2), "\t2") << line;
      flagged_loci.push_back(locus);
    } else {
      ++tested;
    }
  }
  // Loci 4, 6, 9, 10 and 11 lie above the range, locus 12 below it.
  EXPECT_EQ(flagged_loci, (std::vector<int>{4, 6, 9, 10, 11, 12}));
  const std::string result = result_file("p.htm");
  EXPECT_NE(result.find("\n      12     0.71958333     0.15886996" + std::string(19, ' ') + "2"), std::string::npos)
      << result;

  std::istringstream batch(zeltest::read_file(dir.path() / "selectionDetection.sum"));
  std::string last;
  while (std::getline(batch, line))
    if (!line.empty()) last = line;
  std::istringstream row(last.substr(last.find('\t') + 1));
  int sims_read = 0;
  int tested_in_batch = 0;
  row >> sims_read >> tested_in_batch;
  EXPECT_EQ(tested_in_batch, tested) << last;
}

// The scan runs AMOVAs of its own, on the project and on simulated samples; none of them
// compares pairs of samples or writes a batch row. Beside every pairwise family, the
// line and the pairwise and AMOVA batch files hold what the project gives without the
// scan. The FSTs (one-level AMOVA of each pair of haploid samples, a difference per
// locus of different sizes), the mean differences between the copies of two samples and
// the mean over loci of the squared difference of their mean sizes were worked out from
// the data apart from the program.
TEST_F(SelectionRun, TheScanLeavesThePairwiseValuesAndBatchRowsAlone) {
  std::ofstream(dir.path() / "ssdefs.txt") << "POP_LEVEL PAIRWISE_FST PAIRWISE_PI PAIRWISE_DMUSQR\n";
  std::ofstream(dir.path() / "glbstreams.txt") << "switches\n_PAIRWISE_DIST_ 1\n_AMOVA_RES_ 1\n";
  const std::string settings =
      "TaskNumber=1536\nXMLOutput=0\nHaplAMOVA=1\nNumPermutationsAMOVA=0\nComputePairwiseFST=1\n"
      "PrintMissIntermatchs=1\nPrintFstVals=1\nComputeDeltaMuSqr=1\nNumPermutationsFST=0\n"
      "ComputeDistanceMatrixAMOVA=1\nNumberOfSimsForFDist2=50\n";
  const std::vector<std::string> batch_files = {"FSTdist.sum", "VCompdist.sum", "pairdist.sum", "pairdiff.sum",
                                                "amovares.sum"};
  std::vector<std::string> without_scan;
  for (const int scan : {0, 1}) {
    SCOPED_TRACE(scan);
    for (const std::string& file : batch_files) fs::remove(dir.path() / file);
    ASSERT_EQ(run(settings + "DetectSelectedLoci=" + std::to_string(scan) + "\n"), 0) << err;
    EXPECT_EQ(zeltest::read_file(dir.path() / "out.txt"),
              "FST_2_1\tFST_3_1\tFST_3_2\tFST_4_1\tFST_4_2\tFST_4_3\t"
              "PI_2_1\tPI_3_1\tPI_3_2\tPI_4_1\tPI_4_2\tPI_4_3\t"
              "DMUSQ_2_1\tDMUSQ_3_1\tDMUSQ_3_2\tDMUSQ_4_1\tDMUSQ_4_2\tDMUSQ_4_3\t\n"
              "0.184418\t0.240303\t0.22061\t0.135823\t0.166772\t0.221266\t"
              "9.525\t9.81\t9.265\t9.3\t9.3675\t9.6175\t"
              "2.94083\t4.8525\t2.25167\t3.18\t2.06917\t1.8675\t\n");
    EXPECT_EQ(err.find("not computed"), std::string::npos) << err;
    for (std::size_t f = 0; f < batch_files.size(); ++f) {
      const std::string text = zeltest::read_file(dir.path() / batch_files[f]);
      if (scan == 0)
        without_scan.push_back(text);
      else
        EXPECT_EQ(text, without_scan[f]) << batch_files[f];
    }
  }
  EXPECT_NE(result_file("p.htm").find("== DETECTION OF LOCI UNDER SELECTION"), std::string::npos);
}

}  // namespace

// A scan that gives up says why on standard error, as the log and the result file do;
// the call still succeeds. The simulated loci take the observed sample sizes: a sample
// of 5000 gene copies is as many as a simulated sample may not hold. "crossed" groups each sample of one kind with one of the
// other, so that its groups differ less than its samples: FCT comes out negative.
TEST(SelectionGivesUp, SaysWhyOnStandardError) {
  struct Case {
    const char* project;  // in the test data folder
    const char* reason;
  } const cases[] = {
      {"driver/selection_nine_sites.zep", "the project has 9 loci, fewer than the 10 it needs"},
      {"datatypes/frequency_three_samples.zep", "it cannot use relative frequency data"},
      {"driver/selection_crossed_groups.zep", "the observed F-statistics give no migration rates: mean FST "},
      {"datatypes/two_dna_samples.zep", "no genetic structure is defined"},
      {"driver/selection_large_sample.zep",
       "its simulated loci take the observed sample sizes, fewer than 5000 gene copies each; sample \"big\" has 5000\n"},
  };
  for (const Case& c : cases) {
    zeltest::TempDir dir;
    fs::copy_file(fs::path(ZEL_TEST_DATA_DIR) / c.project, dir.path() / "p.zep");
    std::ofstream(dir.path() / "zel_run.zes") << kSettings << "UseHierarchicalIslandModel=1\n";
    std::ofstream(dir.path() / "ssdefs.txt") << "POP_LEVEL\nMEAN_K\n";
    const zeltest::RunResult r = zeltest::run_zelsumstat(dir.path(), {"p.zep", "out.txt", "0", "1"});
    EXPECT_EQ(r.status, 0) << c.project << r.err;
    EXPECT_NE(r.err.find("zelsumstat: \"p.zep\": WARNING: detection of loci under selection is not run: " +
                         std::string(c.reason)),
              std::string::npos)
        << c.project << "\n" << r.err;
  }
}
