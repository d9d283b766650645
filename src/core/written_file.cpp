#include "core/written_file.h"

#include <fcntl.h>
#include <unistd.h>

#include "core/whole_text_write.h"

namespace {

// As std::ofstream's own buffer.
constexpr std::size_t buffer_size = 8192;

}  // namespace

WrittenFile::Buffer::Buffer(const std::string& path, bool append)
    : storage_(std::make_unique_for_overwrite<char[]>(buffer_size)) {
  fd_ = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | (append ? O_APPEND : O_TRUNC), 0666);
  if (fd_ < 0) error_ = errno != 0 ? errno : EIO;
  setp(storage_.get(), storage_.get() + buffer_size);
}

WrittenFile::Buffer::~Buffer() { close(); }

bool WrittenFile::Buffer::write_out() {
  const std::string_view pending(pbase(), static_cast<std::size_t>(pptr() - pbase()));
  setp(storage_.get(), storage_.get() + buffer_size);
  if (error_ != 0) return false;
  write_all(fd_, pending, error_);
  return error_ == 0;
}

WrittenFile::Buffer::int_type WrittenFile::Buffer::overflow(int_type ch) {
  if (!write_out()) return traits_type::eof();
  if (traits_type::eq_int_type(ch, traits_type::eof())) return traits_type::not_eof(ch);
  *pptr() = traits_type::to_char_type(ch);
  pbump(1);
  return ch;
}

int WrittenFile::Buffer::sync() { return write_out() ? 0 : -1; }

void WrittenFile::Buffer::close() {
  if (fd_ < 0) return;
  write_out();
  if (::close(fd_) != 0 && error_ == 0) error_ = errno != 0 ? errno : EIO;
  fd_ = -1;
}

WrittenFile::WrittenFile(const std::string& path, std::ios::openmode mode)
    : std::ostream(nullptr), buffer_(path, (mode & std::ios::app) != 0) {
  rdbuf(&buffer_);
  if (!buffer_.is_open()) setstate(std::ios::badbit);
}

WrittenFile::~WrittenFile() = default;

std::string WrittenFile::close_checked() {
  const bool opened = buffer_.is_open();
  buffer_.close();
  if (buffer_.error() == 0) return "";
  const std::string reason = std::strerror(buffer_.error());
  return opened ? reason : "it cannot be opened: " + reason;
}
