#pragma once

#include <string>
#include <unordered_set>
#include <vector>

// The files a call's projects have opened for reading besides the project files
// themselves: external samples, haplotype lists, distance and Mantel matrices, the
// simulated loci of the selection scan. The output file named on the command line must
// be none of them, and only the reading tells which they are. Each call keeps its own
// list (the run settings lead the readers to it), so that a program that runs many
// calls holds the files of none but the call at hand.
class FilesRead {
 public:
  // Adds a file that was opened for reading; one noted already is not added again.
  void note(const std::string& path);
  // The files noted, in the order they were first opened.
  const std::vector<std::string>& paths() const { return paths_; }

 private:
  std::vector<std::string> paths_;
  std::unordered_set<std::string> noted_;
};
