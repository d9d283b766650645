#include <gtest/gtest.h>
#include <signal.h>

#include <filesystem>
#include <string>

#include "support/run_binary.h"

namespace {

// The standard signals (1 to 31) of a set that /proc/<pid>/status shows in the line of
// `field`, one bit each. The C library keeps the real-time signals above them for its own
// use: a process started from a make or a shell may have those ignored, and no program
// can change that.
unsigned long long standard_signals(const std::string& status, const std::string& field) {
  const std::size_t at = status.find("\n" + field + ":\t");
  if (at == std::string::npos) return ~0ull;
  return std::stoull(status.substr(at + field.size() + 3, 16), nullptr, 16) & ((1ull << 31) - 1);
}

// A program the tests run starts as a shell starts it: a signal the test process was
// given ignored or blocked (an ignored SIGPIPE, SIGXFSZ) is neither in the program, which
// must meet those signals as a user's call meets them.
TEST(RunBinary, TheProgramStartsAsAShellStartsIt) {
  if (!std::filesystem::exists("/proc/self/status") || !zeltest::program_on_path("cat"))
    GTEST_SKIP() << "a program's signals cannot be seen here (no /proc/self/status or cat)";
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  struct sigaction pipe_before {}, size_before {};
  ASSERT_EQ(::sigaction(SIGPIPE, &ignore, &pipe_before), 0);
  ASSERT_EQ(::sigaction(SIGXFSZ, &ignore, &size_before), 0);
  sigset_t hup, mask_before;
  sigemptyset(&hup);
  sigaddset(&hup, SIGHUP);
  ASSERT_EQ(::sigprocmask(SIG_BLOCK, &hup, &mask_before), 0);
  zeltest::TempDir dir;
  const zeltest::RunResult r = zeltest::run_program(dir.path(), {"cat", "/proc/self/status"});
  ::sigprocmask(SIG_SETMASK, &mask_before, nullptr);
  ::sigaction(SIGPIPE, &pipe_before, nullptr);
  ::sigaction(SIGXFSZ, &size_before, nullptr);
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(standard_signals(r.out, "SigIgn"), 0u) << r.out;
  EXPECT_EQ(standard_signals(r.out, "SigBlk"), 0u) << r.out;
}

}  // namespace
