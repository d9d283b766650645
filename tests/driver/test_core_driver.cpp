#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/diagnostics.h"
#include "core/message_log.h"
#include "driver/command_line.h"
#include "driver/core_driver.h"
#include "driver/project.h"
#include "driver/run_file.h"
#include "input/profile_settings.h"
#include "output/sum_stats.h"
#include "output/xml_tag.h"
#include "support/run_binary.h"

using zeltest::read_file;
using zeltest::TempDir;
using zeltest::write_text;
namespace fs = std::filesystem;

namespace {

constexpr const char* kProject =
    "[Profile]\n  NbSamples=1\n  DataType=DNA\n  GenotypicData=0\n  LocusSeparator=NONE\n"
    "  MissingData='?'\n[Data]\n  [[Samples]]\n    SampleName=\"s\"\n    SampleSize=2\n"
    "    SampleData={\n      h1 2 ACGT\n    }\n";

bool contains(const std::string& text, const std::string& piece) { return text.find(piece) != std::string::npos; }

// Runs the core driver in this process on a run file of the test's own directory,
// which is also the working directory meanwhile.
class CoreDriverTest : public ::testing::Test {
 protected:
  CoreDriverTest() : saved_cwd_(fs::current_path()) {
    fs::current_path(dir.path());
    summary_stats.active = 1;
    summary_stats.set(SumStats::POP_LEVEL);
    write_text(at("zel_run.zes"), "TaskNumber=0\nXMLOutput=0\n");
  }
  ~CoreDriverTest() override {
    message_log.close();
    message_log.open((dir.path() / "missing" / "x.txt").string().c_str(), false);
    // A run stamps its date on the section elements and chooses the result form.
    run_time_tag = saved_run_time_tag_;
    xml_output = saved_xml_output_;
    // The projects run here leave their profile behind for the tests that follow.
    data_type_code = saved_type_;
    locus_separator = saved_separator_;
    fs::current_path(saved_cwd_);
  }
  fs::path at(const std::string& name) const { return dir.path() / name; }
  std::string project(const std::string& name) {
    write_text(at(name), kProject);
    return at(name).string();
  }
  int run(const std::string& run_file_text) {
    write_text(at(Public::get_run_file_name()), run_file_text);
    return run_core_routine(dir.path().string() + "/", diagnostics, summary_stats, {}, &project_after);
  }
  std::string log_of(const std::string& stem) const { return read_file(at(stem + ".res/Zelmoran_log.txt")); }

  TempDir dir;
  Diagnostics diagnostics;
  SumStats summary_stats;
  std::unique_ptr<Project> project_after;  // what the last call ran on

 private:
  fs::path saved_cwd_;
  my_string saved_run_time_tag_ = run_time_tag;
  bool saved_xml_output_ = xml_output;
  int saved_type_ = data_type_code;
  char saved_separator_ = locus_separator;
};

}  // namespace

TEST_F(CoreDriverTest, TwoProjectsComposeTheHeaderOnceAndCountRuns) {
  const std::string p1 = project("a.zep"), p2 = project("b.zep");
  EXPECT_EQ(run(dir.path().string() + "\nuse_interf_settings\n" + p1 + "\n0\n0\n" + p2 + "\n0\n0\nEND\n" + p1 + "\n"),
            0);
  EXPECT_EQ(summary_stats.header_line, "\n");
  EXPECT_EQ(summary_stats.values_line, "\n\n");
  EXPECT_EQ(project_after->run_number, 2);
  EXPECT_EQ(project_after->projects_processed, 2);
  EXPECT_EQ(project_after->core_dir, dir.path().string() + "/");
  EXPECT_TRUE(contains(log_of("a"), "Successful run of " + p1 + "\n"));
  EXPECT_TRUE(contains(log_of("b"), "Successful run of " + p2 + "\n"));
  EXPECT_FALSE(contains(log_of("b"), p1));  // each log holds its own project only
}

// The files read and the batch files end with the call: the project kept after it has
// its settings' own, the batch files all off.
TEST_F(CoreDriverTest, TheProjectKeptAfterTheCallReachesNoFileOfTheCall) {
  write_text(at("glbstreams.txt"), "title\n_THETA_\n");
  EXPECT_EQ(run(dir.path().string() + "\nuse_interf_settings\n" + project("a.zep") + "\n0\n0\nend\n"), 0);
  ASSERT_NE(project_after, nullptr);
  const settings& www = project_after->www;
  EXPECT_EQ(www.batch().switches.theta, 0);
  EXPECT_EQ(www.batch().theta, nullptr);
  EXPECT_TRUE(www.files_read().paths().empty());
}

TEST_F(CoreDriverTest, OnlyEndAndENDCloseTheList) {
  const std::string p1 = project("a.zep");
  EXPECT_EQ(run(dir.path().string() + "\nmode\nend\n"), 0);
  EXPECT_EQ(project_after->projects_processed, 0);
  EXPECT_FALSE(fs::exists(at("zel_pro.txt")));

  // "End" is a project path that does not open: marker and failure; the list goes on.
  EXPECT_EQ(run(dir.path().string() + "\nmode\n" + p1 + "\n0\n0\nEnd\n0\n0\n" + p1 + "\n0\n0\nend\n"), 1);
  EXPECT_EQ(read_file(at("zel_pro.txt")), "error\n");
  EXPECT_EQ(project_after->run_number, 2);
}

TEST_F(CoreDriverTest, ModeLineIsComparedWholeAndCaseSensitively) {
  // Neither is "translate": both run the listed project in the default mode.
  const std::string p1 = project("a.zep");
  for (const char* mode : {"Translate", "translate now"}) {
    EXPECT_EQ(run(dir.path().string() + "\n" + mode + "\n" + p1 + "\n0\n0\nend\n"), 0) << mode;
    EXPECT_TRUE(contains(log_of("a"), "Successful run of " + p1 + "\n")) << mode;
  }
}

TEST_F(CoreDriverTest, RunFileIntegersOverrideTheSettingsFileAndMayBeMissing) {
  write_text(at("zel_run.zes"), "TaskNumber=0\nXMLOutput=0\nKeepNullDistrib=1\n");
  const std::string p1 = project("a.zep");
  EXPECT_EQ(run(dir.path().string() + "\nuse_interf_settings\n" + p1 + "\n1\n0\nend\n"), 0);
  EXPECT_EQ(project_after->www.AppendTextOutputs, 1);
  EXPECT_EQ(project_after->www.KeepNullDistrib, 0);

  // Without them the project still runs and keeps what the settings file gave.
  EXPECT_EQ(run(dir.path().string() + "\nuse_interf_settings\n" + p1), 0);
  EXPECT_EQ(project_after->www.KeepNullDistrib, 1);
  EXPECT_EQ(project_after->run_number, 1);
}

TEST_F(CoreDriverTest, CrLfRemovedFromTheFirstPathLineOnly) {
  const std::string p1 = project("a.zep"), p2 = project("b.zep");
  EXPECT_EQ(run(dir.path().string() + "\r\nuse_interf_settings\r\n" + p1 + "\r\n0\r\n0\r\n" + p2 + "\r\n0\r\n0\r\nend\r\n"),
            1);
  EXPECT_TRUE(contains(log_of("a"), "Successful run of " + p1 + "\n"));
  EXPECT_EQ(read_file(at("zel_pro.txt")), "error\n");  // "b.zep\r" does not open
}

// Two projects of one run file with the Mantel test asked for: the first has a custom
// Mantel section, the second none. The second gets no Mantel section: every project's
// Mantel object starts empty.
TEST_F(CoreDriverTest, MantelMatricesDoNotPassToTheNextProject) {
  write_text(at("zel_run.zes"), "TaskNumber=66560\nXMLOutput=0\nComputePairwiseFST=1\nNumPermMantel=100\n");
  const std::string with = at("with.zep").string();
  fs::copy_file(fs::path(ZEL_TEST_DATA_DIR) / "comparisons" / "mantel_custom.zep", with);
  std::string text = read_file(with);
  text.erase(text.find("[[Mantel]]"));
  write_text(at("without.zep"), text);
  EXPECT_EQ(run(dir.path().string() + "\nuse_interf_settings\n" + with + "\n0\n0\n" + at("without.zep").string() +
                "\n0\n0\nend\n"),
            0);
  const std::string section = "== MATRIX CORRELATION ANALYSIS (MANTEL TESTS)";
  EXPECT_TRUE(contains(read_file(at("with.res/with.htm")), section));
  const std::string second = read_file(at("without.res/without.htm"));
  EXPECT_TRUE(contains(log_of("without"), "Successful run of"));
  EXPECT_FALSE(contains(second, section)) << second;
  EXPECT_EQ(project_after->mantel.MatrixNumber, 0);
}

TEST_F(CoreDriverTest, SettingsFileOfTheModes) {
  const std::string p1 = project("a.zep");
  fs::remove(at("zel_run.zes"));
  write_text(at("special.zes"), "TaskNumber=0\nXMLOutput=0\n");
  EXPECT_EQ(run(dir.path().string() + "\nuse_spe_settings\n" + at("special.zes").string() + "\n" + p1 + "\n0\n0\nend\n"),
            0);

  EXPECT_EQ(run(dir.path().string() + "\nuse_ass_settings\n" + p1 + "\n0\n0\nend\n"), 1);
  EXPECT_TRUE(contains(log_of("a"), "The Core Routine did not find the associated settings:\n    " +
                                        at("a.zes").string() + "\n"));
  fs::rename(at("special.zes"), at("a.zes"));
  EXPECT_EQ(run(dir.path().string() + "\nuse_ass_settings\n" + p1 + "\n0\n0\nend\n"), 0);
  EXPECT_EQ(project_after->www.SettingsFileName, at("a.zes").string());
}

TEST_F(CoreDriverTest, LongWorkingDirectoryAndPaths) {
  fs::path deep = dir.path();
  for (int i = 0; i < 6; ++i) deep /= std::string(80, char('a' + i));
  fs::create_directories(deep);
  write_text(deep / "zel_run.zes", "TaskNumber=0\nXMLOutput=0\n");
  write_text(deep / "p.zep", kProject);
  write_text(at(Public::get_run_file_name()), deep.string() + "\nmode\n" + (deep / "p.zep").string() + "\n0\n0\nend\n");
  ASSERT_GT(deep.string().size(), 480u);
  EXPECT_EQ(run_core_routine(dir.path().string() + "/", diagnostics, summary_stats), 0);
  EXPECT_TRUE(contains(read_file(deep / "p.res/Zelmoran_log.txt"), "Successful run of "));
}

// Files of the user's that bear the names of the program's scratch files survive a run,
// a run that completes as well as one whose project cannot be read.
TEST(UserFiles, KeptAfterARunWhateverTheirNames) {
  for (const char* project : {kProject, "[Profile]\n  NbSamples=abc\n"}) {
    TempDir dir;
    write_text(dir.path() / "p.zep", project);
    write_text(dir.path() / "zel_run.zes", "TaskNumber=1\nXMLOutput=0\n");
    write_text(dir.path() / "ssdefs.txt", "POP_LEVEL\nALL_K\n");
    write_text(dir.path() / "trans_out.txt", "my notes\n");
    write_text(dir.path() / "dum_zel.zep", "my project\n");
    zeltest::run_zelsumstat(dir.path(), {"p.zep", "out.txt"});
    EXPECT_TRUE(fs::exists(dir.path() / "p.res" / "Zelmoran_log.txt")) << project;
    EXPECT_EQ(read_file(dir.path() / "trans_out.txt"), "my notes\n") << project;
    EXPECT_EQ(read_file(dir.path() / "dum_zel.zep"), "my project\n") << project;
  }
}

TEST_F(CoreDriverTest, MissingRunFileRunsNothing) {
  EXPECT_EQ(run_core_routine((dir.path() / "nowhere").string() + "/", diagnostics, summary_stats, {}, &project_after), 1);
  EXPECT_EQ(project_after->projects_processed, 0);
}

TEST_F(CoreDriverTest, TranslateModeReportsAFailedConversion) {
  write_text(at("in.txt"), "data\n");
  EXPECT_EQ(run(dir.path().string() + "\ntranslate\nGenepop\nPhylip\n" + at("in.txt").string() + "\n" +
                at("out.txt").string() + "\n1\n"),
            1);
  const std::string log = read_file(at("Zelmoran_log.txt"));
  EXPECT_TRUE(contains(log, "holds no line \"POP\"")) << log;
  EXPECT_TRUE(contains(log, "\tfailed.\nError during run of " + at("in.txt").string() + "\n")) << log;
  EXPECT_FALSE(fs::exists(at("out.txt")));
  // Same format on both sides (an unknown target is MEGA): nothing would be written, so
  // the conversion fails.
  EXPECT_EQ(run(dir.path().string() + "\ntranslate\nMega\nunknown\n" + at("in.txt").string() + "\nout\n"), 1);
  EXPECT_TRUE(contains(read_file(at("Zelmoran_log.txt")),
                       "\tThe source and target formats are the same (\"Mega\"): nothing is converted\n"));
}

// A library program's run file written with write_run_file_text is run as written, also
// where another file took its name before the driver ran: the driver of the process
// that wrote it never reads it back from the folder.
TEST_F(CoreDriverTest, TheRunFileThisProcessWroteIsRunAsWritten) {
  const std::string a = project("a.zep");
  const std::string b = project("b.zep");
  ASSERT_EQ(write_run_file_text(dir.path().string() + "\nexplore\n" + a + "\n0\n0\nend\n"), 1);
  write_text(at("planted.txt"), dir.path().string() + "\nexplore\n" + b + "\n0\n0\nend\n");
  fs::rename(at("planted.txt"), at(Public::get_run_file_name()));
  EXPECT_EQ(run_core_routine("", diagnostics, summary_stats), 0);
  remove_run_file();
  EXPECT_TRUE(fs::exists(at("a.res/zel_pro.txt")));
  EXPECT_FALSE(fs::exists(at("b.res")));
  // The file that took the name is not the one written: it stays.
  EXPECT_EQ(read_file(at(Public::get_run_file_name())), dir.path().string() + "\nexplore\n" + b + "\n0\n0\nend\n");
}

TEST(RunFile, SixLinesUnderANameNoOtherFileHas) {
  TempDir dir;
  const fs::path saved = fs::current_path();
  fs::current_path(dir.path());
  const std::string usual = "zel_run_" + std::to_string(::getpid()) + ".txt";
  write_text(dir.path() / usual, "someone else's file\n");
  ASSERT_EQ(write_run_file("data/x.zep"), 1);
  const std::string name = Public::get_run_file_name();
  EXPECT_NE(name, usual);
  EXPECT_EQ(read_file(dir.path() / name),
            fs::current_path().string() + "\nuse_interf_settings\ndata/x.zep\n0\n0\nend\n");
  remove_run_file();
  EXPECT_FALSE(fs::exists(dir.path() / name));
  EXPECT_EQ(read_file(dir.path() / usual), "someone else's file\n");
  fs::current_path(saved);
}

TEST(CommandLineParts, PathCleanUpAndPositions) {
  const std::vector<std::pair<std::string, std::string>> paths = {
      {"./data/./x.zep", "./data/x.zep"}, {"dir/./file", "dir/file"},   {"../p.zep", "../p.zep"},
      {"a/../b.zep", "a/../b.zep"},       {"a/././b", "a/b"},           {"x./y.zep", "x./y.zep"},
      {"./x.zep", "./x.zep"},             {"dir/.", "dir/."},           {"dir/.hidden/p.zep", "dir/.hidden/p.zep"},
  };
  for (const auto& [in, out] : paths) EXPECT_EQ(clean_project_path(in), out) << in;

  const CommandLine defaults = parse_command_line({"p.zep"});
  EXPECT_EQ(defaults.output_file, "");
  EXPECT_EQ(defaults.append, 1);
  EXPECT_EQ(defaults.header_mode, 0);

  const std::vector<std::pair<std::string, bool>> switches = {
      {"run_silent", true},        {"RUN_SILENT", true},        {"--Run_Silent", true}, {"-run_silent", true},
      {"run_silent.zep", false},   {"data/run_silent", false},  {"xrun_silent", false}, {"-", false},
      {"", false},
  };
  for (const auto& [text, is_switch] : switches) EXPECT_EQ(is_silent_switch(text), is_switch) << text;
  const CommandLine shifted = parse_command_line({"run_silent", "p.zep", "RUN_SILENT", "out.txt", "0", "2"});
  EXPECT_EQ(shifted.project_path, "p.zep");
  EXPECT_EQ(shifted.output_file, "out.txt");
  EXPECT_EQ(shifted.append, 0);
  EXPECT_EQ(shifted.header_mode, 2);
}
