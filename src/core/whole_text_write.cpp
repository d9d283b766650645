#include "core/whole_text_write.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>

#include "core/file_attributes.h"
#include "core/file_beside.h"
#include "core/kept_text.h"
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
  // Why the file could be opened for writing only (a file the caller may write but not
  // read); 0 when it can be read too.
  int read_error() const { return read_error_; }
  // The file when the turn began.
  const struct stat& status() const { return status_; }
  bool plain() const { return S_ISREG(status_.st_mode); }
  // A file made for the turn that a failed write left empty is removed, so that the
  // path is as it was; what stays where that fails.
  std::string remove_if_made_empty() const {
    if (made_.empty() || plain_file_size(fd_) != 0 || ::unlink(made_.c_str()) == 0) return "";
    return "; an empty file stays (" + errno_text(errno) + ")";
  }
  // The file made for the turn; empty when the file was there.
  const std::string& made() const { return made_; }
  // Ends the turn; why closing the file failed, or an empty text.
  std::string close() {
    const int fd = fd_;
    fd_ = -1;
    return ::close(fd) == 0 ? std::string() : "closing it failed: " + errno_text(errno);
  }

 private:
  int fd_ = -1;
  bool missing_ = false;
  std::string made_;  // the file made for the turn, the end of the path's links
  bool locked_ = false;
  int read_error_ = 0;
  struct stat status_ {};
  std::string problem_;
};

// Where the path leads: the end of its chain of symbolic links (a file not made yet
// that a link names is made there, as open(2) without O_EXCL would), or the path itself.
std::string link_end(const std::string& path) {
  std::string end = path;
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

FileTurn::FileTurn(const std::string& path, bool create) {
  // A path replaced each time a turn comes gives up in the end.
  for (int attempt = 0; attempt < 1000; ++attempt) {
    struct stat named;
    const bool exists = ::stat(path.c_str(), &named) == 0;
    // Only a missing file is made: a path that names none for another reason (a loop of
    // symbolic links, a folder that cannot be searched) says it.
    if (!exists && (!create || errno != ENOENT)) {
      missing_ = errno == ENOENT;
      problem_ = "it cannot be opened: " + errno_text(errno);
      return;
    }
    // A plain file is read too: its end in the turn. A pipe opened for reading would
    // take what is written into it.
    // A file made here is made anew (another call that made it meanwhile has it).
    // O_EXCL follows no link: a file a link names is made where the link leads.
    const std::string opened = exists ? path : link_end(path);
    const int flags = O_APPEND | O_CLOEXEC | (exists ? 0 : O_CREAT | O_EXCL);
    const bool readable = !exists || S_ISREG(named.st_mode);
    fd_ = ::open(opened.c_str(), flags | (readable ? O_RDWR : O_WRONLY), 0666);
    read_error_ = fd_ < 0 && readable && errno == EACCES ? EACCES : 0;
    if (read_error_ != 0) fd_ = ::open(opened.c_str(), flags | O_WRONLY, 0666);
    if (fd_ < 0 && (errno == EEXIST || (errno == ENOENT && exists))) continue;
    if (fd_ < 0) {
      problem_ = "it cannot be opened: " + errno_text(errno);
      return;
    }
    // A file made here that another program replaces before the turn is not this one's.
    made_ = exists ? std::string() : opened;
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
    // Every line this program writes ends in a line end, so the tail is another's text
    // (a row typed without a final Enter, a header of printf, a line of a killed call):
    // it stays, ended by a line end, and the text starts on a line of its own.
    joined.reserve(text.size() + 1);
    joined.append(1, '\n').append(text);
    text = joined;
    result.notice = "did not end with a line end: one was added, and the new text starts on a line of its own";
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

// Where the old text of the file of a turn is kept while it is written in place.
KeptCopyPlaces kept_places(const std::string& path, const FileTurn& turn) {
  return kept_copy_places(named_file(path), turn.status().st_ino);
}

// The bytes of the file open at `fd` from `from` to `to`; false, with the error, when
// they cannot be read.
bool read_range(int fd, off_t from, off_t to, std::string& bytes, int& error) {
  bytes.resize(static_cast<std::size_t>(to - from));
  for (std::size_t got = 0; got < bytes.size();) {
    const ssize_t n = ::pread(fd, bytes.data() + got, bytes.size() - got, from + static_cast<off_t>(got));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      error = n < 0 ? errno : EIO;
      return false;
    }
    got += static_cast<std::size_t>(n);
  }
  return true;
}

// Writes `text` over the whole file in the turn, where the file must keep what makes it
// itself (its other names, its owner, a folder that takes no new file). Its old text is
// kept whole in a copy until the new text is (KeptText), which `kept` holds, to be
// dropped once the file is closed; what others appended while it was copied (a file
// system without locks) follows the new text, as their lines follow a file replaced by a
// new one. The file is not cut once a stop signal has come.
WholeWrite replace_in_place(const std::string& path, const FileTurn& turn, const StopSignalsHeld& signals,
                            std::string_view text, std::optional<KeptText>& kept) {
  WholeWrite result;
  if (turn.read_error() != 0) {
    result.problem = "it cannot be read (" + errno_text(turn.read_error()) +
                     "), so its old text cannot be kept while it is written in place; " + left_as_it_was;
    return result;
  }
  const int fd = turn.fd();
  const off_t start = plain_file_size(fd);
  kept.emplace();
  std::string problem = kept->keep(fd, kept_places(path, turn), signals);
  std::string appended;
  int error = 0;
  if (problem.empty() && start >= 0 && kept->size() > start && !read_range(fd, start, kept->size(), appended, error))
    problem = "it cannot be read (" + errno_text(error) + "), so its old text cannot be kept while it is written in place";
  if (problem.empty() && signals.stop_came()) problem = stopped_by_signal;
  if (problem.empty() && ::ftruncate(fd, 0) != 0) problem = errno_text(errno);
  if (!problem.empty()) {
    result.problem = problem + "; " + left_as_it_was;
    if (!kept->name().empty() && (error = kept->drop()) != 0)
      result.problem += "; a copy of its text stays in \"" + kept->name() + "\" (" + errno_text(error) + "): remove it";
    kept.reset();
    return result;
  }
  std::string joined;
  if (!appended.empty()) {
    joined.reserve(text.size() + appended.size());
    joined.append(text).append(appended);
    text = joined;
  }
  write_all(fd, text, error);
  if (error == 0 && !signals.stop_came()) return result;
  // The old text goes back; the copy goes once the file is closed (end_in_place).
  result.problem = error != 0 ? errno_text(error) : std::string(stopped_by_signal);
  if (const int putting = kept->put_back(fd); putting != 0) {
    result.problem += "; its old text could not be written back whole (" + errno_text(putting) +
                      "): it stays whole in \"" + kept->name() + "\"";
    kept.reset();  // the copy stays, for the next call to put back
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

// Where the text is written in place, `kept` receives the copy of the file's old text.
WholeWrite replace_in_turn(const std::string& path, const FileTurn& turn, const StopSignalsHeld& signals,
                           std::string_view text, std::optional<KeptText>& kept) {
  if (!turn.plain()) return append_in_turn(path, turn, signals, text, false);
  // A new file put in its place would leave its other names with the old text.
  if (turn.status().st_nlink > 1) return replace_in_place(path, turn, signals, text, kept);
  WholeWrite result;
  FileBeside part(named_file(path), numbered_part, 0600);
  // A folder that takes no new file still lets the file be written.
  if (part.make() != 0) return replace_in_place(path, turn, signals, text, kept);
  // The text goes in place after all where the new file would not be the same file to
  // its users; the new file goes.
  const auto in_place_instead = [&] {
    const std::string name = part.name();
    const int removed = part.remove();
    WholeWrite in_place = replace_in_place(path, turn, signals, text, kept);
    if (removed != 0) in_place.notice = "has an empty \"" + name + "\" beside it (" + errno_text(removed) + ")";
    return in_place;
  };
  if (!takes_owner(part.fd(), turn.status())) return in_place_instead();
  int error = ::fchmod(part.fd(), turn.status().st_mode & 07777) == 0 ? 0 : errno;
  // Nor without the file's extended attributes (an ACL that lets a colleague write, a
  // label), given after the permissions: an ACL sets the group's from its mask.
  if (error == 0 && !copy_extended_attributes(turn.fd(), part.fd())) return in_place_instead();
  if (error == 0) write_all(part.fd(), text, error);
  if (const int closing = part.close(); closing != 0 && error == 0) error = closing;
  if (error != 0) {
    result.problem = errno_text(error) + "; " + left_as_it_was;
  } else if (signals.stop_came()) {
    result.problem = std::string(stopped_by_signal) + "; " + left_as_it_was;
  } else if (const int placing = part.take_place(); placing != 0) {
    result.problem = "the new text cannot take its place (" + errno_text(placing) + "); " + left_as_it_was;
  } else {
    return result;
  }
  const std::string name = part.name();
  if (part.remove() != 0) result.problem += "; \"" + name + "\" stays beside it";
  return result;
}

// Puts the kept old text back as the whole content of the file at `path`, in a turn of
// its own, where the path still names `file`, and removes the copy: what the file holds
// then.
std::string put_back_in_turn(const std::string& path, const struct stat& file, KeptText& kept) {
  const std::string stays = ": it stays whole in \"" + kept.name() + "\"";
  FileTurn turn(path, false);
  if (!turn.problem().empty()) return "its old text could not be written back (" + turn.problem() + ")" + stays;
  if (turn.status().st_dev != file.st_dev || turn.status().st_ino != file.st_ino)
    return "its old text could not be written back: another program replaced it" + stays;
  const int error = kept.put_back(turn.fd());
  const std::string closing = turn.close();
  // The next call put it back, in its turn.
  if (error == ENOENT) return left_as_it_was;
  if (error != 0) return "its old text could not be written back whole (" + errno_text(error) + ")" + stays;
  if (!closing.empty()) return "its old text may not be whole (" + closing + ")" + stays;
  if (const int dropping = kept.drop(); dropping != 0)
    return std::string(left_as_it_was) + "; a copy of its text stays in \"" + kept.name() + "\" (" +
           errno_text(dropping) + "): remove it";
  return left_as_it_was;
}

// Ends a text written in place once the file is closed, the new text whole or, after
// `problem`, the old one written back: the copy of the old text goes. Where closing
// failed (the file may not hold a text whole), or the copy of the old text cannot be
// removed after the new text (it would put the old one back over the next call's text),
// the old text goes back in a turn of its own. The problem of the write then.
std::string end_in_place(const std::string& path, const struct stat& file, KeptText& kept, const std::string& problem,
                         const std::string& closing) {
  const std::string as_it_was = problem.empty() ? "" : problem + "; " + left_as_it_was;
  std::string failure = problem.empty() ? closing : problem;
  if (closing.empty()) {
    const int error = kept.drop();
    if (error == 0) return as_it_was;
    const std::string stays = "a copy of its old text stays in \"" + kept.name() + "\" (" + errno_text(error) + ")";
    // The copy holds what the file holds: the next call that puts it back changes nothing.
    if (!problem.empty()) return as_it_was + "; " + stays + ": remove it";
    failure = stays;
  }
  return failure + "; " + put_back_in_turn(path, file, kept);
}

// Removes a file this call made, where it is still empty.
void remove_if_empty(const std::string& path) {
  struct stat st;
  if (::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_size == 0) ::unlink(path.c_str());
}

}  // namespace

namespace {

// A file that a call stopped while it wrote it in place left cut gets its old text back,
// in the turn of the next call on it, from the copy that call kept.
WholeWrite put_back_left_text(const std::string& path, const FileTurn& turn, const StopSignalsHeld& signals) {
  if (!turn.plain() || !turn.made().empty()) return {};
  PutBack back = put_back_kept_text(turn.fd(), kept_places(path, turn), signals);
  return {std::move(back.problem), std::move(back.notice), {}};
}

// The notices of two steps of one write.
std::string both_notices(const std::string& first, const std::string& second) {
  return first.empty() ? second : second.empty() ? first : first + "; " + second;
}

// Appends in one turn; `locked` tells whether the turn was the call's own.
WholeWrite append_in_a_turn(const std::string& path, std::string_view text, bool mend_part_line, bool& locked) {
  FileTurn turn(path, true);
  locked = turn.locked();
  if (!turn.problem().empty()) return {turn.problem(), "", {}};
  // Held from the start of the turn, not while waiting for it.
  const StopSignalsHeld signals;
  const WholeWrite put_back = put_back_left_text(path, turn, signals);
  if (!put_back.problem.empty()) return put_back;
  WholeWrite result = append_in_turn(path, turn, signals, text, mend_part_line);
  result.notice = both_notices(put_back.notice, result.notice);
  if (!result.problem.empty()) result.problem += turn.remove_if_made_empty();
  const std::string made = turn.made();
  const std::string closing = turn.close();
  if (result.problem.empty() && !closing.empty()) {
    // A file system that stores the text only when the file is closed (a network file
    // system) may not hold it whole: it is taken back.
    const std::string stays = take_back_appended(result.appended);
    result.problem = closing + "; " + (stays.empty() ? left_as_it_was : "the text may stay at its end (" + stays + ")");
    if (stays.empty() && !made.empty() && result.appended.start == 0) remove_if_empty(made);
    result.appended = {};
  }
  return result;
}

// Whether the path names another file than the one the text went into.
bool replaced_since(const std::string& path, const AppendedText& appended) {
  struct stat named;
  return ::stat(path.c_str(), &named) == 0 && (static_cast<std::uint64_t>(named.st_dev) != appended.device ||
                                               static_cast<std::uint64_t>(named.st_ino) != appended.inode);
}

}  // namespace

WholeWrite append_text_whole(const std::string& path, std::string_view text, bool mend_part_line) {
  // Without a lock, a call that replaces the file (append 0) may put its new file in
  // place after the text went into the old one, which goes with the text: the text then
  // goes into the new file too.
  for (int attempt = 1;; ++attempt) {
    bool locked = true;
    WholeWrite result = append_in_a_turn(path, text, mend_part_line, locked);
    if (locked || !result.problem.empty() || !replaced_since(path, result.appended)) return result;
    if (attempt == 100) return {"another program replaced it each time the text went in", "", {}};
  }
}

WholeWrite replace_text_whole(const std::string& path, std::string_view text) {
  FileTurn turn(path, true);
  if (!turn.problem().empty()) return {turn.problem(), "", {}};
  const StopSignalsHeld signals;
  const WholeWrite put_back = put_back_left_text(path, turn, signals);
  if (!put_back.problem.empty()) return put_back;
  std::optional<KeptText> kept;
  WholeWrite result = replace_in_turn(path, turn, signals, text, kept);
  result.notice = both_notices(put_back.notice, result.notice);
  if (!result.problem.empty()) result.problem += turn.remove_if_made_empty();
  const std::string closing = turn.close();
  // A file replaced by a new one is closed as the new one was; one written in place may
  // not hold the text whole when closing it fails, and gets its old text back.
  if (kept) {
    result.problem = end_in_place(path, turn.status(), *kept, result.problem, closing);
  } else if (result.problem.empty() && !closing.empty() && !turn.plain()) {
    result.problem = closing;
  }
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
  const off_t size = plain_file_size(turn.fd());
  // A file that ends where the text began never took it (a write a failed close lost).
  if (size == static_cast<off_t>(appended.start)) return "";
  if (size != end) return "the file changed after it";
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

std::string errno_text(int error) { return std::strerror(error != 0 ? error : EIO); }
