#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "support/run_binary.h"

using zeltest::read_file;
using zeltest::run_zelsumstat;
using zeltest::TempDir;
namespace fs = std::filesystem;

namespace {

constexpr const char* kProject =
    "[Profile]\n  Title=\"two DNA samples\"\n  NbSamples=2\n  DataType=DNA\n  GenotypicData=0\n"
    "  LocusSeparator=NONE\n  MissingData='?'\n\n[Data]\n  [[Samples]]\n"
    "    SampleName=\"pop1\"\n    SampleSize=3\n    SampleData={\n      h1 2 ACGTACGT\n      h2 1 ACGAACGT\n    }\n"
    "    SampleName=\"pop2\"\n    SampleSize=2\n    SampleData={\n      h3 2 TCGAACGT\n    }\n";

void write(const fs::path& p, const std::string& text) { std::ofstream(p, std::ios::binary) << text; }

// A working directory with a project, a settings file and the given definitions.
struct RunDir {
  explicit RunDir(const std::string& definitions) {
    write(dir.path() / "p.zep", kProject);
    write(dir.path() / "zel_run.zes", "TaskNumber=0\nXMLOutput=0\n");
    write(dir.path() / "ssdefs.txt", definitions);
  }
  fs::path at(const std::string& name) const { return dir.path() / name; }
  std::vector<std::string> names() const {
    std::vector<std::string> found;
    for (const auto& e : fs::directory_iterator(dir.path())) found.push_back(e.path().filename().string());
    std::sort(found.begin(), found.end());
    return found;
  }
  TempDir dir;
};

bool ends_with(const std::string& text, const std::string& tail) {
  return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

bool has_run_file(const RunDir& d) {
  for (const auto& n : d.names())
    if (n.rfind("zel_run_", 0) == 0 && n != "zel_run.zes") return true;
  return false;
}

}  // namespace

// The usage text says what the program does: the help switches, that any integer but 0
// appends, what run_silent changes on standard output, the program's own name in the
// examples; and it has none of the slips it had.
TEST(Program, UsageTextSaysWhatTheProgramDoes) {
  TempDir dir;
  const auto r = run_zelsumstat(dir.path(), {});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out.rfind("\n  zelsumstat", 0), 0u);  // our own banner line first
  for (const char* piece :
       {"\n  Usage:\n     zelsumstat <project file name> <sum. stat. output file>\n"
        "                [<[int] append output file> [<[int] write header>]] [run_silent]\n"
        "     zelsumstat -help | --help | -h | help\n",
        "\n  to be overwritten (0) or appended (any other integer).\n",
        "\n      2: yes, only header will be output\n",
        "\n  run_silent: may stand anywhere on the command line. Without it zelsumstat\n"
        "              prints nothing on standard output; with it, the one line\n"
        "              \"Running zelsumstat in silent mode ...\".\n",
        "\n  Examples:\n    zelsumstat test.zep outSS.txt 0 1\n"})
    EXPECT_NE(r.out.find(piece), std::string::npos) << piece << "\n" << r.out;
  for (const char* slip : {"32bit", "and and", "beginwith", "whitepaces", "2, yes", "(1)."})
    EXPECT_EQ(r.out.find(slip), std::string::npos) << slip;
}

TEST(Program, HelpAnywhereStopsBeforeAnyFileIsWritten) {
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"-help"}, std::vector<std::string>{"--help"}, std::vector<std::string>{"-h"},
        std::vector<std::string>{"help"}, std::vector<std::string>{"--HELP"}, std::vector<std::string>{"-H"},
        std::vector<std::string>{"p.zep", "out.txt", "-HELP"},
        std::vector<std::string>{"p.zep", "out.txt", "0", "-Help"}}) {
    RunDir d("POP_LEVEL\n");
    const auto before = d.names();
    const auto r = run_zelsumstat(d.dir.path(), args);
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.out.find("\n  Usage:"), std::string::npos);
    EXPECT_EQ(d.names(), before) << args.back();
  }
}

// Only the whole argument asks for help: a project in a folder whose name holds the
// text runs.
TEST(Program, APathHoldingHelpRuns) {
  RunDir d("POP_LEVEL\n");
  fs::create_directory(d.at("pop-Helpers"));
  fs::copy_file(d.at("p.zep"), d.at("pop-Helpers/p.zep"));
  const auto r = run_zelsumstat(d.dir.path(), {"pop-Helpers/p.zep", "out.txt", "0", "1"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(read_file(d.at("out.txt")), "\n\n");
}

// Every entry of the working directory: a file by its bytes, a folder as "<folder>".
std::map<std::string, std::string> snapshot(const RunDir& d) {
  std::map<std::string, std::string> entries;
  for (const auto& e : fs::directory_iterator(d.dir.path()))
    entries[e.path().filename().string()] = e.is_directory() ? "<folder>" : read_file(e.path());
  return entries;
}

TEST(Program, CommandLinesLoseNoFileAndSayWhatFailed) {
  struct Case {
    std::vector<std::string> args;
    int status;
    std::string err;
    std::map<std::string, std::string> changed;  // files whose bytes change, by name
    std::set<std::string> created;               // new entries, whatever they hold
  };
  const std::string silent = "Running zelsumstat in silent mode ...\n";
  const std::set<std::string> ran = {"p.res", "randseed.txt"};
  const std::string no_project = "zelsumstat: cannot open the project file ";
  const auto same = [](const std::string& out) {
    return "zelsumstat: the output file \"" + out + "\" is the project file; nothing was run\n";
  };
  const auto project = [](const std::string& out) {
    return "zelsumstat: the output file \"" + out + "\" is a project file; nothing was run\n";
  };
  const auto read = [](const std::string& out, const std::string& file) {
    return "zelsumstat: the output file \"" + out + "\" is the file \"" + file + "\" that the call reads; nothing was run\n";
  };
  const auto written = [](const std::string& out, const std::string& kind, const std::string& file) {
    return "zelsumstat: the output file \"" + out + "\" is the " + kind + "\"" + file +
           "\" that the call writes; nothing was run\n";
  };
  const std::string absolute = "<dir>/p.zep";  // the working directory's own path in its place
  // Before each call: p.zep, its hard link q.zep, out.txt holding "old\n", the folder
  // run_silent_dir, the settings and the definitions (POP_LEVEL: one empty line per written
  // line), glbstreams.txt asking for gen_div.sum (a run without analyses writes no row),
  // other.ZEP, saved_project.txt (a project text) and notes.txt (not one).
  const std::vector<Case> cases = {
      // The silent switch anywhere leaves the positions as they are.
      {{"run_silent", "p.zep", "out.txt", "0", "1"}, 0, "", {{"out.txt", "\n\n"}}, ran},
      {{"p.zep", "RUN_SILENT", "out.txt", "0", "1"}, 0, "", {{"out.txt", "\n\n"}}, ran},
      {{"p.zep", "out.txt", "--Run_Silent", "0", "1"}, 0, "", {{"out.txt", "\n\n"}}, ran},
      {{"p.zep", "out.txt", "0", "run_silent", "1"}, 0, "", {{"out.txt", "\n\n"}}, ran},
      {{"p.zep", "out.txt", "0", "1", "run_silent"}, 0, "", {{"out.txt", "\n\n"}}, ran},
      {{"run_silent", "p.zep", "out.txt"}, 0, "", {{"out.txt", "old\n\n"}}, ran},
      // A path that merely holds the text switches silent mode on and keeps its place.
      {{"run_silent_dir/../p.zep", "out.txt", "0", "1"}, 0, "", {{"out.txt", "\n\n"}}, ran},
      // The output file is the project file, by any path: refused before anything.
      {{"p.zep", "p.zep", "0", "1"}, 1, same("p.zep"), {}, {}},
      {{"run_silent", "p.zep", "p.zep", "0"}, 1, same("p.zep"), {}, {}},
      {{"./p.zep", "run_silent_dir/../p.zep", "1"}, 1, same("run_silent_dir/../p.zep"), {}, {}},
      {{"p.zep", absolute, "0", "1"}, 1, same(absolute), {}, {}},
      {{"p.zep", "q.zep", "0"}, 1, same("q.zep"), {}, {}},
      // Nor another project, nor a file the call reads from the working directory,
      // present or not: the arguments swapped, a settings file named by mistake.
      {{"out.txt", "p.zep", "0", "1"}, 1, project("p.zep"), {}, {}},
      {{"p.zep", "other.ZEP", "0", "1"}, 1, project("other.ZEP"), {}, {}},
      {{"p.zep", "saved_project.txt", "0"}, 1, project("saved_project.txt"), {}, {}},
      {{"p.zep", "ssdefs.txt", "0", "1"}, 1, read("ssdefs.txt", "ssdefs.txt"), {}, {}},
      {{"p.zep", "./zel_run.zes"}, 1, read("./zel_run.zes", "zel_run.zes"), {}, {}},
      {{"p.zep", "run_silent_dir/../glbstreams.txt"}, 1, read("run_silent_dir/../glbstreams.txt", "glbstreams.txt"),
       {}, {}},
      // Nor a file the call writes there, present or not: its seed record, its failure
      // marker, a batch file it is asked for (another is the user's).
      {{"p.zep", "randseed.txt", "0"}, 1, written("randseed.txt", "file ", "randseed.txt"), {}, {}},
      {{"p.zep", "run_silent_dir/../zel_pro.txt"}, 1,
       written("run_silent_dir/../zel_pro.txt", "file ", "zel_pro.txt"), {}, {}},
      {{"p.zep", "gen_div.sum", "0", "0"}, 1, written("gen_div.sum", "batch file ", "gen_div.sum"), {}, {}},
      {{"p.zep", "theta.sum", "0"}, 0, "", {}, {"p.res", "randseed.txt", "theta.sum"}},
      // A file that merely mentions a section is no project.
      {{"p.zep", "notes.txt", "0"}, 0, "", {{"notes.txt", "\n"}}, ran},
      // A project that does not open: said on standard error; the output file is left
      // as it was and the failure marker is left.
      {{"missing.zep", "out.txt", "0", "1"}, 1, no_project + "\"missing.zep\": No such file or directory\n", {},
       {"zel_pro.txt"}},
      {{"nodir/x.zep", "out.txt"}, 1, no_project + "\"nodir/x.zep\": No such file or directory\n", {},
       {"zel_pro.txt"}},
      {{"", "out.txt"}, 1, no_project + "\"\": the path is empty\n", {}, {"zel_pro.txt"}},
      {{"run_silent_dir", "out.txt"}, 1, no_project + "\"run_silent_dir\": Is a directory\n", {}, {"zel_pro.txt"}},
  };
  for (const Case& c : cases) {
    std::string shown;
    for (const std::string& a : c.args) shown += "[" + a + "] ";
    SCOPED_TRACE(shown);
    RunDir d("POP_LEVEL\n");
    write(d.at("out.txt"), "old\n");
    fs::create_hard_link(d.at("p.zep"), d.at("q.zep"));
    fs::create_directory(d.at("run_silent_dir"));
    write(d.at("other.ZEP"), "kept\n");
    write(d.at("saved_project.txt"), "\xEF\xBB\xBF# saved\n\n  [PROFILE]\n  Title=\"x\"\n");
    write(d.at("notes.txt"), "Notes\n[Profile] comes first\n");
    write(d.at("glbstreams.txt"), "batch files\n_GENE_DIVERSITY_\n");
    const auto in_dir = [&](std::string text) {
      const std::size_t at = text.find("<dir>");
      return at == std::string::npos ? text : text.replace(at, 5, d.dir.path().string());
    };
    std::vector<std::string> args;
    for (const std::string& a : c.args) args.push_back(in_dir(a));
    const auto before = snapshot(d);
    const auto r = run_zelsumstat(d.dir.path(), args);
    EXPECT_EQ(r.status, c.status);
    const bool silent_asked = std::any_of(args.begin(), args.end(), [](std::string a) {
      for (char& ch : a) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
      return a.find("RUN_SILENT") != std::string::npos;
    });
    EXPECT_EQ(r.out, silent_asked ? silent : "");
    EXPECT_EQ(r.err, in_dir(c.err));
    auto expected = before;
    for (const auto& [name, bytes] : c.changed) expected[name] = bytes;
    auto after = snapshot(d);
    std::set<std::string> created;
    for (const auto& [name, bytes] : after)
      if (!before.count(name)) created.insert(name);
    EXPECT_EQ(created, c.created);
    for (const std::string& name : created) after.erase(name);
    EXPECT_EQ(after, expected);
  }
}

// The run file is named after the process id, which a shell's exec keeps.
TEST(Program, TheRunFileOfTheCallIsNoOutputFile) {
  RunDir d("POP_LEVEL\n");
  const auto r = zeltest::run_program(d.dir.path(), {"sh", "-c", "exec \"$0\" p.zep zel_run_$$.txt 0 1", ZEL_BINARY});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("\" is the run file of this call; nothing was run\n"), std::string::npos) << r.err;
  EXPECT_FALSE(has_run_file(d));
  EXPECT_FALSE(fs::exists(d.at("p.res")));
}

TEST(Program, OutputFileModesAndNumberArguments) {
  struct Case {
    std::vector<std::string> args;
    std::string expected;  // out.txt held "old\n" before the call
  };
  // With POP_LEVEL alone both lines are one empty line per project.
  const std::vector<Case> cases = {
      {{"p.zep", "out.txt"}, "old\n\n"},
      {{"p.zep", "out.txt", "0", "1"}, "\n\n"},
      {{"p.zep", "out.txt", "1", "2"}, "old\n\n"},
      {{"p.zep", "out.txt", "0", "0"}, "\n"},
      {{"p.zep", "out.txt", "+0", "2"}, "\n"},
      {{"p.zep", "out.txt", "-1", "0"}, "old\n\n"},
      {{"p.zep", "out.txt", "007"}, "old\n\n"},
      {{"p.zep", "out.txt", "99999999999999999999", "1"}, "old\n\n\n"},
  };
  for (const auto& c : cases) {
    RunDir d("POP_LEVEL\n");
    write(d.at("out.txt"), "old\n");
    const auto r = run_zelsumstat(d.dir.path(), c.args);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(read_file(d.at("out.txt")), c.expected) << c.args[2 % c.args.size()];
    EXPECT_FALSE(has_run_file(d));
  }
}

// An append value that is no integer, or a header mode other than 0, 1 and 2, would run
// the project and then truncate the lines the user meant to keep, or write nothing at
// all: it is refused with the reason and the usage, before anything is run or written.
TEST(Program, ValuesThatAreNoAppendFlagOrHeaderModeAreRefused) {
  const std::string append = "zelsumstat: the append value \"";
  const std::string header = "zelsumstat: the header mode \"";
  const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
      {{"yes", "0"}, append + "yes\" is not an integer"},
      {{"true"}, append + "true\" is not an integer"},
      {{"0.5", "1"}, append + "0.5\" is not an integer"},
      {{"", "1"}, append + "\" is not an integer"},
      {{"1", "3"}, header + "3\" is not 0 (the values line), 1"},
      {{"1", "-1"}, header + "-1\" is not 0"},
      {{"0", "9"}, header + "9\" is not 0"},
      {{"0", "1.9"}, header + "1.9\" is not 0"},
      {{"0", "x-Help"}, header + "x-Help\" is not 0"},
  };
  for (const auto& [values, reason] : cases) {
    SCOPED_TRACE(values.front());
    RunDir d("POP_LEVEL\n");
    write(d.at("out.txt"), "old\n");
    const auto before = d.names();
    std::vector<std::string> args = {"p.zep", "out.txt"};
    args.insert(args.end(), values.begin(), values.end());
    const auto r = run_zelsumstat(d.dir.path(), args);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err.rfind(reason, 0), 0u) << r.err;
    EXPECT_NE(r.err.find("; nothing was run\n"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("\n  Usage:"), std::string::npos) << r.err;
    EXPECT_EQ(read_file(d.at("out.txt")), "old\n");
    EXPECT_EQ(d.names(), before);
  }
}

TEST(Program, BothLevelsGiveGroupColumnsThenPopulationColumnsOnOneLine) {
  RunDir d("GROUP_LEVEL POP_LEVEL\nMEAN_K # ALL_H\n");
  ASSERT_EQ(run_zelsumstat(d.dir.path(), {"p.zep", "out.txt", "0", "2"}).status, 0);
  EXPECT_EQ(read_file(d.at("out.txt")), "gr_mean_K\tmean_K\t\n");
  // The values line has the same layout: two fields, each ending with a tab.
  ASSERT_EQ(run_zelsumstat(d.dir.path(), {"p.zep", "values.txt", "0", "0"}).status, 0);
  const std::string values = read_file(d.at("values.txt"));
  EXPECT_EQ(std::count(values.begin(), values.end(), '\t'), 2);
  EXPECT_EQ(values.substr(values.size() - 2), "\t\n");

  RunDir none("");
  ASSERT_EQ(run_zelsumstat(none.dir.path(), {"p.zep", "out.txt", "0", "1"}).status, 0);
  EXPECT_EQ(read_file(none.at("out.txt")), "");
}

TEST(Program, DefinitionsWithoutALevelAreReportedOnStandardErrorAndInTheLog) {
  struct Case {
    const char* name;
    const char* definitions;
    std::string reason;  // empty: a level is selected, nothing to say
  };
  const std::string level_less = "\"ssdefs.txt\" selects neither POP_LEVEL nor GROUP_LEVEL";
  const std::vector<Case> cases = {
      {"empty", "", level_less},
      {"levels only in a comment", "ALL_K # POP_LEVEL GROUP_LEVEL\n", level_less},
      {"statistics without a level", "ALL_K MEAN_H\nPAIRWISE_FST\n", level_less},
      {"group level only", "group_level\n", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RunDir d(c.definitions);
    write(d.at("out.txt"), "old\n");
    const auto r = run_zelsumstat(d.dir.path(), {"p.zep", "out.txt", "1", "1"});
    EXPECT_EQ(r.status, 0);
    const std::string log = read_file(d.at("p.res/Zelmoran_log.txt"));
    const std::string warning = "WARNING: no summary statistics were selected: " + c.reason;
    if (c.reason.empty()) {
      EXPECT_EQ(r.err, "");
      EXPECT_EQ(log.find("WARNING: no summary"), std::string::npos) << log;
      continue;
    }
    EXPECT_EQ(r.err, "zelsumstat: \"p.zep\": " + warning + "\n");
    EXPECT_NE(log.find("\n" + warning + "; no analysis pass runs\n"), std::string::npos) << log;
    EXPECT_EQ(read_file(d.at("out.txt")), "old\n");
  }
}

TEST(Program, ShortSettingsFileRunsWithTheDefaultWeights) {
  // A settings file with the task mask alone: the DNA weights keep their default 1, so
  // pop1's two sequences (one transversion apart, counts 2 and 1) differ by 2/3 on
  // average; the log names the missing keys on one line.
  RunDir d("POP_LEVEL\nALL_PI\n");
  write(d.at("zel_run.zes"), "TaskNumber=2\n");
  const auto r = run_zelsumstat(d.dir.path(), {"p.zep", "out.txt", "0", "1"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(read_file(d.at("out.txt")), "Pi_1\tPi_2\t\n0.666667\t0\t\n");
  const std::string log = read_file(d.at("p.res/Zelmoran_log.txt"));
  const std::size_t at = log.find("Keys missing from the settings file ");
  ASSERT_NE(at, std::string::npos) << log;
  const std::string line = log.substr(at, log.find('\n', at) - at);
  EXPECT_NE(line.find(", their default values are used: XMLOutput zelmcore64 DeletionWeight TransitionWeight "
                      "TranversionWeight "),
            std::string::npos)
      << line;
  EXPECT_TRUE(ends_with(line, " GibbsOutputGamPhase")) << line;
}

TEST(Program, ResultFolderAndLogOfARun) {
  RunDir d("POP_LEVEL\n");
  const auto r = run_zelsumstat(d.dir.path(), {"./p.zep", "out.txt"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "");
  const std::string log = read_file(d.at("p.res/Zelmoran_log.txt"));
  EXPECT_EQ(log.rfind("Log file path: ./p.res/Zelmoran_log.txt\nCore Program Directory: " +
                          d.dir.path().string() + "/\nRandom number generator initialized with lidum=",
                      0),
            0u);
  EXPECT_NE(log.find("\nOpening next project...\n./p.zep\n"), std::string::npos);
  EXPECT_TRUE(ends_with(log, "\nSuccessful run of ./p.zep\n")) << log;
  EXPECT_TRUE(fs::exists(d.at("randseed.txt")));
  EXPECT_FALSE(fs::exists(d.at("p.res/p.zep")));  // the cleaned copy is gone
  EXPECT_FALSE(has_run_file(d));
}

TEST(Program, FailuresGiveExitStatusOne) {
  {  // the project does not exist: failure marker, the output file as it was
    RunDir d("POP_LEVEL\n");
    write(d.at("out.txt"), "old\n");
    const auto r = run_zelsumstat(d.dir.path(), {"missing.zep", "out.txt", "0", "1"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(read_file(d.at("zel_pro.txt")), "error\n");
    EXPECT_EQ(read_file(d.at("out.txt")), "old\n");
    EXPECT_FALSE(has_run_file(d));
  }
  {  // the project cannot be read
    RunDir d("POP_LEVEL\n");
    write(d.at("p.zep"), "[Profile]\n  NbSamples=x\n");
    const auto r = run_zelsumstat(d.dir.path(), {"p.zep", "out.txt"});
    EXPECT_EQ(r.status, 1);
    const std::string log = read_file(d.at("p.res/Zelmoran_log.txt"));
    EXPECT_NE(log.find("Error opening project... "), std::string::npos);
    EXPECT_TRUE(ends_with(log, "\nError during run of p.zep\n")) << log;
  }
  {  // no settings file
    RunDir d("POP_LEVEL\n");
    fs::remove(d.at("zel_run.zes"));
    const auto r = run_zelsumstat(d.dir.path(), {"p.zep", "out.txt"});
    EXPECT_EQ(r.status, 1);
    const std::string log = read_file(d.at("p.res/Zelmoran_log.txt"));
    const std::string expected = "Core Routine did not find its settings in:\n    " + d.dir.path().string() +
                                 "/zel_run.zes\nError during run of p.zep\n";
    EXPECT_TRUE(ends_with(log, expected)) << log;
  }
  {  // the output file cannot be opened: logged, status 1
    RunDir d("POP_LEVEL\n");
    const auto r = run_zelsumstat(d.dir.path(), {"p.zep", "no_dir/out.txt"});
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(ends_with(read_file(d.at("p.res/Zelmoran_log.txt")),
                          "\nError: Unable to write the summary statistics output file no_dir/out.txt: it cannot be "
                          "opened: No such file or directory\n"
                          "Error during run of p.zep\n"));
  }
}

TEST(Program, EveryFailedRunSaysWhyOnStandardErrorAndChangesNothingOutsideTheResultFolder) {
  struct Case {
    std::string what;
    std::string project;  // empty: the two-sample project
    std::string settings;  // empty: no settings file
    std::vector<std::string> args;
    std::string err;
    std::set<std::string> changed;  // entries outside p.res that the run may write
  };
  const std::string log = "; the log is p.res/Zelmoran_log.txt\n";
  const std::string recessive =
      "[Profile]\n  Title=\"r\"\n  NbSamples=1\n  DataType=STANDARD\n  GenotypicData=1\n  GameticPhase=1\n"
      "  RecessiveData=1\n  RecessiveAllele=\"xx\"\n  LocusSeparator=WHITESPACE\n  MissingData='?'\n[Data]\n"
      "  [[Samples]]\n    SampleName=\"a\"\n    SampleSize=1\n    SampleData={\n      i1 1 A B\n           A B\n    }\n";
  const std::vector<Case> cases = {
      {"project cannot be read", "[Profile]\n  NbSamples=x\n", "TaskNumber=0\n", {"p.zep", "out.txt"},
       "zelsumstat: the project file \"p.zep\" cannot be read: NbSamples=x on line 2 is not a number of samples" + log,
       {"randseed.txt", "zel_pro.txt"}},
      {"no settings file", "", "", {"p.zep", "out.txt"},
       "zelsumstat: the settings file \"<dir>/zel_run.zes\" cannot be opened; nothing was run" + log, {}},
      {"a settings value is not a number", "", "TaskNumber=1+512\n", {"p.zep", "out.txt"},
       "zelsumstat: the settings file \"<dir>/zel_run.zes\" has a value that is not a number (\"TaskNumber\" on "
       "line 1: \"1+512\"); nothing was run" + log,
       {"randseed.txt"}},
      {"a settings value with a thousands separator", "", "TaskNumber=1\nNumPermutationsAMOVA=1,000\n",
       {"p.zep", "out.txt"},
       "zelsumstat: the settings file \"<dir>/zel_run.zes\" has a value that is not a number "
       "(\"NumPermutationsAMOVA\" on line 2: \"1,000\"); nothing was run" + log,
       {"randseed.txt"}},
      {"scheduled task impossible", recessive, "TaskNumber=512\n", {"p.zep", "out.txt"},
       "zelsumstat: one of the scheduled tasks is not possible with the data of \"p.zep\": incompatibility between "
       "known gametic phase and recessive data: with RecessiveData=1 the AMOVA, the pairwise comparisons and the "
       "exact test of differentiation (TaskNumber bits 512, 1024, 8192) need genotypes of unknown phase "
       "(GameticPhase=0)" + log,
       {"randseed.txt"}},
      {"output file cannot be written", "", "TaskNumber=0\n", {"p.zep", "no_dir/out.txt"},
       "zelsumstat: Unable to write the summary statistics output file no_dir/out.txt: it cannot be opened: No such "
       "file or directory" + log,
       {"randseed.txt"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RunDir d("POP_LEVEL\n");
    if (!c.project.empty()) write(d.at("p.zep"), c.project);
    if (c.settings.empty())
      fs::remove(d.at("zel_run.zes"));
    else
      write(d.at("zel_run.zes"), c.settings + "XMLOutput=0\n");
    write(d.at("out.txt"), "old\n");
    auto before = snapshot(d);
    const auto r = run_zelsumstat(d.dir.path(), c.args);
    EXPECT_EQ(r.status, 1);
    std::string err = c.err;
    if (const std::size_t at = err.find("<dir>"); at != std::string::npos) err.replace(at, 5, d.dir.path().string());
    EXPECT_EQ(r.err, err);
    EXPECT_EQ(r.out, "");
    auto after = snapshot(d);
    for (auto* entries : {&before, &after}) {
      entries->erase("p.res");
      for (const std::string& name : c.changed) entries->erase(name);
    }
    EXPECT_EQ(after, before);
    // The log is where the line says and ends saying that the run failed, and the run
    // left nothing of its own behind.
    EXPECT_TRUE(ends_with(read_file(d.at("p.res/Zelmoran_log.txt")), "\nError during run of p.zep\n"));
    for (const auto& e : fs::directory_iterator(d.at("p.res"))) {
      EXPECT_NE(e.path().extension(), ".zep") << e.path();
      EXPECT_NE(e.path().filename().string().rfind(".run_", 0), 0u) << e.path();
    }
  }
}

TEST(Program, LineBreakInProjectPathIsRefused) {
  for (const std::string& path : {std::string("p.zep\nuse_spe_settings"), std::string("p\r.zep")}) {
    RunDir d("POP_LEVEL\n");
    const auto before = d.names();
    const auto r = run_zelsumstat(d.dir.path(), {path, "out.txt"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(d.names(), before);
  }
}

// A backslash is a character of a file name here, but the names of the result folder
// and the project's copy would take it as a folder separator: the call says so, and
// writes nothing (no folder "a" beside the project, no "a\b.res").
TEST(Program, BackslashInProjectPathIsRefusedWithItsReason) {
  RunDir d("POP_LEVEL\n");
  fs::copy_file(d.at("p.zep"), d.at("a\\b.zep"));
  const auto before = d.names();
  const auto r = run_zelsumstat(d.dir.path(), {"a\\b.zep", "out.txt"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err,
            "zelsumstat: the project path \"a\\b.zep\" holds a backslash, which the names of its result folder "
            "and its copies would take as a folder separator; nothing was run\n");
  EXPECT_EQ(d.names(), before);
}

TEST(Program, ParentDirectoryPathsKeepTheirDots) {
  RunDir d("POP_LEVEL\n");
  fs::create_directories(d.at("work/sub"));
  write(d.at("work/zel_run.zes"), "TaskNumber=0\n");
  write(d.at("work/ssdefs.txt"), "POP_LEVEL\n");
  const auto r = run_zelsumstat(d.at("work"), {"../work/./sub/.././../p.zep", "out.txt"});
  EXPECT_EQ(r.status, 0);
  EXPECT_TRUE(fs::exists(d.at("p.res/Zelmoran_log.txt")));
  EXPECT_NE(read_file(d.at("p.res/Zelmoran_log.txt")).find("Successful run of ../work/sub/../../p.zep\n"),
            std::string::npos);
}
