#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/run_binary.h"

namespace fs = std::filesystem;

namespace {

struct LdRun {
  zeltest::RunResult call;
  std::string result, histograms;
};

LdRun run(const char* fixture, const std::string& settings, const std::string& levels) {
  zeltest::TempDir dir;
  fs::copy_file(fs::path(ZEL_TEST_DATA_DIR) / fixture, dir.path() / "p.zep");
  zeltest::write_text(dir.path() / "zel_run.zes", "TaskNumber=16\nXMLOutput=0\n" + settings);
  zeltest::write_text(dir.path() / "ssdefs.txt", levels + "\n");
  LdRun r;
  r.call = zeltest::run_zelsumstat(dir.path(), {"p.zep", "out.txt", "0", "1"});
  r.result = zeltest::read_file(dir.path() / "p.res" / "p.htm");
  r.histograms = zeltest::read_file(dir.path() / "p.res" / "ld_dis.xl");
  return r;
}

// The names of the blocks of the histogram file, in order.
std::vector<std::string> blocks(const std::string& file) {
  const std::string head = "Histogram for population : ";
  std::vector<std::string> names;
  for (std::size_t at = file.find(head); at != std::string::npos; at = file.find(head, at + 1)) {
    const std::size_t start = at + head.size();
    names.push_back(file.substr(start, file.find('\n', start) - start));
  }
  return names;
}

// ld_dis.xl holds a block for every sample, at the default PrintFlagHistogramLD too:
// it lacked the first sample of genotypes of unknown phase, and held only the last
// sample of haplotypes; both passes' samples are kept.
TEST(LdHistogramsRun, TheFileHoldsEverySample) {
  const LdRun genotypes = run("datatypes/microsat_17_samples.zep", "MarkovChainStepsLD=10\n", "POP_LEVEL");
  ASSERT_EQ(genotypes.call.status, 0) << genotypes.call.err;
  const std::vector<std::string> colonies = blocks(genotypes.histograms);
  ASSERT_EQ(colonies.size(), 17u) << genotypes.histograms;
  EXPECT_EQ(colonies.front(), "Site 01");
  EXPECT_EQ(colonies.back(), "Site 17");

  const LdRun haplotypes =
      run("driver/ld_two_passes.zep", "MakeExactTestLD=1\nMarkovChainStepsLD=100\n", "POP_LEVEL GROUP_LEVEL");
  ASSERT_EQ(haplotypes.call.status, 0) << haplotypes.call.err;
  EXPECT_EQ(blocks(haplotypes.histograms), (std::vector<std::string>{"Group1", "pop1", "pop2"}))
      << haplotypes.histograms;
  // Each block ends with an empty line before the next one.
  EXPECT_NE(haplotypes.histograms.find("\n\n\nHistogram for population : pop1\n\ny\\Locus: \t0\t3\t"),
            std::string::npos)
      << haplotypes.histograms;
}

// PrintFlagHistogramLD chooses the cells of the table of significant tests, as the
// guide says: 1 the P-values, 2 (and 0, the default) a + or a -. Every value gave the
// marks. Loci 0 and 3 are the polymorphic sites of the samples.
TEST(LdHistogramsRun, PrintFlagChoosesTheTableOfSignificantTests) {
  const std::string marks = "Locus  # |  0|  3|\n";
  const std::string p_values = "Locus  # |      0|      3|\n";
  for (const auto& [flag, header] : {std::pair{"0", marks}, std::pair{"1", p_values}, std::pair{"2", marks}}) {
    SCOPED_TRACE(flag);
    const LdRun r = run("driver/ld_two_passes.zep",
                        std::string("MakeExactTestLD=1\nMarkovChainStepsLD=100\nPrintFlagHistogramLD=") + flag + "\n",
                        "POP_LEVEL");
    ASSERT_EQ(r.call.status, 0) << r.call.err;
    const std::size_t table = r.result.find("Table of significant linkage disequilibrium");
    ASSERT_NE(table, std::string::npos) << r.result;
    EXPECT_NE(r.result.find(header, table), std::string::npos) << r.result.substr(table, 400);
  }
}

}  // namespace
