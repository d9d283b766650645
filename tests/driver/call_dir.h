#pragma once

#include <filesystem>
#include <string>

#include "support/run_binary.h"

namespace zeltest {

// A working folder with the project "p.zep" (two DNA samples) and the settings and
// definitions of a call, whose summary line is "2\t1\t1.5\t0.666667\t0\t\n" (K 2 and 1,
// their mean, H = 3/2 (1 - 4/9 - 1/9) and 0) under the header
// "K_1\tK_2\tmean_K\tH_1\tH_2\t\n".
struct CallDir {
  CallDir() { write_files(); }
  // The folder made in `parent`.
  explicit CallDir(const std::filesystem::path& parent) : dir(parent) { write_files(); }
  std::filesystem::path at(const std::string& name) const { return dir.path() / name; }
  TempDir dir;

 private:
  void write_files() const {
    write_text(dir.path() / "p.zep",
               "[Profile]\n  Title=\"two DNA samples\"\n  NbSamples=2\n  DataType=DNA\n  GenotypicData=0\n"
               "  LocusSeparator=NONE\n  MissingData='?'\n[Data]\n  [[Samples]]\n"
               "    SampleName=\"pop1\"\n    SampleSize=3\n    SampleData={\n      h1 2 ACGTACGT\n      h2 1 ACGAACGT\n    }\n"
               "    SampleName=\"pop2\"\n    SampleSize=2\n    SampleData={\n      h3 2 TCGAACGT\n    }\n");
    write_text(dir.path() / "zel_run.zes", "TaskNumber=1\nXMLOutput=0\n");
    write_text(dir.path() / "ssdefs.txt", "POP_LEVEL\nALL_K ALL_H MEAN_K\n");
  }
};

}  // namespace zeltest
