/*
 * Runs the program with an empty argument list and checks its exit status and captured output.
 */
#include <gtest/gtest.h>

#include "support/run_binary.h"

using zeltest::run_zelsumstat;
using zeltest::TempDir;

TEST(CommandLine, NoArgumentPrintsUsageAndExitsZero) {
  TempDir dir;
  auto r = run_zelsumstat(dir.path(), {});
  EXPECT_EQ(r.status, 0);
  // Matched as a substring, so text before or after these lines does not fail the test.
  EXPECT_NE(r.out.find("\n  Usage:\n     zelsumstat <project file name> <sum. stat. output file>"),
            std::string::npos);
}
