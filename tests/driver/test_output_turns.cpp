#include <gtest/gtest.h>
#include <signal.h>

#include <filesystem>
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

// A call stopped while it waits for its turn on the output file stops when the turn
// comes, leaving the output file as it was and no run file in the working folder.
TEST(OutputTurns, AStoppedCallLeavesNoRunFile) {
  if (!zeltest::lock_waiters_can_be_seen()) GTEST_SKIP() << "/proc/locks cannot be read: nobody is seen waiting";
  CallDir d;
  zeltest::write_text(d.at("out.txt"), values);
  zeltest::HeldLock lock(d.at("out.txt"));
  ASSERT_TRUE(lock.held());
  bool waited = false;
  const auto r = zeltest::run_zelsumstat_held(d.dir.path(), {"p.zep", "out.txt", "1", "0", "run_silent"},
                                              "silent mode", [&](int pid) {
                                                waited = zeltest::wait_for_lock_waiters(d.at("out.txt"), 1);
                                                ::kill(pid, SIGTERM);
                                                // It stops when its turn comes.
                                                lock.release();
                                              });
  EXPECT_TRUE(waited);
  EXPECT_EQ(r.status, -1);  // stopped by the signal
  EXPECT_EQ(zeltest::read_file(d.at("out.txt")), values);
  for (const auto& entry : std::filesystem::directory_iterator(d.dir.path()))
    EXPECT_FALSE(entry.path().filename().string().starts_with("zel_run_")) << entry.path();
}

// An output file that does not end with a line end loses no byte: a row the user typed
// without a final Enter, a file of one such line, the part of a line of a killed call.
// The call ends it with a line end and writes its line on a line of its own, with or
// without a lock, and says so without blaming anyone.
TEST(OutputTurns, ATailWithoutALineEndIsKept) {
  CallDir d;
  const std::string warning =
      "zelsumstat: \"p.zep\": WARNING: the summary statistics output file out.txt did not end with a line end: one was added, "
      "and the new text starts on a line of its own\n";
  for (const std::string& before : {std::string("run K_1 K_2\n7 3 2"), std::string("7 3 2"), header + "2\t1\t1.5\t0.66"}) {
    SCOPED_TRACE(before);
    zeltest::write_text(d.at("out.txt"), before);
    const auto r = zeltest::run_zelsumstat(d.dir.path(), {"p.zep", "out.txt"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, warning);
    EXPECT_EQ(zeltest::read_file(d.at("out.txt")), before + "\n" + values);
  }

  if (!zeltest::file_locks_can_be_refused()) GTEST_SKIP() << "locks cannot be refused here (no seccomp filters)";
  const std::string part = header + "2\t1\t1.5\t0.66";
  zeltest::write_text(d.at("out.txt"), part);
  const auto unlocked = zeltest::run_zelsumstat_without_locks(d.dir.path(), {"p.zep", "out.txt"});
  EXPECT_EQ(unlocked.status, 0) << unlocked.err;
  EXPECT_EQ(unlocked.err, warning);
  EXPECT_EQ(zeltest::read_file(d.at("out.txt")), part + "\n" + values);
}

}  // namespace
