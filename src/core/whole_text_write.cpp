#include "core/whole_text_write.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {

// The size of a plain file, or -1 for anything else (a pipe, a device) or a failure.
off_t plain_file_size(int fd) {
  struct stat st;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) return -1;
  return st.st_size;
}

// Takes back the `written` bytes of a write that began at `start`, or ends them with a
// line end; what the file holds then.
std::string take_back(int fd, off_t start, std::size_t written, bool locked, bool emptied) {
  const std::string as_it_was = emptied ? "it was left empty" : "it was left as it was";
  if (written == 0) return as_it_was;
  // Only a turn of our own shows that the bytes after `start` are ours alone.
  if (locked && start >= 0 && plain_file_size(fd) == start + static_cast<off_t>(written) &&
      ::ftruncate(fd, start) == 0)
    return as_it_was;
  const std::string part = "the first " + std::to_string(written) + " bytes of the text stay at its end";
  int error = 0;
  if (write_all(fd, "\n", error) == 1) return part + ", ended by a line end";
  return part + ", without a line end";
}

}  // namespace

std::string append_text_whole(int fd, std::string_view text, bool emptied) {
  // Calls of this program take turns; a file system without locks still gets the text
  // in one write, but a failed write can then only be ended, not taken back.
  int locked = -1;
  do {
    locked = ::flock(fd, LOCK_EX);
  } while (locked != 0 && errno == EINTR);
  const off_t start = plain_file_size(fd);
  int error = 0;
  const std::size_t written = write_all(fd, text, error);
  std::string problem;
  if (error != 0) problem = std::string(std::strerror(error)) + "; " + take_back(fd, start, written, locked == 0, emptied);
  if (locked == 0) ::flock(fd, LOCK_UN);
  return problem;
}

std::string write_text_whole(const std::string& path, const std::string& text, bool truncate) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | (truncate ? O_TRUNC : O_APPEND), 0666);
  if (fd < 0) return std::string("it cannot be opened: ") + std::strerror(errno);
  std::string problem = append_text_whole(fd, text, truncate);
  if (::close(fd) != 0 && problem.empty()) problem = std::string("closing it failed: ") + std::strerror(errno);
  return problem;
}

std::size_t write_all(int fd, std::string_view text, int& error) {
  std::size_t written = 0;
  error = 0;
  while (written < text.size()) {
    const ssize_t n = ::write(fd, text.data() + written, text.size() - written);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      error = n < 0 ? errno : EIO;
      break;
    }
    written += static_cast<std::size_t>(n);
  }
  return written;
}
