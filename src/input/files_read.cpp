#include "input/files_read.h"

#include <algorithm>

namespace {

std::vector<std::string>& noted() {
  static std::vector<std::string> paths;
  return paths;
}

}  // namespace

void note_file_read(const std::string& path) {
  if (std::find(noted().begin(), noted().end(), path) == noted().end()) noted().push_back(path);
}

const std::vector<std::string>& files_read() { return noted(); }

void forget_files_read() { noted().clear(); }
