#pragma once

#include <string>

// A folder of this process inside a project's result folder. A run writes its result
// files and the copies it reads back there, so that calls that run the same project at
// the same time never read or write each other's files; publish() then moves every
// file whole into the result folder, one at a time: of calls that end together, each
// file left is one call's, though not every file the same call's.
class PrivateResultFolder {
 public:
  // Creates a new folder in `result_folder` (with its trailing separator); path() is
  // empty when none could be made, and problem() then says why.
  explicit PrivateResultFolder(const std::string& result_folder);
  PrivateResultFolder(const PrivateResultFolder&) = delete;
  PrivateResultFolder& operator=(const PrivateResultFolder&) = delete;

  // The folder, with its trailing separator.
  const std::string& path() const { return path_; }
  // Why the folder could not be made; empty when it was.
  const std::string& problem() const { return problem_; }

  // Moves the files into the result folder and removes the private folder. Returns an
  // empty text when every file took its place; otherwise names the first file that did
  // not move and why, and the private folder stays with every file that did not move.
  // A folder never published stays as it is.
  [[nodiscard]] std::string publish();

 private:
  std::string result_folder_;
  std::string path_;
  std::string problem_;
};
