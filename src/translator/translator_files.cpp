#include "translator/translator_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <random>
#include <system_error>

namespace fs = std::filesystem;

namespace {

// A suffix that no other process or earlier attempt is likely to have chosen.
std::string unique_suffix() {
  static std::random_device device;
  return std::to_string(::getpid()) + "-" + std::to_string(device() % 1000000000u);
}

}  // namespace

ScratchFolder::~ScratchFolder() {
  if (fd_ >= 0) ::close(fd_);
  if (path_.empty()) return;
  std::error_code ignored;
  fs::remove_all(path_, ignored);
}

bool ScratchFolder::create() {
  std::error_code ec;
  const fs::path base = fs::temp_directory_path(ec);
  if (ec) return false;
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::string folder = (base / ("zelsumstat-translate-" + unique_suffix())).string();
    // A folder that exists already is someone else's; the new one is the owner's alone
    // from the start.
    if (::mkdir(folder.c_str(), 0700) != 0) {
      if (errno != EEXIST) return false;
      continue;
    }
    path_ = folder + "/";
    fd_ = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    return fd_ >= 0;
  }
  return false;
}

std::string conversion_part(int /*attempt*/) { return ".part-" + unique_suffix(); }
