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

}  // namespace

PrivateResultFolder::PrivateResultFolder(const std::string& result_folder, const std::string& folder_problem)
    : result_folder_(result_folder), problem_(folder_problem) {
  const auto remember = [this](const std::string& made) {
    // Known by its device and inode, as opened where it was made, never through a link.
    const Descriptor fd(::open(made.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    struct stat status {};
    if (fd.get() < 0 || ::fstat(fd.get(), &status) != 0) return false;
    device_ = status.st_dev;
    inode_ = status.st_ino;
    path_ = made + "/";
    return true;
  };
  if (problem_.empty()) {
    const std::string stem = result_folder + ".run_" + std::to_string(static_cast<long>(::getpid())) + "_";
    // Creating the folder is the test that no other process uses its name.
    for (int attempt = 0; attempt < 100 && problem_.empty(); ++attempt) {
      const std::string candidate = stem + std::to_string(attempt);
      if (::mkdir(candidate.c_str(), 0700) == 0) {
        if (remember(candidate)) return;
        problem_ = std::strerror(errno);
      } else if (errno != EEXIST) {
        problem_ = std::strerror(errno);
      }
    }
    if (problem_.empty()) problem_ = "every folder name tried is taken";
  }
  // The run still gives its summary line: its files go where no other user can reach
  // them, and are removed at its end.
  std::error_code ec;
  std::string temporary = without_trailing_separator(fs::temp_directory_path(ec).string()) + "/zelsumstat-XXXXXX";
  if (ec) temporary = "/tmp/zelsumstat-XXXXXX";
  if (::mkdtemp(temporary.data()) != nullptr && !remember(temporary)) {
    std::error_code ignored;
    fs::remove(temporary, ignored);
  }
}

std::string PrivateResultFolder::publish() {
  if (path_.empty()) return "";
  if (!publishes()) {
    std::error_code ec;
    fs::remove_all(path_, ec);
    if (ec) return "the run's folder \"" + path_ + "\" could not be removed: " + ec.message();
    path_.clear();
    return "";
  }
  Failure failure;
  const std::string own = without_trailing_separator(path_);
  const std::string own_name = own.substr(own.find_last_of('/') + 1);
  const Descriptor to(::open(without_trailing_separator(result_folder_).c_str(),
                             O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
  if (to.get() < 0) {
    failure.note(result_folder_, errno);
    return failure.text + "; the files that did not move are in " + path_;
  }
  const Descriptor from(open_folder_at(to.get(), own_name.c_str()));
  struct stat status {};
  if (from.get() < 0 || ::fstat(from.get(), &status) != 0 || status.st_dev != device_ || status.st_ino != inode_)
    return "the run's folder \"" + path_ + "\" was replaced while the call ran (by a link or another folder); " +
           "no file was moved into the result folder";
  if (!move_entries(from.get(), to.get(), path_, result_folder_, failure) ||
      ::unlinkat(to.get(), own_name.c_str(), AT_REMOVEDIR) != 0)
    failure.note(path_, errno != 0 ? errno : ENOTEMPTY);
  if (!failure.text.empty()) return failure.text + "; the files that did not move are in " + path_;
  path_.clear();
  return "";
}
