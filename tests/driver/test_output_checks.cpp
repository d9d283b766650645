#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "driver/call_dir.h"
#include "support/run_binary.h"

namespace fs = std::filesystem;

namespace {

using zeltest::CallDir;

// The typical call of a pipeline appends to an output file that is there: it is told
// apart from the files the call reads and writes by what they are (one file or two),
// not by resolving every name link by link; only the check that it lies outside the
// result folder resolves the two paths. The line is appended as ever.
TEST(OutputChecks, AnOutputThatIsThereIsToldApartWithoutResolvingEveryName) {
  CallDir d;
  zeltest::write_text(d.at("out.txt"), "earlier\n");
  zeltest::write_text(d.at("randseed.txt"), "Random number generator initialized with lidum=-17\n");
  const fs::path record = d.dir.path().parent_path() / (d.dir.path().filename().string() + ".resolves");
  const auto r = zeltest::run_zelsumstat_with_faults(
      d.dir.path(), {"p.zep", "out.txt", "1", "0"},
      {{"ZEL_FAULT_RECORD_RESOLVES", d.dir.path().string() + ":" + record.string()}});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(zeltest::read_file(d.at("out.txt")), "earlier\n2\t1\t1.5\t0.666667\t0\t\n");
  const std::string resolves = zeltest::read_file(record);
  fs::remove(record);
  EXPECT_LE(std::count(resolves.begin(), resolves.end(), '\n'), 4) << resolves;
}

}  // namespace
