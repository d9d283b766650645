#include "core/process_memory.h"

#include <algorithm>
#include <charconv>
#include <fstream>
#include <limits>
#include <string>
#include <system_error>

#if __has_include(<unistd.h>)
#include <unistd.h>
#endif
#if __has_include(<sys/resource.h>)
#include <sys/resource.h>
#endif

namespace {

constexpr std::uint64_t unlimited = std::numeric_limits<std::uint64_t>::max();

std::uint64_t physical_memory() {
#if defined(_SC_PHYS_PAGES) && defined(_SC_PAGESIZE)
  const long pages = sysconf(_SC_PHYS_PAGES);
  const long page = sysconf(_SC_PAGESIZE);
  if (pages > 0 && page > 0) return static_cast<std::uint64_t>(pages) * static_cast<std::uint64_t>(page);
#endif
  return unlimited;
}

#if __has_include(<sys/resource.h>)
std::uint64_t resource_limit(int resource) {
  rlimit limit{};
  if (getrlimit(resource, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return unlimited;
  return static_cast<std::uint64_t>(limit.rlim_cur);
}
#endif

std::uint64_t address_space_limit() {
  std::uint64_t lowest = unlimited;
#if __has_include(<sys/resource.h>)
  lowest = std::min(resource_limit(RLIMIT_AS), resource_limit(RLIMIT_DATA));
#endif
  return lowest;
}

std::uint64_t limit_in_file(const std::string& path) {
  std::ifstream file(path);
  std::string text;
  if (!file || !std::getline(file, text)) return unlimited;
  return control_group_limit(text.c_str());
}

// The group's own limit and those of every group above it, the lowest; both versions
// of the control-group file system. A process whose groups are not mounted has none.
std::uint64_t control_group_memory() {
  std::ifstream groups("/proc/self/cgroup");
  std::uint64_t lowest = unlimited;
  std::string line;
  while (std::getline(groups, line)) {
    // "<id>:<controllers>:<path>": the unified group has no controllers listed.
    const std::size_t first = line.find(':');
    const std::size_t second = first == std::string::npos ? first : line.find(':', first + 1);
    if (second == std::string::npos) continue;
    const std::string controllers = line.substr(first + 1, second - first - 1);
    std::string path = line.substr(second + 1);
    std::string root, file;
    if (controllers.empty()) {
      root = "/sys/fs/cgroup";
      file = "/memory.max";
    } else if (("," + controllers + ",").find(",memory,") != std::string::npos) {
      root = "/sys/fs/cgroup/memory";
      file = "/memory.limit_in_bytes";
    } else {
      continue;
    }
    for (;;) {
      lowest = std::min(lowest, limit_in_file(root + (path == "/" ? "" : path) + file));
      if (path.empty() || path == "/") break;
      path = path.substr(0, path.rfind('/'));
    }
  }
  return lowest;
}

}  // namespace

std::uint64_t control_group_limit(const char* text) {
  const std::string_view value(text);
  std::uint64_t bytes = 0;
  const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), bytes);
  if (error != std::errc() || end == value.data()) return unlimited;
  return bytes;
}

std::uint64_t usable_memory() {
  static const std::uint64_t figure =
      std::min({physical_memory(), address_space_limit(), control_group_memory()});
  return figure;
}

std::uint64_t memory_in_use() {
#if defined(_SC_PAGESIZE)
  // Linux: the second number of the file is the resident set in pages.
  std::ifstream statm("/proc/self/statm");
  std::uint64_t size = 0, resident = 0;
  const long page = sysconf(_SC_PAGESIZE);
  if (statm >> size >> resident && page > 0) return resident * static_cast<std::uint64_t>(page);
#endif
  return 0;
}
