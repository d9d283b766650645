#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "amova_run.h"
#include "support/run_binary.h"

namespace {

// The AMOVA section of the result file, from its head to the comparisons of pairs or the
// end of the run, without the anchors (they name the time of the call).
std::string amova_section(const zeltest::TempDir& dir) {
  const std::string result = zeltest::read_file(dir.path() / "p.res" / "p.htm");
  const std::size_t begin = result.find("AMOVA ANALYSIS");
  if (begin == std::string::npos) return {};
  const std::size_t end = std::min(result.find("pairw_diff", begin), result.find("////", begin));
  std::string section;
  std::size_t at = begin;
  while (at < end) {
    const std::size_t line_end = std::min(result.find('\n', at), end);
    const std::string line = result.substr(at, line_end - at);
    if (line.find("<A NAME=") == std::string::npos) section += line + "\n";
    at = line_end + 1;
  }
  while (!section.empty() && section.back() == '\n') section.pop_back();
  return section;
}

// Microsatellite genotypes in two groups with missing alleles: locus 3 lacks more copies
// than the allowed 5 % and is left out; the others leave out their own missing copies.
// The AMOVA alone reads the alleles per locus; with the pairwise FST the same AMOVA
// reads the matrix of the same distances. Both write the same section, line and row.
TEST(AlleleTableRun, TheAmovaOfTheAlleleCountsIsTheAmovaOfTheMatrix) {
  for (const char* method : {"DistanceMethodAMOVA=0\n", "DistanceMethodAMOVA=1\n"}) {
    for (const char* level : {"IncludeIndividualLevel=0\n", "IncludeIndividualLevel=1\n"}) {
      SCOPED_TRACE(std::string(method) + level);
      const std::string keys = std::string(method) + level + "AllowedLevelOfMissingData=0.05\n";
      zeltest::TempDir alone, with_pairs;
      const zeltest::AmovaRun a = zeltest::run_amova(alone, "microsat_missing_groups.zep", 0, keys);
      const zeltest::AmovaRun b = zeltest::run_amova(
          with_pairs, "microsat_missing_groups.zep", 0,
          keys + "TaskNumber=1536\nComputePairwiseFST=1\nNumPermutationsFST=0\nPrintFstVals=1\n");
      ASSERT_EQ(a.status, 0);
      ASSERT_EQ(b.status, 0);
      EXPECT_EQ(a.log.find("ERROR"), std::string::npos) << a.log;
      const std::string section = amova_section(alone);
      EXPECT_NE(section.find("FCT : "), std::string::npos) << section;
      EXPECT_EQ(section, amova_section(with_pairs));
      EXPECT_NE(zeltest::read_file(with_pairs.path() / "p.res" / "p.htm").find("Population pairwise FSTs"),
                std::string::npos);
      EXPECT_EQ(zeltest::read_file(alone.path() / "out.txt"), zeltest::read_file(with_pairs.path() / "out.txt"));
      EXPECT_EQ(zeltest::read_file(alone.path() / "amovares.sum"),
                zeltest::read_file(with_pairs.path() / "amovares.sum"));
      // The usable-loci report of the distances, alike: locus 3 left out.
      const std::string report = "Number of usable loci for distance computation : 3";
      EXPECT_NE(zeltest::read_file(alone.path() / "p.res" / "p.htm").find(report), std::string::npos);
      EXPECT_NE(zeltest::read_file(with_pairs.path() / "p.res" / "p.htm").find(report), std::string::npos);
    }
  }
}

}  // namespace
