#include <gtest/gtest.h>

#include <string>

#include "support/run_binary.h"

namespace {

// Four DNA samples of two sites in two groups: lines 1 to 8 the profile and [Data],
// line 9 the [[Samples]] line, lines 10 to 27 the sample blocks (SampleName on lines 10,
// 14, 19 and 23).
const std::string head =
    "[Profile]\n  Title=\"t\"\n  NbSamples=4\n  DataType=DNA\n  GenotypicData=0\n  LocusSeparator=NONE\n"
    "  MissingData='?'\n[Data]\n";
const std::string samples_line = "  [[Samples]]\n";
const std::string blocks =
    "    SampleName=\"a\"\n    SampleData={\n      h1 2 AA\n    }\n"
    "    SampleName=\"b\"\n    SampleData={\n      h1 1 AA\n      h2 1 AC\n    }\n"
    "    SampleName=\"c\"\n    SampleData={\n      h3 2 CC\n    }\n"
    "    SampleName=\"d\"\n    SampleData={\n      h2 1 AC\n      h3 1 CC\n    }\n";
// 5 lines.
const std::string structure =
    "  [[Structure]]\n    StructureName=\"s\"\n    NbGroups=2\n    Group={ \"a\" \"b\" }\n    Group={ \"c\" \"d\" }\n";
// 12 lines.
const std::string mantel =
    "[MANTEL]\n  YMatrix=\"fst\"\n  MatrixSize=4\n  MatrixNumber=2\n  YMatrixLabels={ \"a\" \"b\" \"c\" \"d\" }\n"
    "  DistMatMantel={\n    0\n    1 0\n    2 3 0\n    4 5 6 0\n  }\n  UsedYMatrixLabels={ \"a\" \"b\" \"c\" \"d\" }\n";
// Every two haplotypes one apart, where the data put h1 and h3 two apart; 9 lines.
const std::string matrix =
    "  [[DistanceMatrix]]\n    MatrixName=\"m\"\n    MatrixSize=3\n    LabelPosition=LINE\n    MatrixData={\n"
    "      h1 h2 h3\n      0\n      1 0\n      1 1 0\n    }\n";

const std::string project_named = "zelsumstat: \"p.zep\": WARNING: ";
const std::string unread = "zelsumstat: the project file \"p.zep\" cannot be read: ";
const std::string log_named = "; the log is p.res/Zelmoran_log.txt\n";

// The AMOVA of the groups, its FST in the summary line.
zeltest::RunResult run_amova(const zeltest::TempDir& dir, const std::string& project, bool user_distances) {
  zeltest::write_text(dir.path() / "p.zep", project);
  zeltest::write_text(dir.path() / "zel_run.zes", std::string("XMLOutput=0\nTaskNumber=512\nHaplAMOVA=1\n"
                                                              "NumPermutationsAMOVA=0\nComputeDistanceMatrixAMOVA=") +
                                                      (user_distances ? "0\n" : "1\n"));
  zeltest::write_text(dir.path() / "ssdefs.txt", "GROUP_LEVEL\nGLOBAL_FSTAT\n");
  return zeltest::run_zelsumstat(dir.path(), {"p.zep", "out.txt", "0", "1"});
}

// Runs the AMOVA of `project` and checks its status, its standard error and, when it
// ran, its summary line.
void expect_run(const std::string& project, bool user_distances, int status, const std::string& err,
                const std::string& line) {
  zeltest::TempDir dir;
  const auto r = run_amova(dir, project, user_distances);
  EXPECT_EQ(r.status, status);
  EXPECT_EQ(r.err, err);
  if (status == 0) {
    EXPECT_EQ(zeltest::read_file(dir.path() / "out.txt"), line);
  }
}

// The FSTs worked out by hand. 8 gene copies: AA three times (a, a, b), AC twice (b, d),
// CC three times (c, c, d). With the data's distances (AA-AC 1, AA-CC 2, AC-CC 1): the
// sums of squares are 30/8 in all, 1.5 within groups (3/4 each) and 1 within samples
// (1/2 in b and d), so 2.25 among groups (1 d.f.), 0.5 among samples within groups (2
// d.f.), 1 within samples (4 d.f.); sigma_c = 0.25, sigma_b = (0.25 - 0.25) / 2 = 0,
// sigma_a = (2.25 - 0.25) / 4 = 0.5, FST = 0.5 / 0.75. With every distance 1 only the
// total changes, to 21/8: 1.125 among groups, sigma_a = (1.125 - 0.25) / 4 = 0.21875,
// FST = 0.21875 / 0.46875.
const std::string data_fst = "gr_FST\t\n0.666667\t\n";
const std::string matrix_fst = "gr_FST\t\n0.466667\t\n";

// After the samples, [[Structure]], [[DistanceMatrix]] and [MANTEL] are read in any
// order: a structure after the Mantel section gives its AMOVA, a distance matrix after
// the samples or the structure is the one the AMOVA uses.
TEST(SectionOrderRun, SectionsAfterTheSamplesAreReadInAnyOrder) {
  const struct {
    const char* what;
    std::string project;
    bool user_distances;
    std::string line;
  } cases[] = {
      {"structure, Mantel", head + samples_line + blocks + structure + mantel, false, data_fst},
      {"Mantel, structure", head + samples_line + blocks + mantel + structure, false, data_fst},
      // YMatrix="fst" has the distances computed: no [MANTEL] section beside a matrix.
      {"matrix before the samples", head + matrix + samples_line + blocks + structure, true, matrix_fst},
      {"matrix after the samples", head + samples_line + blocks + matrix + structure, true, matrix_fst},
      {"matrix after the structure", head + samples_line + blocks + structure + matrix, true, matrix_fst},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    expect_run(c.project, c.user_distances, 0, "", c.line);
  }
}

// Sample blocks without a [[Samples]] line before them, or after a [[Structure]] or
// [MANTEL] section, are not read as samples: the failure names their lines.
TEST(SectionOrderRun, SampleBlocksNotReadAsSamplesAreNamed) {
  const std::string order =
      " (the samples come first, then [[Structure]], [[DistanceMatrix]] and [MANTEL] in any order)";
  const struct {
    const char* what;
    std::string project;
    std::string said;
  } cases[] = {
      {"structure before the samples", head + structure + samples_line + blocks,
       "the [[Structure]] section on line 9 comes before the samples: the sample blocks of lines 15 to 32 (4 "
       "SampleName lines) were not read as samples" +
           order},
      {"Mantel before the samples", head + mantel + samples_line + blocks + structure,
       "the [MANTEL] section on line 9 comes before the samples: the sample blocks of lines 22 to 39 (4 SampleName "
       "lines) were not read as samples" +
           order},
      {"no [[Samples]] line", head + blocks,
       "no [[Samples]] line comes before the sample blocks of lines 9 to 26 (4 SampleName lines): they were not "
       "read as samples"},
      {"no [[Samples]] line, a structure after the blocks", head + blocks + structure,
       "no [[Samples]] line comes before the sample blocks of lines 9 to 26 (4 SampleName lines): they were not "
       "read as samples"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    expect_run(c.project, false, 1, unread + c.said + log_named, "");
  }
}

// A section given twice, or one that is not read after the samples, is said with its
// lines; the sections read give the AMOVA.
TEST(SectionOrderRun, LinesNotReadAreNamed) {
  const std::string sample_e = "  [[Samples]]\n    SampleName=\"e\"\n    SampleData={\n      h1 1 AA\n    }\n";
  const struct {
    const char* what;
    std::string project;
    std::string said;
  } cases[] = {
      {"a second [[Samples]] line among the samples",
       head + samples_line + blocks.substr(0, blocks.find("    SampleName=\"c\"")) + samples_line +
           blocks.substr(blocks.find("    SampleName=\"c\"")) + structure,
       "line 19 of the [[Samples]] section (\"[[Samples]]\") was not read: the section goes on, and the samples "
       "after it are read"},
      {"a second [[Samples]] section after the structure", head + samples_line + blocks + structure + sample_e,
       "lines 33 to 36 (\"[[Samples]]\" and what follows it) were not read: the project gives one [[Samples]] "
       "section, read from line 9"},
      {"a second structure",
       head + samples_line + blocks + structure + mantel +
           "  [[Structure]]\n    NbGroups=1\n    Group={ \"a\" \"b\" \"c\" \"d\" }\n",
       "lines 45 to 47 (\"[[Structure]]\" and what follows it) were not read: the project gives one [[Structure]] "
       "section, read from line 28"},
      {"a haplotype list after the structure",
       head + samples_line + blocks + structure +
           "  [[HaplotypeDefinition]]\n    HaplListName=\"l\"\n    HaplList={\n      h1 AA\n    }\n",
       "lines 33 to 36 (\"[[HaplotypeDefinition]]\" and what follows it) were not read: after the samples only "
       "[[Structure]], [[DistanceMatrix]] and [MANTEL] are read"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    expect_run(c.project, false, 0, project_named + c.said + "\n", data_fst);
  }
}

}  // namespace
