#include "driver/private_result_folder.h"

#include <unistd.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <system_error>

namespace fs = std::filesystem;

namespace {

// Files up to this size that already hold the same bytes stay in place: ext4 writes a
// file's data out at once when it is renamed over another, which costs more than
// comparing the browser's constant pages and scripts. Larger files change from run to
// run, so comparing them would cost more than it saves.
constexpr std::uintmax_t same_bytes_limit = 8192;

// Whether `target` is a plain file of at most `same_bytes_limit` bytes with exactly the
// bytes of `file`.
bool small_with_same_bytes(const fs::path& file, const fs::path& target) {
  std::error_code ec;
  if (!fs::is_regular_file(fs::symlink_status(target, ec))) return false;
  const std::uintmax_t size = fs::file_size(file, ec);
  if (ec || size > same_bytes_limit || fs::file_size(target, ec) != size || ec) return false;
  std::ifstream a(file, std::ios::binary);
  std::ifstream b(target, std::ios::binary);
  std::array<char, same_bytes_limit + 1> x;
  std::array<char, same_bytes_limit + 1> y;
  a.read(x.data(), x.size());
  b.read(y.data(), y.size());
  return a.eof() && b.eof() && !a.bad() && !b.bad() && a.gcount() == b.gcount() &&
         std::equal(x.begin(), x.begin() + a.gcount(), y.begin());
}

// The first failure of a publishing: the file and why.
struct Failure {
  std::string text;
  void note(const fs::path& file, const std::error_code& ec) {
    if (!text.empty()) return;
    text = '"';
    text += file.string();
    text += "\" cannot take its place in the result folder: ";
    text += ec.message();
  }
};

// Moves every file of `from` into `to`, sub-folders file by file, so that each file of
// the result folder is replaced whole, and removes `from` once it is empty. A file that
// does not move stays in `from`, and the others still move.
void move_files(const fs::path& from, const fs::path& to, Failure& failure) {
  std::error_code ec;
  fs::directory_iterator it(from, ec);
  if (ec) {
    failure.note(from, ec);
    return;
  }
  for (; it != fs::directory_iterator(); it.increment(ec)) {
    const fs::path& file = it->path();
    const fs::path target = to / file.filename();
    std::error_code file_ec;
    if (it->is_directory(file_ec)) {
      fs::create_directory(target, file_ec);
      std::error_code probe;
      const fs::file_status status = fs::status(target, probe);
      if (fs::is_directory(status))
        move_files(file, target, failure);
      else
        failure.note(target, fs::exists(status) || !file_ec ? std::make_error_code(std::errc::not_a_directory) : file_ec);
    } else if (small_with_same_bytes(file, target)) {
      if (!fs::remove(file, file_ec)) failure.note(file, file_ec);
    } else {
      fs::rename(file, target, file_ec);
      if (file_ec) failure.note(target, file_ec);
    }
  }
  if (ec) {
    failure.note(from, ec);
    return;
  }
  // Only an empty folder goes: a file that did not move is kept.
  if (!fs::remove(from, ec)) failure.note(from, ec ? ec : std::make_error_code(std::errc::directory_not_empty));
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
    if (ec) {
      problem_ = ec.message();
      return;
    }
  }
  problem_ = "every folder name tried is taken";
}

std::string PrivateResultFolder::publish() {
  if (path_.empty()) return "";
  Failure failure;
  move_files(path_, result_folder_, failure);
  if (!failure.text.empty()) return failure.text + "; the files that did not move are in " + path_;
  path_.clear();
  return "";
}
