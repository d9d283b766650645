#pragma once

#include <fcntl.h>
#include <sys/types.h>

#include <string>
#include <utility>

// The name under /proc through which the system reaches the file open on `fd`, whatever
// is at its own name now (where the system has /proc).
std::string proc_fd_path(int fd);

// Whether `name` in the open folder `folder` (a link not followed) is still the file of
// `device` and `inode` that the call made: a file another user put at the name
// meanwhile is theirs. Plain system calls only: a stop signal's handler may call these.
bool name_holds(int folder, const char* name, dev_t device, ino_t inode);
// Removes `name` from `folder` only while it holds that file.
void unlink_if_holds(int folder, const char* name, dev_t device, ino_t inode);

// A new file that takes a target's place once it is whole: made beside the target (so
// that renaming it over the target is one step of the file system, and a reader sees
// the old file or the new one, never a part), under a name no file has, and renamed
// over the target. A file that does not take the target's place is removed, so that a
// step that fails on the way leaves the target as it was. Every step says its error.
class FileBeside {
 public:
  // The end of the name of the attempt-th try (from 0) at a name no file has.
  using Suffix = std::string (*)(int attempt);
  // The names tried before make gives up (EEXIST).
  static constexpr int attempts = 100;

  // A file to be made as the target's name followed by a suffix, with the permissions
  // `mode` (less the process's umask).
  FileBeside(std::string target, Suffix suffix, mode_t mode)
      : shown_(target), target_(std::move(target)), suffix_(suffix), mode_(mode) {}
  // The same in the open folder `folder`, `target` a name in it; `shown` is the target's
  // path, which the names in messages begin with.
  FileBeside(int folder, std::string target, std::string shown, Suffix suffix, mode_t mode)
      : folder_(folder), shown_(std::move(shown)), target_(std::move(target)), suffix_(suffix), mode_(mode) {}
  // Closes and removes the file unless it took the target's place.
  ~FileBeside();
  FileBeside(const FileBeside&) = delete;
  FileBeside& operator=(const FileBeside&) = delete;

  // Makes the file and opens it for writing: 0, or the error that stopped it.
  int make();
  // The open file; -1 before make and after close.
  int fd() const { return fd_; }
  // The file's name (its path as shown); empty before make, once removed and once in the
  // target's place.
  const std::string& name() const { return shown_name_; }
  // The same relative to the folder it was made in.
  const std::string& name_in_folder() const { return name_; }
  // The name make tried last: the one too long for its folder where it failed so.
  std::string tried() const { return shown_ + tried_suffix_; }
  // Closes the file: 0, or the error (the bytes written may not be whole).
  int close();
  // Renames the closed file over the target: 0, or the error (the file stays, to be
  // removed). Only the file made is renamed: where its name no longer names it (another
  // program put something there meanwhile), nothing is renamed and replaced() tells so.
  int take_place();
  // Gives the file the target's name where no file has it yet, by a link of the open
  // file itself (through /proc/self/fd, where the system has it, so that whatever
  // another program put at the file's name meanwhile takes no name), and then the name
  // of the target alone: 0, EEXIST where a file has the name (the file stays, to be
  // removed), or another error. A file system without hard links renames it to the name
  // only where none is there; one that cannot do that either gives the error of that
  // rename (EINVAL, ENOSYS): the name is never taken from another file. A file whose name
  // no longer names it is neither linked by that name nor renamed: replaced() says so.
  int take_name();
  // Whether take_name met a file system without hard links.
  bool without_links() const { return without_links_; }
  // Whether the file's name was found to name another file than the one made (the file
  // was removed or replaced meanwhile): the error then returned is ESTALE.
  bool replaced() const { return replaced_; }
  // Removes the file, closed first where it is open: 0, or the error of removing it
  // (the file then stays). A name that no longer names the file made is left to what
  // is there. Either way the file is no longer this one's.
  int remove();

 private:
  void forget_name() {
    name_.clear();
    shown_name_.clear();
  }
  // Whether the file's name still names the file made (links not followed).
  bool still_made() const;
  // Links the open file itself to the target's name: 0, or the error (ENOSYS where the
  // system has no /proc/self/fd).
  int link_open_file() const;

  int folder_ = AT_FDCWD;
  std::string shown_;
  std::string target_;
  Suffix suffix_;
  mode_t mode_;
  std::string name_;  // relative to folder_
  std::string shown_name_;
  std::string tried_suffix_;
  int fd_ = -1;
  dev_t device_ = 0;
  ino_t inode_ = 0;
  bool without_links_ = false;
  bool replaced_ = false;
};

// The suffix of this process's files beside their targets, `.part-<process id>-<attempt>`:
// the name a killed call leaves, which the guide lists.
std::string numbered_part(int attempt);
