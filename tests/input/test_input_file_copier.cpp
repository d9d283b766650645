#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <fstream>
#include <memory>
#include <sstream>

#include "core/held_text.h"
#include "core/message_log.h"
#include "input/input_file_copier.h"
#include "support/run_binary.h"

namespace fs = std::filesystem;

namespace {

TEST(InputFileCopier, CleanLine) {
  struct Case {
    const char* line;
    char separator;
    const char* cleaned;
  } cases[] = {
      {"  NbSamples = 2   # samples", 0, " NbSamples = 2"},
      {"1 A,B,C", ',', "1 A B C"},
      {"1 A,B,C", 0, "1 A,B,C"},
      {"1 A,,B", ',', "1 A B"},
      {"# only a comment", 0, ""},
      {"a\t\tb\r", 0, "a b"},
      {"x#y #z", '#', "x y z"},
      {"   ", 0, ""},
      {"LocusSeparator=','", ',', "LocusSeparator=' '"},
  };
  for (const Case& c : cases) EXPECT_EQ(InputFileCopier::clean_line(c.line, c.separator), c.cleaned) << c.line;

  // Lines of any length are cleaned.
  std::string long_line;
  std::string expected;
  for (int i = 0; i < 6000; ++i) {
    long_line += "ab\t\t";
    expected += "ab ";
  }
  expected.pop_back();
  EXPECT_EQ(InputFileCopier::clean_line(long_line, 0), expected);
}

// The project copy is cleaned a line at a time into the text already made: what is
// there stays as it is, blanks at its end included.
TEST(InputFileCopier, AppendCleanLineLeavesTheTextBeforeIt) {
  struct Case {
    const char* before;
    const char* line;
    const char* after;
  } cases[] = {
      {"1 A\n", "  2\tB  # note", "1 A\n 2 B"},
      {"kept ", "   ", "kept "},
      {"kept ", "#", "kept "},
      {"", "a,,b ", "a b"},
  };
  for (const Case& c : cases) {
    std::string text = c.before;
    InputFileCopier::append_clean_line(c.line, ',', text);
    EXPECT_EQ(text, c.after) << c.line;
  }
}

class CopierFiles : public ::testing::Test {
 protected:
  fs::path write(const fs::path& relative, const std::string& content) {
    const fs::path path = dir_.path() / relative;
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << content;
    return path;
  }
  std::string log_of(const std::function<void()>& action) {
    std::ostringstream log;
    std::ostream* saved = log_stream;
    log_stream = &log;
    action();
    log_stream = saved;
    return log.str();
  }
  zeltest::TempDir dir_;
};

// The separator comes from the project's own LocusSeparator line, read as the project
// reader reads it, never from a project read before.
TEST_F(CopierFiles, ProjectLocusSeparator) {
  const std::pair<std::string, char> cases[] = {
      {"[Profile]\nLocusSeparator=','\n", ','},
      {"LocusSeparator = \",\"  # comma\n", ','},
      {"LocusSeparator=TAB\n", '\t'},
      {"LocusSeparator=WHITESPACE\n", ' '},
      {"LocusSeparator=NONE\n", '\0'},
      {"LocusSeparator=\"ab\"\n", '\0'},
      {"#LocusSeparator=','\n", '\0'},
      {"Title=\"LocusSeparator=x\"\nLocusSeparator=';'\n", ';'},
      {"[Data]\nLocusSeparator=','\n", '\0'},
      {"NbSamples=1\n", '\0'},
  };
  for (const auto& [content, separator] : cases) {
    const fs::path project = write("sep.zep", content);
    EXPECT_EQ(InputFileCopier::project_locus_separator(project.string()), separator) << content;
  }
}

TEST_F(CopierFiles, CleanedProjectAndExternCopiesThenRemoval) {
  const fs::path project = write("data/run1.zep",
                                 "[Profile]\n"
                                 "  Title=\"A  test\"   # title\n"
                                 "  NbSamples = 2\n"
                                 "  LocusSeparator=','\n"
                                 "  # a comment line\n"
                                 "\n"
                                 "[Data]\n"
                                 "  [[HaplotypeDefinition]]\n"
                                 "    HaplList = EXTERN \"lists/hapl.txt\"\r\n"
                                 "  [[Samples]]\n"
                                 "    SampleData={\n"
                                 "      1 1 A,B,C\n"
                                 "    }\n");
  write("data/lists/hapl.txt", "h1\tA,B\r\n# comment\nh2 C,D\n");
  const fs::path kept = write("data/run1.res/keep.txt", "not a copy\n");

  InputFileCopier copier;
  EXPECT_EQ(copier.add_and_copy(my_string(project.string())), 1);
  const fs::path folder = dir_.path() / "data/run1.res";
  EXPECT_EQ(copier.result_dir(), folder.string() + "/");
  const fs::path copies = folder / "input_copies";
  // Named as no project is, apart from the files of the run.
  EXPECT_EQ(copier.first_file(), (copies / "run1.zep.copy").string());
  EXPECT_EQ(zeltest::read_file(copies / "run1.zep.copy"),
            "[Profile]\n"
            " Title=\"A test\"\n"
            " NbSamples = 2\n"
            "LocusSeparator=WHITESPACE\n"
            "[Data]\n"
            " [[HaplotypeDefinition]]\n"
            " HaplList = EXTERN \"lists/hapl.txt\"\n"
            " [[Samples]]\n"
            " SampleData={\n"
            " 1 1 A B C\n"
            " }\n"
            "\n");
  EXPECT_EQ(zeltest::read_file(copies / "hapl.txt.copy"), "h1 A B\n\nh2 C D\n\n");

  copier.remove_copies();
  EXPECT_FALSE(fs::exists(copies));
  EXPECT_EQ(zeltest::read_file(kept), "not a copy\n");
  EXPECT_TRUE(fs::exists(dir_.path() / "data/lists/hapl.txt"));
}

// A project of several hundred kB, with lines shorter and longer than the pieces the
// copy is written in, is copied whole and in order.
TEST_F(CopierFiles, LargeProjectIsCopiedWhole) {
  std::string content;
  for (std::size_t length : {10u, 10000u, 70000u, 65536u, 1u, 131072u, 5000u, 65535u, 300u}) {
    content += "s" + std::to_string(length) + " 1 ";
    for (std::size_t k = 0; k < length; ++k) content += "ACGT"[(k * 7 + length) % 4];
    content += '\n';
  }
  const fs::path project = write("large.zep", content);
  InputFileCopier copier;
  ASSERT_EQ(copier.add_and_copy(my_string(project.string())), 1);
  EXPECT_EQ(zeltest::read_file(copier.first_file()), content + "\n");
}

// The cleaned text that the run reads is the copy's bytes, made once in room for the
// whole project taken before the first line: grown by doubling as its lines come, it
// was copied again at each growth (about 1.4 MB of copies for a project of 1 MB) and
// held up to twice its size. Here the doubling of the first room (96 kB) would end at
// 384 kB for a text of 340 kB.
TEST_F(CopierFiles, TheCleanedTextIsMadeInRoomTakenOnce) {
  std::string content;
  for (int line = 0; line < 34; ++line)
    content += "s" + std::to_string(line) + " 1 " + std::string(10000, "ACGT"[line % 4]) + "\n";
  const fs::path project = write("large.zep", content);
  InputFileCopier copier;
  ASSERT_EQ(copier.add_and_copy(my_string(project.string())), 1);
  const std::shared_ptr<const std::string> kept = held_text::find(copier.first_file());
  ASSERT_NE(kept, nullptr);
  EXPECT_EQ(*kept, content + "\n");
  EXPECT_EQ(zeltest::read_file(copier.first_file()), *kept);
  EXPECT_LT(kept->capacity(), content.size() + content.size() / 16);
}

TEST_F(CopierFiles, ProjectWithoutSeparatorKeepsItsCharacters) {
  const fs::path project = write("p.zep", "LocusSeparator=NONE\n1 1 A,B\n");
  InputFileCopier copier;
  ASSERT_EQ(copier.add_and_copy(my_string(project.string())), 1);
  EXPECT_EQ(zeltest::read_file(copier.first_file()), "LocusSeparator=NONE\n1 1 A,B\n\n");
}

TEST_F(CopierFiles, MissingProjectCopiesNothing) {
  InputFileCopier copier;
  EXPECT_EQ(copier.add_and_copy(my_string((dir_.path() / "absent.zep").string())), 0);
  EXPECT_EQ(copier.first_file(), "");
  EXPECT_FALSE(fs::exists(dir_.path() / "absent.res"));
}

// EXTERN names choose what is read, never where anything is written or deleted.
TEST_F(CopierFiles, ExternNamesStayInsideTheResultFolder) {
  const fs::path outside = write("outside.txt", "outside data\n");
  const fs::path absolute = write("elsewhere/abs.txt", "absolute data\n");
  const fs::path project = write(
      "sub/run.zep",
      "A = EXTERN \"../outside.txt\"\n"
      "B = EXTERN \"" + absolute.string() + "\"\n"
      "C = EXTERN \"\"\n"
      "D = EXTERN \"lists/..\"\n"
      "E = EXTERN \"run.zep\"\n"
      "F = EXTERN \"other/outside.txt\"\n"
      "G = EXTERN \"../outside.txt\"\n");
  const fs::path folder = dir_.path() / "sub/run.res";
  const fs::path copies = folder / "input_copies";
  std::string log;
  {
    InputFileCopier copier;
    log = log_of([&] { EXPECT_EQ(copier.add_and_copy(my_string(project.string())), 1); });
    EXPECT_EQ(zeltest::read_file(copies / "outside.txt.copy"), "outside data\n\n");
    EXPECT_EQ(zeltest::read_file(copies / "abs.txt.copy"), "absolute data\n\n");
    EXPECT_NE(zeltest::read_file(copies / "run.zep.copy"), "");
    // The project itself, named as an EXTERN file, is copied beside its cleaned copy.
    EXPECT_EQ(zeltest::read_file(copies / "run_2.zep.copy").substr(0, 5), "A = E");
    EXPECT_FALSE(fs::exists(copies / "outside_2.txt.copy"));  // its original does not exist
  }  // the copier takes its copies with it
  EXPECT_EQ(log,
            "\tEXTERN file name \"\" names no file: not copied into the result folder\n"
            "\tEXTERN file name \"lists/..\" names no file: not copied into the result folder\n"
            "\tEXTERN file \"run.zep\" has the file name of another copy: its copy is \"run_2.zep\"\n"
            "\tEXTERN file \"other/outside.txt\" has the file name of another copy: its copy is "
            "\"outside_2.txt\"\n");
  EXPECT_EQ(zeltest::read_file(outside), "outside data\n");
  EXPECT_EQ(zeltest::read_file(absolute), "absolute data\n");
  EXPECT_EQ(zeltest::read_file(project).substr(0, 5), "A = E");
  EXPECT_FALSE(fs::exists(copies));
}

// Files of one name in different folders each get a copy of their own, which the
// cleaned project names; a file of the result folder of such a name is not touched.
TEST_F(CopierFiles, ExternFilesOfOneNameInTwoFoldersEachGetTheirOwnCopy) {
  write("a/s.txt", "h1 2 ACGT\n");
  write("b/s.txt", "h1 1 ACGT\nh2 1 ACGA\n");
  write("c/s.txt", "h3 2 TTTT\n");
  const fs::path kept = write("p.res/s_2.txt", "not a copy\n");
  const fs::path project = write("p.zep",
                                 "X = EXTERN \"a/s.txt\"\n"
                                 "Y = EXTERN \"b/s.txt\"\n"
                                 "Z = EXTERN \"c/s.txt\"\n"
                                 "W = EXTERN \"b/s.txt\"\n");
  const fs::path folder = dir_.path() / "p.res" / "input_copies";
  {
    InputFileCopier copier;
    log_of([&] { ASSERT_EQ(copier.add_and_copy(my_string(project.string())), 1); });
    EXPECT_EQ(zeltest::read_file(folder / "p.zep.copy"),
              "X = EXTERN \"a/s.txt\"\nY = EXTERN \"s_2.txt\"\nZ = EXTERN \"s_3.txt\"\nW = EXTERN \"s_2.txt\"\n\n");
    EXPECT_EQ(zeltest::read_file(folder / "s.txt.copy"), "h1 2 ACGT\n\n");
    EXPECT_EQ(zeltest::read_file(folder / "s_2.txt.copy"), "h1 1 ACGT\nh2 1 ACGA\n\n");
    EXPECT_EQ(zeltest::read_file(folder / "s_3.txt.copy"), "h3 2 TTTT\n\n");
  }
  EXPECT_EQ(zeltest::read_file(kept), "not a copy\n");
  EXPECT_FALSE(fs::exists(folder));
}

// A file named by EXTERN is read only when it is a regular file, and only up to lines
// of extern_line_limit bytes: a device would be read without end, a pipe nobody writes
// would hold the call for ever, a file without line ends would be held whole. Each is
// refused with its reason, and leaves no copy.
TEST_F(CopierFiles, ExternFilesThatAreNoRegularFileOrHaveTooLongALineAreRefused) {
  ASSERT_EQ(::mkfifo((dir_.path() / "pipe").c_str(), 0600), 0);
  fs::create_directory(dir_.path() / "folder");
  const std::size_t limit = InputFileCopier::extern_line_limit;
  write("long.txt", "h1 1 A\n" + std::string(limit + 1, 'A'));
  write("longest.txt", std::string(limit, 'A') + "\nh1 1 A\n");
  const std::string not_regular = "it is not a regular file (a device, a pipe or a folder), which a project may not name";
  const std::pair<std::string, std::string> cases[] = {
      {"/dev/zero", not_regular},
      {"pipe", not_regular},
      {"folder", not_regular},
      {"long.txt", "line 2 is longer than 16777216 bytes, the most a line of an external file may hold"},
      {"longest.txt", ""},
  };
  for (const auto& [name, reason] : cases) {
    SCOPED_TRACE(name);
    const fs::path project = write("p.zep", "SampleData= EXTERN \"" + name + "\"\n");
    InputFileCopier copier;
    copier.set_copy_folder((dir_.path() / "copies").string() + "/");
    fs::create_directories(dir_.path() / "copies");
    log_of([&] { copier.add_and_copy(my_string(project.string())); });
    EXPECT_EQ(copier.copy_problem(), reason.empty() ? "" : "the external file \"" + name + "\": " + reason);
    const fs::path copy = dir_.path() / "copies" / "input_copies" / (fs::path(name).filename().string() + ".copy");
    EXPECT_EQ(fs::exists(copy), reason.empty());
  }
}

// A file of the result folder named by EXTERN is copied apart from it and left alone.
TEST_F(CopierFiles, ExternFileAlreadyInTheResultFolderIsLeftAlone) {
  const fs::path original = write("run.res/list.txt", "h1 A\n");
  const fs::path project = write("run.zep", "HaplList = EXTERN \"run.res/list.txt\"\n");
  std::string log;
  {
    InputFileCopier copier;
    log = log_of([&] { copier.add_and_copy(my_string(project.string())); });
    EXPECT_EQ(zeltest::read_file(dir_.path() / "run.res/input_copies/list.txt.copy"), "h1 A\n\n");
  }
  EXPECT_EQ(zeltest::read_file(original), "h1 A\n");
  EXPECT_EQ(log, "");
}

}  // namespace

namespace {

// End to end: each sample reads its own file, although both files are called s.txt.
TEST_F(CopierFiles, SamplesReadFromExternFilesOfOneNameEachGetTheirOwnData) {
  write("a/s.txt", "h1 2 ACGT\n");
  write("b/s.txt", "h1 1 ACGT\nh2 1 ACGA\n");
  write("p.zep",
        "[Profile]\n  NbSamples=2\n  DataType=DNA\n  GenotypicData=0\n  LocusSeparator=NONE\n  MissingData='?'\n"
        "[Data]\n  [[Samples]]\n"
        "    SampleName=\"first\"\n    SampleSize=2\n    SampleData= EXTERN \"a/s.txt\"\n"
        "    SampleName=\"second\"\n    SampleSize=2\n    SampleData= EXTERN \"b/s.txt\"\n");
  write("zel_run.zes", "TaskNumber=1\nXMLOutput=0\nDeletionWeight=1\nTransitionWeight=1\nTranversionWeight=1\n");
  write("ssdefs.txt", "POP_LEVEL\nALL_K\n");
  ASSERT_EQ(zeltest::run_zelsumstat(dir_.path(), {"p.zep", "out.txt", "0", "1"}).status, 0);
  EXPECT_EQ(zeltest::read_file(dir_.path() / "out.txt"), "K_1\tK_2\t\n1\t2\t\n");
}

}  // namespace
