#include "output/batch_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string_view>

#include "core/whole_text_write.h"

namespace {

// Beyond this much pending text the complete lines are written without waiting for
// a flush.
constexpr std::size_t flush_threshold = 1 << 16;

}  // namespace

BatchFile::LineBuffer::LineBuffer(const std::string& path, Mode mode) {
  const int flags = O_WRONLY | O_CREAT | O_CLOEXEC | (mode == Mode::append ? O_APPEND : O_TRUNC);
  fd_ = ::open(path.c_str(), flags, 0666);  // as an ordinary stream creates it
  if (fd_ < 0) problem_ = std::string("it cannot be opened: ") + std::strerror(errno);
}

BatchFile::LineBuffer::~LineBuffer() {
  // Nobody hears of a failure now: the files are finished before, where it is heard.
  try {
    finish();
  } catch (...) {
    if (fd_ >= 0) ::close(fd_);
  }
}

void BatchFile::LineBuffer::finish() {
  if (fd_ < 0) return;
  write_out(true);
  if (::close(fd_) != 0 && problem_.empty()) problem_ = std::string("closing it failed: ") + std::strerror(errno);
  fd_ = -1;
}

BatchFile::LineBuffer::int_type BatchFile::LineBuffer::overflow(int_type ch) {
  if (traits_type::eq_int_type(ch, traits_type::eof())) return traits_type::not_eof(ch);
  last_ = traits_type::to_char_type(ch);
  pending_ += last_;
  if (pending_.size() >= flush_threshold && !write_out(false)) return traits_type::eof();
  return ch;
}

std::streamsize BatchFile::LineBuffer::xsputn(const char* s, std::streamsize n) {
  if (n <= 0) return 0;
  pending_.append(s, static_cast<std::size_t>(n));
  last_ = s[n - 1];
  if (pending_.size() >= flush_threshold && !write_out(false)) return 0;
  return n;
}

int BatchFile::LineBuffer::sync() { return write_out(false) ? 0 : -1; }

bool BatchFile::LineBuffer::write_out(bool all) {
  if (!problem_.empty()) return false;
  const std::size_t end = all ? pending_.size() : pending_.rfind('\n') + 1;
  if (end == 0 || end > pending_.size()) return true;  // no complete line yet
  problem_ = append_text_whole(fd_, std::string_view(pending_).substr(0, end), false);
  pending_.erase(0, end);
  return problem_.empty();
}

BatchFile::BatchFile(const std::string& path, Mode mode) : std::ostream(nullptr), path_(path), buffer_(path, mode) {
  rdbuf(&buffer_);
  if (!buffer_.is_open()) setstate(std::ios::badbit);
}

BatchFile::~BatchFile() = default;

void BatchFile::end_open_row() {
  if (buffer_.last() == '\n') return;
  if (buffer_.last() == '\t') *this << "none";
  *this << '\n';
}
