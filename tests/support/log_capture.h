#pragma once

#include <gtest/gtest.h>

#include <string>

#include "core/message_log.h"
#include "support/run_binary.h"

namespace zeltest {

// Fixture base: each test writes the message log into a file of its own temp
// folder, with fresh counters, and leaves the log disabled afterwards.
class LogCaptureTest : public ::testing::Test {
 protected:
  void SetUp() override {
    message_log.reset_counters();
    log_name = (dir.path() / "log.txt").string();
    message_log.open(log_name.c_str(), false);
  }
  void TearDown() override {
    // Opening a file that cannot exist disables the log for the next test.
    message_log.open((dir.path() / "missing" / "log.txt").string().c_str(), false);
    message_log.reset_counters();
  }
  std::string log() const { return read_file(log_name); }

  TempDir dir;
  std::string log_name;
};

}  // namespace zeltest
