#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/run_binary.h"

namespace fs = std::filesystem;

namespace {

using zeltest::read_file;
using zeltest::write_text;

// Two samples of haplotype frequencies in one group, with the distance matrix "dm": a
// project that every target takes, a Moravent set too (s11.pop, s12.pop and dm).
const char* const grouped_project =
    "[Profile]\n  Title=\"F\"\n  NbSamples=2\n  GenotypicData=0\n  DataType=FREQUENCY\n  LocusSeparator=NONE\n"
    "[Data]\n  [[DistanceMatrix]]\n    MatrixName=\"dm\"\n    MatrixSize=2\n    LabelPosition=LINE\n"
    "    MatrixData={\n      h1 h2\n      0\n      0.5 0\n    }\n  [[Samples]]\n    SampleName=\"s1\"\n"
    "    SampleSize=3\n    SampleData={\n      h1 2\n      h2 1\n    }\n    SampleName=\"s2\"\n    SampleSize=2\n"
    "    SampleData={\n      h2 2\n    }\n  [[Structure]]\n    StructureName=\"g\"\n    NbGroups=1\n"
    "    Group={ \"s1\" \"s2\" }\n";

// Runs one conversion of `input` in `dir` in a program of its own with the library of
// injected faults preloaded, driven by `faults` ("<variable>=<value>" each).
zeltest::RunResult convert_with_faults(const fs::path& dir, const std::string& source, const std::string& target,
                                       const std::string& input, const std::string& output,
                                       const std::vector<std::string>& faults) {
  std::vector<std::string> command = {"env", std::string("LD_PRELOAD=") + ZEL_FAULT_LIBRARY,
                                      "ASAN_OPTIONS=verify_asan_link_order=0"};
  command.insert(command.end(), faults.begin(), faults.end());
  command.insert(command.end(), {ZEL_TRANSLATE_PROGRAM, source, target, (dir / input).string(), (dir / output).string()});
  return zeltest::run_program(dir, command);
}

// The same of the project p.zep with one fault.
zeltest::RunResult convert_with_fault(const fs::path& dir, const std::string& target, const std::string& output,
                                      const std::string& fault) {
  return convert_with_faults(dir, "Zelmoran", target, "p.zep", output, {fault});
}

// Another user puts a link to a file of the caller's at the name of a file the
// conversion made, the moment it lets go of it: the output's new file, a file of a
// Moravent set, the intermediate project text. Nothing is written through the link, and
// the link does not take the output's place.
TEST(TranslatorFiles, NothingIsWrittenThroughALinkPutAtTheNameOfAFileMade) {
  if (!zeltest::program_on_path("env")) GTEST_SKIP() << "no env program to preload the faults with";
  struct Case {
    const char* name;
    const char* target;
    const char* output;
    const char* file;  // the part of the path of the file made
  };
  const std::vector<Case> cases = {
      {"the output's new file", "Phylip", "out.phy", "out.phy.part-"},
      {"a sample file of a Moravent set", "Moravent", "f.mor", "/s12.pop"},
      {"the matrix file of a Moravent set", "Moravent", "f.mor", "/dm$"},
      {"the intermediate project text", "Phylip", "out.phy", "/intermediate.zep"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    zeltest::TempDir dir;
    write_text(dir.path() / "p.zep", grouped_project);
    write_text(dir.path() / "notes.txt", "my notes\n");
    fs::create_symlink(dir.path() / "notes.txt", dir.path() / "planted");
    const auto r = convert_with_fault(dir.path(), c.target, c.output,
                                      std::string("ZEL_FAULT_PLANT_AT_CLOSE=") + c.file + ":" +
                                          (dir.path() / "planted").string());
    // The fault took place.
    EXPECT_FALSE(fs::is_symlink(dir.path() / "planted")) << r.err;
    EXPECT_EQ(read_file(dir.path() / "notes.txt"), "my notes\n") << r.err;
    EXPECT_FALSE(fs::is_symlink(dir.path() / c.output));
  }
}

// Another user renames a file of theirs onto the name of a file the conversion made, the
// moment it lets go of it, and the conversion then fails (the matrix file of the Moravent
// set exists already): what the conversion made is removed only while its name still
// holds it, so the other user's file survives under that name. Without the rename
// nothing the conversion made is left.
TEST(TranslatorFiles, AFileRenamedOntoAFileMadeSurvivesAFailedConversion) {
  if (!zeltest::program_on_path("env")) GTEST_SKIP() << "no env program to preload the faults with";
  struct Case {
    const char* name;
    const char* file;  // the part of the path of the file made; empty for no rename
    const char* left;  // the beginning of the name the other user's file is left under
  };
  const std::vector<Case> cases = {
      {"the output's new file", "f.mor.part-", "f.mor.part-"},
      {"a sample file of a Moravent set", "/s11.pop", "s11.pop"},
      {"no rename", "", ""},
  };
  const std::string theirs = "someone else's text\n";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    zeltest::TempDir dir;
    write_text(dir.path() / "p.zep", grouped_project);
    write_text(dir.path() / "dm", "my matrix\n");
    write_text(dir.path() / "planted.txt", theirs);
    const auto r = convert_with_fault(dir.path(), "Moravent", "f.mor",
                                      std::string("ZEL_FAULT_PLANT_AT_CLOSE=") + (*c.file ? c.file : "/none$") +
                                          ":" + (dir.path() / "planted.txt").string());
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_NE(r.err.find("dm\" exists already or cannot be made: it is not overwritten"), std::string::npos) << r.err;
    EXPECT_EQ(read_file(dir.path() / "dm"), "my matrix\n");
    EXPECT_FALSE(fs::exists(dir.path() / "f.mor"));
    // The fault took place where one was asked for.
    EXPECT_EQ(fs::exists(dir.path() / "planted.txt"), *c.file == 0);
    std::vector<std::string> left;
    for (const auto& entry : fs::directory_iterator(dir.path())) {
      const std::string name = entry.path().filename().string();
      if (name.ends_with(".pop") || name.starts_with("f.mor")) left.push_back(name);
    }
    if (*c.file == 0) {
      EXPECT_TRUE(left.empty()) << left.front();
      continue;
    }
    ASSERT_EQ(left.size(), 1u);
    EXPECT_TRUE(left[0].starts_with(c.left)) << left[0];
    EXPECT_EQ(read_file(dir.path() / left[0]), theirs);
  }
}

// Another user renames a file of theirs that is no project onto the name of the new
// project file the moment the conversion lets go of its name: the project read back is
// the one written, not theirs, and the conversion fails only because the written file can
// no longer take the output's place. Where the system has no /proc the written file is
// read by its name only while that name holds it; without the rename it is read so.
TEST(TranslatorFiles, TheProjectReadBackIsTheFileWrittenNotOneRenamedOntoItsName) {
  if (!zeltest::program_on_path("env")) GTEST_SKIP() << "no env program to preload the faults with";
  struct Case {
    const char* name;
    bool planted;
    bool without_proc;
    const char* failure;  // what standard error says; empty when the conversion succeeds
  };
  const std::vector<Case> cases = {
      {"through the written file's descriptor", true, false, "failed: unable to write the output file \""},
      {"by its name, which holds another file", true, true, "failed: unable to write \""},
      {"by its name, which holds the written file", false, true, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    zeltest::TempDir dir;
    write_text(dir.path() / "in.phy", "2 4\nseq1      ACGT\nseq2      ACGA\n");
    write_text(dir.path() / "planted.txt", "someone else's text\n");
    std::vector<std::string> faults = {std::string("ZEL_FAULT_PLANT_AT_CLOSE=") +
                                       (c.planted ? "out.zep.part-" : "/none$") + ":" +
                                       (dir.path() / "planted.txt").string()};
    if (c.without_proc) faults.push_back("ZEL_FAULT_OPEN=/proc/self/fd/:2");
    const auto r = convert_with_faults(dir.path(), "Phylip", "Zelmoran", "in.phy", "out.zep", faults);
    EXPECT_EQ(r.err.find("cannot be read back"), std::string::npos) << r.err;
    if (!*c.failure) {
      EXPECT_EQ(r.status, 0) << r.err;
      EXPECT_NE(read_file(dir.path() / "out.zep").find("seq2       1 ACGA\n"), std::string::npos);
      continue;
    }
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_NE(r.err.find(c.failure), std::string::npos) << r.err;
    EXPECT_FALSE(fs::exists(dir.path() / "out.zep"));
    EXPECT_FALSE(fs::exists(dir.path() / "planted.txt"));
  }
}

// The same conversion without a fault writes the target (the program the test above
// runs converts as the core driver does).
TEST(TranslatorFiles, TheProgramOfTheFaultTestsConverts) {
  zeltest::TempDir dir;
  write_text(dir.path() / "p.zep", grouped_project);
  const auto r = zeltest::run_program(dir.path(), {ZEL_TRANSLATE_PROGRAM, "Zelmoran", "Moravent",
                                                   (dir.path() / "p.zep").string(), (dir.path() / "f.mor").string()});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(read_file(dir.path() / "f.mor"), "1 F\n1 2 \n");
  EXPECT_EQ(read_file(dir.path() / "s11.pop"), "3 s1\nh1  2\nh2  1\n");
  EXPECT_EQ(read_file(dir.path() / "s12.pop"), "2 s2\nh2  2\n");
  EXPECT_TRUE(fs::exists(dir.path() / "dm"));
}

}  // namespace
