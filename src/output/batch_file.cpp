#include "output/batch_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace {

// Beyond this much pending text the complete lines are written without waiting for
// a flush.
constexpr std::size_t flush_threshold = 1 << 16;

bool write_all(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    const ssize_t n = ::write(fd, data, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

}  // namespace

BatchFile::LineBuffer::LineBuffer(const std::string& path, Mode mode) {
  const int flags = O_WRONLY | O_CREAT | O_CLOEXEC | (mode == Mode::append ? O_APPEND : O_TRUNC);
  fd_ = ::open(path.c_str(), flags, 0666);  // as an ordinary stream creates it
}

BatchFile::LineBuffer::~LineBuffer() {
  if (fd_ < 0) return;
  write_out(true);
  ::close(fd_);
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
  const std::size_t end = all ? pending_.size() : pending_.rfind('\n') + 1;
  if (end == 0 || end > pending_.size()) return true;  // no complete line yet
  const bool ok = write_all(fd_, pending_.data(), end);
  pending_.erase(0, end);
  return ok;
}

BatchFile::BatchFile(const std::string& path, Mode mode) : std::ostream(nullptr), buffer_(path, mode) {
  rdbuf(&buffer_);
  if (!buffer_.is_open()) setstate(std::ios::badbit);
}

BatchFile::~BatchFile() = default;

void BatchFile::end_open_row() {
  if (buffer_.last() == '\n') return;
  if (buffer_.last() == '\t') *this << "none";
  *this << '\n';
}
