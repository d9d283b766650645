#pragma once

#include <ostream>
#include <string>

#include "core/message_log.h"

// The reading of an external file outside the project's folder, which may be anyone's
// private text: the readers' log lines quote the lines they read, so the log is pointed
// at nothing while such a file is read, and says afterwards what it was not told.

// Points the log at nothing while it lives, where `on`.
class LogSilenced {
 public:
  explicit LogSilenced(bool on) : kept_(log_stream) {
    if (on) log_stream = &discard_stream();
  }
  ~LogSilenced() { log_stream = kept_; }
  LogSilenced(const LogSilenced&) = delete;
  LogSilenced& operator=(const LogSilenced&) = delete;

 private:
  std::ostream* kept_;
};

// What the log says of such a `file` once read: that its reading was not logged, and,
// where it failed (not `ok`), `problem`, the reason standard error gives, which names
// the line but quotes none.
void log_unquoted_reading(const std::string& file, bool ok, const std::string& problem);
