#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <utility>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "driver/project.h"
#include "input/result_folder.h"
#include "support/links_on_path.h"
#include "translator/translator_fixture.h"

namespace {

namespace fs = std::filesystem;
using zeltest::TranslatorTest;

constexpr const char* kGenePop = "t\nL1\nPOP\na, 0101\nb, 0102\n";

// A haplotypic project whose haplotype list is an EXTERN file named `list`.
std::string extern_project(const std::string& list) {
  return "[Profile]\n  Title=\"ext\"\n  NbSamples=1\n  DataType=STANDARD\n  GenotypicData=0\n"
         "  LocusSeparator=WHITESPACE\n  MissingData='?'\n[Data]\n  [[HaplotypeDefinition]]\n"
         "    HaplListName=\"ext\"\n    HaplList= EXTERN \"" +
         list +
         "\"\n  [[Samples]]\n    SampleName=\"s1\"\n    SampleSize=3\n    SampleData={\n      a 2\n      b 1\n    }\n";
}

bool has_entry_starting(const fs::path& folder, const std::string& prefix) {
  for (const auto& entry : fs::directory_iterator(folder))
    if (entry.path().filename().string().rfind(prefix, 0) == 0) return true;
  return false;
}

// Each refusal: status 1, the reason and the driver's failure line in the log, the output
// file never made.
TEST_F(TranslatorTest, RefusedConversionsSayWhy) {
  write("in.gen", kGenePop);
  fs::create_directory(at("folder"));
  struct Case {
    std::string source, input, output, extra, reason;
  };
  const std::vector<Case> cases = {
      {"GenePop", path("in.gen"), path("out.zep"), "1\n", "Unknown source format \"GenePop\""},
      {"Genepop", path("in.gen"), path("out.zep"), "", "The run file gives no genotypic flag"},
      {"Moravent", path("in.gen"), path("out.zep"), "matrix.dis\n", "The run file gives no distance-matrix file"},
      {"Genepop", "", path("out.zep"), "1\n", "The run file gives no input file"},
      {"Genepop", path("in.gen"), "", "1\n", "The run file gives no output file"},
      {"Genepop", path("missing.gen"), path("out.zep"), "1\n", "cannot be read"},
      {"Genepop", path("folder"), path("out.zep"), "1\n", "cannot be read"},
      {"Genepop", path("in.gen"), path("folder"), "1\n", "is a folder"},
      {"Genepop", path("in.gen"), path("in.gen"), "1\n", "is the input file"},
      {"Genepop", path("in.gen") + std::string(1, '\0') + "x", path("out.zep"), "1\n", "NUL character"},
      {"Zelmoran", path("in.gen"), path("out.zep"), "", "The source and target formats are the same (\"Zelmoran\")"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(translate(c.source, "Zelmoran", c.input, c.output, c.extra), 1) << c.reason;
    const std::string text = log();
    EXPECT_NE(text.find(c.reason), std::string::npos) << c.reason << "\n" << text;
    // The caller hears it too, with the log to read.
    const std::string& failure = diagnostics.run_failure();
    EXPECT_TRUE(failure.starts_with("the conversion of \"" + c.input + "\" failed: ")) << failure;
    EXPECT_NE(failure.find(c.reason.substr(1)), std::string::npos) << failure;
    EXPECT_TRUE(failure.ends_with("; the log is " + path_directory(c.input) + "Zelmoran_log.txt")) << failure;
    EXPECT_NE(text.find("Error during run of "), std::string::npos) << c.reason;
    EXPECT_FALSE(fs::exists(at("out.zep"))) << c.reason;
  }
  EXPECT_EQ(read("in.gen"), kGenePop);
}

// A conversion that fails in its reading, its writing or its reading back tells its
// caller why (the first reason the log gives), beside the log to read.
TEST_F(TranslatorTest, FailedConversionsTellTheCallerWhy) {
  struct Case {
    std::string source, target, file, extra, reason;
  };
  const std::vector<Case> cases = {
      {"Phylip", "Zelmoran", "2 4\nseq1      ACGT\n", "",
       "the PHYLIP file holds 1 data lines, which make neither 2 sequential nor 2 interleaved sequences of 4 "
       "characters: not read"},
      {"Genepop", "Zelmoran", "t\nL1\nL2\nPOP\na, 01 0102\n", "0\n",
       "genotype \"0102\" of individual \"a\" on line 5 holds two alleles, but the data are haploid: not read"},
      {"Genepop", "Mega", "t\nL1\nPOP\na, 0102\n", "1\n",
       "impossible to write this data into MEGA format, because each character is supposed to be a single "
       "allele; the log is"},
      {"Biosys", "Zelmoran", "\n", "", "the BIOSYS file holds no parameter line"},
      // Two entries of one sample with other numbers of loci: the project reader's reason.
      {"Mega", "Zelmoran", "#mega\nTITLE: t\n#A ACGT\n#B ACG\n", "",
       "the project text made from the input cannot be read: sample \"_\""},
  };
  for (const Case& c : cases) {
    write("in.x", c.file);
    EXPECT_EQ(convert(c.source, c.target, "in.x", "out.x", c.extra), 1) << c.reason;
    const std::string& failure = diagnostics.run_failure();
    EXPECT_TRUE(failure.starts_with("the conversion of \"" + path("in.x") + "\" failed: " + c.reason))
        << failure << "\n" << log();
    EXPECT_TRUE(failure.ends_with("; the log is " + path("Zelmoran_log.txt"))) << failure;
  }
}

// A project that cannot be read back is a failed export: the log says so and the output
// file keeps its earlier text; no temporary file is left beside it.
TEST_F(TranslatorTest, FailedExportLeavesTheOutputAsItWas) {
  write("bad.zep", "[Profile]\n  NbSamples=x\n");
  write("out.gen", "earlier text\n");
  EXPECT_EQ(convert("Zelmoran", "Genepop", "bad.zep", "out.gen"), 1);
  EXPECT_TRUE(logged("\t\tTranslator is unable to open the Zelmoran File\n")) << log();
  EXPECT_TRUE(logged("    Writing  " + path("out.gen") + "... failed.\nError during run of " + path("bad.zep") + "\n"));
  EXPECT_FALSE(logged("... done."));
  EXPECT_EQ(read("out.gen"), "earlier text\n");
  EXPECT_FALSE(has_entry_starting(dir.path(), "out.gen.part"));
}

// The intermediate files live in a private folder under TMPDIR, removed at the end; the
// working directory's files of the old scratch names are neither used nor removed.
TEST_F(TranslatorTest, ScratchFilesArePrivateAndRemoved) {
  fs::create_directory(at("tmp"));
  const char* saved = std::getenv("TMPDIR");
  const std::string saved_tmpdir = saved ? saved : "";
  setenv("TMPDIR", path("tmp").c_str(), 1);
  write("dum_zel.zep", "mine\n");
  write("trans_out.txt", "mine too\n");
  write("in.gen", kGenePop);
  const int status = convert("Genepop", "Zelmoran", "in.gen", "out.zep", "1\n");
  if (saved) setenv("TMPDIR", saved_tmpdir.c_str(), 1); else unsetenv("TMPDIR");
  EXPECT_EQ(status, 0) << log();
  EXPECT_TRUE(fs::is_empty(at("tmp")));
  EXPECT_EQ(read("dum_zel.zep"), "mine\n");
  EXPECT_EQ(read("trans_out.txt"), "mine too\n");
  EXPECT_NE(read("out.zep").find("a_1   1  1"), std::string::npos);
}

// File names have no length limit.
TEST_F(TranslatorTest, LongFileNames) {
  fs::path deep = dir.path();
  for (int i = 0; i < 5; ++i) deep /= std::string(90, char('a' + i));
  fs::create_directories(deep);
  std::ofstream(deep / "in.gen") << kGenePop;
  const std::string output = (deep / (std::string(200, 'o') + ".zep")).string();
  ASSERT_GT(output.size(), 600u);
  EXPECT_EQ(translate("Genepop", "Zelmoran", (deep / "in.gen").string(), output, "1\n"), 0);
  EXPECT_NE(zeltest::read_file(output).find("NbSamples=1"), std::string::npos);
}

// A symbolic link of another user on the output's path, at the output's name or as the
// name of its folder, is not followed: the conversion writes nothing through it or in
// its place, and says whose link it is. The caller's own link is followed: the output is
// written where it leads, and the link stays.
TEST_F(TranslatorTest, AnotherUsersLinkOnTheOutputsPathIsNotFollowed) {
  if (::geteuid() != 0) GTEST_SKIP() << "a link of another user needs a second user: run the tests as root";
  write("in.gen", kGenePop);
  for (const auto& c : zeltest::links_on_path("out.zep", "out.zep")) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(zeltest::plant_link(dir.path(), c));
    const int status = convert("Genepop", "Zelmoran", "in.gen", c.output, "1\n");
    EXPECT_TRUE(fs::is_symlink(at(c.link)));
    if (!c.another_users) {
      EXPECT_EQ(status, 0) << log();
      EXPECT_NE(read("notes/notes.txt").find("a_1   1  1"), std::string::npos);
      continue;
    }
    EXPECT_EQ(status, 1);
    EXPECT_EQ(diagnostics.run_failure(),
              "the conversion of \"" + path("in.gen") + "\" failed: unable to write the output file \"" +
                  path(c.output) + "\": \"" + path(c.link) +
                  "\" is a symbolic link of user number 12345, neither yours nor its folder's owner's, which is not "
                  "followed; it was left as it was; the log is " + path("Zelmoran_log.txt"));
    EXPECT_EQ(read("notes/notes.txt"), "notes\n");
    EXPECT_FALSE(fs::exists(at("notes/out.zep")));
  }
}

// A project's EXTERN files are read from the project's own folder, whatever the working
// directory; a name that leads out of that folder is refused.
TEST_F(TranslatorTest, ExternFilesOfAProjectSource) {
  fs::create_directories(at("data/sub"));
  write("data/list.txt", "a 1 2\nb 2 2\n");
  write("data/sub/list.txt", "a 1 2\nb 2 2\n");
  write("data/p.zep", extern_project("list.txt"));
  ASSERT_EQ(convert("Zelmoran", "Genepop", "data/p.zep", "out.gen"), 0) << read("data/Zelmoran_log.txt");
  EXPECT_EQ(read("out.gen"), "Title line:\"ext\"\nLocus_1\nLocus_2\nPOP\na , 0100 0100 \na , 0100 0100 \nb , 0200 0100 \n");

  for (const std::string name : {"sub/list.txt", "../data/list.txt", "/etc/hostname"}) {
    write("data/q.zep", extern_project(name));
    EXPECT_EQ(convert("Zelmoran", "Genepop", "data/q.zep", "q.gen"), 1) << name;
    EXPECT_NE(read("data/Zelmoran_log.txt").find("EXTERN file name \"" + name + "\" is not a plain file name: refused"),
              std::string::npos)
        << name;
    EXPECT_FALSE(fs::exists(at("q.gen")));
  }
  EXPECT_FALSE(fs::exists(at("data/p.res")));
}

// A project of three samples in two groups, with the [MANTEL] section of the guide;
// `group_one` is the first group's line (comments and empty lines stand before it).
std::string grouped_project(const std::string& group_one) {
  return "# three lakes\n\n[Profile]\n  Title=\"lakes\"\n  NbSamples=3\n  DataType=STANDARD\n  GenotypicData=0\n"
         "  LocusSeparator=WHITESPACE\n  MissingData='?'\n\n# the data\n[Data]\n  [[Samples]]\n"
         "    SampleName=\"pop1\"\n    SampleSize=2\n    SampleData={\n      h1 2 1 2\n    }\n"
         "    SampleName=\"pop2\"\n    SampleSize=1\n    SampleData={\n      h2 1 2 2\n    }\n"
         "    SampleName=\"pop3\"\n    SampleSize=1\n    SampleData={\n      h3 1 1 1\n    }\n"
         "  [[Structure]]\n    StructureName=\"two\"\n    NbGroups=2\n\n    # names as users write them\n" +
         group_one +
         "\n    Group={ pop3 }\n[MANTEL]\n  MatrixSize=3\n  MatrixNumber=2\n  YMatrix=\"fst\"\n"
         "  YMatrixLabels={ \"pop1\" \"pop2\" \"pop3\" }\n  DistMatMantel={\n    0\n    1.5 0\n    2 3 0\n  }\n"
         "  UsedYMatrixLabels={ \"pop1\" \"pop2\" \"pop3\" }\n";
}

// A project source is read as a run reads it: its [MANTEL] section, which no foreign
// format holds, is left out and said; group names bare, between single quotes or
// separated by commas are read; a fault is named by the user's file and line (line 34
// of the file, the copy that is read has no comment or empty line).
TEST_F(TranslatorTest, ProjectSourceIsReadAsARunReadsIt) {
  write("p.zep", grouped_project("    Group={ pop1, 'pop2' }"));
  ASSERT_EQ(convert("Zelmoran", "Genepop", "p.zep", "out.gen"), 0) << log();
  EXPECT_EQ(read("out.gen"),
            "Title line:\"lakes\"\nLocus_1\nLocus_2\nPOP\nh1 , 0100 0100 \nh1 , 0100 0100 \nPOP\nh2 , 0200 0100 \n"
            "POP\nh3 , 0100 0200 \n");
  const std::string left_out =
      "the [MANTEL] section of \"" + path("p.zep") + "\" is left out: GenePop files hold no Mantel matrices";
  EXPECT_TRUE(logged("WARNING: " + left_out + "\n")) << log();
  const std::vector<std::string> warnings = diagnostics.warning_lines("");
  EXPECT_EQ(std::count(warnings.begin(), warnings.end(), "WARNING: " + left_out), 1);

  write("q.zep", grouped_project("    Group={ pop1, 'pop9' }"));
  ASSERT_EQ(convert("Zelmoran", "Genepop", "q.zep", "q.gen"), 1);
  EXPECT_EQ(diagnostics.run_failure(),
            "the conversion of \"" + path("q.zep") + "\" failed: the project file \"" + path("q.zep") +
                "\" cannot be read: sample \"pop9\" of group #1 on line 34 is not defined in the [[Samples]] "
                "section; the log is " + path("Zelmoran_log.txt"));
  EXPECT_FALSE(fs::exists(at("q.gen")));
}

}  // namespace

// The groups of a project's [[Structure]] go only where the target holds groups: every
// other target says it leaves them out (a Moravent set keeps them).
TEST_F(TranslatorTest, GroupsLeftOutAreSaid) {
  copy_data("two_lakes.zep");
  std::string project = read("two_lakes.zep");
  project += "\t[[Structure]]\n\t\tStructureName=\"lakes\"\n\t\tNbGroups=2\n"
             "\t\tGroup={ \"Population1\" }\n\t\tGroup={ \"Population2\" }\n";
  write("p.zep", project);
  const std::string left_out = "WARNING: the 2 groups of the [[Structure]] section of \"" + path("p.zep") +
                               "\" are left out: ";
  // PHYLIP also merges the two samples (3 individuals, 6 gene copies) into one.
  const std::vector<std::pair<std::string, std::vector<std::string>>> cases = {
      {"Genepop", {left_out + "GenePop files hold no groups of samples"}},
      {"Biosys", {left_out + "Biosys files hold no groups of samples"}},
      {"Phylip",
       {left_out + "Phylip files hold no groups of samples",
        "WARNING: the 2 samples of \"" + path("p.zep") + "\" are merged into one of 6 sequences: Phylip files hold "
        "one population"}},
      {"Moravent", {}},
  };
  for (const auto& [target, expected] : cases) {
    SCOPED_TRACE(target);
    convert("Zelmoran", target, "p.zep", "out." + target);
    EXPECT_EQ(diagnostics.warning_lines(""), expected);
  }
}
