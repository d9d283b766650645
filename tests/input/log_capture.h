#pragma once

#include <string>

#include "core/message_log.h"
#include "support/run_binary.h"

namespace zeltest {

// A log file of its own for one test, counters from 1; disabled again afterwards.
class LogCapture {
 public:
  LogCapture() {
    message_log.reset_counters();
    message_log.set_mirror(nullptr);
    message_log.open((dir_.path() / "Zelmoran_log.txt").string().c_str(), false);
  }
  ~LogCapture() {
    message_log.close();
    message_log.open((dir_.path() / "missing" / "x.txt").string().c_str(), false);
    message_log.reset_counters();
  }
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  // Everything logged so far.
  std::string text() const {
    log_stream->flush();
    return read_file(dir_.path() / "Zelmoran_log.txt");
  }
  const TempDir& dir() const { return dir_; }

 private:
  TempDir dir_;
};

}  // namespace zeltest
