#include "translator/translator_files.h"

#include <cstdio>
#include <filesystem>
#include <random>
#include <system_error>

#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// A suffix that no other process or earlier attempt is likely to have chosen.
std::string unique_suffix() {
  static std::random_device device;
  return std::to_string(::getpid()) + "-" + std::to_string(device() % 1000000000u);
}

}  // namespace

ScratchFolder::~ScratchFolder() {
  if (path_.empty()) return;
  std::error_code ignored;
  fs::remove_all(path_, ignored);
}

bool ScratchFolder::create() {
  std::error_code ec;
  const fs::path base = fs::temp_directory_path(ec);
  if (ec) return false;
  for (int attempt = 0; attempt < 100; ++attempt) {
    const fs::path folder = base / ("zelsumstat-translate-" + unique_suffix());
    // create_directory says false when the folder exists already: it is someone else's.
    if (!fs::create_directory(folder, ec)) {
      if (ec) return false;
      continue;
    }
    fs::permissions(folder, fs::perms::owner_all, fs::perm_options::replace, ec);
    path_ = folder.string() + "/";
    return true;
  }
  return false;
}

bool create_new_file(const std::string& path) {
  // "x": the call fails when the file exists, whatever created it.
  std::FILE* file = std::fopen(path.c_str(), "wx");
  if (!file) return false;
  std::fclose(file);
  return true;
}

StagedOutput::~StagedOutput() {
  if (committed_ || temporary_.empty()) return;
  stream_.close();
  std::error_code ignored;
  fs::remove(temporary_, ignored);
}

bool StagedOutput::open() {
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::string name = target_ + ".part-" + unique_suffix();
    if (!create_new_file(name)) {
      std::error_code ec;
      if (fs::exists(name, ec)) continue;
      return false;
    }
    temporary_ = name;
    stream_.open(temporary_, std::ios::out | std::ios::trunc);
    return stream_.is_open();
  }
  return false;
}

bool StagedOutput::commit() {
  if (temporary_.empty()) return false;
  stream_.close();
  std::error_code ec;
  if (!stream_.fail()) fs::rename(temporary_, target_, ec);
  if (stream_.fail() || ec) {
    fs::remove(temporary_, ec);
    temporary_.clear();
    return false;
  }
  committed_ = true;
  return true;
}
