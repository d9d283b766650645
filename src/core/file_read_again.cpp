#include "core/file_read_again.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "core/file_beside.h"

namespace {

// `fd` when it is open on the same file as `written`; else -1 (errno ESTALE when it is
// another file), `fd` closed.
int same_file_or_none(int fd, int written) {
  if (fd < 0) return -1;
  struct stat opened {};
  struct stat made {};
  if (::fstat(fd, &opened) == 0 && ::fstat(written, &made) == 0) {
    if (opened.st_dev == made.st_dev && opened.st_ino == made.st_ino) return fd;
    errno = ESTALE;
  }
  const int error = errno;
  ::close(fd);
  errno = error;
  return -1;
}

}  // namespace

int open_written_again(int written, int folder, const std::string& name) {
  if (written < 0) {
    errno = EBADF;
    return -1;
  }
  // A system without /proc (or with something else there) fails this open or opens
  // another file: the name is then tried.
  const std::string open_file = proc_fd_path(written);
  const int fd = same_file_or_none(::open(open_file.c_str(), O_RDONLY | O_CLOEXEC), written);
  if (fd >= 0) return fd;
  // Never waiting: what another user put at the name may be a pipe.
  return same_file_or_none(::openat(folder, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC), written);
}
