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
// with a haplotypic AMOVA of pairwise differences and `permutations` permutations,
// the fixation indices on the summary line (with its header) and the AMOVA batch
// file switched on.
inline AmovaRun run_haplotypic_amova(const TempDir& dir, const char* fixture, int permutations) {
  namespace fs = std::filesystem;
  fs::copy_file(fs::path(ZEL_TEST_DATA_DIR) / "amova" / fixture, dir.path() / "p.zep");
  std::ofstream(dir.path() / "zel_run.zes") << "TaskNumber=512\nXMLOutput=0\nHaplAMOVA=1\nNumPermutationsAMOVA="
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

}  // namespace zeltest
