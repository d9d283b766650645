#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>

#include "support/run_binary.h"

namespace fs = std::filesystem;

namespace {

void write(const fs::path& p, const std::string& text) { std::ofstream(p, std::ios::binary) << text; }

// Runs `project` as p.zep with Chakraborty's test alone and its batch file on; returns
// the rows of chakra.sum after its two title lines.
std::string chakraborty_rows(const zeltest::TempDir& dir, const std::string& project) {
  write(dir.path() / "p.zep", project);
  write(dir.path() / "zel_run.zes", "[Setting for Calculations]\nTaskNumber=256\nXMLOutput=0\n");
  write(dir.path() / "ssdefs.txt", "POP_LEVEL\nALL_K\n");
  write(dir.path() / "glbstreams.txt", "switches\n_CHAKRABORTY_ 1\n");
  const auto r = zeltest::run_zelsumstat(dir.path(), {"p.zep", "out.txt", "0", "1"});
  EXPECT_EQ(r.status, 0) << r.err;
  const std::string sum = zeltest::read_file(dir.path() / "chakra.sum");
  const std::string columns = "file_name\tpop_name\tnb_genes\tnb_haplotypes\thomozygosity\texp_k(hom)\tp_k_all\tp_>=k_all\n";
  const std::size_t at = sum.find(columns);
  return at == std::string::npos ? "no column names in:\n" + sum : sum.substr(at + columns.size());
}

std::string project_of(const char* data_type, const std::string& samples, int count, bool genotypes = false) {
  return std::string("[Profile]\nTitle=\"t\"\nNbSamples=") + std::to_string(count) + "\nDataType=" + data_type +
         (genotypes ? "\nGenotypicData=1\nGameticPhase=0" : "\nGenotypicData=0") +
         "\nLocusSeparator=WHITESPACE\nMissingData='?'\n[Data]\n[[Samples]]\n" + samples;
}

const std::string kNotApplicable = "N.A.\tN.A.\tN.A.\tN.A.\tN.A.\tN.A.\n";

}  // namespace

// Chakraborty's test does not run on microsatellites: each sample's section says so and
// each sample has its row of N.A. in chakra.sum.
TEST(ChakrabortyRun, MicrosatelliteSamplesAreRefusedInTheirSections) {
  zeltest::TempDir dir;
  const std::string rows = chakraborty_rows(
      dir, project_of("MICROSAT",
                      "SampleName=\"a\"\nSampleSize=4\nSampleData={\na1 2 102 210\na2 1 104 212\na3 1 106 210\n}\n"
                      "SampleName=\"b\"\nSampleSize=3\nSampleData={\nb1 2 102 210\nb2 1 104 214\n}\n",
                      2));
  EXPECT_EQ(rows, "\"p.res/p.zep\"\t\"a\"\t" + kNotApplicable + "\"p.res/p.zep\"\t\"b\"\t" + kNotApplicable);
  const std::string result = zeltest::read_file(dir.path() / "p.res" / "p.htm");
  for (const char* sample : {"a", "b"}) {
    const std::size_t at = result.find("== Chakraborty's test of selective neutrality : (" + std::string(sample) + ")");
    ASSERT_NE(at, std::string::npos) << sample;
    EXPECT_NE(result.find("Chakraborty's test is not possible for Microsatellite data", at), std::string::npos)
        << sample;
  }
  const std::string log = zeltest::read_file(dir.path() / "p.res" / "Zelmoran_log.txt");
  EXPECT_EQ(log.find("Performing Chakraborty's"), std::string::npos) << log;
}

// Genotypes of unknown phase: the section says the test cannot be computed, and each
// sample has its row of N.A.
TEST(ChakrabortyRun, GenotypesOfUnknownPhaseHaveRowsOfNA) {
  zeltest::TempDir dir;
  const std::string rows = chakraborty_rows(
      dir, project_of("STANDARD",
                      "SampleName=\"a\"\nSampleSize=2\nSampleData={\na1 1 A\n B\na2 1 A\n A\n}\n"
                      "SampleName=\"b\"\nSampleSize=2\nSampleData={\nb1 1 B\n B\nb2 1 A\n B\n}\n",
                      2, true));
  EXPECT_EQ(rows, "\"p.res/p.zep\"\t\"a\"\t" + kNotApplicable + "\"p.res/p.zep\"\t\"b\"\t" + kNotApplicable);
  const std::string result = zeltest::read_file(dir.path() / "p.res" / "p.htm");
  EXPECT_NE(result.find("Chakraborty's test cannot be computed \nin case of genotypic data with unknown gametic phase"),
            std::string::npos);
}

// A sample the test skips keeps its place in chakra.sum: the middle one of three, which
// holds a single haplotype, gets its row of N.A. between the tested rows (North: 6 copies
// of A and 4 of B; South: 3 copies each of A, B and C).
TEST(ChakrabortyRun, ASkippedSampleKeepsItsRow) {
  zeltest::TempDir dir;
  const std::string rows = chakraborty_rows(
      dir, project_of("STANDARD",
                      "SampleName=\"North\"\nSampleSize=10\nSampleData={\nn1 6 A\nn2 4 B\n}\n"
                      "SampleName=\"Single\"\nSampleSize=5\nSampleData={\nm1 5 A\n}\n"
                      "SampleName=\"South\"\nSampleSize=9\nSampleData={\ns1 3 A\ns2 3 B\ns3 3 C\n}\n",
                      3));
  const std::string prefix = "\"p.res/p.zep\"\t";
  const std::size_t single = rows.find(prefix + "\"Single\"\t" + kNotApplicable);
  ASSERT_NE(single, std::string::npos) << rows;
  EXPECT_EQ(rows.rfind(prefix + "\"North\"\t10\t2\t", single), 0u) << rows;
  const std::size_t south = single + (prefix + "\"Single\"\t" + kNotApplicable).size();
  EXPECT_EQ(rows.find(prefix + "\"South\"\t9\t3\t", south), south) << rows;
  EXPECT_EQ(std::count(rows.begin(), rows.end(), '\n'), 3) << rows;
}
