#include "core/whole_text_write.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <limits>
#include <set>

#include "core/file_attributes.h"
#include "core/file_beside.h"
#include "core/in_place_text.h"
#include "core/opened_output_folder.h"
#include "core/output_place.h"
#include "core/user_name.h"
#include "core/stop_signals.h"

namespace {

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
  // Opens the file and waits for its lock. A file that the path no longer names once the
  // lock is taken (another call replaced it meanwhile) is closed, and the turn waited for
  // on the file it names now.
  explicit FileTurn(const OutputFolder& folder);
  ~FileTurn() {
    if (fd_ >= 0) ::close(fd_);
  }
  FileTurn(const FileTurn&) = delete;
  FileTurn& operator=(const FileTurn&) = delete;

  int fd() const { return fd_; }
  // Why the file is not open; empty when it is.
  const std::string& problem() const { return problem_; }
  // Whether there was no file to open.
  bool missing() const { return missing_; }
  // Whether the turn is the call's own: false where the file system takes no lock.
  bool locked() const { return locked_; }
  // Why the file could be opened for writing only (a file the caller may write but not
  // read); 0 when it can be read too.
  int read_error() const { return read_error_; }
  // The file when the turn began.
  const struct stat& status() const { return status_; }
  bool plain() const { return S_ISREG(status_.st_mode); }
  // Ends the turn; why closing the file failed, or an empty text.
  std::string close() {
    const int fd = fd_;
    fd_ = -1;
    return ::close(fd) == 0 ? std::string() : "closing it failed: " + errno_text(errno);
  }

 private:
  int fd_ = -1;
  bool missing_ = false;
  bool locked_ = false;
  int read_error_ = 0;
  struct stat status_ {};
  std::string problem_;
};

// Takes the lock of a call's turn on the file open at `fd`; false where the file system
// takes no lock.
bool take_turn(int fd) {
  int lock = -1;
  do {
    lock = ::flock(fd, LOCK_EX);
  } while (lock != 0 && errno == EINTR);
  return lock == 0;
}

FileTurn::FileTurn(const OutputFolder& folder) {
  if (folder.fd() == -1) {
    problem_ = folder.refusal().empty() ? "it cannot be opened: " + errno_text(folder.error()) : folder.refusal();
    return;
  }
  const int at = folder.fd();
  const char* name = folder.name().c_str();
  // A path replaced each time a turn comes gives up in the end.
  for (int attempt = 0; attempt < 1000; ++attempt) {
    struct stat named;
    // A path that names no file for another reason than a missing one (a loop of
    // symbolic links, a folder that cannot be searched) says it.
    if (::fstatat(at, name, &named, folder.stat_flags()) != 0) {
      missing_ = errno == ENOENT;
      problem_ = "it cannot be opened: " + errno_text(errno);
      return;
    }
    // A plain file is read too: its end in the turn. A pipe opened for reading would
    // take what is written into it.
    const int flags = O_APPEND | O_CLOEXEC | folder.open_flags();
    const bool readable = S_ISREG(named.st_mode);
    fd_ = ::openat(at, name, flags | (readable ? O_RDWR : O_WRONLY));
    read_error_ = fd_ < 0 && readable && errno == EACCES ? EACCES : 0;
    if (read_error_ != 0) fd_ = ::openat(at, name, flags | O_WRONLY);
    // Removed meanwhile: the next look says so.
    if (fd_ < 0 && errno == ENOENT) continue;
    if (fd_ < 0) {
      problem_ = "it cannot be opened: " + errno_text(errno);
      return;
    }
    locked_ = take_turn(fd_);
    if (::fstat(fd_, &status_) != 0) {
      problem_ = "it cannot be opened: " + errno_text(errno);
      return;
    }
    if (!plain() || (::fstatat(at, name, &named, folder.stat_flags()) == 0 && named.st_dev == status_.st_dev &&
                     named.st_ino == status_.st_ino))
      return;
    ::close(fd_);
    fd_ = -1;
  }
  problem_ = "it cannot be opened: another program replaced it each time its turn came";
}

// Why no new file could be made beside the output: every name the call may give it
// there is taken (by killed calls of an earlier process of the same number, or by names
// another user put there), and whose files hold them.
std::string names_taken(const OutputFolder& folder) {
  std::set<uid_t> owners;
  for (int attempt = 0; attempt < FileBeside::attempts; ++attempt) {
    struct stat st;
    if (::fstatat(folder.fd(), folder.beside(numbered_part(attempt)).c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0)
      owners.insert(st.st_uid);
  }
  std::string whose;
  for (const uid_t owner : owners) {
    const std::string user = user_name(owner);
    whose += (whose.empty() ? "" : ", ") + user;
    if (user.find('"') != std::string::npos) whose += " (uid " + std::to_string(owner) + ")";
  }
  return "its new text cannot be written beside it: the names it may take there, \"" + folder.file() +
         numbered_part(0) + "\" to \"" + folder.file() + numbered_part(FileBeside::attempts - 1) +
         "\", are all taken" + (whose.empty() ? "" : ", by files of " + whose) +
         " (left by killed calls of an earlier process of the same number, or put there by another user): remove "
         "them once no call that made them runs; " + left_as_it_was;
}

// Why the new file beside the output, `part`, could not be made.
std::string cannot_make(const OutputFolder& folder, const FileBeside& part, int error) {
  if (error == EEXIST) return names_taken(folder);
  // The output's own name is not too long: the name of the file beside it is.
  if (error == ENAMETOOLONG)
    return "its new text cannot be written into \"" + part.tried() + "\" beside it (" + errno_text(error) +
           "): give the output file a shorter name; " + left_as_it_was;
  return "it cannot be opened: " + errno_text(error);
}

// Why the new file beside the output, `part`, did not take its place: another program
// removed it, or put something else at its name, while the call wrote it.
std::string replaced_part(const FileBeside& part) {
  return "its new file \"" + part.name() + "\" beside it was removed or replaced by another program while the " +
         "call wrote it; " + left_as_it_was;
}

// Makes the missing file of the folder (`folder.file()`, where the path's links lead) with `text` as
// its whole content: the text goes into a new file beside it, which takes the name only
// once whole and on disk, so that a call killed meanwhile, or a power loss, leaves nothing
// at the name or the whole text. The new file is locked first: a call that finds it at
// the name waits until it is the name's alone. It takes the name only where no file has
// it (`taken` where another file took the name meanwhile: the call then takes its turn on
// that file; `taken` too where another program removed the new file or put something at
// its name: the text is then written again). A text that does not reach the file whole
// leaves no file.
WholeWrite make_whole_file(const OutputFolder& folder, const TextPieces& text, const StopSignalsHeld& signals,
                           bool& taken) {
  WholeWrite result;
  FileBeside part(folder.fd(), folder.beside(""), folder.file(), numbered_part, 0666);
  int error = part.make();
  if (error != 0) {
    result.problem = cannot_make(folder, part, error);
    return result;
  }
  take_turn(part.fd());
  struct stat made;
  error = ::fstat(part.fd(), &made) == 0 ? 0 : errno;
  const std::size_t written = error == 0 ? write_pieces(part.fd(), "", text, error) : 0;
  if (error == 0) error = ::fsync(part.fd()) == 0 ? close_a_copy(part.fd()) : errno;
  if (error != 0) {
    result.problem = errno_text(error) + "; " + left_as_it_was;
  } else if (signals.stop_came()) {
    result.problem = std::string(stopped_by_signal) + "; " + left_as_it_was;
  } else if ((error = part.take_name()) == EEXIST) {
    taken = true;
  } else if (part.replaced()) {
    // Another program removed the new file or put something at its name: the text is
    // written again into a new one.
    taken = true;
  } else if (error != 0 && part.without_links()) {
    result.problem = "its file system makes no hard link and cannot rename a file only to a name no file has (" +
                     errno_text(error) + "), so the new text cannot take its name without the risk of replacing a " +
                     "file another call made there meanwhile; " + left_as_it_was;
  } else if (error != 0) {
    result.problem = "the new text cannot take its place (" + errno_text(error) + "); " + left_as_it_was;
  } else {
    result.appended = {folder.path(), static_cast<std::uint64_t>(made.st_dev),
                       static_cast<std::uint64_t>(made.st_ino), 0, written, true};
  }
  return result;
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
                          const TextPieces& text, bool mend_part_line) {
  WholeWrite result;
  const int fd = turn.fd();
  off_t start = plain_file_size(fd);
  std::string_view first;  // a line end of the text's own
  char last = '\n';
  if (mend_part_line && !text.empty() && start > 0 && ::pread(fd, &last, 1, start - 1) == 1 && last != '\n') {
    // Every line this program writes ends in a line end, so the tail is another's text
    // (a row typed without a final Enter, a header of printf, a line of a killed call):
    // it stays, ended by a line end, and the text starts on a line of its own.
    first = "\n";
    result.notice = "did not end with a line end: one was added, and the new text starts on a line of its own";
  }
  int error = 0;
  // Without a lock the text goes in one write, however long, so that no other call's
  // text comes inside it: the file system appends a write whole.
  const std::size_t written =
      write_pieces(fd, first, text, error, turn.locked() ? pieces_gathered : std::numeric_limits<std::size_t>::max());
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

// Whether a new file, made beside the file to replace it, has the file's owner and group,
// or can be given them.
bool takes_owner(int fd, const struct stat& file) {
  struct stat made;
  if (::fstat(fd, &made) != 0) return false;
  if (made.st_uid == file.st_uid && made.st_gid == file.st_gid) return true;
  return ::fchown(fd, file.st_uid, file.st_gid) == 0;
}

// Replaces the whole text of the file of the turn: by a new file put in its place, or in
// place where a new file would not be the same file to its users.
WholeWrite replace_in_turn(const std::string& path, const FileTurn& turn, const StopSignalsHeld& signals,
                           const TextPieces& text, const OutputPlace& place) {
  if (!turn.plain()) return append_in_turn(path, turn, signals, text, false);
  const auto in_place = [&] {
    if (turn.read_error() != 0)
      return WholeWrite{"it cannot be read (" + errno_text(turn.read_error()) +
                            "), so its old text cannot be kept while it is written in place; " + left_as_it_was,
                        "", {}};
    return write_in_place(turn.fd(), turn.status(), place, text, signals);
  };
  // A new file put in its place would leave its other names with the old text.
  if (turn.status().st_nlink > 1) return in_place();
  WholeWrite result;
  FileBeside part(place.folder->fd(), place.folder->beside(""), place.folder->file(), numbered_part, 0600);
  // A folder that takes no new file is refused by the copy of the old text, with why.
  if (part.make() != 0) return in_place();
  // The text goes in place after all where the new file would not be the same file to
  // its users; the new file goes.
  const auto in_place_instead = [&] {
    const std::string name = part.name();
    const int removed = part.remove();
    WholeWrite instead = in_place();
    if (removed != 0) instead.notice = "has an empty \"" + name + "\" beside it (" + errno_text(removed) + ")";
    return instead;
  };
  if (!takes_owner(part.fd(), turn.status())) return in_place_instead();
  // Nor where the file system sets no file's mode (some mounts refuse it).
  int error = ::fchmod(part.fd(), turn.status().st_mode & 07777) == 0 ? 0 : errno;
  if (error == EPERM || error == ENOTSUP) return in_place_instead();
  // Nor without the file's extended attributes (an ACL that lets a colleague write, a
  // label), given after the permissions: an ACL sets the group's from its mask.
  if (error == 0 && !copy_extended_attributes(turn.fd(), part.fd())) return in_place_instead();
  if (error == 0) write_pieces(part.fd(), "", text, error);
  // On disk before it takes the file's place: a power loss leaves the old text or the new.
  if (error == 0 && ::fsync(part.fd()) != 0) error = errno;
  if (const int closing = part.close(); closing != 0 && error == 0) error = closing;
  if (error != 0) {
    result.problem = errno_text(error) + "; " + left_as_it_was;
  } else if (signals.stop_came()) {
    result.problem = std::string(stopped_by_signal) + "; " + left_as_it_was;
  } else if (const int placing = part.take_place(); part.replaced()) {
    result.problem = replaced_part(part);
  } else if (placing != 0) {
    result.problem = "the new text cannot take its place (" + errno_text(placing) + "); " + left_as_it_was;
  } else {
    return result;
  }
  const std::string name = part.name();
  if (part.remove() != 0) result.problem += "; \"" + name + "\" stays beside it";
  return result;
}

// The notices of two steps of one write.
std::string both_notices(const std::string& first, const std::string& second) {
  return first.empty() ? second : second.empty() ? first : first + "; " + second;
}

// Writes a text in one turn on the file the path names, by `write_in_turn`, or makes the
// missing file with it whole; `locked` tells whether the turn was the call's own. A copy
// of the file's old text that a call stopped while it wrote the file in place left beside
// it is named in the notice. Where another call made the missing file meanwhile, the
// turn is taken on that file.
template <class WriteInTurn>
WholeWrite write_in_a_turn(const OutputFolder& folder, const TextPieces& text, bool& locked,
                           const WriteInTurn& write_in_turn) {
  // A path made and removed each time gives up in the end.
  for (int attempt = 0; attempt < 1000; ++attempt) {
    FileTurn turn(folder);
    locked = turn.locked();
    if (!turn.missing() && !turn.problem().empty()) return {turn.problem(), "", {}};
    // Held from the start of the turn, not while waiting for it.
    const StopSignalsHeld signals;
    const OutputPlace place = locate_output(folder);
    bool taken = false;
    WholeWrite result = turn.missing() ? make_whole_file(folder, text, signals, taken)
                                       : write_in_turn(turn, signals, place);
    if (taken) continue;
    result.notice = both_notices(kept_copy_notice(place, turn.missing() ? nullptr : &turn.status()), result.notice);
    if (turn.missing()) return result;
    const std::string closing = turn.close();
    // A file system that stores the text only when the file is closed (a network file
    // system) may not hold it whole: an appended text is taken back. A text written in
    // place was flushed and its close checked before, and a file replaced by a new one
    // holds no text of the call.
    if (result.problem.empty() && !closing.empty() && (result.appended.size > 0 || !turn.plain())) {
      const std::string stays = take_back_appended(result.appended);
      result.problem = closing + "; " + (stays.empty() ? left_as_it_was : "the text may stay at its end (" + stays + ")");
      result.appended = {};
    }
    return result;
  }
  return {"it cannot be opened: another program made and removed it each time its turn came", "", {}};
}

// Whether the file's name names another file than the one the text went into.
bool replaced_since(const OutputFolder& folder, const AppendedText& appended) {
  struct stat named;
  return ::fstatat(folder.fd(), folder.name().c_str(), &named, folder.stat_flags()) == 0 && (static_cast<std::uint64_t>(named.st_dev) != appended.device ||
                                               static_cast<std::uint64_t>(named.st_ino) != appended.inode);
}

}  // namespace

WholeWrite append_text_whole(const OutputFolder& folder, const TextPieces& text, bool mend_part_line) {
  // Without a lock, a call that replaces the file (append 0) may put its new file in
  // place after the text went into the old one, which goes with the text: the text then
  // goes into the new file too.
  for (int attempt = 1;; ++attempt) {
    bool locked = true;
    WholeWrite result = write_in_a_turn(folder, text, locked, [&](const FileTurn& turn, const StopSignalsHeld& signals,
                                                                  const OutputPlace&) {
      return append_in_turn(folder.path(), turn, signals, text, mend_part_line);
    });
    if (locked || !result.problem.empty() || !replaced_since(folder, result.appended)) return result;
    if (attempt == 100) return {"another program replaced it each time the text went in", "", {}};
  }
}

WholeWrite replace_text_whole(const OutputFolder& folder, const TextPieces& text) {
  bool locked = true;
  return write_in_a_turn(folder, text, locked, [&](const FileTurn& turn, const StopSignalsHeld& signals,
                                                   const OutputPlace& place) {
    return replace_in_turn(folder.path(), turn, signals, text, place);
  });
}

WholeWrite append_text_whole(const std::string& path, const TextPieces& text, bool mend_part_line) {
  const OutputFolder folder(path);
  return append_text_whole(folder, text, mend_part_line);
}

WholeWrite replace_text_whole(const std::string& path, const TextPieces& text) {
  const OutputFolder folder(path);
  return replace_text_whole(folder, text);
}

std::string take_back_appended(const AppendedText& appended) {
  if (appended.size == 0) return "";
  const OutputFolder folder(appended.path);
  FileTurn turn(folder);
  // A file removed or replaced meanwhile holds no part of the text.
  if (turn.missing()) return "";
  if (!turn.problem().empty()) return turn.problem();
  if (static_cast<std::uint64_t>(turn.status().st_dev) != appended.device ||
      static_cast<std::uint64_t>(turn.status().st_ino) != appended.inode)
    return "";
  const off_t end = static_cast<off_t>(appended.start) + static_cast<off_t>(appended.size);
  const off_t size = plain_file_size(turn.fd());
  // A file that ends where the text began never took it (a write a failed close lost).
  if (size == static_cast<off_t>(appended.start)) return "";
  if (size != end) return "the file changed after it";
  // No empty file stays at the name. A call that waits for the turn on the file finds,
  // once its turn comes, that the path names none.
  if (appended.made && ::unlinkat(folder.fd(), folder.beside("").c_str(), 0) == 0) return "";
  if (::ftruncate(turn.fd(), static_cast<off_t>(appended.start)) != 0) return "cutting it failed: " + errno_text(errno);
  return "";
}

int close_a_copy(int fd) {
  const int other = ::dup(fd);
  if (other < 0) return errno_or_eio();
  return ::close(other) == 0 ? 0 : errno_or_eio();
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

std::string errno_text(int error) { return std::strerror(error != 0 ? error : EIO); }

int errno_or_eio() { return errno != 0 ? errno : EIO; }
