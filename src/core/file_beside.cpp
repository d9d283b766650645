#include "core/file_beside.h"

#include <fcntl.h>
#include <cstdio>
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
    tried_ = target_ + suffix_(attempt);
    fd_ = ::open(tried_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode_);
    if (fd_ >= 0) {
      name_ = tried_;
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

namespace {

// Renames `from` to `to` where no file has that name: 0, EEXIST where one has, or the
// error of a file system that cannot rename so.
int rename_to_free_name(const std::string& from, const std::string& to) {
#ifdef ZEL_HAVE_RENAMEAT2
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
  return errno != 0 ? errno : EIO;
#else
  (void)from;
  (void)to;
  return ENOSYS;
#endif
}

}  // namespace

int FileBeside::take_name() {
  if (::link(name_.c_str(), target_.c_str()) != 0) {
    if (errno == EEXIST) return EEXIST;
    // A file system without hard links: the file is renamed, only to a free name.
    if (errno != EPERM && errno != ENOTSUP && errno != ENOSYS && errno != EMLINK) return errno != 0 ? errno : EIO;
    without_links_ = true;
    const int error = rename_to_free_name(name_, target_);
    if (error == 0) name_.clear();
    return error;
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
