#include "core/opened_output_folder.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "core/link_end.h"
#include "core/output_place.h"

namespace {

int folder_error() { return errno != 0 ? errno : EIO; }

// The last name of a path: empty where the path ends in a separator.
std::string last_name(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Opens a folder for reading (to flush it), or only to find names in it where it may
// not be read: the descriptor, or -1 with errno set.
int open_folder(const std::string& folder, bool& readable) {
  int fd = -1;
  do {
    fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  } while (fd < 0 && errno == EINTR);
  readable = fd >= 0;
  if (fd < 0 && errno == EACCES) fd = ::open(folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
  return fd;
}

// Why the symbolic link at `link` (as lstat told it, `st`) is not followed: it is
// another user's, neither the caller's nor the superuser's nor that of the folder that
// holds it (who may put anything there anyway). Empty where it may be followed.
std::string foreign_link(const std::string& link, const struct stat& st) {
  if (!S_ISLNK(st.st_mode) || st.st_uid == ::geteuid() || st.st_uid == 0) return "";
  struct stat folder;
  if (::stat(folder_of(link).c_str(), &folder) == 0 && folder.st_uid == st.st_uid) return "";
  return "\"" + link + "\" on its path is a symbolic link of " + user_name(st.st_uid) +
         ", which the call does not follow: only links of the caller or of their folder's owner are; it was left as "
         "it was";
}

// The first link that the output path's chain of links, or its folder's name, would
// follow and that the call does not: why, or an empty text.
std::string foreign_link_on(const std::string& path) {
  std::string end = path;
  for (int hop = 0; hop < 40; ++hop) {
    struct stat st;
    if (::lstat(end.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) break;
    if (std::string why = foreign_link(end, st); !why.empty()) return why;
    std::string target(static_cast<std::size_t>(st.st_size > 0 ? st.st_size : 4095) + 1, '\0');
    const ssize_t n = ::readlink(end.c_str(), target.data(), target.size());
    if (n < 0 || static_cast<std::size_t>(n) >= target.size()) break;
    target.resize(static_cast<std::size_t>(n));
    const std::size_t slash = end.rfind('/');
    end = target.starts_with('/') || slash == std::string::npos ? target : end.substr(0, slash + 1) + target;
  }
  const std::string folder = folder_of(end);
  struct stat st;
  return ::lstat(folder.c_str(), &st) == 0 ? foreign_link(folder, st) : "";
}

}  // namespace

OutputFolder::OutputFolder(const std::string& path) : path_(path), file_(link_end(path)) {
  name_ = last_name(file_);
  refusal_ = foreign_link_on(path_);
  if (!refusal_.empty()) {
    error_ = ELOOP;
    return;
  }
  struct stat st;
  // A link that names no file by a path (a link of /proc to a pipe) and a name that is
  // no file's (a path ending in a separator, "." or "..") are taken by the path given.
  const bool no_name = name_.empty() || name_ == "." || name_ == "..";
  if (no_name || (::lstat(file_.c_str(), &st) != 0 && errno == ENOENT && ::stat(path_.c_str(), &st) == 0)) {
    fd_ = AT_FDCWD;
    name_ = path_;
    beside_ = file_;
    follow_ = true;
    return;
  }
  beside_ = name_;
  fd_ = open_folder(folder_of(file_), readable_);
  if (fd_ < 0) error_ = folder_error();
}

OutputFolder::~OutputFolder() {
  if (fd_ >= 0) ::close(fd_);
}

std::string OutputFolder::flush() const {
  int fd = fd_;
  bool readable = readable_;
  if (fd_ == AT_FDCWD) fd = open_folder(folder_of(file_), readable);
  std::string failed;
  if (fd < 0 || !readable) failed = "its folder cannot be opened: " + std::string(std::strerror(fd < 0 ? folder_error() : EACCES));
  // A file system that cannot flush a folder (EINVAL) has nothing more to do.
  else if (::fsync(fd) != 0 && errno != EINVAL)
    failed = "flushing its folder failed: " + std::string(std::strerror(folder_error()));
  // A folder only read has nothing to say when it is closed.
  if (fd_ == AT_FDCWD && fd >= 0) ::close(fd);
  return failed;
}
