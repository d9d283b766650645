#include <gtest/gtest.h>

#include <string>

#include "support/run_binary.h"

namespace {

// Two DNA samples in one group, and a distance matrix written between them (lines 15 to
// 21), where it is not read.
const std::string matrix_among_samples =
    "[Profile]\n  Title=\"t\"\n  NbSamples=2\n  DataType=DNA\n  GenotypicData=0\n  LocusSeparator=NONE\n"
    "  MissingData='?'\n[Data]\n  [[Samples]]\n"
    "    SampleName=\"a\"\n    SampleData={\n      h1 2 AC\n      h2 1 AA\n    }\n"
    "  [[DistanceMatrix]]\n    MatrixName=\"m\"\n    MatrixSize=3\n    MatrixData={\n"
    "      0\n      5 0\n      7 9 0\n    }\n"
    "    SampleName=\"b\"\n    SampleData={\n      h3 2 CC\n    }\n"
    "  [[Structure]]\n    StructureName=\"s\"\n    NbGroups=1\n    Group={ \"a\" \"b\" }\n";

// ComputeDistanceMatrixAMOVA=0 asks for the project's matrix: when none was read, the
// distances computed from the data take its place, and standard error and the settings
// section of the result file say so.
TEST(DistanceMatrixAsked, ADistanceMatrixNotReadIsSaid) {
  zeltest::TempDir dir;
  zeltest::write_text(dir.path() / "p.zep", matrix_among_samples);
  zeltest::write_text(dir.path() / "zel_run.zes",
                      "XMLOutput=0\nTaskNumber=512\nHaplAMOVA=1\nComputeDistanceMatrixAMOVA=0\nNumPermutationsAMOVA=0\n");
  zeltest::write_text(dir.path() / "ssdefs.txt", "POP_LEVEL\n");
  const auto r = zeltest::run_zelsumstat(dir.path(), {"p.zep", "out.txt"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "zelsumstat: \"p.zep\": WARNING: lines 15 to 21 of the [[Samples]] section (\"[[DistanceMatrix]]\" and "
                   "what follows it) were not read: only samples are read there\n"
                   "zelsumstat: \"p.zep\": WARNING: ComputeDistanceMatrixAMOVA=0 asks for the project's distance matrix, and "
                   "none was read (a [[DistanceMatrix]] is read where it stands after [Data], but not among the "
                   "samples): the distances are computed from the data\n");
  const std::string result = zeltest::read_file(dir.path() / "p.res" / "p.htm");
  EXPECT_NE(result.find("       Distance matrix:\n            Compute distance matrix (the project gives none to "
                        "use)\n            Molecular distance : "),
            std::string::npos)
      << result;
  EXPECT_EQ(result.find("Use pre-defined distance matrix"), std::string::npos);
}

}  // namespace
