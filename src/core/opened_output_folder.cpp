#include "core/opened_output_folder.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "core/link_end.h"
#include "core/whole_text_write.h"

namespace {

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

// The first link that the output path's chain of links, or its folder's name, would
// follow and that the call does not (see follow_links): why, or an empty text.
std::string foreign_link_on(const LinkChain& chain) {
  if (!chain.refusal.empty()) return chain.refusal + "; it was left as it was";
  const LinkChain folder = follow_links(folder_of(chain.end));
  return folder.refusal.empty() ? "" : folder.refusal + "; it was left as it was";
}

}  // namespace

OutputFolder::OutputFolder(const std::string& path) : path_(path) {
  const LinkChain chain = follow_links(path);
  file_ = chain.end;
  name_ = last_name(file_);
  refusal_ = foreign_link_on(chain);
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
  if (fd_ < 0) error_ = errno_or_eio();
}

OutputFolder::~OutputFolder() {
  if (fd_ >= 0) ::close(fd_);
}

std::string OutputFolder::flush() const {
  int fd = fd_;
  bool readable = readable_;
  if (fd_ == AT_FDCWD) fd = open_folder(folder_of(file_), readable);
  std::string failed;
  if (fd < 0 || !readable) failed = "its folder cannot be opened: " + errno_text(fd < 0 ? errno : EACCES);
  // A file system that cannot flush a folder (EINVAL) has nothing more to do.
  else if (::fsync(fd) != 0 && errno != EINVAL)
    failed = "flushing its folder failed: " + errno_text(errno);
  // A folder only read has nothing to say when it is closed.
  if (fd_ == AT_FDCWD && fd >= 0) ::close(fd);
  return failed;
}
