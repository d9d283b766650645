#pragma once

#include <sys/types.h>

#include <string>
#include <utility>

// A new file that takes a target's place once it is whole: made beside the target (so
// that renaming it over the target is one step of the file system, and a reader sees
// the old file or the new one, never a part), under a name no file has, and renamed
// over the target. A file that does not take the target's place is removed, so that a
// step that fails on the way leaves the target as it was. Every step says its error.
class FileBeside {
 public:
  // The end of the name of the attempt-th try (from 0) at a name no file has.
  using Suffix = std::string (*)(int attempt);

  // A file to be made as the target's name followed by a suffix, with the permissions
  // `mode` (less the process's umask).
  FileBeside(std::string target, Suffix suffix, mode_t mode)
      : target_(std::move(target)), suffix_(suffix), mode_(mode) {}
  // Closes and removes the file unless it took the target's place.
  ~FileBeside();
  FileBeside(const FileBeside&) = delete;
  FileBeside& operator=(const FileBeside&) = delete;

  // Makes the file and opens it for writing: 0, or the error that stopped it.
  int make();
  // The open file; -1 before make and after close.
  int fd() const { return fd_; }
  // The file's name; empty before make, once removed and once in the target's place.
  const std::string& name() const { return name_; }
  // The name make tried last: the one too long for its folder where it failed so.
  const std::string& tried() const { return tried_; }
  // Closes the file: 0, or the error (the bytes written may not be whole).
  int close();
  // Renames the closed file over the target: 0, or the error (the file stays, to be
  // removed).
  int take_place();
  // Gives the file the target's name where no file has it yet, by a link, and then the
  // name of the target alone: 0, EEXIST where a file has the name (the file stays, to be
  // removed), or another error. A file system without hard links renames it to the name
  // only where none is there; one that cannot do that either gives the error of that
  // rename (EINVAL, ENOSYS): the name is never taken from another file.
  int take_name();
  // Whether take_name met a file system without hard links.
  bool without_links() const { return without_links_; }
  // Removes the file, closed first where it is open: 0, or the error of removing it
  // (the file then stays). Either way the file is no longer this one's.
  int remove();

 private:
  std::string target_;
  Suffix suffix_;
  mode_t mode_;
  std::string name_;
  std::string tried_;
  int fd_ = -1;
  bool without_links_ = false;
};

// The suffix of this process's files beside their targets, `.part-<process id>-<attempt>`:
// the name a killed call leaves, which the guide lists.
std::string numbered_part(int attempt);
