#include "core/file_beside.h"

#include <fcntl.h>
#include <cstdio>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <utility>

#include "core/whole_text_write.h"

std::string numbered_part(int attempt) {
  return ".part-" + std::to_string(static_cast<long>(::getpid())) + "-" + std::to_string(attempt);
}

FileBeside::~FileBeside() {
  if (fd_ >= 0) ::close(fd_);
  if (!name_.empty() && still_made()) ::unlinkat(folder_, name_.c_str(), 0);
}

int FileBeside::make() {
  // A name that another file took (another call, an earlier attempt of a killed one)
  // is passed over.
  for (int attempt = 0; attempt < attempts; ++attempt) {
    tried_suffix_ = suffix_(attempt);
    const std::string tried = target_ + tried_suffix_;
    fd_ = ::openat(folder_, tried.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode_);
    if (fd_ >= 0) {
      struct stat st;
      if (::fstat(fd_, &st) != 0) {
        const int error = errno_or_eio();
        ::close(fd_);
        fd_ = -1;
        ::unlinkat(folder_, tried.c_str(), 0);
        return error;
      }
      device_ = st.st_dev;
      inode_ = st.st_ino;
      name_ = tried;
      shown_name_ = shown_ + tried_suffix_;
      return 0;
    }
    if (errno != EEXIST) break;
  }
  return errno_or_eio();
}

int FileBeside::close() {
  const int fd = fd_;
  fd_ = -1;
  return ::close(fd) == 0 ? 0 : errno_or_eio();
}

std::string proc_fd_path(int fd) { return "/proc/self/fd/" + std::to_string(fd); }

bool name_holds(int folder, const char* name, dev_t device, ino_t inode) {
  struct stat st;
  return ::fstatat(folder, name, &st, AT_SYMLINK_NOFOLLOW) == 0 && st.st_dev == device && st.st_ino == inode;
}

void unlink_if_holds(int folder, const char* name, dev_t device, ino_t inode) {
  if (name_holds(folder, name, device, inode)) ::unlinkat(folder, name, 0);
}

bool FileBeside::still_made() const { return name_holds(folder_, name_.c_str(), device_, inode_); }

int FileBeside::take_place() {
  if (!still_made()) {
    replaced_ = true;
    return ESTALE;
  }
  if (::renameat(folder_, name_.c_str(), folder_, target_.c_str()) != 0) return errno_or_eio();
  forget_name();
  return 0;
}

namespace {

// Renames `from` to `to` in `folder` where no file has that name: 0, EEXIST where one
// has, or the error of a file system that cannot rename so.
int rename_to_free_name(int folder, const std::string& from, const std::string& to) {
#ifdef ZEL_HAVE_RENAMEAT2
  if (::renameat2(folder, from.c_str(), folder, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
  return errno_or_eio();
#else
  (void)folder;
  (void)from;
  (void)to;
  return ENOSYS;
#endif
}

}  // namespace

int FileBeside::link_open_file() const {
  if (fd_ < 0) return ENOSYS;
  const std::string open_file = proc_fd_path(fd_);
  if (::linkat(AT_FDCWD, open_file.c_str(), folder_, target_.c_str(), AT_SYMLINK_FOLLOW) == 0) return 0;
  const int error = errno_or_eio();
  // A file that lost its last name cannot be linked again; a system without /proc
  // links by the name instead.
  struct stat st;
  if (error == ENOENT && ::fstat(fd_, &st) == 0 && st.st_nlink > 0 && ::access("/proc/self/fd", F_OK) != 0)
    return ENOSYS;
  return error;
}

int FileBeside::take_name() {
  int error = link_open_file();
  if (error == ENOSYS || error == ENOENT) {
    if (!still_made()) {
      replaced_ = true;
      return ESTALE;
    }
    if (error == ENOSYS)
      error = ::linkat(folder_, name_.c_str(), folder_, target_.c_str(), 0) == 0 ? 0 : errno_or_eio();
  }
  if (error != 0) {
    if (error == EEXIST) return EEXIST;
    // A file system without hard links: the file is renamed, only to a free name, and
    // only while its name names it.
    if (error != EPERM && error != ENOTSUP && error != ENOSYS && error != EMLINK) return error;
    without_links_ = true;
    if (!still_made()) {
      replaced_ = true;
      return ESTALE;
    }
    error = rename_to_free_name(folder_, name_, target_);
    if (error == 0) forget_name();
    return error;
  }
  // The text is at the target's name; a second name that cannot be removed stays as a
  // killed call's would, to be removed by hand, and a name that no longer names the file
  // stays to what is there.
  if (!still_made() || ::unlinkat(folder_, name_.c_str(), 0) == 0) forget_name();
  return 0;
}

int FileBeside::remove() {
  // What a file to be removed holds is lost with it: closing it has nothing to say.
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  const bool made = still_made();
  const std::string name = name_;
  forget_name();
  if (!made) return 0;
  return ::unlinkat(folder_, name.c_str(), 0) == 0 ? 0 : errno_or_eio();
}
