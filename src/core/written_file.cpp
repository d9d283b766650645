/*
 * Gathers the bytes given to an output stream in memory and hands them to a file descriptor,
 * keeping the errno that stopped an opening or a write. Short pieces wait in the Buffer until it
 * fills, is flushed or is closed; long ones go out directly after them. Both paths meet in
 * write_through, where a watched file's bytes enter the UTF-8 check. Each opening first closes the
 * file held, and close_checked turns the kept error into text.
 */
#include "core/written_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "core/run_folder.h"
#include "core/whole_text_write.h"

WrittenFile::Buffer::Buffer(std::size_t size) : size_(size), storage_(std::make_unique_for_overwrite<char[]>(size)) {
  setp(storage_.get(), storage_.get() + size_);
}

WrittenFile::Buffer::~Buffer() { close(); }

void WrittenFile::Buffer::open(const std::string& path, int flags, std::streamoff offset) {
  close();
  error_ = 0;
  // A result file is never written through a link: one in its place is another's doing.
  // A file of the run's own folders is reached through their descriptors.
  fd_ = run_folder::open(path, flags | O_CLOEXEC | O_NOFOLLOW, 0666);
  written_ = Utf8Check();
  // True for O_TRUNC or O_EXCL without an offset, when the check sees the file from its first
  // byte; with O_APPEND or an offset, earlier bytes would go unchecked.
  opened_empty_ = (flags & (O_TRUNC | O_EXCL)) != 0 && (flags & O_APPEND) == 0 && offset < 0;
  if (fd_ >= 0 && offset >= 0 && ::lseek(fd_, static_cast<off_t>(offset), SEEK_SET) < 0) {
    error_ = errno;
    ::close(fd_);
    fd_ = -1;
  }
  if (fd_ < 0 && error_ == 0) error_ = errno_or_eio();
}

void WrittenFile::Buffer::open_in(int folder, const std::string& name, int flags) {
  close();
  fd_ = ::openat(folder, name.c_str(), flags | O_CLOEXEC | O_NOFOLLOW, 0666);
  error_ = fd_ < 0 ? errno_or_eio() : 0;
}

bool WrittenFile::Buffer::open_to_continue(const std::string& path) {
  close();
  error_ = 0;
  written_ = Utf8Check();
  // O_RDWR lets the check read the earlier bytes, and O_APPEND sends writes to the end wherever
  // that reading stops. After a failed read the file is still continued, but knows_its_bytes stays
  // false.
  fd_ = run_folder::open(path, O_RDWR | O_APPEND | O_CLOEXEC | O_NOFOLLOW);
  if (fd_ >= 0) {
    opened_empty_ = watched_ && check_earlier_bytes();
    return true;
  }
  // Made new only where nothing is at the path: the check then knows every byte.
  if (errno == ENOENT)
    fd_ = run_folder::open(path, O_WRONLY | O_CREAT | O_EXCL | O_APPEND | O_CLOEXEC | O_NOFOLLOW, 0666);
  opened_empty_ = fd_ >= 0;
  if (fd_ < 0) error_ = errno_or_eio();
  return false;
}

bool WrittenFile::Buffer::check_earlier_bytes() {
  for (;;) {
    const ssize_t got = ::read(fd_, storage_.get(), size_);
    if (got == 0) return true;
    if (got < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    written_.add(std::string_view(storage_.get(), static_cast<std::size_t>(got)));
  }
}

void WrittenFile::Buffer::adopt(int fd) {
  // Saved before close(), whose system calls may change the errno that the caller's failed opening
  // left.
  const int error = errno;
  close();
  fd_ = fd;
  error_ = fd_ < 0 ? (error != 0 ? error : EBADF) : 0;
  // What the file held before is not known: it is not taken for an empty one.
  written_ = Utf8Check();
  opened_empty_ = false;
}

bool WrittenFile::Buffer::write_out() {
  const std::string_view pending(pbase(), static_cast<std::size_t>(pptr() - pbase()));
  // Emptied before the error test, so that bytes held after a failure are dropped and not sent by
  // a later flush or close(). `pending` still points at the storage, which is not overwritten
  // until the next put.
  setp(storage_.get(), storage_.get() + size_);
  if (error_ != 0) return false;
  write_through(pending);
  return error_ == 0;
}

// Both callers arrive with error_ at 0, so the errno of an earlier failure is not overwritten.
std::size_t WrittenFile::Buffer::write_through(std::string_view bytes) {
  if (watched_) written_.add(bytes);
  return write_all(fd_, bytes, error_);
}

WrittenFile::Buffer::int_type WrittenFile::Buffer::overflow(int_type ch) {
  if (!write_out()) return traits_type::eof();
  if (traits_type::eq_int_type(ch, traits_type::eof())) return traits_type::not_eof(ch);
  *pptr() = traits_type::to_char_type(ch);
  pbump(1);
  return ch;
}

std::streamsize WrittenFile::Buffer::xsputn(const char* s, std::streamsize n) {
  // With a buffer of 8192 bytes, a piece of 8191 is copied in and one of 8192 goes out directly.
  // Writing the buffer out first keeps the bytes in order, and a count below n makes the stream
  // bad.
  if (n < static_cast<std::streamsize>(size_)) return std::streambuf::xsputn(s, n);
  if (!write_out()) return 0;
  const std::size_t written = write_through(std::string_view(s, static_cast<std::size_t>(n)));
  return static_cast<std::streamsize>(written);
}

int WrittenFile::Buffer::sync() { return write_out() ? 0 : -1; }

void WrittenFile::Buffer::close() {
  if (fd_ < 0) return;
  write_out();
  if (::close(fd_) != 0 && error_ == 0) error_ = errno_or_eio();
  // Reset even when ::close failed, so that the descriptor is not closed twice.
  fd_ = -1;
}

WrittenFile::WrittenFile(std::size_t buffer_size) : std::ostream(nullptr), buffer_(buffer_size) {
  // The stream base is built before buffer_, so the buffer is attached only here. rdbuf() clears
  // the stream's state, so badbit has to be set after it.
  rdbuf(&buffer_);
  setstate(std::ios::badbit);
}

WrittenFile::WrittenFile(const std::string& path, std::ios::openmode mode) : WrittenFile() { open(path, mode); }

WrittenFile::~WrittenFile() = default;

bool WrittenFile::open_with(const std::string& path, int flags, std::streamoff offset) {
  buffer_.open(path, flags, offset);
  clear(buffer_.is_open() ? std::ios::goodbit : std::ios::badbit);
  return buffer_.is_open();
}

bool WrittenFile::open(const std::string& path, std::ios::openmode mode) {
  return open_with(path, O_WRONLY | O_CREAT | ((mode & std::ios::app) != 0 ? O_APPEND : O_TRUNC), -1);
}

bool WrittenFile::create_new(const std::string& path) {
  return open_with(path, O_WRONLY | O_CREAT | O_EXCL, -1);
}

bool WrittenFile::create_new_in(int folder, const std::string& name) {
  buffer_.open_in(folder, name, O_WRONLY | O_CREAT | O_EXCL);
  clear(buffer_.is_open() ? std::ios::goodbit : std::ios::badbit);
  return buffer_.is_open();
}

bool WrittenFile::adopt(int fd) {
  buffer_.adopt(fd);
  clear(buffer_.is_open() ? std::ios::goodbit : std::ios::badbit);
  return buffer_.is_open();
}

bool WrittenFile::open_to_continue(const std::string& path) {
  const bool continued = buffer_.open_to_continue(path);
  clear(buffer_.is_open() ? std::ios::goodbit : std::ios::badbit);
  return continued;
}

bool WrittenFile::open_at(const std::string& path, std::streamoff offset) { return open_with(path, O_WRONLY, offset); }

std::string WrittenFile::close_checked() {
  // Read before closing, which resets it: a full disk gives the bare reason, a missing folder
  // gives "it cannot be opened: " and the reason.
  const bool opened = buffer_.is_open();
  buffer_.close();
  if (buffer_.error() == 0) return "";
  const std::string reason = std::strerror(buffer_.error());
  return opened ? reason : "it cannot be opened: " + reason;
}
