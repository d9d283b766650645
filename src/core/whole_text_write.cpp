#include "core/whole_text_write.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "core/stop_signals.h"

namespace {

std::string errno_text(int error) { return std::strerror(error != 0 ? error : EIO); }

constexpr const char* stopped_by_signal = "a signal stopped the call while it wrote";
constexpr const char* left_as_it_was = "it was left as it was";

// The size of a plain file, or -1 for anything else (a pipe, a device) or a failure.
off_t plain_file_size(int fd) {
  struct stat st;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) return -1;
  return st.st_size;
}

// The file a path names, opened for writing at its end and locked for a call's turn.
class FileTurn {
 public:
  // Opens the file (created when missing, with `create`) and waits for its lock. A
  // file that the path no longer names once the lock is taken (another call replaced
  // it meanwhile) is closed, and the turn waited for on the file it names now.
  FileTurn(const std::string& path, bool create);
  ~FileTurn() {
    if (fd_ >= 0) ::close(fd_);
  }
  FileTurn(const FileTurn&) = delete;
  FileTurn& operator=(const FileTurn&) = delete;

  int fd() const { return fd_; }
  // Why the file is not open; empty when it is.
  const std::string& problem() const { return problem_; }
  // Whether there was no file to open (without `create`).
  bool missing() const { return missing_; }
  // Whether the turn is the call's own: false where the file system takes no lock.
  bool locked() const { return locked_; }
  // The file when the turn began.
  const struct stat& status() const { return status_; }
  bool plain() const { return S_ISREG(status_.st_mode); }
  // A file made for the turn that a failed write left empty is removed, so that the
  // path is as it was; what stays where that fails.
  std::string remove_if_made_empty(const std::string& path) const {
    if (!made_ || plain_file_size(fd_) != 0 || ::unlink(path.c_str()) == 0) return "";
    return "; an empty file stays (" + errno_text(errno) + ")";
  }
  // Ends the turn; why closing the file failed, or an empty text.
  std::string close() {
    const int fd = fd_;
    fd_ = -1;
    return ::close(fd) == 0 ? std::string() : "closing it failed: " + errno_text(errno);
  }

 private:
  int fd_ = -1;
  bool missing_ = false;
  bool made_ = false;
  bool locked_ = false;
  struct stat status_ {};
  std::string problem_;
};

FileTurn::FileTurn(const std::string& path, bool create) {
  // A path replaced each time a turn comes gives up in the end.
  for (int attempt = 0; attempt < 1000; ++attempt) {
    struct stat named;
    const bool exists = ::stat(path.c_str(), &named) == 0;
    if (!exists && !create) {
      missing_ = errno == ENOENT;
      problem_ = "it cannot be opened: " + errno_text(errno);
      return;
    }
    // A plain file is read too: its end in the turn. A pipe opened for reading would
    // take what is written into it.
    // A file made here is made anew (another call that made it meanwhile has it).
    const int flags = O_APPEND | O_CLOEXEC | (exists ? 0 : O_CREAT | O_EXCL);
    const bool readable = !exists || S_ISREG(named.st_mode);
    fd_ = ::open(path.c_str(), flags | (readable ? O_RDWR : O_WRONLY), 0666);
    if (fd_ < 0 && readable && errno == EACCES) fd_ = ::open(path.c_str(), flags | O_WRONLY, 0666);
    if (fd_ < 0 && (errno == EEXIST || (errno == ENOENT && exists))) continue;
    if (fd_ < 0) {
      problem_ = "it cannot be opened: " + errno_text(errno);
      return;
    }
    made_ = !exists;
    int lock = -1;
    do {
      lock = ::flock(fd_, LOCK_EX);
    } while (lock != 0 && errno == EINTR);
    locked_ = lock == 0;
    if (::fstat(fd_, &status_) != 0) {
      problem_ = "it cannot be opened: " + errno_text(errno);
      return;
    }
    if (!plain() || (::stat(path.c_str(), &named) == 0 && named.st_dev == status_.st_dev &&
                     named.st_ino == status_.st_ino))
      return;
    ::close(fd_);
    fd_ = -1;
  }
  problem_ = "it cannot be opened: another program replaced it each time its turn came";
}

// Where the line that ends at `end` begins: just after the last line end before it, 0
// when there is none; -1 when the file cannot be read.
off_t line_start(int fd, off_t end) {
  std::vector<char> block(1 << 16);
  while (end > 0) {
    const off_t from = end > static_cast<off_t>(block.size()) ? end - static_cast<off_t>(block.size()) : 0;
    const auto size = static_cast<std::size_t>(end - from);
    if (::pread(fd, block.data(), size, from) != static_cast<ssize_t>(size)) return -1;
    for (std::size_t i = size; i > 0; --i)
      if (block[i - 1] == '\n') return from + static_cast<off_t>(i);
    end = from;
  }
  return 0;
}

// Takes back the `written` bytes of a text appended at `start`: where nothing was
// appended after them, with or without a turn of its own, they are cut; otherwise they
// are ended with a line end. What the file holds then.
std::string take_back_part(int fd, off_t start, std::size_t written) {
  if (written == 0) return left_as_it_was;
  if (start >= 0 && plain_file_size(fd) == start + static_cast<off_t>(written) && ::ftruncate(fd, start) == 0)
    return left_as_it_was;
  const std::string part = "the first " + std::to_string(written) + " bytes of the text stay at its end";
  int error = 0;
  if (write_all(fd, "\n", error) == 1) return part + ", ended by a line end";
  return part + ", without a line end";
}

WholeWrite append_in_turn(const std::string& path, const FileTurn& turn, const StopSignalsHeld& signals,
                          std::string_view text, bool mend_part_line) {
  WholeWrite result;
  const int fd = turn.fd();
  off_t start = plain_file_size(fd);
  std::string joined;  // the text after a line end of its own
  char last = '\n';
  if (mend_part_line && !text.empty() && start > 0 && ::pread(fd, &last, 1, start - 1) == 1 && last != '\n') {
    // A call stopped while it wrote leaves part of a line: in a turn of its own, the
    // call cuts it; without one, the part may be another call's write under way.
    const off_t cut = turn.locked() ? line_start(fd, start) : -1;
    if (cut >= 0 && ::ftruncate(fd, cut) == 0) {
      result.notice = "ended in " + std::to_string(start - cut) +
                      " bytes without a line end (the part of a line of a call stopped while it wrote), which were "
                      "cut off";
      start = cut;
    } else {
      joined.reserve(text.size() + 1);
      joined.append(1, '\n').append(text);
      text = joined;
    }
  }
  int error = 0;
  const std::size_t written = write_all(fd, text, error);
  if (error != 0) {
    result.problem = errno_text(error) + "; " + take_back_part(fd, start, written);
  } else if (signals.stop_came()) {
    result.problem = std::string(stopped_by_signal) + "; " + take_back_part(fd, start, written);
  } else {
    result.appended = {path, static_cast<std::uint64_t>(turn.status().st_dev),
                       static_cast<std::uint64_t>(turn.status().st_ino), static_cast<std::int64_t>(start), written};
  }
  return result;
}

// The file a path names, its symbolic links followed; the path itself when that fails.
std::string named_file(const std::string& path) {
  const std::unique_ptr<char, decltype(&std::free)> resolved(::realpath(path.c_str(), nullptr), &std::free);
  return resolved ? std::string(resolved.get()) : path;
}

// A new file of this call beside `target`: its descriptor and name, or -1 and why not.
struct NewFile {
  int fd = -1;
  std::string name;
  int error = 0;
};

NewFile new_file_beside(const std::string& target) {
  NewFile file;
  const std::string stem = target + ".part-" + std::to_string(static_cast<long>(::getpid())) + "-";
  for (int n = 0; n < 100; ++n) {
    file.name = stem + std::to_string(n);
    file.fd = ::open(file.name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (file.fd >= 0 || errno != EEXIST) break;
  }
  if (file.fd < 0) file.error = errno;
  return file;
}

WholeWrite replace_in_turn(const std::string& path, const FileTurn& turn, const StopSignalsHeld& signals,
                           std::string_view text) {
  if (!turn.plain()) return append_in_turn(path, turn, signals, text, false);
  WholeWrite result;
  const std::string target = named_file(path);
  NewFile part = new_file_beside(target);
  if (part.fd < 0) {
    result.problem = "no new file can be made beside it (" + errno_text(part.error) + "); " + left_as_it_was;
    return result;
  }
  int error = ::fchmod(part.fd, turn.status().st_mode & 07777) == 0 ? 0 : errno;
  if (error == 0) write_all(part.fd, text, error);
  if (::close(part.fd) != 0 && error == 0) error = errno != 0 ? errno : EIO;
  if (error == 0 && signals.stop_came()) {
    result.problem = std::string(stopped_by_signal) + "; " + left_as_it_was;
  } else if (error == 0 && ::rename(part.name.c_str(), target.c_str()) != 0) {
    result.problem = "the new text cannot take its place (" + errno_text(errno) + "); " + left_as_it_was;
  } else if (error != 0) {
    result.problem = errno_text(error) + "; " + left_as_it_was;
  } else {
    return result;
  }
  if (::unlink(part.name.c_str()) != 0) result.problem += "; \"" + part.name + "\" stays beside it";
  return result;
}

}  // namespace

WholeWrite append_text_whole(const std::string& path, std::string_view text, bool mend_part_line) {
  FileTurn turn(path, true);
  if (!turn.problem().empty()) return {turn.problem(), "", {}};
  // Held from the start of the turn, not while waiting for it.
  const StopSignalsHeld signals;
  WholeWrite result = append_in_turn(path, turn, signals, text, mend_part_line);
  if (!result.problem.empty()) result.problem += turn.remove_if_made_empty(path);
  const std::string closing = turn.close();
  if (result.problem.empty() && !closing.empty()) {
    result.problem = closing;
    result.appended = {};
  }
  return result;
}

WholeWrite replace_text_whole(const std::string& path, std::string_view text) {
  FileTurn turn(path, true);
  if (!turn.problem().empty()) return {turn.problem(), "", {}};
  const StopSignalsHeld signals;
  WholeWrite result = replace_in_turn(path, turn, signals, text);
  if (!result.problem.empty()) result.problem += turn.remove_if_made_empty(path);
  const std::string closing = turn.close();
  if (result.problem.empty() && !closing.empty() && !turn.plain()) result.problem = closing;
  return result;
}

std::string take_back_appended(const AppendedText& appended) {
  if (appended.size == 0) return "";
  FileTurn turn(appended.path, false);
  // A file removed or replaced meanwhile holds no part of the text.
  if (turn.missing()) return "";
  if (!turn.problem().empty()) return turn.problem();
  if (static_cast<std::uint64_t>(turn.status().st_dev) != appended.device ||
      static_cast<std::uint64_t>(turn.status().st_ino) != appended.inode)
    return "";
  const off_t end = static_cast<off_t>(appended.start) + static_cast<off_t>(appended.size);
  if (plain_file_size(turn.fd()) != end) return "the file changed after it";
  if (::ftruncate(turn.fd(), static_cast<off_t>(appended.start)) != 0) return "cutting it failed: " + errno_text(errno);
  return "";
}

std::size_t write_all(int fd, std::string_view text, int& error) {
  std::size_t written = 0;
  error = 0;
  while (written < text.size()) {
    const ssize_t n = ::write(fd, text.data() + written, text.size() - written);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      error = n < 0 ? errno : EIO;
      break;
    }
    written += static_cast<std::size_t>(n);
  }
  return written;
}
