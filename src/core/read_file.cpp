/*
 * Gives a standard input stream over either an open descriptor or a text kept in memory. Opening
 * looks for a kept text first, and otherwise opens the path and checks the descriptor it got
 * before any read. The stream then pulls bytes through the buffer, which refills itself from the
 * descriptor, while a kept text is its own get area and never needs refilling. The fail bit is set
 * while nothing is open, and each successful open, adoption or rewind clears it.
 */
#include "core/read_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ios>
#include <utility>

#include "core/held_text.h"
#include "core/run_folder.h"
#include "core/whole_text_write.h"

namespace {

// Bytes kept before what is read anew, for the readers that put characters back.
constexpr std::size_t put_back_room = 16;
// As the project reader has always read: a quarter of the calls into the system that the
// library's 8 kB take.
constexpr std::size_t piece = std::size_t{1} << 15;

}  // namespace

// The storage is left uninitialised, and the empty get area makes the first read call underflow
// before any byte is looked at.
ReadFile::Buffer::Buffer() : storage_(std::make_unique_for_overwrite<char[]>(put_back_room + piece)) {
  setg(storage_.get(), storage_.get(), storage_.get());
}

ReadFile::Buffer::~Buffer() { close(); }

void ReadFile::Buffer::attach(int fd) {
  close();
  fd_ = fd;
  error_ = 0;
  setg(storage_.get(), storage_.get(), storage_.get());
}

void ReadFile::Buffer::attach(std::shared_ptr<const std::string> text) {
  close();
  error_ = 0;
  text_ = std::move(text);
  // The get area is the text itself: nothing is copied, and nothing is ever written there
  // (a character put back is one the text holds).
  char* const begin = const_cast<char*>(text_->data());
  setg(begin, begin, begin + text_->size());
}

// The get area goes back to the own storage, since after the reset its pointers could lead into a
// text already freed. error_ is kept, so the reason of a failure outlasts the close.
void ReadFile::Buffer::close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  text_.reset();
  setg(storage_.get(), storage_.get(), storage_.get());
}

bool ReadFile::Buffer::rewind() {
  if (text_) {
    setg(eback(), eback(), egptr());
    return true;
  }
  if (fd_ < 0 || ::lseek(fd_, 0, SEEK_SET) != 0) return false;
  // The bytes still held belong to the old place; emptying the get area makes the next read fetch
  // from the start.
  setg(storage_.get(), storage_.get(), storage_.get());
  return true;
}

ReadFile::Buffer::int_type ReadFile::Buffer::underflow() {
  if (gptr() < egptr()) return traits_type::to_int_type(*gptr());
  if (fd_ < 0) return traits_type::eof();
  // Up to 16 bytes already read move to just before the place where new ones land, so they can
  // still be put back. After a full piece the last 16 fill the front of the storage; after a first
  // read of 5 bytes, those 5 go to places 11 to 15. Source and target can overlap, hence memmove.
  const std::size_t kept = std::min(put_back_room, static_cast<std::size_t>(gptr() - eback()));
  std::memmove(storage_.get() + put_back_room - kept, gptr() - kept, kept);
  char* const start = storage_.get() + put_back_room;
  ssize_t n = 0;
  do {
    n = ::read(fd_, start, piece);
  } while (n < 0 && errno == EINTR);
  if (n < 0) {
    error_ = errno;
    // The stream takes the exception as a read error: it sets itself bad.
    throw std::ios_base::failure(std::strerror(error_));
  }
  // At the end of the file n is 0, which leaves an empty get area behind the kept bytes.
  setg(start - kept, start, start + n);
  return n == 0 ? traits_type::eof() : traits_type::to_int_type(*gptr());
}

// What the buffer holds is handed over first, to keep the order of the bytes. A remainder under
// 32768 bytes goes through the buffer as usual, a larger one straight from the descriptor. With
// 1000 bytes held and 100000 asked for, 99000 are asked of the system; if it gives 70000, the last
// 29000 come through the buffer.
std::streamsize ReadFile::Buffer::xsgetn(char* s, std::streamsize count) {
  const std::streamsize held = std::min<std::streamsize>(count, egptr() - gptr());
  if (held > 0) {
    std::memcpy(s, gptr(), static_cast<std::size_t>(held));
    setg(eback(), gptr() + held, egptr());
  }
  std::streamsize done = held;
  if (fd_ < 0 || count - done < static_cast<std::streamsize>(piece)) {
    return done + (count > done ? std::streambuf::xsgetn(s + done, count - done) : 0);
  }
  bool at_end = false;
  while (!at_end && count - done >= static_cast<std::streamsize>(piece)) {
    ssize_t n = 0;
    do {
      n = ::read(fd_, s + done, static_cast<std::size_t>(count - done));
    } while (n < 0 && errno == EINTR);
    if (n < 0) {
      error_ = errno;
      throw std::ios_base::failure(std::strerror(error_));
    }
    done += n;
    at_end = n == 0;
  }
  // The last bytes read stay behind the empty buffer for a reader that puts one back.
  const std::size_t kept = std::min(put_back_room, static_cast<std::size_t>(done));
  char* const start = storage_.get() + put_back_room;
  std::memcpy(start - kept, s + done - kept, kept);
  setg(start - kept, start, start);
  if (!at_end && count > done) done += std::streambuf::xsgetn(s + done, count - done);
  return done;
}

ReadFile::Buffer::pos_type ReadFile::Buffer::seekoff(off_type off, std::ios_base::seekdir dir,
                                                     std::ios_base::openmode which) {
  if (text_) {
    const off_type here = gptr() - eback();
    // A move of 0 from the current place is how the stream asks where it is, so it is answered
    // without moving.
    if (dir == std::ios_base::cur) return off == 0 ? pos_type(here) : seekpos(pos_type(here + off), which);
    if (dir == std::ios_base::beg) return seekpos(pos_type(off), which);
    return seekpos(pos_type(static_cast<off_type>(text_->size()) + off), which);
  }
  if (fd_ < 0) return pos_type(off_type(-1));
  const off_t at = ::lseek(fd_, 0, SEEK_CUR);
  if (at < 0) return pos_type(off_type(-1));
  // Where the reader is: the system's place less what the buffer holds unread.
  const off_type here = static_cast<off_type>(at) - static_cast<off_type>(egptr() - gptr());
  if (dir == std::ios_base::cur && off == 0) return pos_type(here);
  if (dir == std::ios_base::cur) return seekpos(pos_type(here + off), which);
  if (dir == std::ios_base::beg) return seekpos(pos_type(off), which);
  // For a descriptor, seeking from the end is not supported and fails; a kept text allows it.
  return pos_type(off_type(-1));
}

ReadFile::Buffer::pos_type ReadFile::Buffer::seekpos(pos_type pos, std::ios_base::openmode) {
  if (text_) {
    const off_type at = off_type(pos);
    // The place just behind the last byte is allowed: the next read there finds the end.
    if (at < 0 || at > static_cast<off_type>(text_->size())) return pos_type(off_type(-1));
    setg(eback(), eback() + at, egptr());
    return pos;
  }
  if (fd_ < 0 || ::lseek(fd_, static_cast<off_t>(off_type(pos)), SEEK_SET) < 0) return pos_type(off_type(-1));
  setg(storage_.get(), storage_.get(), storage_.get());
  return pos;
}

// The base class is built before buffer_, so it starts without a buffer and gets it here. rdbuf
// clears the state, so the fail bit has to be set after it.
ReadFile::ReadFile() : std::istream(nullptr) {
  rdbuf(&buffer_);
  setstate(std::ios::failbit);
}

ReadFile::ReadFile(const std::string& path, bool follow_links) : ReadFile() { open(path, follow_links); }

ReadFile::~ReadFile() = default;

bool ReadFile::open(const std::string& path, bool follow_links) {
  close();
  not_regular_ = false;
  folder_ = false;
  if (std::shared_ptr<const std::string> text = held_text::find(path)) {
    // The size is taken before the pointer is moved away.
    size_at_open_ = text->size();
    buffer_.attach(std::move(text));
    clear();
    return true;
  }
  const int fd = run_folder::open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC | (follow_links ? 0 : O_NOFOLLOW));
  if (fd < 0) {
    buffer_.set_error(errno_or_eio());
    return false;
  }
  struct stat status {};
  if (::fstat(fd, &status) != 0) {
    // The reason is stored before the descriptor is closed, as ::close may change errno.
    buffer_.set_error(errno_or_eio());
    ::close(fd);
    return false;
  }
  if (!S_ISREG(status.st_mode)) {
    not_regular_ = true;
    folder_ = S_ISDIR(status.st_mode);
    buffer_.set_error(folder_ ? EISDIR : EINVAL);
    ::close(fd);
    return false;
  }
  // Reads wait for the disk as any read does.
  const int flags = ::fcntl(fd, F_GETFL);
  // O_NONBLOCK was wanted for the opening alone.
  if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
  size_at_open_ = static_cast<std::size_t>(status.st_size);
  buffer_.attach(fd);
  // Lifts the fail bit that close() set above.
  clear();
  return true;
}

// Makes no check of its own: that fd is a regular file is for the caller to ensure. size_at_open_
// stays at the 0 that close() sets.
bool ReadFile::adopt(int fd) {
  close();
  not_regular_ = false;
  folder_ = false;
  if (fd < 0) {
    buffer_.set_error(errno != 0 ? errno : EBADF);
    return false;
  }
  buffer_.attach(fd);
  clear();
  return true;
}

void ReadFile::close() {
  buffer_.close();
  size_at_open_ = 0;
  setstate(std::ios::failbit);
}

bool ReadFile::rewind() {
  if (!buffer_.rewind()) return false;
  // A pass read to its end leaves the end and fail bits set, which would stop the next one.
  clear();
  return true;
}
