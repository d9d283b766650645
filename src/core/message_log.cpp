/*
 * Writes the numbered, typed report lines of the process through one global stream pointer, which
 * aims either at the open log file or at a stream that drops what it gets. Reports pass the
 * enabled check and go on to a shared write step, which takes the numbers, formats the line and
 * sends a short form to the mirror. Before the file object is replaced or destroyed, the pointer
 * is moved off it, because other writers use the pointer directly.
 */
#include "core/message_log.h"

#include <cstdio>
#include <streambuf>

namespace {

class DiscardBuffer : public std::streambuf {
 protected:
  // not_eof turns even an eof argument into another value, so the stream sees success and sets no
  // error state.
  int_type overflow(int_type c) override { return traits_type::not_eof(c); }
  std::streamsize xsputn(const char*, std::streamsize n) override { return n; }
};

}  // namespace

std::ostream& discard_stream() {
  static DiscardBuffer buffer;
  static std::ostream stream(&buffer);
  return stream;
}

// Built in this order: the discarding stream exists before the log and outlives it.
std::ostream* log_stream = &discard_stream();
MessageLog message_log;

MessageLog::MessageLog() = default;

MessageLog::~MessageLog() {
  if (log_stream == file_.get()) log_stream = &discard_stream();
}

void MessageLog::open(const my_string& name, bool append) {
  if (file_) {
    if (log_stream == file_.get()) log_stream = &discard_stream();
    file_.reset();
  }
  file_ = std::make_unique<WrittenFile>(name.str(), std::ios::out | (append ? std::ios::app : std::ios::trunc));
  enabled_ = file_->is_open() ? 1 : 0;
  open_problem_ = enabled_ ? std::string() : file_->close_checked();
  file_name_ = name;
  log_stream = enabled_ ? file_.get() : &discard_stream();
}

std::string MessageLog::close() {
  if (!file_) return "";
  // The reason for a failed open is kept, so a repeated close gives it again until the next open
  // or start_afresh.
  if (!open_problem_.empty()) return open_problem_;
  return file_->is_open() ? file_->close_checked() : "";
}

void MessageLog::reset_counters() {
  numbers_ = Numbers{};
}

void MessageLog::start_afresh() {
  if (file_ && log_stream == file_.get()) log_stream = &discard_stream();
  enabled_ = 0;
  open_problem_.clear();
  file_name_ = my_string();
  mirror_ = nullptr;
  numbers_ = Numbers{};
}

MessageLog::Silence::Silence(MessageLog& log, Numbering numbering)
    : log_(log),
      stream_(log_stream),
      mirror_(log.mirror_),
      numbering_(numbering),
      numbers_(log.numbers_) {
  // The enabled state stays as it was, so silenced reports still take numbers and a MEMORY one
  // still throws.
  log_stream = &discard_stream();
  log.mirror_ = nullptr;
}

MessageLog::Silence::~Silence() {
  log_stream = stream_;
  log_.mirror_ = mirror_;
  if (numbering_ == Numbering::taken_back) log_.numbers_ = numbers_;
}

void MessageLog::report(MessageType type, const my_string& location, MessageCode code) {
  if (!enabled_) return;
  write(type, location, code);
}

void MessageLog::write(MessageType type, const my_string& location, MessageCode code) {
  const char* tag;
  int* count;
  switch (type) {
    case WARNING: tag = " #[WARNING # "; count = &numbers_.warning; break;
    case MEMORY: tag = " #[MEMORY # "; count = &numbers_.memory; break;
    case INFO: tag = " #[INFO # "; count = &numbers_.info; break;
    case DEBUG: tag = " #[DEBUG # "; count = &numbers_.error; break;
    default: tag = " #[ERROR # "; count = &numbers_.error; break;
  }
  // The count before the increment is printed: after a reset the first warning starts "   1
  // #[WARNING # 1] ".
  const int level_count = (*count)++;
  // Numbers are formatted apart so the stream's own flags (set by other writers) play no part.
  char number[16];
  std::snprintf(number, sizeof number, "%4d", numbers_.line++);
  char level[16];
  std::snprintf(level, sizeof level, "%d", level_count);
  std::ostream& os = *log_stream;
  os << number << tag << level << "] ";
  if (type == DEBUG) {
    os << location;
  } else {
    os << "from function \"" << location << "\" : " << message(code);
  }
  os << std::endl;
  if (mirror_ && type != DEBUG) *mirror_ << tag << level << "] : " << message(code) << std::endl;
  // Thrown last, so the line and its mirror copy are written and flushed before unwinding starts.
  if (type == MEMORY) throw MEMORY_EXCEPTION;
}
