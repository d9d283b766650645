#include "core/kept_text.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <optional>
#include <string_view>

#include "core/file_beside.h"
#include "core/stop_signals.h"
#include "core/whole_text_write.h"

namespace {

// What a copy from one file into another came to.
struct Copied {
  off_t bytes = 0;
  int read_error = 0;
  int write_error = 0;
  bool stopped = false;
};

// Copies the file open at `from` from its start to its end into `to`, block by block, so
// that the memory taken does not grow with the file. A stop signal, where `signals` are
// given, ends the copy.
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
    if (n < 0) copied.read_error = errno != 0 ? errno : EIO;
    if (n <= 0) return copied;
    const std::size_t written = write_all(to, std::string_view(block, static_cast<std::size_t>(n)), copied.write_error);
    copied.bytes += static_cast<off_t>(written);
    if (copied.write_error != 0) return copied;
  }
}

}  // namespace

KeptCopyPlaces kept_copy_places(const std::string& named_file, ino_t inode) {
  const std::string suffix = ".kept-" + std::to_string(static_cast<unsigned long long>(inode));
  const std::size_t slash = named_file.rfind('/');
  return {named_file + suffix, (slash == std::string::npos ? named_file : named_file.substr(slash + 1)) + suffix};
}

std::string KeptText::keep(int fd, const KeptCopyPlaces& places, const StopSignalsHeld& signals) {
  const std::string cannot_keep = "its old text cannot be kept while it is written in place (";
  std::optional<FileBeside> copy;
  const std::string* place = nullptr;
  int error = 0;
  for (const std::string* candidate : {&places.beside, &places.in_working_directory}) {
    place = candidate;
    copy.emplace(*place, numbered_part, 0600);
    if ((error = copy->make()) == 0) break;
  }
  if (error != 0) return cannot_keep + errno_text(error) + ")";
  // Reading on to the end the file has when it is reached takes in what others appended
  // meanwhile (a file system without locks).
  const Copied copied = copy_blocks(fd, copy->fd(), &signals);
  if (copied.stopped) return stopped_by_signal;
  if (copied.read_error != 0)
    return "it cannot be read (" + errno_text(copied.read_error) + "), so its old text cannot be kept while it is "
           "written in place";
  if (copied.write_error != 0) return cannot_keep + errno_text(copied.write_error) + ")";
  if ((error = copy->close()) != 0 || (error = copy->take_place()) != 0) return cannot_keep + errno_text(error) + ")";
  name_ = *place;
  size_ = copied.bytes;
  return "";
}

int KeptText::put_back(int fd) const {
  const int copy = ::open(name_.c_str(), O_RDONLY | O_CLOEXEC);
  if (copy < 0) return errno != 0 ? errno : EIO;
  // Opened for appending: after the cut every write goes to the start.
  int error = ::ftruncate(fd, 0) == 0 ? 0 : errno;
  if (error == 0) {
    const Copied copied = copy_blocks(copy, fd, nullptr);
    error = copied.read_error != 0 ? copied.read_error : copied.write_error;
  }
  // A copy only read has nothing to say when it is closed.
  ::close(copy);
  return error;
}

int KeptText::drop() {
  if (::unlink(name_.c_str()) != 0) return errno != 0 ? errno : EIO;
  name_.clear();
  return 0;
}

PutBack put_back_kept_text(int fd, const KeptCopyPlaces& places, const StopSignalsHeld& signals) {
  PutBack result;
  for (const std::string* place : {&places.beside, &places.in_working_directory}) {
    struct stat st;
    if (::stat(place->c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
    KeptText kept(*place);
    const std::string stays = "; it stays whole in \"" + *place + "\"";
    // No cut once a stop has come: the copy waits for the next call.
    const std::string stopped_call = "was being written in place by a call that was stopped";
    if (signals.stop_came()) {
      result.problem = stopped_call + ", and a signal stopped this call before it put back the old text" + stays;
    } else if (const int putting = kept.put_back(fd); putting != 0) {
      result.problem = stopped_call + ", and its old text could not be put back (" + errno_text(putting) + ")" + stays;
    } else if (const int dropping = kept.drop(); dropping != 0) {
      // A copy that stays would put its text back over every later one.
      result.problem = stopped_call + ": its old text was put back from \"" + *place + "\", which cannot be removed (" +
                       errno_text(dropping) + "): remove it";
    } else {
      result.notice = stopped_call + ": its old text was put back from \"" + *place + "\"";
    }
    return result;
  }
  return result;
}
