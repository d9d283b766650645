#pragma once

#include <fstream>
#include <ostream>
#include <string>

#include "core/file_beside.h"

// A folder of the process's own under the system's temporary folder: created only when
// no such folder exists yet, open to its owner alone, removed with its contents by the
// destructor. The translator keeps its intermediate files there.
class ScratchFolder {
 public:
  ScratchFolder() = default;
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;
  ~ScratchFolder();

  // Makes the folder; false when none could be made.
  bool create();
  // The folder with a trailing '/'; empty until create succeeded.
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

// Creates an empty file at `path` only when nothing exists there; false when something
// does or the file cannot be created.
bool create_new_file(const std::string& path);

// An output file written under a new temporary name beside it and put in its place by
// commit: a step that fails leaves the file as it was.
class StagedOutput {
 public:
  explicit StagedOutput(std::string target);

  // Creates the temporary file; false when it cannot be created.
  bool open();
  std::ostream& stream() { return stream_; }
  // The temporary file's name; empty until open succeeded.
  const std::string& temporary() const { return file_.name(); }
  // Closes the temporary file and renames it to the target; false (the temporary file
  // removed, the target untouched) when writing or renaming failed.
  bool commit();

 private:
  FileBeside file_;  // removed unless committed
  std::ofstream stream_;
};
