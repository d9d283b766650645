#include "translator/translator_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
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

ConversionFolder::ConversionFolder(const std::string& output) {
  const fs::path target(output);
  name_ = target.filename().string();
  const fs::path folder = target.parent_path();
  if (!folder.empty()) path_ = folder.string() + "/";
  fd_ = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd_ < 0) problem_ = std::strerror(errno);
  else if (name_.empty()) problem_ = "it names no file";
}

ConversionFolder::~ConversionFolder() {
  if (fd_ >= 0) ::close(fd_);
}

bool ConversionFolder::remove(const std::string& name) const {
  return fd_ >= 0 && ::unlinkat(fd_, name.c_str(), 0) == 0;
}

StagedOutput::~StagedOutput() { discard(); }

bool StagedOutput::open() {
  if (folder_.fd() < 0 || !folder_.problem().empty()) return false;
  // A name that another file took is passed over.
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::string part = folder_.name() + ".part-" + unique_suffix();
    if (file_.create_new_in(folder_.fd(), part)) {
      part_ = part;
      temporary_ = folder_.path() + part;
      return true;
    }
    if (errno != EEXIST) return false;
  }
  return false;
}

bool StagedOutput::commit() {
  if (part_.empty()) return false;
  struct stat written {};
  if (::fstat(file_.fd(), &written) != 0 || !file_.close_checked().empty()) {
    discard();
    return false;
  }
  // Only the file written takes the target's place: a file that another user put at its
  // name meanwhile is neither moved nor removed.
  struct stat named {};
  if (::fstatat(folder_.fd(), part_.c_str(), &named, AT_SYMLINK_NOFOLLOW) != 0 || named.st_dev != written.st_dev ||
      named.st_ino != written.st_ino) {
    part_.clear();
    return false;
  }
  if (::renameat(folder_.fd(), part_.c_str(), folder_.fd(), folder_.name().c_str()) == 0) {
    part_.clear();
    return true;
  }
  // Where it cannot be removed, it is left beside the target, which stays as it was.
  discard();
  return false;
}

void StagedOutput::discard() {
  if (part_.empty()) return;
  (void)file_.close_checked();
  folder_.remove(part_);
  part_.clear();
}
