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

// The folder of a conversion's output file, opened once: the output's new file and the
// files written beside it are made, renamed and removed relative to it, so that another
// user who renames a folder on the output's path meanwhile redirects none of them.
class ConversionFolder {
 public:
  // Opens the folder of `output` (the working folder for a bare file name); why it
  // cannot be opened is `problem()`.
  explicit ConversionFolder(const std::string& output);
  ~ConversionFolder();
  ConversionFolder(const ConversionFolder&) = delete;
  ConversionFolder& operator=(const ConversionFolder&) = delete;

  // The open folder; -1 when it could not be opened.
  int fd() const { return fd_; }
  // The folder as the output's path names it, with its trailing '/' (empty for none).
  const std::string& path() const { return path_; }
  // The output's file name in the folder.
  const std::string& name() const { return name_; }
  const std::string& problem() const { return problem_; }
  // Removes the file `name` of the folder; whether it is gone.
  bool remove(const std::string& name) const;

 private:
  std::string path_;
  std::string name_;
  std::string problem_;
  int fd_ = -1;
};

// The suffix of a conversion's new output file beside the output, `.part-<process
// id>-<random number>` (a FileBeside's, which ignores `attempt`: every try draws anew).
std::string conversion_part(int attempt);
