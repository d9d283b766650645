#include <gtest/gtest.h>

#include <sstream>
#include <streambuf>
#include <string>
#include <vector>

#include "driver/program.h"
#include "run_file_fixture.h"

namespace {

// Two samples of two dominant loci ("null" is the recessive allele), with a data type
// the reader does not know (read as STANDARD).
const char* const kWarnedProject =
    "[Profile]\n  Title=\"dominant\"\n  NbSamples=2\n  GenotypicData=1\n  GameticPhase=0\n  RecessiveData=1\n"
    "  RecessiveAllele=\"null\"\n  DataType=MSAT\n  LocusSeparator=WHITESPACE\n  MissingData='?'\n"
    "[Data]\n  [[Samples]]\n    SampleName=\"s1\"\n    SampleSize=2\n    SampleData={\n"
    "      i1 1 A B\n           null null\n      i2 1 A null\n           null null\n    }\n"
    "    SampleName=\"s2\"\n    SampleSize=1\n    SampleData={\n      j1 1 A B\n           A B\n    }\n";

const char* const kPlainProject =
    "[Profile]\n  Title=\"plain\"\n  NbSamples=1\n  DataType=DNA\n  GenotypicData=0\n  LocusSeparator=NONE\n"
    "  MissingData='?'\n[Data]\n  [[Samples]]\n    SampleName=\"a\"\n    SampleSize=3\n    SampleData={\n"
    "      h1 2 ACGT\n      h2 1 ACGA\n    }\n";

// The plain project without its data type: it cannot be read.
const char* const kUnreadableProject =
    "[Profile]\n  Title=\"plain\"\n  NbSamples=1\n  GenotypicData=0\n  LocusSeparator=NONE\n"
    "  MissingData='?'\n[Data]\n  [[Samples]]\n    SampleName=\"a\"\n    SampleSize=3\n    SampleData={\n"
    "      h1 2 ACGT\n      h2 1 ACGA\n    }\n";

using CallDiagnostics = zeltest::RunFileTest;

// Each call of the program says on standard error what it found itself: the warnings,
// the unknown keys and values and the reading problem of an earlier call in the same
// process are not said again.
TEST_F(CallDiagnostics, TwoCallsInOneProcessSayOnlyTheirOwnFindings) {
  write("warned.zep", kWarnedProject);
  write("plain.zep", kPlainProject);
  write("unreadable.zep", kUnreadableProject);
  write("ssdefs.txt", "POP_LEVEL\nMEAN_K\n");
  const auto call = [](const std::string& settings_file_text, const std::vector<std::string>& args) {
    std::ofstream("zel_run.zes", std::ios::binary) << settings_file_text;
    std::ostringstream out, err;
    ::run_program(args, out, err);
    return err.str();
  };

  EXPECT_EQ(call("TaskNumber=1\nRecessiveAllelesEM=0\nHaplAmova=1\n", {"warned.zep", "out.txt", "0", "1"}),
            "zelsumstat: \"warned.zep\": WARNING: unknown keys were ignored: \"HaplAmova\" on line 3 of " +
                at("zel_run.zes").string() + " (see the log)\n"
            "zelsumstat: \"warned.zep\": WARNING: invalid values were replaced: DataType=MSAT (read as STANDARD) "
            "(see the log)\n"
            "zelsumstat: \"warned.zep\": WARNING: the project has RecessiveData=1 but the setting RecessiveAllelesEM is 0, which "
            "wins: \"null\" is read as an ordinary allele\n");

  EXPECT_EQ(call("TaskNumber=1\n", {"unreadable.zep", "out.txt", "1", "0"}),
            "zelsumstat: the project file \"unreadable.zep\" cannot be read: keyword \"DataType\" not found; "
            "the log is unreadable.res/Zelmoran_log.txt\n");
  EXPECT_EQ(call("TaskNumber=1\n", {"plain.zep", "out.txt", "1", "0"}), "");
}

// The readers and analyses keep their findings in the diagnostics of the call that runs
// them; a project read with settings of its own keeps them to itself.
TEST_F(CallDiagnostics, FindingsGoToTheDiagnosticsOfTheirRun) {
  write("warned.zep", kWarnedProject);
  write("zel_run.zes", "TaskNumber=1\nRecessiveAllelesEM=0\n");
  EXPECT_EQ(run_mode("use_interf_settings", {at("warned.zep").string()}), 0);
  EXPECT_EQ(diagnostics.warning_lines("").size(), 2u);

  write("unreadable.zep", kUnreadableProject);
  Project own;
  own.profile.run_settings = &own.www;
  own.www.current_project_path = at("unreadable.zep").string();
  EXPECT_EQ(own.newOpen(own.www), 0);
  EXPECT_EQ(own.www.diagnostics().read_problem(), "keyword \"DataType\" not found");
  EXPECT_EQ(diagnostics.read_problem(), "");
  EXPECT_EQ(diagnostics.warning_lines("").size(), 2u);
}

// The files a call's projects read are the call's own: one noted by two projects is
// listed once, a copy of the run's folder not at all, and a later call of the same
// process lists none of them.
TEST_F(CallDiagnostics, EachCallListsOnlyTheFilesItsOwnProjectsRead) {
  write("lakes.zep",
        "[Profile]\n  Title=\"lakes\"\n  NbSamples=2\n  DataType=DNA\n  GenotypicData=0\n  LocusSeparator=NONE\n"
        "  MissingData='?'\n[Data]\n  [[Samples]]\n    SampleName=\"upper\"\n    SampleSize=1\n"
        "    SampleData={\n      h1 1 ACGT\n    }\n    SampleName=\"lower\"\n    SampleSize=2\n"
        "    SampleData= EXTERN \"lower.txt\"\n");
  write("lower.txt", "h2 2 ACGA\n");
  write("plain.zep", kPlainProject);
  const auto call = [this](const std::vector<std::string>& projects) {
    std::vector<std::string> paths;
    for (const std::string& p : projects) paths.push_back(at(p).string());
    std::vector<std::string> read;
    const CallEnd keep_read = [&read](const FilesRead& files_read) {
      read = files_read.paths();
      return std::string();
    };
    EXPECT_EQ(run_mode("use_interf_settings", paths, keep_read), 0);
    return read;
  };
  EXPECT_EQ(call({"lakes.zep", "lakes.zep"}), std::vector<std::string>{at("lower.txt").string()});
  EXPECT_EQ(call({"plain.zep"}), std::vector<std::string>{});
}

}  // namespace

namespace {

// A stream's target that keeps each piece it is handed as it is handed: standard error
// is unbuffered, so each piece is one write there.
class Pieces : public std::streambuf {
 public:
  std::vector<std::string> pieces;

 protected:
  std::streamsize xsputn(const char* s, std::streamsize n) override {
    pieces.emplace_back(s, static_cast<std::size_t>(n));
    return n;
  }
  int_type overflow(int_type c) override {
    if (!traits_type::eq_int_type(c, traits_type::eof())) pieces.emplace_back(1, traits_type::to_char_type(c));
    return traits_type::not_eof(c);
  }
};

}  // namespace

// Each line on standard error goes out in one piece, its line end with it, so that calls
// sharing standard error (a pipeline's log) write whole lines between each other's,
// never inside them: warnings, an unknown key, a failure, a refused command line.
TEST_F(CallDiagnostics, EachLineOnStandardErrorGoesOutInOnePiece) {
  write("warned.zep", kWarnedProject);
  write("ssdefs.txt", "POP_LEVEL\nMEAN_K\n");
  write("zel_run.zes", "TaskNumber=1\nRecessiveAllelesEM=0\nNoSuchKey=1\n");
  for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
           {"warned.zep", "out.txt", "0", "1"}, {"warned.zep", "none/out.txt", "0", "1"}, {"warned.zep", "out.txt", "x"}}) {
    SCOPED_TRACE(args[1] + " " + args[2]);
    Pieces pieces;
    std::ostream err(&pieces);
    std::ostringstream out;
    ::run_program(args, out, err);
    ASSERT_GE(pieces.pieces.size(), 2u);
    // The usage text after a refused command line is no line of a call's findings.
    const std::size_t lines = args[2] == "x" ? 1 : pieces.pieces.size();
    for (std::size_t i = 0; i < lines; ++i) {
      const std::string& piece = pieces.pieces[i];
      EXPECT_TRUE(piece.starts_with("zelsumstat: ") && piece.ends_with("\n") && piece.find('\n') == piece.size() - 1)
          << piece;
    }
  }
}
