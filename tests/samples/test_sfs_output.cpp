#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "alleles/allele_db.h"
#include "core/ran3.h"
#include "input/settings.h"
#include "samples/built_samples.h"
#include "stats/pop_genetics.h"
#include "support/run_binary.h"

namespace fs = std::filesystem;

namespace {

// Two standard-data samples over 7 loci (sites); "?" is the missing-data symbol.
//   site  sample A (4 copies)  sample B (2 copies)
//   0     0 0 0 1              0 1        "1" minor, 2 copies of 6
//   1     0 0 1 1              1 1        "0" minor, 2 copies
//   2     0 0 0 0              0 0        monomorphic
//   3     0 2 1 0              0 0        three alleles: discarded
//   4     0 0 0 1              1 1        3 copies each: "0" minor, counts split
//   5     2 2 2 2              2 2        no ancestral "0"
//   6     0 ? 1 1              0 0        missing data: left out
// Minor-allele spectrum of B, site by site: 0 -> bin 1; 1, 2, 5 -> bin 0; 4 -> half in
// bin 0 (its 0 copies of "0") and half in bin 2 (its 2 other copies).
class SfsOutput : public zeltest::BuiltSamples {
 protected:
  void SetUp() override {
    data_type_code = 3;
    locus_separator = 0;
    folder_ = log.dir().path() / "sfs.res";
    fs::create_directory(folder_);
    www.current_project_path = (folder_ / "sfs.zep").string();
    www.ResultFileName = (folder_ / "sfs.htm").string();
    www.TreeScriptFileName = (folder_ / "sfs.js").string();
    www.ProjectDir = log.dir().path().string() + "/";
    www.RunTimeStamp = "01/02/26at10:00:00";
    result_.open(www.ResultFileName, std::ios::out | std::ios::trunc);
    www.ResultStream = &result_;
    www.allele_db = &db;
  }

  void build_example() {
    Population& a = add_sample("A");
    for (const Names& h : {Names{"0", "0", "0", "0", "0", "2", "0"}, Names{"0", "0", "0", "2", "0", "2", "?"},
                           Names{"0", "1", "0", "1", "0", "2", "1"}, Names{"1", "1", "0", "0", "1", "2", "1"}})
      add_entry(a, h, 1);
    Population& b = add_sample("B");
    for (const Names& h : {Names{"0", "1", "0", "0", "1", "2", "0"}, Names{"1", "1", "0", "0", "1", "2", "0"}})
      add_entry(b, h, 1);
    fill_databases();
  }
  // The samples' relative frequencies into the project's database, the pooled counts
  // into the pooled alleles of the settings, as the per-locus tables leave them.
  void fill_databases() {
    db.create_pop_freq_vector(static_cast<int>(samples.populations.count()));
    for (long i = 0; i < samples.populations.count(); ++i)
      static_cast<PopGenetics*>(samples.populations[i])->compute_locus_stats_haplotypic(www);
  }
  void spectra(int replicates) {
    www.ComputePopSFS = www.ComputeJointSFS = www.ComputeMultiSFS = 1;
    www.NumBootSFS = replicates;
    samples.computeAndOutputSFS(www);
    result_.flush();
  }
  std::string file(const fs::path& relative) const { return zeltest::read_file(folder_ / relative); }
  std::string result() const { return zeltest::read_file(www.ResultFileName); }

  settings www;
  fs::path folder_;
  std::fstream result_;
};

TEST_F(SfsOutput, BootstrapReplicatesDrawTheSitesWithRan3) {
  build_example();
  long seed = -4242;
  ran3(&seed);
  spectra(2);

  EXPECT_EQ(file("sfs_MAFpop1.obs"), "1 observation\nd1_0\td1_1\td1_2\t(1 sites with multiple mutations were "
                                     "discarded)\n3.5\t1\t0.5\n");
  // The same draws, made here: 7 per replicate, site int(u x 7).
  seed = -4242;
  ran3(&seed);
  long one = 1;
  const std::map<int, std::vector<double>> minor_b{{0, {0, 1, 0}},   {1, {1, 0, 0}}, {2, {1, 0, 0}},
                                                   {3, {0, 0, 0}},   {4, {0.5, 0, 0.5}}, {5, {1, 0, 0}},
                                                   {6, {0, 0, 0}}};
  for (int b = 0; b < 2; ++b) {
    std::vector<double> expected(3, 0.0);
    int counted = 0;
    for (int k = 0; k < 7; ++k) {
      const int s = static_cast<int>(ran3(&one) * 7);
      for (int c = 0; c < 3; ++c) expected[static_cast<std::size_t>(c)] += minor_b.at(s)[static_cast<std::size_t>(c)];
      if (s != 3 && s != 6) ++counted;
    }
    std::ostringstream cells;
    cells << expected[0] << "\t" << expected[1] << "\t" << expected[2] << "\n";
    const fs::path replicate = fs::path("bootSFS") / ("sfs_" + std::to_string(b));
    const std::string maf = file(replicate / "sfs_MAFpop1.obs");
    EXPECT_EQ(maf.substr(maf.rfind('\n', maf.size() - 2) + 1), cells.str()) << b;
    for (const char* name : {"sfs_DAFpop0.obs", "sfs_MAFpop0.obs", "sfs_DAFpop1.obs", "sfs_jointDAFpop1_0.obs",
                             "sfs_jointMAFpop1_0.obs", "sfs_DSFS.obs", "sfs_MSFS.obs"})
      EXPECT_TRUE(fs::exists(folder_ / replicate / name)) << replicate / name;
    EXPECT_FALSE(fs::exists(folder_ / replicate / "sfs_numPolymSites.obs"));
    // Every drawn site that is counted adds 1 to the spectrum over all samples.
    std::istringstream msfs(file(replicate / "sfs_MSFS.obs"));
    std::string line;
    for (int i = 0; i < 3; ++i) std::getline(msfs, line);
    std::istringstream values(line);
    double sum = 0, v = 0;
    while (values >> v) sum += v;
    EXPECT_EQ(sum, counted) << b;
  }
  EXPECT_FALSE(fs::exists(folder_ / "bootSFS" / "sfs_2"));
  const std::string text = result();
  EXPECT_NE(text.find("\n   Computing SFS on 2 boostraps of assumed independent sites  (results written in "
                      "subdirectory \"bootSFS\")\n"),
            std::string::npos);
  EXPECT_EQ(text.find("bootSFS/"), std::string::npos) << "replicate files are not listed";
}

TEST_F(SfsOutput, NoneOrNegativeReplicatesWriteOnlyTheObservedSpectra) {
  build_example();
  for (int replicates : {-1, 0}) {
    fs::remove_all(folder_);
    fs::create_directory(folder_);
    spectra(replicates);
    EXPECT_EQ(file("sfs_DAFpop0.obs"), "1 observation\nd0_0\td0_1\td0_2\td0_3\td0_4\t(1 sites with multiple "
                                       "mutations were discarded)\n1\t2\t1\t0\t0\n")
        << replicates;
    EXPECT_FALSE(fs::exists(folder_ / "bootSFS")) << replicates;
  }
}

// No site at all: nothing has an ancestral state, so only the minor-allele spectra are
// written (all zeros). Three samples of 300 copies would need 301^3 cells over all
// samples: that spectrum is refused with a log line.
TEST_F(SfsOutput, NoSiteAndATooLargeSpectrumOverAllSamples) {
  for (const char* name : {"A", "B", "C"}) add_sample(name).sample_size = 300;
  spectra(0);
  const std::string zeros = [] {
    std::string s = "0";
    for (int k = 1; k <= 300; ++k) s += "\t0";
    return s + "\n";
  }();
  const std::string maf = file("sfs_MAFpop2.obs");
  EXPECT_EQ(maf.substr(maf.rfind('\n', maf.size() - 2) + 1), zeros);
  EXPECT_FALSE(fs::exists(folder_ / "sfs_DAFpop0.obs"));
  EXPECT_FALSE(fs::exists(folder_ / "sfs_jointDAFpop1_0.obs"));
  EXPECT_TRUE(fs::exists(folder_ / "sfs_jointMAFpop2_1.obs"));
  EXPECT_FALSE(fs::exists(folder_ / "sfs_MSFS.obs"));
  EXPECT_FALSE(fs::exists(folder_ / "sfs_DSFS.obs"));
  EXPECT_EQ(file("sfs_numPolymSites.obs"),
            " 1 observation  (tot num. simulated sites and num. polym. sites on next line)\n0\t0\n");
  EXPECT_TRUE(logged("\tThe multidimensional SFS not computed: it would hold more than 16777216 cells\n"))
      << log.text();
  EXPECT_TRUE(logged("\tImpossible to compute derived SFS as ancestral allelic state (\"0\") not found in data.\n"
                     "\tConsider recoding your data as 0, 1, 2, 3\n"));
  EXPECT_NE(result().find("Impossible to compute derived SFS as ancestral allelic state (\"0\") not found in "
                          "data.\nConsider recoding your data\n\n"),
            std::string::npos);
}

const char* const kAllFreqs =
    "Locus_1\t0\t0.75\t0.5\t\nLocus_1\t1\t0.25\t0.5\t\n"
    "Locus_2\t0\t0.5\t0\t\nLocus_2\t1\t0.5\t1\t\n"
    "Locus_3\t0\t1\t1\t\n"
    "Locus_4\t0\t0.5\t1\t\nLocus_4\t1\t0.25\t0\t\nLocus_4\t2\t0.25\t0\t\n"
    "Locus_5\t0\t0.75\t0\t\nLocus_5\t1\t0.25\t1\t\n"
    "Locus_6\t2\t1\t1\t\n"
    "Locus_7\t0\t0.33333\t1\t\nLocus_7\t1\t0.66667\t0\t\nLocus_7\t?\t0\t0\t\n";

// Site 3 was met as 0, 2, 1 and is listed 0, 1, 2; the missing-data allele of site 6 is
// listed like the others. Frequencies leave out the missing copies: 1/3 and 2/3 in A.
TEST_F(SfsOutput, AllAlleleFrequenciesAppendedOrWrittenAnew) {
  build_example();
  const std::string locus7 =
      "      Allele       Pop_1       Pop_2\n"
      "           0     0.33333     1.00000\n"
      "           1     0.66667     0.00000\n"
      "           ?     0.00000     0.00000\n";
  const fs::path all = log.dir().path() / "AllAlleleFreqs.txt";
  www.AppendTextOutputs = 1;
  samples.outputAllAlleleFreqs(www);
  samples.outputAllAlleleFreqs(www);
  EXPECT_EQ(zeltest::read_file(all), std::string(kAllFreqs) + kAllFreqs);
  EXPECT_EQ(file("AllFreqLocus_7.txt"), locus7 + locus7);
  EXPECT_EQ(file("PopNames.txt"), "Pop_1\tA\nPop_2\tB\n");

  www.AppendTextOutputs = 0;
  samples.outputAllAlleleFreqs(www);
  EXPECT_EQ(zeltest::read_file(all), kAllFreqs);
  EXPECT_EQ(file("AllFreqLocus_7.txt"), locus7);
  EXPECT_FALSE(fs::exists(folder_ / "AllFreqLocus_8.txt"));
}

// An allele of the pooled table that the project's database does not hold has no
// frequency anywhere: it is written as 0 and counts in no spectrum.
TEST_F(SfsOutput, AlleleWithoutRecordInTheProjectDatabaseHasFrequencyZero) {
  build_example();
  www.pooled_alleles().add_allele(0, my_string("9"), 0.0);
  samples.outputAllAlleleFreqs(www);
  const std::string all = zeltest::read_file(log.dir().path() / "AllAlleleFreqs.txt");
  EXPECT_EQ(all.substr(0, all.find("Locus_2")), "Locus_1\t0\t0.75\t0.5\t\nLocus_1\t1\t0.25\t0.5\t\nLocus_1\t9\t0\t0\t\n");
  spectra(0);
  EXPECT_EQ(file("sfs_MAFpop1.obs"), "1 observation\nd1_0\td1_1\td1_2\t(1 sites with multiple mutations were "
                                     "discarded)\n3.5\t1\t0.5\n");
}

}  // namespace
