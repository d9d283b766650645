#include "driver/private_result_folder.h"

#include <unistd.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

// Whether `target` is a plain file with exactly the bytes of `file`.
bool same_bytes(const fs::path& file, const fs::path& target) {
  std::error_code ec;
  if (!fs::is_regular_file(fs::symlink_status(target, ec))) return false;
  const std::uintmax_t size = fs::file_size(file, ec);
  if (ec || fs::file_size(target, ec) != size || ec) return false;
  std::ifstream a(file, std::ios::binary);
  std::ifstream b(target, std::ios::binary);
  std::array<char, 16384> x;
  std::array<char, 16384> y;
  while (a && b) {
    a.read(x.data(), x.size());
    b.read(y.data(), y.size());
    if (a.gcount() != b.gcount() || !std::equal(x.begin(), x.begin() + a.gcount(), y.begin())) return false;
  }
  return a.eof() && b.eof();
}

// Renames every file of `from` into `to`, sub-folders file by file, so that each
// file of the result folder is replaced whole. A file that already holds the same
// bytes is left as it is: replacing it would only make the file system write it again.
void move_files(const fs::path& from, const fs::path& to) {
  std::error_code ec;
  for (const fs::directory_entry& entry : fs::directory_iterator(from, ec)) {
    const fs::path target = to / entry.path().filename();
    if (entry.is_directory(ec)) {
      fs::create_directory(target, ec);
      move_files(entry.path(), target);
    } else if (!same_bytes(entry.path(), target)) {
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
