#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <fstream>
#include <sstream>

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
  EXPECT_EQ(copier.first_file(), (folder / "run1.zep").string());
  EXPECT_EQ(zeltest::read_file(folder / "run1.zep"),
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
  EXPECT_EQ(zeltest::read_file(folder / "hapl.txt"), "h1 A B\n\nh2 C D\n\n");

  copier.remove_copies();
  EXPECT_FALSE(fs::exists(folder / "run1.zep"));
  EXPECT_FALSE(fs::exists(folder / "hapl.txt"));
  EXPECT_EQ(zeltest::read_file(kept), "not a copy\n");
  EXPECT_TRUE(fs::exists(dir_.path() / "data/lists/hapl.txt"));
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
  std::string log;
  {
    InputFileCopier copier;
    log = log_of([&] { EXPECT_EQ(copier.add_and_copy(my_string(project.string())), 1); });
    EXPECT_EQ(zeltest::read_file(folder / "outside.txt"), "outside data\n\n");
    EXPECT_EQ(zeltest::read_file(folder / "abs.txt"), "absolute data\n\n");
    EXPECT_NE(zeltest::read_file(folder / "run.zep"), "");
  }  // the copier takes its copies with it
  EXPECT_EQ(log,
            "\tEXTERN file name \"\" names no file: not copied into the result folder\n"
            "\tEXTERN file name \"lists/..\" names no file: not copied into the result folder\n"
            "\tEXTERN file \"run.zep\" would overwrite the copy of \"" + project.string() +
                "\": not copied into the result folder\n"
                "\tEXTERN file \"other/outside.txt\" would overwrite the copy of \"../outside.txt\": "
                "not copied into the result folder\n");
  EXPECT_EQ(zeltest::read_file(outside), "outside data\n");
  EXPECT_EQ(zeltest::read_file(absolute), "absolute data\n");
  EXPECT_EQ(zeltest::read_file(project).substr(0, 5), "A = E");
  EXPECT_FALSE(fs::exists(folder / "outside.txt"));
  EXPECT_FALSE(fs::exists(folder / "abs.txt"));
  EXPECT_FALSE(fs::exists(folder / "run.zep"));
}

TEST_F(CopierFiles, ExternFileAlreadyInTheResultFolderIsLeftAlone) {
  const fs::path original = write("run.res/list.txt", "h1 A\n");
  const fs::path project = write("run.zep", "HaplList = EXTERN \"run.res/list.txt\"\n");
  std::string log;
  {
    InputFileCopier copier;
    log = log_of([&] { copier.add_and_copy(my_string(project.string())); });
  }
  EXPECT_EQ(zeltest::read_file(original), "h1 A\n");
  EXPECT_EQ(log, "\tEXTERN file \"run.res/list.txt\" is inside the result folder: not copied\n");
}

}  // namespace
