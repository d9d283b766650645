#include "core/message_log.h"

#include <cstdio>
#include <streambuf>

namespace {

class DiscardBuffer : public std::streambuf {
 protected:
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

MessageLog::MessageLog() : catalogue_(211, 10) {
  for (int code = 0; code < message_catalogue_size; ++code) {
    add_message(catalogue_text(static_cast<MessageCode>(code)));
  }
}

MessageLog::~MessageLog() {
  if (log_stream == file_.get()) log_stream = &discard_stream();
}

void MessageLog::add_message(const my_string& text) { catalogue_.add(text); }

void MessageLog::open(const my_string& name, bool append) {
  if (file_) {
    if (log_stream == file_.get()) log_stream = &discard_stream();
    file_->close();
    file_.reset();
  }
  file_ = std::make_unique<std::ofstream>(name.c_str(), append ? std::ios::app : std::ios::trunc);
  enabled_ = file_->is_open() ? 1 : 0;
  file_name_ = name;
  log_stream = enabled_ ? file_.get() : &discard_stream();
}

void MessageLog::close() {
  if (file_) file_->close();
}

void MessageLog::reset_counters() {
  line_number_ = warning_count_ = error_count_ = memory_count_ = info_count_ = 1;
}

MessageLog::Silence::Silence(MessageLog& log)
    : log_(log),
      stream_(log_stream),
      mirror_(log.mirror_),
      line_number_(log.line_number_),
      warning_count_(log.warning_count_),
      error_count_(log.error_count_),
      memory_count_(log.memory_count_),
      info_count_(log.info_count_) {
  log_stream = &discard_stream();
  log.mirror_ = nullptr;
}

MessageLog::Silence::~Silence() {
  log_stream = stream_;
  log_.mirror_ = mirror_;
  log_.line_number_ = line_number_;
  log_.warning_count_ = warning_count_;
  log_.error_count_ = error_count_;
  log_.memory_count_ = memory_count_;
  log_.info_count_ = info_count_;
}

void MessageLog::report(MessageType type, const my_string& location, MessageCode code) {
  if (!enabled_) return;
  write(type, location, code);
}

void MessageLog::write(MessageType type, const my_string& location, MessageCode code) {
  const char* tag;
  int* count;
  switch (type) {
    case WARNING: tag = " #[WARNING # "; count = &warning_count_; break;
    case MEMORY: tag = " #[MEMORY # "; count = &memory_count_; break;
    case INFO: tag = " #[INFO # "; count = &info_count_; break;
    case DEBUG: tag = " #[DEBUG # "; count = &error_count_; break;
    default: tag = " #[ERROR # "; count = &error_count_; break;
  }
  const int level_count = (*count)++;
  // Numbers are formatted apart so the stream's own flags (set by other writers) play no part.
  char number[16];
  std::snprintf(number, sizeof number, "%4d", line_number_++);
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
  if (type == MEMORY) throw MEMORY_EXCEPTION;
}
