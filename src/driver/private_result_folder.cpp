#include "driver/private_result_folder.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <vector>

#include "core/run_folder.h"
#include "input/result_folder.h"

namespace fs = std::filesystem;

namespace {

// Files up to this size that already hold the same bytes stay in place: ext4 writes a
// file's data out at once when it is renamed over another, which costs more than
// comparing the browser's constant pages and scripts. Larger files change from run to
// run, so comparing them would cost more than it saves.
constexpr off_t same_bytes_limit = 8192;

// An open descriptor, closed when it goes.
class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  ~Descriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int get() const { return fd_; }

 private:
  int fd_;
};

// Opens the entry `name` of the folder `at` as a folder, never through a link.
int open_folder_at(int at, const char* name) {
  return ::openat(at, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
}

// Reads up to `size` + 1 bytes of the open file; false on a read error.
bool read_up_to(int fd, std::array<char, same_bytes_limit + 1>& bytes, std::size_t& got) {
  got = 0;
  while (got < bytes.size()) {
    const ssize_t n = ::read(fd, bytes.data() + got, bytes.size() - got);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    if (n == 0) break;
    got += static_cast<std::size_t>(n);
  }
  return true;
}

// Whether the entry `name` of `to` is a plain file of at most `same_bytes_limit` bytes
// with exactly the bytes of the entry `name` of `from`.
bool small_with_same_bytes(int from, int to, const char* name) {
  struct stat target {};
  struct stat file {};
  if (::fstatat(to, name, &target, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(target.st_mode)) return false;
  if (::fstatat(from, name, &file, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(file.st_mode)) return false;
  if (file.st_size > same_bytes_limit || target.st_size != file.st_size) return false;
  const Descriptor a(::openat(from, name, O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
  const Descriptor b(::openat(to, name, O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
  if (a.get() < 0 || b.get() < 0) return false;
  std::array<char, same_bytes_limit + 1> x;
  std::array<char, same_bytes_limit + 1> y;
  std::size_t x_size = 0;
  std::size_t y_size = 0;
  return read_up_to(a.get(), x, x_size) && read_up_to(b.get(), y, y_size) && x_size == y_size &&
         std::equal(x.begin(), x.begin() + static_cast<std::ptrdiff_t>(x_size), y.begin());
}

// The first failure of a publishing: the file and why.
struct Failure {
  std::string text;
  void note(const std::string& file, int error) {
    if (!text.empty()) return;
    text = '"';
    text += file;
    text += "\" cannot take its place in the result folder: ";
    text += std::strerror(error);
  }
};

// The names of the entries of the open folder `fd`, without "." and ".."; false on a
// read error (errno says it).
bool entry_names(int fd, std::vector<std::string>& names) {
  const int copy = ::dup(fd);
  if (copy < 0) return false;
  DIR* dir = ::fdopendir(copy);
  if (!dir) {
    ::close(copy);
    return false;
  }
  errno = 0;
  while (const dirent* entry = ::readdir(dir)) {
    const std::string name = entry->d_name;
    if (name != "." && name != "..") names.push_back(name);
  }
  const int error = errno;
  ::closedir(dir);
  errno = error;
  return error == 0;
}

// Moves every entry of the open folder `from` into the open folder `to`, sub-folders
// file by file, so that each file of the result folder is replaced whole; `from_path`
// and `to_path` name them, with their trailing separators. A link in the result folder
// is replaced as a file would be, never followed. A file that does not move stays in
// `from`, and the others still move. Whether `from` is empty.
bool move_entries(int from, int to, const std::string& from_path, const std::string& to_path, Failure& failure) {
  std::vector<std::string> names;
  if (!entry_names(from, names)) {
    failure.note(from_path, errno);
    return false;
  }
  bool emptied = true;
  for (const std::string& name : names) {
    const char* entry = name.c_str();
    struct stat status {};
    if (::fstatat(from, entry, &status, AT_SYMLINK_NOFOLLOW) != 0) {
      failure.note(from_path + name, errno);
      emptied = false;
    } else if (S_ISDIR(status.st_mode)) {
      if (::mkdirat(to, entry, 0755) != 0 && errno != EEXIST) {
        failure.note(to_path + name, errno);
        emptied = false;
        continue;
      }
      const Descriptor sub_from(open_folder_at(from, entry));
      const Descriptor sub_to(open_folder_at(to, entry));
      // A link or a file in the way is no folder to move into.
      if (sub_from.get() < 0 || sub_to.get() < 0) {
        failure.note((sub_from.get() < 0 ? from_path : to_path) + name, errno == ELOOP ? ENOTDIR : errno);
        emptied = false;
      } else if (!move_entries(sub_from.get(), sub_to.get(), from_path + name + "/", to_path + name + "/", failure) ||
                 ::unlinkat(from, entry, AT_REMOVEDIR) != 0) {
        failure.note(from_path + name, errno != 0 ? errno : ENOTEMPTY);
        emptied = false;
      }
    } else if (small_with_same_bytes(from, to, entry)) {
      if (::unlinkat(from, entry, 0) != 0) {
        failure.note(from_path + name, errno);
        emptied = false;
      }
    } else if (::renameat(from, entry, to, entry) != 0) {
      failure.note(to_path + name, errno);
      emptied = false;
    }
  }
  return emptied;
}

// The folder's path without its trailing separators ("/" stays).
std::string without_trailing_separator(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

// Removes every entry of the open folder `fd`, sub-folders with their own; whether all
// went.
bool remove_entries(int fd) {
  std::vector<std::string> names;
  if (!entry_names(fd, names)) return false;
  bool all = true;
  for (const std::string& name : names) {
    if (::unlinkat(fd, name.c_str(), 0) == 0) continue;
    const Descriptor sub(open_folder_at(fd, name.c_str()));
    all = sub.get() >= 0 && remove_entries(sub.get()) && ::unlinkat(fd, name.c_str(), AT_REMOVEDIR) == 0 && all;
  }
  return all;
}

}  // namespace

PrivateResultFolder::PrivateResultFolder(const std::string& result_folder, const std::string& folder_problem)
    : result_folder_(without_trailing_separator(result_folder) + "/"), problem_(folder_problem) {
  if (problem_.empty()) {
    result_fd_ = open_folder_at(AT_FDCWD, without_trailing_separator(result_folder).c_str());
    if (result_fd_ < 0) problem_ = std::strerror(errno);
  }
  // The folder opened is the one checked: another user who swapped a folder of theirs
  // in after the check by name gets no file of the call.
  if (struct stat opened {}; problem_.empty())
    problem_ = ::fstat(result_fd_, &opened) == 0 ? result_folder_refusal(opened) : std::strerror(errno);
  if (problem_.empty()) {
    const std::string stem = ".run_" + std::to_string(static_cast<long>(::getpid())) + "_";
    // Creating the folder is the test that no other process uses its name.
    for (int attempt = 0; attempt < 100 && problem_.empty(); ++attempt) {
      const std::string candidate = stem + std::to_string(attempt);
      if (::mkdirat(result_fd_, candidate.c_str(), 0700) == 0) {
        if (take(open_folder_at(result_fd_, candidate.c_str()), result_folder_ + candidate, candidate)) return;
        problem_ = std::strerror(errno);
      } else if (errno != EEXIST) {
        problem_ = std::strerror(errno);
      }
    }
    if (problem_.empty()) problem_ = "every folder name tried is taken";
  }
  if (result_fd_ >= 0) ::close(result_fd_);
  result_fd_ = -1;
  // The run still gives its summary line: its files go where no other user can reach
  // them, and are removed at its end.
  std::error_code ec;
  std::string temporary = without_trailing_separator(fs::temp_directory_path(ec).string()) + "/zelsumstat-XXXXXX";
  if (ec) temporary = "/tmp/zelsumstat-XXXXXX";
  if (::mkdtemp(temporary.data()) != nullptr &&
      !take(open_folder_at(AT_FDCWD, temporary.c_str()), temporary, "")) {
    std::error_code ignored;
    fs::remove(temporary, ignored);
  }
}

PrivateResultFolder::~PrivateResultFolder() {
  for (int* fd : {&own_fd_, &result_fd_}) {
    if (*fd < 0) continue;
    run_folder::release(*fd);
    ::close(*fd);
    *fd = -1;
  }
}

bool PrivateResultFolder::take(int fd, const std::string& made, const std::string& name) {
  if (fd < 0) return false;
  own_fd_ = fd;
  own_name_ = name;
  path_ = made + "/";
  // From here on every file of the run is reached through these descriptors.
  if (result_fd_ >= 0) run_folder::hold(result_folder_, result_fd_);
  run_folder::hold(path_, own_fd_);
  return true;
}

bool PrivateResultFolder::in_its_place() const {
  struct stat own {}, named {};
  return ::fstat(own_fd_, &own) == 0 && ::fstatat(result_fd_, own_name_.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 &&
         named.st_dev == own.st_dev && named.st_ino == own.st_ino;
}

void PrivateResultFolder::let_go_of_own_folder() {
  run_folder::release(own_fd_);
  ::close(own_fd_);
  own_fd_ = -1;
  path_.clear();
}

std::string PrivateResultFolder::publish() {
  if (path_.empty()) return "";
  if (!publishes()) {
    // A folder of the temporary directory, which no other user can rename.
    if (!remove_entries(own_fd_) || ::rmdir(without_trailing_separator(path_).c_str()) != 0)
      return "the run's folder \"" + path_ + "\" could not be removed: " + std::strerror(errno);
    let_go_of_own_folder();
    return "";
  }
  // The files move out of the folder made, wherever another process may have moved it,
  // into the result folder as it was opened: nothing reaches a folder put in the place of
  // either.
  Failure failure;
  if (!move_entries(own_fd_, result_fd_, path_, result_folder_, failure))
    failure.note(path_, errno != 0 ? errno : ENOTEMPTY);
  // Only the folder made is removed; one moved away stays where it was put, empty.
  else if (in_its_place() && ::unlinkat(result_fd_, own_name_.c_str(), AT_REMOVEDIR) != 0)
    failure.note(path_, errno);
  if (failure.text.empty()) {
    let_go_of_own_folder();
    return "";
  }
  return failure.text + "; the files that did not move are in " +
         (in_its_place() ? path_ : "the run's folder, which another process moved away from " + path_);
}
