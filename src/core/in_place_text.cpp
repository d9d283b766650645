#include "core/in_place_text.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "core/stop_signals.h"

namespace {

constexpr const char* left_as_it_was = "it was left as it was";


// What a copy from one file into another came to.
struct Copied {
  off_t bytes = 0;
  int read_error = 0;
  int write_error = 0;
  bool stopped = false;
};

// Copies the file open at `from`, from its start to the end it has when that is reached,
// into `to`, block by block, so that the memory taken does not grow with the file. A stop
// signal, where `signals` are given, ends the copy.
Copied copy_blocks(int from, int to, const StopSignalsHeld* signals) {
  Copied copied;
  char block[1 << 16];
  for (;;) {
    if (signals && signals->stop_came()) {
      copied.stopped = true;
      return copied;
    }
    const ssize_t n = ::pread(from, block, sizeof block, copied.bytes);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) copied.read_error = errno_or_eio();
    if (n <= 0) return copied;
    const std::size_t written = write_all(to, std::string_view(block, static_cast<std::size_t>(n)), copied.write_error);
    copied.bytes += static_cast<off_t>(written);
    if (copied.write_error != 0) return copied;
  }
}

// The bytes of the file open at `fd` from `from` to `to`: 0, or the error that stopped
// the read.
int read_range(int fd, off_t from, off_t to, std::string& bytes) {
  bytes.resize(static_cast<std::size_t>(to - from));
  for (std::size_t got = 0; got < bytes.size();) {
    const ssize_t n = ::pread(fd, bytes.data() + got, bytes.size() - got, from + static_cast<off_t>(got));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return n < 0 ? errno_or_eio() : EIO;
    got += static_cast<std::size_t>(n);
  }
  return 0;
}

// Brings what was written into the file open at `fd` to the disk: empty, or why that
// failed. A closed copy of the descriptor says what closing the file would (a network
// file system that could not store the text), while the file stays open, and its lock
// held.
std::string flush(int fd) {
  if (::fsync(fd) != 0) return "flushing it to the disk failed: " + errno_text(errno_or_eio());
  const int error = close_a_copy(fd);
  return error == 0 ? std::string() : "closing it failed: " + errno_text(error);
}

// The copy of a file's old text, made by this call: open until the file holds its new
// text whole, removed then.
class OldTextCopy {
 public:
  explicit OldTextCopy(const OutputPlace& place) : place_(place) {}
  ~OldTextCopy() {
    if (fd_ >= 0) ::close(fd_);
  }
  OldTextCopy(const OldTextCopy&) = delete;
  OldTextCopy& operator=(const OldTextCopy&) = delete;

  // Copies the file open at `file` (`status`) into a new file of the copy's name, with
  // the file's owner, group and permissions for reading and writing where they can be
  // given, and brings it to the disk: empty, or why it could not be (no copy stays then).
  std::string make(int file, const struct stat& status, const StopSignalsHeld& signals) {
    // O_EXCL: a name another file took, or a link to one, is never written through.
    fd_ = ::openat(place_.folder->fd(), place_.kept_name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd_ < 0) return cannot_copy(errno_or_eio());
    // Readable by the file's owner, as the file is; where the call may not give the copy
    // that owner, the file's group or permissions do.
    if (::fchown(fd_, status.st_uid, status.st_gid) != 0) (void)!::fchown(fd_, static_cast<uid_t>(-1), status.st_gid);
    // A file system that sets no file's mode (EPERM) leaves the copy the caller's alone.
    std::string failed;
    if (::fchmod(fd_, status.st_mode & 0666) != 0 && errno != EPERM && errno != ENOTSUP)
      failed = errno_text(errno_or_eio());
    Copied copied;
    if (failed.empty()) copied = copy_blocks(file, fd_, &signals);
    if (copied.read_error != 0) failed = "the file cannot be read: " + errno_text(copied.read_error);
    if (copied.write_error != 0) failed = errno_text(copied.write_error);
    if (copied.stopped) failed = stopped_by_signal;
    if (failed.empty()) failed = flush(fd_);
    if (failed.empty()) failed = place_.folder->flush();
    if (failed.empty()) {
      size_ = copied.bytes;
      return "";
    }
    std::string problem = copied.stopped ? failed + "; " + left_as_it_was : cannot_copy(failed);
    if (drop() != 0) problem += "; a part of the copy stays in \"" + place_.kept + "\": remove it";
    return problem;
  }
  // The bytes copied.
  off_t size() const { return size_; }
  // Writes the old text back over the whole file open for appending at `file`, and brings
  // it to the disk: 0, or the error that stopped it.
  int write_back(int file) const {
    if (::ftruncate(file, 0) != 0) return errno_or_eio();
    const Copied copied = copy_blocks(fd_, file, nullptr);
    if (copied.read_error != 0) return copied.read_error;
    if (copied.write_error != 0) return copied.write_error;
    return ::fsync(file) == 0 ? close_a_copy(file) : errno_or_eio();
  }
  // Removes the copy: 0, or the error (the copy stays).
  int drop() {
    // A copy removed has nothing to say when it is closed.
    ::close(fd_);
    fd_ = -1;
    return ::unlinkat(place_.folder->fd(), place_.kept_name.c_str(), 0) == 0 ? 0 : errno_or_eio();
  }

 private:
  std::string cannot_copy(int error) const {
    std::string said = cannot_copy(errno_text(error));
    if (error == ENAMETOOLONG) said += ": give the output file a shorter name";
    if (error == EACCES || error == EPERM || error == EROFS)
      said += ": append 0 writes it in place only where its folder takes that copy; name an output file in a "
              "folder that takes new files, or append to it";
    return said;
  }
  std::string cannot_copy(const std::string& why) const {
    return "its old text cannot be copied into \"" + place_.kept + "\" (" + why + ") before it is written in place; " +
           left_as_it_was;
  }

  const OutputPlace& place_;
  int fd_ = -1;
  off_t size_ = 0;
};

}  // namespace

WholeWrite write_in_place(int fd, const struct stat& file, const OutputPlace& place, const TextPieces& text,
                          const StopSignalsHeld& signals) {
  WholeWrite result;
  if (place.kept_found) {
    // Its text may be the only whole one of the file.
    result.problem = "it is written in place, and " +
                     std::string(holds_a_copy(place, &file) ? "a copy of its old text is already beside it, \""
                                                            : "the name of that copy is taken, \"") +
                     place.kept + "\"; " + left_as_it_was;
    return result;
  }
  OldTextCopy old(place);
  if (std::string problem = old.make(fd, file, signals); !problem.empty()) {
    result.problem = std::move(problem);
    return result;
  }
  // Reading on to the end the file had when it was copied took in what others appended
  // meanwhile (a file system without locks): it follows the new text.
  std::string appended;
  int error = old.size() > file.st_size ? read_range(fd, file.st_size, old.size(), appended) : 0;
  std::string problem;
  if (error != 0) problem = "it cannot be read (" + errno_text(error) + ")";
  else if (signals.stop_came()) problem = stopped_by_signal;
  else if (::ftruncate(fd, 0) != 0) problem = errno_text(errno_or_eio());
  if (!problem.empty()) {
    result.problem = problem + "; " + left_as_it_was;
    if ((error = old.drop()) != 0)
      result.problem += "; its copy \"" + place.kept + "\" cannot be removed (" + errno_text(error) + "): remove it";
    return result;
  }
  write_pieces(fd, "", text, error);
  if (error == 0 && !appended.empty()) write_all(fd, appended, error);
  std::string failed = error != 0 ? errno_text(error) : flush(fd);
  if (failed.empty() && signals.stop_came()) failed = stopped_by_signal;
  if (failed.empty()) {
    if ((error = old.drop()) != 0)
      result.notice = "keeps beside it \"" + place.kept + "\", the copy of its old text, which cannot be removed (" +
                      errno_text(error) + "): remove it";
    return result;
  }
  result.problem = failed;
  if (const int putting = old.write_back(fd); putting != 0) {
    result.problem += "; its old text could not be written back whole (" + errno_text(putting) +
                      "): it stays whole in \"" + place.kept + "\": write it back into the file and remove the copy";
    return result;
  }
  result.problem += std::string("; ") + left_as_it_was;
  if ((error = old.drop()) != 0)
    result.problem += "; its copy \"" + place.kept + "\" cannot be removed (" + errno_text(error) + "): remove it";
  return result;
}
