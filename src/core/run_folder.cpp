#include "core/run_folder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string_view>
#include <vector>

namespace run_folder {

namespace {

struct Held {
  std::string prefix;
  int fd;
};

std::vector<Held>& held() {
  static std::vector<Held> folders;
  return folders;
}

// Where a path lies: the folder to take its last name relative to (AT_FDCWD outside every
// held folder), and that name. A folder opened on the way is closed with it.
class Place {
 public:
  Place() = default;
  Place(const Place&) = delete;
  Place& operator=(const Place&) = delete;
  ~Place() {
    if (opened_ >= 0) ::close(opened_);
  }

  // False, with errno, when a folder on the way cannot be opened as one.
  bool find(const std::string& path) {
    const Held* best = nullptr;
    for (const Held& h : held())
      if (path.starts_with(h.prefix) && (!best || h.prefix.size() > best->prefix.size())) best = &h;
    if (!best) {
      name_ = path;
      return true;
    }
    dir_ = best->fd;
    // The last name stays a view into `path` until the end: a sub-folder is entered only
    // once a name follows it.
    std::string_view rest(path);
    rest.remove_prefix(best->prefix.size());
    std::string_view last;
    for (;;) {
      const std::size_t end = std::min(rest.find('/'), rest.size());
      const std::string_view part = rest.substr(0, end);
      if (!part.empty() && part != ".") {
        if (part == "..") {
          errno = EINVAL;
          return false;
        }
        if (!last.empty() && !enter(std::string(last))) return false;
        last = part;
      }
      if (end == rest.size()) break;
      rest.remove_prefix(end + 1);
    }
    name_ = last.empty() ? std::string(".") : std::string(last);
    return true;
  }

  int dir() const { return dir_; }
  const char* name() const { return name_.c_str(); }

 private:
  // Steps into the sub-folder `part` of the folder reached, never through a link.
  bool enter(const std::string& part) {
    const int next = ::openat(dir_, part.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (next < 0) {
      if (errno == ELOOP) errno = ENOTDIR;
      return false;
    }
    if (opened_ >= 0) ::close(opened_);
    opened_ = next;
    dir_ = next;
    return true;
  }

  int dir_ = AT_FDCWD;
  int opened_ = -1;
  std::string name_;
};

}  // namespace

void hold(const std::string& prefix, int fd) { held().push_back({prefix, fd}); }

void release(int fd) {
  std::erase_if(held(), [fd](const Held& h) { return h.fd == fd; });
}

int open(const std::string& path, int flags, mode_t mode) {
  Place place;
  if (!place.find(path)) return -1;
  return ::openat(place.dir(), place.name(), flags, mode);
}

int make_folder(const std::string& path, mode_t mode) {
  Place place;
  if (!place.find(path)) return -1;
  return ::mkdirat(place.dir(), place.name(), mode);
}

int remove_file(const std::string& path) {
  Place place;
  if (!place.find(path)) return -1;
  return ::unlinkat(place.dir(), place.name(), 0);
}

int remove_folder(const std::string& path) {
  Place place;
  if (!place.find(path)) return -1;
  return ::unlinkat(place.dir(), place.name(), AT_REMOVEDIR);
}

}  // namespace run_folder
