#include "driver/private_result_folder.h"

#include <unistd.h>

#include <filesystem>

namespace fs = std::filesystem;

namespace {

// Renames every file of `from` into `to`, sub-folders file by file, so that each
// file of the result folder is replaced whole.
void move_files(const fs::path& from, const fs::path& to) {
  std::error_code ec;
  for (const fs::directory_entry& entry : fs::directory_iterator(from, ec)) {
    const fs::path target = to / entry.path().filename();
    if (entry.is_directory(ec)) {
      fs::create_directory(target, ec);
      move_files(entry.path(), target);
    } else {
      fs::rename(entry.path(), target, ec);
    }
  }
}

}  // namespace

PrivateResultFolder::PrivateResultFolder(const std::string& result_folder) : result_folder_(result_folder) {
  const std::string stem = result_folder + ".run_" + std::to_string(static_cast<long>(::getpid())) + "_";
  // Creating the folder is the test that no other process uses its name.
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::string candidate = stem + std::to_string(attempt);
    std::error_code ec;
    if (fs::create_directory(candidate, ec)) {
      path_ = candidate + "/";
      return;
    }
    if (ec) return;
  }
}

void PrivateResultFolder::publish() {
  if (path_.empty()) return;
  move_files(path_, result_folder_);
  std::error_code ec;
  fs::remove_all(path_, ec);
  path_.clear();
}
