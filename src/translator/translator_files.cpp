#include "translator/translator_files.h"

#include <cstdio>
#include <filesystem>
#include <random>
#include <system_error>
#include <utility>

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

namespace {

// The end of the name of an output file written beside its target.
std::string part_suffix(int) { return ".part-" + unique_suffix(); }

}  // namespace

StagedOutput::StagedOutput(std::string target) : file_(std::move(target), part_suffix, 0666) {}

bool StagedOutput::open() {
  // The stream writes into the file by its name: the file made here is closed first.
  if (file_.make() != 0 || file_.close() != 0) return false;
  stream_.open(file_.name(), std::ios::out | std::ios::trunc);
  return stream_.is_open();
}

bool StagedOutput::commit() {
  if (file_.name().empty()) return false;
  stream_.close();
  if (!stream_.fail() && file_.take_place() == 0) return true;
  // Where it cannot be removed, it is left beside the target, which stays as it was.
  file_.remove();
  return false;
}
