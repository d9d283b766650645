/*
 * Runs the whole program in a temporary folder and judges the reader by the log it leaves in the
 * result folder, named after the project file with the ending .res. Each test puts the project,
 * the settings and the statistics definitions side by side before the run. One test covers
 * external files with CRLF line ends, the other the file name and line numbers given in messages.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "project/project_reader_fixture.h"
#include "support/run_binary.h"

namespace {

namespace fs = std::filesystem;
using zeltest::input_data;
using zeltest::read_file;
using zeltest::TempDir;
using zeltest::write_text;

// A whole run reads the EXTERN files through their cleaned copies in the result folder,
// so files with CRLF line ends read like the others.
TEST(ProjectReaderRun, ExternalFilesWithCrlfLineEnds) {
  TempDir dir;
  // The project is copied because its external files and the result folder belong beside it, which
  // keeps the shared input folder unchanged.
  fs::copy_file(input_data("extern_blocks.zep"), dir.path() / "extern_blocks.zep");
  // The log check below expects this file name, so it must stay the one that the project refers
  // to.
  write_text(dir.path() / "ext_list.txt", "a 112 114\r\nb 112 116\r\n");
  write_text(dir.path() / "ext_matrix.txt", "a 0\r\nb 0.5 0\r\n");
  write_text(dir.path() / "zel_run.zes", "[Setting for Calculations]\nTaskNumber=0\nXMLOutput=0\n");
  write_text(dir.path() / "ssdefs.txt", "POP_LEVEL\n");
  zeltest::run_zelsumstat(dir.path(), {"extern_blocks.zep", "out.txt", "0", "0"});
  const std::string log = read_file(dir.path() / "extern_blocks.res" / "Zelmoran_log.txt");
  EXPECT_NE(log.find("\tReading haplotype list in external file \"ext_list.txt\"\ndone ! ("), std::string::npos)
      << log;
  EXPECT_NE(log.find("\tReading distance matrix ...\n\tdone ! ("), std::string::npos) << log;
  EXPECT_NE(log.find("Successful run of extern_blocks.zep"), std::string::npos) << log;
  EXPECT_EQ(log.find("#[ERROR"), std::string::npos) << log;
}

// The reader reads a cleaned copy without empty and comment lines; its messages still
// name the user's file and the lines the user sees in it.
TEST(ProjectReaderRun, MessagesNameTheUsersFileAndItsLineNumbers) {
  TempDir dir;
  write_text(dir.path() / "p.zep",
             "# two samples\n"                           // 1
             "\n"                                        // 2
             "[Profile]\n"                               // 3
             "  Title=\"t\"   # the title\n"           // 4
             "\n"                                        // 5
             "  # profile keys\n"                        // 6
             "  NbSamples=1\n"                           // 7
             "  DataType=DNA\n"                          // 8
             "  GenotypicData=0\n"                       // 9
             "  LocusSeparator=NONE\n"                   // 10
             "\t\n"                                     // 11
             "  MissingData=?\n"                         // 12: no quote
             "[Data]\n"                                  // 13
             "  [[Samples]]\n"                           // 14
             "    SampleName=\"a\"\n"                  // 15
             "    SampleSize=2\n"                        // 16
             "    SampleData={\n"                        // 17
             "      # haplotypes\n"                      // 18
             "\n"                                        // 19
             "      h1 1 ACGT\n"                         // 20
             "      h2 x ACGA\n"                         // 21: bad frequency
             "    }\n");
  write_text(dir.path() / "zel_run.zes", "TaskNumber=0\nXMLOutput=0\n");
  write_text(dir.path() / "ssdefs.txt", "POP_LEVEL\n");
  const auto r = zeltest::run_zelsumstat(dir.path(), {"p.zep", "out.txt"});
  // The bad frequency prevents the project from being opened, and the program reports that through
  // its exit status as well as in the log.
  EXPECT_EQ(r.status, 1);
  const std::string log = read_file(dir.path() / "p.res" / "Zelmoran_log.txt");
  EXPECT_NE(log.find("\nReading Project: p.zep\n"), std::string::npos) << log;
  // Reading goes on after this message, since the problem in the sample data further down is
  // reported too.
  EXPECT_NE(log.find("\tProject file, Line #12 : No open quote after keyword 'MissingData'\n"), std::string::npos)
      << log;
  // Sample data has its own message wording, so its line number is checked separately from that of
  // the profile keys.
  EXPECT_NE(log.find("\tProblem reading haplotype frequency (\"x\") on line 21 ."), std::string::npos) << log;
  EXPECT_NE(log.find("\nError opening project... p.zep\n"), std::string::npos) << log;
}

}  // namespace
