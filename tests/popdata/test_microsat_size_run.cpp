#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "support/run_binary.h"

namespace fs = std::filesystem;

namespace {

// One size written "95" and "095" is one allele in every statistic:
// - microsat_leading_zero, haplotypes 95 120 (x2), 095 120, 97 122 (x2): with the merge
//   key two haplotypes (K 2, not 3); at each locus two alleles over a range of 2, GW
//   2/3 (not (3/3 + 2/3) / 2 with "095" an allele of its own);
// - microsat_zero_missing, genotypes with MissingData='0': "000" is the untyped allele
//   (not refused); locus 1 holds 95 and 97 (written 095, 97, 95, 097), locus 2 120 and
//   122: K 2 (mean alleles per locus), GW 2/3.
TEST(MicrosatSizeRun, ASizeIsOneAlleleWhateverItsLeadingZeros) {
  const char* const projects[] = {"microsat_leading_zero.zep", "microsat_zero_missing.zep"};
  for (const char* project : projects) {
    SCOPED_TRACE(project);
    zeltest::TempDir dir;
    fs::copy_file(fs::path(ZEL_TEST_DATA_DIR) / "popdata" / project, dir.path() / "p.zep");
    std::ofstream(dir.path() / "zel_run.zes") << "TaskNumber=1\nXMLOutput=0\nInferHaplotypeDefinitionFromDistanceMatrix=1\n";
    std::ofstream(dir.path() / "ssdefs.txt") << "POP_LEVEL\nALL_K ALL_GW\n";
    const zeltest::RunResult r = zeltest::run_zelsumstat(dir.path(), {"p.zep", "out.txt", "0", "1"});
    ASSERT_EQ(r.status, 0) << r.err;
    const auto values = zeltest::summary_values(dir.path() / "out.txt");
    ASSERT_TRUE(values.count("K_1") && values.count("GW_1")) << zeltest::read_file(dir.path() / "out.txt");
    EXPECT_EQ(values.at("K_1"), 2);
    EXPECT_NEAR(values.at("GW_1"), 2.0 / 3.0, 1e-6);
  }
}

}  // namespace
