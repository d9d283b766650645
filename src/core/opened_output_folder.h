#pragma once

#include <fcntl.h>

#include <string>

// The folder of a file that a call writes by its name (the summary output, a batch
// file), opened once, where the path's symbolic links lead: the file is then found,
// made, replaced and removed relative to that folder, each name taken as it is (a link
// put there later is not followed), so that a folder of the path swapped for a link
// afterwards leads nothing elsewhere. A path whose links end in no file name (a link of
// /proc to a pipe, as /dev/stdout is) is used by its name as given, links followed.
class OutputFolder {
 public:
  explicit OutputFolder(const std::string& path);
  ~OutputFolder();
  OutputFolder(const OutputFolder&) = delete;
  OutputFolder& operator=(const OutputFolder&) = delete;

  // The path as given, and where its links lead (the name of the file and of the names
  // beside it in messages).
  const std::string& path() const { return path_; }
  const std::string& file() const { return file_; }
  // The folder (AT_FDCWD for a path used by its name), or -1 where it could not be
  // opened: `error` then tells why.
  int fd() const { return fd_; }
  int error() const { return error_; }
  // Why the folder was not opened where a link of another user stands on the path (the
  // output's own links, or the folder's name): no such link is followed. Empty else.
  const std::string& refusal() const { return refusal_; }
  // The file's name relative to fd(), and that of a name beside it (the file's name
  // followed by `suffix`).
  const std::string& name() const { return name_; }
  std::string beside(const std::string& suffix) const { return beside_ + suffix; }
  // The flags of fstatat and of open that take the file's own name: AT_SYMLINK_NOFOLLOW
  // and O_NOFOLLOW, but for a path used by its name.
  int stat_flags() const { return follow_ ? 0 : AT_SYMLINK_NOFOLLOW; }
  int open_flags() const { return follow_ ? 0 : O_NOFOLLOW; }
  // Brings the folder's entries to the disk: empty, or why that failed.
  std::string flush() const;

 private:
  std::string path_;
  std::string file_;
  std::string name_;
  std::string beside_;
  std::string refusal_;
  int fd_ = -1;
  int error_ = 0;
  bool follow_ = false;
  bool readable_ = false;
};
