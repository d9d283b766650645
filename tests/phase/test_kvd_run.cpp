#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "support/run_binary.h"

namespace fs = std::filesystem;
using zeltest::read_file;
using zeltest::write_text;

namespace {

// The gametes of the individual lines of a phase file, in order: the last tab-separated
// field of each line, blanks removed.
std::vector<std::string> gametes(const std::string& project) {
  const std::size_t begin = project.find("SampleData= {\n");
  const std::size_t end = project.find("\n\t\t}", begin);
  std::vector<std::string> out;
  if (begin == std::string::npos || end == std::string::npos) return out;
  std::istringstream lines(project.substr(begin + 14, end - begin - 14));
  for (std::string line; std::getline(lines, line);) {
    if (line.empty()) continue;
    std::string alleles = line.substr(line.rfind('\t') + 1);
    alleles.erase(std::remove(alleles.begin(), alleles.end(), ' '), alleles.end());
    out.push_back(alleles);
  }
  return out;
}

// Unordered allele pair at every locus.
bool same_genotype(const std::string& a1, const std::string& a2, const std::string& b1, const std::string& b2) {
  if (a1.size() != b1.size() || a2.size() != b2.size() || a1.size() != a2.size()) return false;
  for (std::size_t l = 0; l < a1.size(); ++l) {
    if (!((a1[l] == b1[l] && a2[l] == b2[l]) || (a1[l] == b2[l] && a2[l] == b1[l]))) return false;
  }
  return true;
}

// The individuals of kvd_dna.zep one by one, the second copy of ind3 last.
const std::vector<std::pair<std::string, std::string>> kIndividuals = {
    {"ACGTA", "GCGAA"}, {"ACGTA", "ACCTA"}, {"GCCAA", "ACGTA"}, {"GC?AA", "GCGTA"},
    {"ACGAA", "GCCTA"}, {"GCGTA", "GCGTA"}, {"ACCTA", "GCGAA"}, {"GCCAA", "ACGTA"}};

// A run with the phase files: the section, one file per kept sample plus the modal
// phases, each holding every individual's genotype, and each readable as a project of
// known phase. Loci 1 and 4 have one allele; ind1, both copies of ind3, ind5 and ind7
// have two or more heterozygous sites (ind4's missing allele leaves it one).
TEST(KvdRun, PhaseFilesParseBackWithTheGenotypes) {
  zeltest::TempDir dir;
  fs::copy_file(fs::path(ZEL_TEST_DATA_DIR) / "phase" / "kvd_dna.zep", dir.path() / "p.zep");
  write_text(dir.path() / "zel_run.zes",
             "[Setting for Calculations]\nTaskNumber=8\nXMLOutput=0\nGibbsInferGamPhase=1\nGibbsBurnIn=1000\n"
             "GibbsSamplingInterval=5\nGibbsNumSamples=3\nGibbsOutputGamPhase=1\n");
  write_text(dir.path() / "ssdefs.txt", "POP_LEVEL\n");
  ASSERT_EQ(zeltest::run_zelsumstat(dir.path(), {"p.zep", "out.txt", "0", "1"}).status, 0);
  const std::string result = read_file(dir.path() / "p.res" / "p.htm");
  for (const char* piece : {"\nEstimation of gametic phase from multi-locus diploid data\n",
                            "\nNum. individuals           : 8\nNum. ambiguous individuals : 5\n"
                            "Num. loci                  : 5\nNum. polymorphic loci      : 3\n",
                            "\nEstimated gametic phase of all individuals\n"})
    EXPECT_NE(result.find(piece), std::string::npos) << piece;

  const fs::path folder = dir.path() / "p.res" / "PhaseDistribution";
  EXPECT_EQ(read_file(folder / "KVD_PhaseDistribution.zeb"),
            "KVD_Best_Phases.zep\nKVD_EstimatedPhase#0.zep\nKVD_EstimatedPhase#1.zep\nKVD_EstimatedPhase#2.zep\n");
  for (const char* name : {"KVD_Best_Phases.zep", "KVD_EstimatedPhase#0.zep", "KVD_EstimatedPhase#2.zep"}) {
    // One line pair of count 1 per individual: the block states 8 individuals.
    EXPECT_NE(read_file(folder / name).find("\t\tSampleSize=8\n"), std::string::npos) << name;
    const std::vector<std::string> g = gametes(read_file(folder / name));
    ASSERT_EQ(g.size(), 2 * kIndividuals.size()) << name;
    for (std::size_t i = 0; i < kIndividuals.size(); ++i)
      EXPECT_TRUE(same_genotype(g[2 * i], g[2 * i + 1], kIndividuals[i].first, kIndividuals[i].second))
          << name << " " << i << ": " << g[2 * i] << "/" << g[2 * i + 1];

    fs::copy_file(folder / name, dir.path() / "back.zep", fs::copy_options::overwrite_existing);
    fs::remove_all(dir.path() / "back.res");
    write_text(dir.path() / "zel_run.zes", "[Setting for Calculations]\nTaskNumber=8\nXMLOutput=0\n");
    ASSERT_EQ(zeltest::run_zelsumstat(dir.path(), {"back.zep", "back.txt", "0", "1"}).status, 0) << name;
    EXPECT_NE(read_file(dir.path() / "back.res" / "back.htm").find("Haplotype database content:"), std::string::npos)
        << name;
    EXPECT_EQ(read_file(dir.path() / "back.res" / "Zelmoran_log.txt").find("WARNING"), std::string::npos) << name;
    write_text(dir.path() / "zel_run.zes",
               "[Setting for Calculations]\nTaskNumber=8\nXMLOutput=0\nGibbsInferGamPhase=1\nGibbsBurnIn=1000\n"
               "GibbsSamplingInterval=5\nGibbsNumSamples=3\nGibbsOutputGamPhase=1\n");
  }
}


// Missing alleles at the loci of one allele stay missing in the phase files: ind2's
// first copy misses locus 1 (all C), ind6 misses locus 4 (all A) in both copies. Written
// as the locus's allele, they would make the files projects of data that were not typed.
TEST(KvdRun, PhaseFilesKeepTheMissingAllelesOfLociOfOneAllele) {
  zeltest::TempDir dir;
  std::string project = read_file(fs::path(ZEL_TEST_DATA_DIR) / "phase" / "kvd_dna.zep");
  for (const auto& [from, to] : {std::pair<std::string, std::string>{"ind2 1 ACGTA", "ind2 1 A?GTA"},
                                 {"ind6 1 GCGTA\n             GCGTA", "ind6 1 GCGT?\n             GCGT?"}}) {
    ASSERT_NE(project.find(from), std::string::npos) << from;
    project.replace(project.find(from), from.size(), to);
  }
  write_text(dir.path() / "p.zep", project);
  write_text(dir.path() / "zel_run.zes",
             "[Setting for Calculations]\nTaskNumber=8\nXMLOutput=0\nGibbsInferGamPhase=1\nGibbsBurnIn=1000\n"
             "GibbsSamplingInterval=5\nGibbsNumSamples=3\nGibbsOutputGamPhase=1\n");
  write_text(dir.path() / "ssdefs.txt", "POP_LEVEL\n");
  ASSERT_EQ(zeltest::run_zelsumstat(dir.path(), {"p.zep", "out.txt", "0", "1"}).status, 0);
  std::vector<std::pair<std::string, std::string>> individuals = kIndividuals;
  individuals[1].first = "A?GTA";
  individuals[5] = {"GCGT?", "GCGT?"};
  const fs::path folder = dir.path() / "p.res" / "PhaseDistribution";
  for (const char* name : {"KVD_Best_Phases.zep", "KVD_EstimatedPhase#0.zep", "KVD_EstimatedPhase#2.zep"}) {
    const std::vector<std::string> g = gametes(read_file(folder / name));
    ASSERT_EQ(g.size(), 2 * individuals.size()) << name;
    for (std::size_t i = 0; i < individuals.size(); ++i)
      EXPECT_TRUE(same_genotype(g[2 * i], g[2 * i + 1], individuals[i].first, individuals[i].second))
          << name << " " << i << ": " << g[2 * i] << "/" << g[2 * i + 1];
  }
}

// The sampler runs on genotypes of unknown phase only: asked of the same genotypes
// given as of known phase, it says so on standard error and writes no phase file
// (whose samples would hold no individual).
TEST(KvdRun, GenotypesOfKnownPhaseAreNotSampledAndSaySo) {
  zeltest::TempDir dir;
  std::string project = read_file(fs::path(ZEL_TEST_DATA_DIR) / "phase" / "kvd_dna.zep");
  project.replace(project.find("GameticPhase=0"), 14, "GameticPhase=1");
  write_text(dir.path() / "p.zep", project);
  write_text(dir.path() / "zel_run.zes",
             "[Setting for Calculations]\nTaskNumber=8\nXMLOutput=0\nGibbsInferGamPhase=1\nGibbsBurnIn=1000\n"
             "GibbsSamplingInterval=5\nGibbsNumSamples=3\nGibbsOutputGamPhase=1\n");
  write_text(dir.path() / "ssdefs.txt", "POP_LEVEL\n");
  const zeltest::RunResult r = zeltest::run_zelsumstat(dir.path(), {"p.zep", "out.txt", "0", "1"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err,
            "zelsumstat: \"p.zep\": WARNING: the pseudo-Gibbs phase sampler (GibbsInferGamPhase) runs on genotypes of unknown "
            "gametic phase only: it did not run on these data, and no phase file was written\n");
  EXPECT_FALSE(fs::exists(dir.path() / "p.res" / "PhaseDistribution"));
}

}  // namespace
