#include "core/file_beside.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <utility>

std::string numbered_part(int attempt) {
  return ".part-" + std::to_string(static_cast<long>(::getpid())) + "-" + std::to_string(attempt);
}

FileBeside::~FileBeside() {
  if (fd_ >= 0) ::close(fd_);
  if (!name_.empty()) ::unlink(name_.c_str());
}

int FileBeside::make() {
  // A name that another file took (another call, an earlier attempt of a killed one)
  // is passed over.
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string name = target_ + suffix_(attempt);
    fd_ = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode_);
    if (fd_ >= 0) {
      name_ = std::move(name);
      return 0;
    }
    if (errno != EEXIST) break;
  }
  return errno != 0 ? errno : EIO;
}

int FileBeside::close() {
  const int fd = fd_;
  fd_ = -1;
  return ::close(fd) == 0 ? 0 : errno != 0 ? errno : EIO;
}

int FileBeside::take_place() {
  if (::rename(name_.c_str(), target_.c_str()) != 0) return errno != 0 ? errno : EIO;
  name_.clear();
  return 0;
}

int FileBeside::take_name() {
  if (::link(name_.c_str(), target_.c_str()) != 0) {
    if (errno == EEXIST) return EEXIST;
    // A file system without hard links: the file is renamed, as over a file.
    if (errno == EPERM || errno == ENOTSUP || errno == ENOSYS || errno == EMLINK) return take_place();
    return errno != 0 ? errno : EIO;
  }
  // The text is at the target's name; a second name that cannot be removed stays as a
  // killed call's would, to be removed by hand.
  if (::unlink(name_.c_str()) == 0) name_.clear();
  return 0;
}

int FileBeside::remove() {
  // What a file to be removed holds is lost with it: closing it has nothing to say.
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  const std::string name = std::move(name_);
  name_.clear();
  return ::unlink(name.c_str()) == 0 ? 0 : errno != 0 ? errno : EIO;
}
