#pragma once

#include <string>

// A folder of the process's own under the system's temporary folder: created only when
// no such folder exists yet, open to its owner alone from its making, removed with its
// contents by the destructor. The translator keeps its intermediate files there.
class ScratchFolder {
 public:
  ScratchFolder() = default;
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;
  ~ScratchFolder();

  // Makes the folder and opens it; false when none could be made.
  bool create();
  // The folder with a trailing '/'; empty until create succeeded.
  const std::string& path() const { return path_; }
  // The open folder; -1 until create succeeded.
  int fd() const { return fd_; }

 private:
  std::string path_;
  int fd_ = -1;
};

// The suffix of a conversion's new output file beside the output, `.part-<process
// id>-<random number>` (a FileBeside's, which ignores `attempt`: every try draws anew).
std::string conversion_part(int attempt);
