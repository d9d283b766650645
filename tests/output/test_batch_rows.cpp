#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "support/run_binary.h"

namespace fs = std::filesystem;

namespace {

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

long columns(const std::string& line) { return std::count(line.begin(), line.end(), '\t') + 1; }

// Runs a fixture as p.zep with the given settings and batch switches; the batch files
// are left in the run's directory.
void run_with_batch_files(const zeltest::TempDir& dir, const fs::path& fixture, const std::string& settings,
                          const std::string& switches) {
  fs::copy_file(fixture, dir.path() / "p.zep");
  std::ofstream(dir.path() / "zel_run.zes")
      << "[Setting for Calculations]\nXMLOutput=0\nDeletionWeight=1\nTransitionWeight=1\nTranversionWeight=1\n"
         "AllowedLevelOfMissingData=0.05\n"
      << settings;
  std::ofstream(dir.path() / "ssdefs.txt") << "POP_LEVEL\nALL_K\n";
  std::ofstream(dir.path() / "glbstreams.txt") << "switches\n" << switches << "\n";
  ASSERT_EQ(zeltest::run_zelsumstat(dir.path(), {"p.zep", "out.txt"}).status, 0);
}

// The first sample ("saturated": AAAA and CCCC) has no Jukes and Cantor distances; the
// structure holds the second sample alone, so that no AMOVA design can run. Hand-worked
// values of "close" (ACGT twice, ACGA once): C 3/12, T 2/12, A 4/12, G 3/12; Jukes and
// Cantor distance of one difference in four sites 4 x (-3/4 ln(2/3)) = 1.216395, mean
// over the three pairs 2/3 of it = 0.810930, per site 0.202733.
TEST(BatchRows, EveryRowOfARunWithAFailingSampleStandsOnItsOwnLineUnderItsHeader) {
  zeltest::TempDir dir;
  run_with_batch_files(dir, fs::path(ZEL_TEST_DATA_DIR) / "output" / "distances_fail.zep",
                       "TaskNumber=519\nDistanceMethod=1\nHaplAMOVA=1\n",
                       "_GENE_DIVERSITY_ _NUCLEOTIDE_COMPOSITION_ _MOLECULAR_DIVERSITY_ _MISMATCH_ _AMOVA_RES_");
  const std::string prefix = "\"p.res/p.zep\"\t";
  struct Expected {
    const char* file;
    const char* saturated;  // the rows of the two samples after their prefix, or "" to check
    const char* close;      // only where they stand
    bool header_columns;    // the rows hold as many columns as the header
  } files[] = {
      {"nucl_comp.sum", "50.00\t0.00\t50.00\t0.00\t100.00", "25.00\t16.67\t33.33\t25.00\t100.00", true},
      {"mold_div.sum", "1\t1\t1\t0.05\t0\t4\t4\t0\t4\t4\t4\tJC\t inf\tnone\tnone",
       "1\t1\t1\t0.05\t0\t1\t1\t0\t1\t4\t4\tJC\t inf\t0.810930\t0.202733", true},
      {"mismatch_sp4.sum", "#Diff\t inf\tnone\tnone\tnone\tnone\tnone\tnone\tnone",
       "#Diff\t inf\tnone\tnone\tnone\tnone\tnone\tnone\tnone", true},
      {"gen_div.sum", "", "", false},
      {"mismatch.sum", "", "", false},
      {"mismatch_sp3.sum", "", "", false},
  };
  for (const Expected& e : files) {
    const std::string text = zeltest::read_file(dir.path() / e.file);
    ASSERT_FALSE(text.empty()) << e.file;
    EXPECT_EQ(text.back(), '\n') << e.file;
    const std::vector<std::string> lines = lines_of(text);
    ASSERT_GE(lines.size(), 3u) << e.file;
    const std::string& header = lines[lines.size() - 3];
    const std::string& first = lines[lines.size() - 2];
    const std::string& second = lines[lines.size() - 1];
    EXPECT_EQ(header.rfind("file_name\tpop_name\t", 0), 0u) << e.file << ": " << header;
    EXPECT_EQ(first.rfind(prefix + "\"saturated\"\t", 0), 0u) << e.file << ": " << first;
    EXPECT_EQ(second.rfind(prefix + "\"close\"\t", 0), 0u) << e.file << ": " << second;
    if (*e.saturated) {
      EXPECT_EQ(first, prefix + "\"saturated\"\t" + e.saturated) << e.file;
      EXPECT_EQ(second, prefix + "\"close\"\t" + e.close) << e.file;
    }
    if (e.header_columns) {
      EXPECT_EQ(columns(first), columns(header)) << e.file;
      EXPECT_EQ(columns(second), columns(header)) << e.file;
    }
  }
  EXPECT_EQ(zeltest::read_file(dir.path() / "amovares.sum"), "\nAMOVA computations ...\nfile_name\np.res/p.zep\tnone\n");
}

// The RFLP mismatch section ends its rows as the DNA one does: one line per sample in
// every mismatch file, the unfitted two-size spatial columns "none".
TEST(BatchRows, RflpMismatchRowsEachStandOnTheirOwnLine) {
  zeltest::TempDir dir;
  run_with_batch_files(dir, fs::path(ZEL_TEST_DATA_DIR) / "datatypes" / "two_rflp_samples.zep", "TaskNumber=4\n",
                       "_MISMATCH_");
  const std::string prefix = "\"p.res/p.zep\"\t";
  for (const char* file : {"mismatch.sum", "mismatch_sp3.sum", "mismatch_sp4.sum"}) {
    const std::string text = zeltest::read_file(dir.path() / file);
    ASSERT_FALSE(text.empty()) << file;
    EXPECT_EQ(text.back(), '\n') << file;
    const std::vector<std::string> lines = lines_of(text);
    ASSERT_GE(lines.size(), 3u) << file;
    EXPECT_EQ(lines[lines.size() - 3].rfind("file_name\tpop_name\t", 0), 0u) << file;
    EXPECT_EQ(lines[lines.size() - 2].rfind(prefix + "\"pop1\"\t#Diff\t inf\t", 0), 0u) << file;
    EXPECT_EQ(lines[lines.size() - 1].rfind(prefix + "\"pop2\"\t#Diff\t inf\t", 0), 0u) << file;
  }
  const std::vector<std::string> sp4 = lines_of(zeltest::read_file(dir.path() / "mismatch_sp4.sum"));
  ASSERT_GE(sp4.size(), 2u);
  for (const char* sample : {"pop1", "pop2"})
    EXPECT_NE(std::find(sp4.begin(), sp4.end(),
                        prefix + "\"" + sample + "\"\t#Diff\t inf\tnone\tnone\tnone\tnone\tnone\tnone\tnone"),
              sp4.end())
        << sample;
}

// The mismatch rows of RFLP data are those of DNA data: the class counts end them, with
// or without the fits. The two projects have the same pairs; by hand, pop1 (3 x h1,
// 2 x h2, 1 x h3) has 4 pairs without difference, 9 with one (h1-h2, h1-h3) and 2 with
// two (h2-h3): mean 13/15 = 0.866667, variance (17 - 15 x 0.866667^2) / 14 = 0.409524;
// pop2 has 2, 6 and 2.
TEST(BatchRows, RflpMismatchRowsCarryTheCountsAsDnaRowsDo) {
  const std::string prefix = "\"p\\.res/p\\.zep\"\t\"pop1\"\t#Diff\t inf\t";
  const std::string moments = "0\\.866667\t0\\.409524\t";
  const std::string fit = "([-0-9.e+]+\t){3}";
  struct Case {
    const char* settings;
    std::string mismatch, sp3;
  } cases[] = {
      {"MismatchDemogExp=0\n", prefix + "4\t9\t2\t", prefix + "4\t9\t2\t"},
      {"MismatchDemogExp=1\n", prefix + moments + fit + "4\t9\t2\t", prefix + "4\t9\t2\t"},
  };
  for (const char* project : {"two_dna_samples.zep", "two_rflp_samples.zep"}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(project) + " " + c.settings);
      zeltest::TempDir dir;
      run_with_batch_files(dir, fs::path(ZEL_TEST_DATA_DIR) / "datatypes" / project,
                           std::string("TaskNumber=4\nMismatchSpatialExp=0\nNumBootExpDem=0\n") + c.settings,
                           "_MISMATCH_");
      const std::vector<std::string> mismatch = lines_of(zeltest::read_file(dir.path() / "mismatch.sum"));
      const std::vector<std::string> sp3 = lines_of(zeltest::read_file(dir.path() / "mismatch_sp3.sum"));
      ASSERT_GE(mismatch.size(), 2u);
      ASSERT_GE(sp3.size(), 2u);
      EXPECT_TRUE(std::regex_match(mismatch[mismatch.size() - 2], std::regex(c.mismatch)))
          << mismatch[mismatch.size() - 2];
      EXPECT_TRUE(std::regex_match(sp3[sp3.size() - 2], std::regex(c.sp3))) << sp3[sp3.size() - 2];
      EXPECT_TRUE(std::regex_match(mismatch.back(), std::regex(".*\t2\t6\t2\t"))) << mismatch.back();
      const std::vector<std::string> only = lines_of(zeltest::read_file(dir.path() / "only_mismatch_sp.txt"));
      ASSERT_GE(only.size(), 2u);
      EXPECT_EQ(only[only.size() - 2], "\"p.res/p.zep\"\t\"pop1\"\t4\t9\t2\t");
      EXPECT_EQ(only.back(), "\"p.res/p.zep\"\t\"pop2\"\t2\t6\t2\t");
    }
  }
}

// Unknown phase: the haplotypes are not known. The gene copies as the lines write them
// (AC 9 times, AT 3, GC 3 and GT 5 out of 20) would change with the line each allele is
// written on: the number of haplotypes and their diversity are N.A.
TEST(BatchRows, GeneDiversityOfUnknownPhaseIsNotAvailable) {
  zeltest::TempDir dir;
  run_with_batch_files(dir, fs::path(ZEL_TEST_DATA_DIR) / "phase" / "em_two_sites.zep", "TaskNumber=1\n",
                       "_GENE_DIVERSITY_");
  const std::vector<std::string> lines = lines_of(zeltest::read_file(dir.path() / "gen_div.sum"));
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.back(), "\"p.res/p.zep\"\t\"s1\"\t20\tN.A.\t2\t2\t2\tN.A.");
}

// Hand-worked rows of two_dna_samples.zep. pop1: h1 x3, h2 x2 (a transition at site
// 10), h3 x1 (a transition at site 1); pairs differ 1, 1 and 2 times, 13 differences
// over 15 pairs = 0.866667, per site 0.086667. pop2: h1 x2, h4 x2 (a transversion at
// site 5), h5 x1 (h4 and a transversion at site 9); 10 differences over 10 pairs.
// The second row keeps the notation of the first although the first ends in fixed
// notation with 6 decimals.
TEST(BatchRows, MolecularDiversityRowsEachFormatTheirOwnNumbers) {
  zeltest::TempDir dir;
  run_with_batch_files(dir, fs::path(ZEL_TEST_DATA_DIR) / "datatypes" / "two_dna_samples.zep",
                       "TaskNumber=2\nDistanceMethod=0\n", "_MOLECULAR_DIVERSITY_");
  const std::vector<std::string> lines = lines_of(zeltest::read_file(dir.path() / "mold_div.sum"));
  ASSERT_GE(lines.size(), 2u);
  EXPECT_EQ(lines[lines.size() - 2],
            "\"p.res/p.zep\"\t\"pop1\"\t1\t1\t1\t0.05\t2\t0\t2\t0\t2\t10\t10\t#Diff\t inf\t0.866667\t0.086667");
  EXPECT_EQ(lines[lines.size() - 1],
            "\"p.res/p.zep\"\t\"pop2\"\t1\t1\t1\t0.05\t0\t2\t2\t0\t2\t10\t10\t#Diff\t inf\t1.000000\t0.100000");
}

// Each sample's row of allele_freqs.sum is one ended line, whether the allele
// frequencies are asked for or not, and two calls appending to the file leave every row
// whole. pop1 by hand: site 1 A 5/6 and G 1/6, site 10 C 4/6 and T 2/6, the other sites
// one state; pop2: site 5 A 2/5 and T 3/5, site 9 A 4/5 and C 1/5.
TEST(BatchRows, AlleleFrequencyRowsAreWholeLines) {
  const std::string prefix = "\"p.res/p.zep\"\t";
  struct Case {
    const char* setting;
    std::string pop1, pop2;
  } cases[] = {
      {"ComputeAllAllelesEM=0\n", prefix + "none", prefix + "none"},
      {"ComputeAllAllelesEM=1\n",
       prefix + "\tSample \"pop1\"\tLocus_1\t0.833333\t0.166667\tLocus_2\t1\tLocus_3\t1\tLocus_4\t1\tLocus_5\t1"
                "\tLocus_6\t1\tLocus_7\t1\tLocus_8\t1\tLocus_9\t1\tLocus_10\t0.666667\t0.333333",
       prefix + "\tSample \"pop2\"\tLocus_1\t1\tLocus_2\t1\tLocus_3\t1\tLocus_4\t1\tLocus_5\t0.4\t0.6\tLocus_6\t1"
                "\tLocus_7\t1\tLocus_8\t1\tLocus_9\t0.8\t0.2\tLocus_10\t1"},
  };
  for (const Case& c : cases) {
    zeltest::TempDir dir;
    const std::string settings = std::string("TaskNumber=8\n") + c.setting;
    run_with_batch_files(dir, fs::path(ZEL_TEST_DATA_DIR) / "datatypes" / "two_dna_samples.zep", settings,
                         "_ALLELE_FREQS_");
    ASSERT_EQ(zeltest::run_zelsumstat(dir.path(), {"p.zep", "out.txt"}).status, 0);
    const std::string text = zeltest::read_file(dir.path() / "allele_freqs.sum");
    ASSERT_FALSE(text.empty()) << c.setting;
    EXPECT_EQ(text.back(), '\n') << c.setting;
    std::vector<std::string> rows;
    for (const std::string& line : lines_of(text))
      if (line.rfind(prefix, 0) == 0) rows.push_back(line);
    EXPECT_EQ(rows, (std::vector<std::string>{c.pop1, c.pop2, c.pop1, c.pop2})) << c.setting << text;
  }
}

}  // namespace
