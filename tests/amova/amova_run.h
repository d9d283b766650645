#pragma once

#include <filesystem>
#include <fstream>
#include <string>

#include "support/run_binary.h"

namespace zeltest {

struct AmovaRun {
  int status = -1;
  std::string log;
};

// Runs the binary in `dir` on the project tests/data/amova/<fixture>, copied as p.zep,
// with an AMOVA of pairwise differences and `permutations` permutations, the settings
// `extra_settings` (lines "Key=value\n", which may replace those) added, the fixation
// indices on the summary line (with its header) and the AMOVA batch file switched on.
inline AmovaRun run_amova(const TempDir& dir, const char* fixture, int permutations,
                          const std::string& extra_settings) {
  namespace fs = std::filesystem;
  fs::copy_file(fs::path(ZEL_TEST_DATA_DIR) / "amova" / fixture, dir.path() / "p.zep",
                fs::copy_options::overwrite_existing);
  // The settings reader takes the first line of a key: the added lines come first.
  std::ofstream(dir.path() / "zel_run.zes") << extra_settings
                                            << "TaskNumber=512\nXMLOutput=0\nHaplAMOVA=1\nNumPermutationsAMOVA="
                                            << permutations
                                            << "\nDistanceMethodAMOVA=0\nTransitionWeight=1\nTranversionWeight=1\n"
                                               "DeletionWeight=1\n";
  std::ofstream(dir.path() / "ssdefs.txt") << "POP_LEVEL\nGLOBAL_FSTAT\n";
  std::ofstream(dir.path() / "glbstreams.txt") << "switches\n_AMOVA_RES_ 1\n";
  AmovaRun run;
  run.status = run_zelsumstat(dir.path(), {"p.zep", "out.txt", "0", "1"}).status;
  run.log = read_file(dir.path() / "p.res" / "Zelmoran_log.txt");
  return run;
}

// The same with a haplotypic AMOVA and nothing added.
inline AmovaRun run_haplotypic_amova(const TempDir& dir, const char* fixture, int permutations) {
  return run_amova(dir, fixture, permutations, "");
}

}  // namespace zeltest
