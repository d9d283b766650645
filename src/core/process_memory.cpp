#include "core/process_memory.h"

#include <algorithm>
#include <charconv>
#include <fstream>
#include <iterator>
#include <limits>
#include <optional>
#include <system_error>

#if __has_include(<unistd.h>)
#include <unistd.h>
#endif
#if __has_include(<sys/resource.h>)
#include <sys/resource.h>
#endif

namespace {

constexpr std::uint64_t unlimited = std::numeric_limits<std::uint64_t>::max();

// What is left of `total` once `used` is taken; no total stays none.
std::uint64_t less(std::uint64_t total, std::uint64_t used) {
  if (total == unlimited) return unlimited;
  return total > used ? total - used : 0;
}

// A whole file of the system's, or "" where it cannot be read.
std::string file_text(const std::string& path) {
  std::ifstream file(path);
  if (!file) return {};
  return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// The first line of `text`, taken off it.
std::string_view next_line(std::string_view& text) {
  const std::size_t end = std::min(text.find('\n'), text.size());
  const std::string_view line = text.substr(0, end);
  text.remove_prefix(std::min(end + 1, text.size()));
  return line;
}

// The number after `key` and a blank at the start of one of the lines of `text`.
std::optional<std::uint64_t> number_after(std::string_view text, std::string_view key) {
  while (!text.empty()) {
    std::string_view line = next_line(text);
    if (!line.starts_with(key) || line.size() == key.size() || (line[key.size()] != ' ' && line[key.size()] != '\t'))
      continue;
    const std::size_t digits = line.find_first_not_of(" \t", key.size());
    if (digits == std::string_view::npos) return std::nullopt;
    line.remove_prefix(digits);
    std::uint64_t value = 0;
    const auto [stop, error] = std::from_chars(line.data(), line.data() + line.size(), value);
    if (error != std::errc() || stop == line.data()) return std::nullopt;
    return value;
  }
  return std::nullopt;
}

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

// The room the address-space and data limits leave the process now.
std::uint64_t resource_room() {
#if __has_include(<sys/resource.h>)
  const std::uint64_t address_space = resource_limit(RLIMIT_AS);
  const std::uint64_t data = resource_limit(RLIMIT_DATA);
  if (address_space == unlimited && data == unlimited) return unlimited;
  return resource_limit_room(file_text("/proc/self/status"), address_space, data);
#else
  return unlimited;
#endif
}

// A figure of a /proc/self/status text in kB, in bytes; 0 where it is not given.
std::uint64_t status_bytes(std::string_view status, std::string_view key) {
  const std::uint64_t kilobytes = number_after(status, key).value_or(0);
  return kilobytes > unlimited / 1024 ? unlimited : kilobytes * 1024;
}

// The memory the process holds now (its resident set), in bytes; 0 where the system
// does not say.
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

// The files of one version of the control-group file system.
struct GroupFiles {
  const char* limit;
  const char* usage;
  const char* reclaimable;  // the key of the inactive file cache in "memory.stat"
};

constexpr GroupFiles version_2{"/memory.max", "/memory.current", "inactive_file"};
// The usage of a version 1 group counts its subgroups: so does the "total_" figure.
constexpr GroupFiles version_1{"/memory.limit_in_bytes", "/memory.usage_in_bytes", "total_inactive_file"};

// What one group leaves: its limit less its usage, or its limit where the usage is not
// given.
std::uint64_t group_room(const std::string& folder, const GroupFiles& files) {
  const std::uint64_t limit = control_group_limit(file_text(folder + files.limit).c_str());
  if (limit == unlimited) return unlimited;
  const std::uint64_t usage = control_group_limit(file_text(folder + files.usage).c_str());
  if (usage == unlimited) return limit;
  const std::uint64_t reclaimable = number_after(file_text(folder + "/memory.stat"), files.reclaimable).value_or(0);
  return less(limit, less(usage, reclaimable));
}

}  // namespace

std::uint64_t control_group_limit(const char* text) {
  const std::string_view value(text);
  std::uint64_t bytes = 0;
  const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), bytes);
  if (error != std::errc() || end == value.data()) return unlimited;
  return bytes;
}

std::uint64_t meminfo_available(std::string_view meminfo) {
  const std::optional<std::uint64_t> kilobytes = number_after(meminfo, "MemAvailable:");
  if (!kilobytes || *kilobytes > unlimited / 1024) return unlimited;
  return *kilobytes * 1024;
}

std::uint64_t resource_limit_room(std::string_view self_status, std::uint64_t address_space_limit,
                                  std::uint64_t data_limit) {
  return std::min(less(address_space_limit, status_bytes(self_status, "VmSize:")),
                  less(data_limit, status_bytes(self_status, "VmData:")));
}

std::uint64_t control_group_room(std::string_view self_cgroup, const std::string& mount_root) {
  std::uint64_t lowest = unlimited;
  while (!self_cgroup.empty()) {
    const std::string_view line = next_line(self_cgroup);
    // "<id>:<controllers>:<path>": the unified group has no controllers listed.
    const std::size_t first = line.find(':');
    const std::size_t second = first == std::string_view::npos ? first : line.find(':', first + 1);
    if (second == std::string_view::npos) continue;
    const std::string controllers(line.substr(first + 1, second - first - 1));
    std::string path(line.substr(second + 1));
    std::string root = mount_root;
    const GroupFiles* files = &version_2;
    if (("," + controllers + ",").find(",memory,") != std::string::npos) {
      root += "/memory";
      files = &version_1;
    } else if (!controllers.empty()) {
      continue;
    }
    // The group's own room and that of every group above it.
    for (;;) {
      lowest = std::min(lowest, group_room(root + (path == "/" ? "" : path), *files));
      if (path.empty() || path == "/") break;
      path = path.substr(0, path.rfind('/'));
    }
  }
  return lowest;
}

std::uint64_t memory_available() {
  std::uint64_t system = meminfo_available(file_text("/proc/meminfo"));
  if (system == unlimited) system = less(physical_memory(), memory_in_use());
  return std::min({system, resource_room(), control_group_room(file_text("/proc/self/cgroup"), "/sys/fs/cgroup")});
}
