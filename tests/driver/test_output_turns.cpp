#include <gtest/gtest.h>

#include <future>
#include <string>

#include "driver/call_dir.h"
#include "support/file_locks.h"
#include "support/run_binary.h"

namespace {

using zeltest::CallDir;

const std::string header = "K_1\tK_2\tmean_K\tH_1\tH_2\t\n";
const std::string values = "2\t1\t1.5\t0.666667\t0\t\n";

// Calls that share an output file take turns on it, as flock(1) does: while the file is
// held, an appending call and a truncating call both wait, and the file keeps what it
// holds; once it is let go, each call writes in its own turn, and the file holds whole
// lines only, in one of the two orders.
TEST(OutputTurns, AppendZeroTruncatesInItsTurn) {
  if (!zeltest::lock_waiters_can_be_seen()) GTEST_SKIP() << "/proc/locks cannot be read: nobody is seen waiting";
  CallDir d;
  const std::string earlier = "3\t2\t2.5\t0.8\t0.5\t\n";
  zeltest::write_text(d.at("out.txt"), earlier);
  zeltest::HeldLock lock(d.at("out.txt"));
  ASSERT_TRUE(lock.held());
  const auto call = [&d](const char* append, const char* header_mode) {
    return std::async(std::launch::async,
                      [&d, append, header_mode] { return zeltest::run_zelsumstat(d.dir.path(), {"p.zep", "out.txt", append, header_mode}); });
  };
  auto appending = call("1", "1");
  auto truncating = call("0", "0");
  const bool both_waited = zeltest::wait_for_lock_waiters(d.at("out.txt"), 2);
  const std::string while_held = zeltest::read_file(d.at("out.txt"));
  lock.release();
  EXPECT_TRUE(both_waited);
  EXPECT_EQ(while_held, earlier);
  const zeltest::RunResult appended = appending.get();
  const zeltest::RunResult truncated = truncating.get();
  EXPECT_EQ(appended.status, 0) << appended.err;
  EXPECT_EQ(truncated.status, 0) << truncated.err;
  const std::string out = zeltest::read_file(d.at("out.txt"));
  EXPECT_TRUE(out == values || out == values + header + values) << out;
}

// A call stopped while it appended leaves part of a line at the end of the output file
// (here a file that ends so while nobody holds it): the next call cuts it back to the
// last line end in its turn and says so; where no lock can be taken, its line starts on
// a line of its own. Either way no line is glued to the part.
TEST(OutputTurns, ALineCutByAStoppedCallGetsNoLineGluedToIt) {
  CallDir d;
  const std::string part = "2\t1\t1.5\t0.66";
  zeltest::write_text(d.at("out.txt"), header + part);
  const auto r = zeltest::run_zelsumstat(d.dir.path(), {"p.zep", "out.txt"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err,
            "zelsumstat: WARNING: the summary statistics output file out.txt ended in 12 bytes without a line end (the "
            "part of a line of a call stopped while it wrote), which were cut off\n");
  EXPECT_EQ(zeltest::read_file(d.at("out.txt")), header + values);

  if (!zeltest::file_locks_can_be_refused()) GTEST_SKIP() << "locks cannot be refused here (no seccomp filters)";
  zeltest::write_text(d.at("out.txt"), header + part);
  const auto unlocked = zeltest::run_zelsumstat_without_locks(d.dir.path(), {"p.zep", "out.txt"});
  EXPECT_EQ(unlocked.status, 0) << unlocked.err;
  EXPECT_EQ(zeltest::read_file(d.at("out.txt")), header + part + "\n" + values);
}

}  // namespace
