#include "core/link_end.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>

std::string link_end(const std::string& path) {
  std::string end = path;
  // As many links as the system follows in one path.
  for (int hop = 0; hop < 40; ++hop) {
    struct stat st;
    if (::lstat(end.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) break;
    std::string target(static_cast<std::size_t>(st.st_size > 0 ? st.st_size : 4095) + 1, '\0');
    const ssize_t n = ::readlink(end.c_str(), target.data(), target.size());
    if (n < 0 || static_cast<std::size_t>(n) >= target.size()) break;
    target.resize(static_cast<std::size_t>(n));
    const std::size_t slash = end.rfind('/');
    end = target.starts_with('/') || slash == std::string::npos ? target : end.substr(0, slash + 1) + target;
  }
  return end;
}

std::string folder_of(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
}
