#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "input/project_reader_fixture.h"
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
  fs::copy_file(input_data("extern_blocks.zep"), dir.path() / "extern_blocks.zep");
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

}  // namespace
