#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <functional>
#include <string>

#include "core/whole_text_write.h"
#include "support/file_locks.h"
#include "support/run_binary.h"

namespace fs = std::filesystem;

namespace {

// What `work` gives, run in a child process (which may limit itself as it likes).
std::string in_child(const std::function<std::string()>& work) {
  int pipe_ends[2];
  if (::pipe(pipe_ends) != 0) return "no pipe";
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::close(pipe_ends[0]);
    const std::string result = work();
    const bool sent = ::write(pipe_ends[1], result.data(), result.size()) == static_cast<ssize_t>(result.size());
    ::_exit(sent ? 0 : 1);
  }
  ::close(pipe_ends[1]);
  std::string result;
  char buffer[256];
  for (ssize_t n; (n = ::read(pipe_ends[0], buffer, sizeof buffer)) > 0;) result.append(buffer, static_cast<std::size_t>(n));
  ::close(pipe_ends[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  return result;
}

// No file of the process may grow beyond `limit` bytes (SIGXFSZ ignored: a write past
// the limit stops part way, as on a full disk); false where that cannot be done.
bool limit_file_size(rlim_t limit) {
  std::signal(SIGXFSZ, SIG_IGN);
  const rlimit rl{limit, limit};
  return ::setrlimit(RLIMIT_FSIZE, &rl) == 0;
}

std::string append_limited(const fs::path& file, const std::string& text, rlim_t limit) {
  return in_child([&] { return limit_file_size(limit) ? append_text_whole(file, text, true).problem : "no limit"; });
}

std::string replace_limited(const fs::path& file, const std::string& text, rlim_t limit) {
  return in_child([&] { return limit_file_size(limit) ? replace_text_whole(file, text).problem : "no limit"; });
}

// The files of a folder but `except`.
int other_files(const fs::path& folder, const fs::path& except) {
  int n = 0;
  for (const auto& entry : fs::directory_iterator(folder)) n += entry.path() != except ? 1 : 0;
  return n;
}

TEST(WholeTextWrite, AppendsOrReplaces) {
  zeltest::TempDir dir;
  const fs::path file = dir.path() / "out.txt";
  EXPECT_EQ(append_text_whole(file, "a\n", true).problem, "");
  EXPECT_EQ(append_text_whole(file, "b\n", true).problem, "");
  EXPECT_EQ(zeltest::read_file(file), "a\nb\n");
  EXPECT_EQ(replace_text_whole(file, "c\n").problem, "");
  EXPECT_EQ(zeltest::read_file(file), "c\n");
  EXPECT_EQ(replace_text_whole(dir.path() / "new.txt", "d\n").problem, "");
  EXPECT_EQ(zeltest::read_file(dir.path() / "new.txt"), "d\n");
  EXPECT_EQ(append_text_whole(dir.path() / "none" / "out.txt", "a\n", true).problem,
            "it cannot be opened: No such file or directory");
  EXPECT_EQ(replace_text_whole(dir.path() / "none" / "out.txt", "a\n").problem,
            "it cannot be opened: No such file or directory");
  // A loop of symbolic links names no file to make.
  fs::create_symlink("loop_b", dir.path() / "loop_a");
  fs::create_symlink("loop_a", dir.path() / "loop_b");
  const std::string loop = "it cannot be opened: Too many levels of symbolic links";
  EXPECT_EQ(append_text_whole(dir.path() / "loop_a", "a\n", true).problem, loop);
  EXPECT_EQ(replace_text_whole(dir.path() / "loop_a", "a\n").problem, loop);
}

// A write that stops part way leaves no part of its text: appended or replacing, the
// file is as it was before. A device that takes nothing leaves nothing either.
TEST(WholeTextWrite, AWriteThatStopsPartWayIsTakenBack) {
  zeltest::TempDir dir;
  const fs::path file = dir.path() / "out.txt";
  const std::string earlier(1000, 'x');
  const std::string line = std::string(95, '1') + "\n";
  for (const rlim_t room : {rlim_t{0}, rlim_t{1}, rlim_t{95}}) {
    SCOPED_TRACE(room);
    zeltest::write_text(file, earlier + "\n");
    EXPECT_EQ(append_limited(file, line, earlier.size() + 1 + room), "File too large; it was left as it was");
    EXPECT_EQ(zeltest::read_file(file), earlier + "\n");
    // The next text starts where the earlier ones end.
    EXPECT_EQ(append_text_whole(file, line, true).problem, "");
    EXPECT_EQ(zeltest::read_file(file), earlier + "\n" + line);
  }
  zeltest::write_text(file, earlier);
  EXPECT_EQ(replace_limited(file, std::string(2000, 'y'), 1500), "File too large; it was left as it was");
  EXPECT_EQ(zeltest::read_file(file), earlier);
  EXPECT_EQ(other_files(dir.path(), file), 0);
  // A file that was not there is not there after.
  const fs::path fresh = dir.path() / "fresh.txt";
  EXPECT_EQ(append_limited(fresh, line, 10), "File too large; it was left as it was");
  EXPECT_FALSE(fs::exists(fresh));
  EXPECT_EQ(replace_limited(fresh, line, 10), "File too large; it was left as it was");
  EXPECT_FALSE(fs::exists(fresh));
  if (fs::exists("/dev/full")) {
    EXPECT_EQ(append_text_whole("/dev/full", line, true).problem, "No space left on device; it was left as it was");
    EXPECT_EQ(replace_text_whole("/dev/full", line).problem, "No space left on device; it was left as it was");
  }
}

// The new content takes the place of the file the path names, with its permissions,
// and leaves nothing beside it.
TEST(WholeTextWrite, ReplacingKeepsThePermissionsAndTheLink) {
  zeltest::TempDir dir;
  const fs::path file = dir.path() / "out.txt";
  const fs::path link = dir.path() / "link.txt";
  zeltest::write_text(file, "old\n");
  fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  fs::create_symlink(file.filename(), link);
  EXPECT_EQ(replace_text_whole(link, "new\n").problem, "");
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_EQ(zeltest::read_file(file), "new\n");
  EXPECT_EQ(fs::status(file).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), {}), 2);
}

// A path that is a symbolic link to a file not made yet (through a chain of links, a
// link relative to its own folder) makes the file where the link leads, appending or
// replacing; a write that fails there removes the file it made, never the link.
TEST(WholeTextWrite, ALinkToAFileNotMadeYetMakesIt) {
  zeltest::TempDir dir;
  fs::create_directory(dir.path() / "sums");
  fs::create_directory(dir.path() / "links");
  const fs::path link = dir.path() / "links" / "out.txt";
  const fs::path target = dir.path() / "sums" / "out.txt";
  fs::create_symlink("via.txt", link);
  fs::create_symlink("../sums/out.txt", dir.path() / "links" / "via.txt");
  for (const bool replace : {false, true}) {
    SCOPED_TRACE(replace);
    fs::remove(target);
    const WholeWrite written = replace ? replace_text_whole(link, "a\n") : append_text_whole(link, "a\n", true);
    EXPECT_EQ(written.problem, "");
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(zeltest::read_file(target), "a\n");
    fs::remove(target);
    EXPECT_EQ(replace ? replace_limited(link, "b\n", 1) : append_limited(link, "b\n", 1),
              "File too large; it was left as it was");
    EXPECT_FALSE(fs::exists(target));
    EXPECT_TRUE(fs::is_symlink(link));
  }
}

// A file with a second hard link is replaced in place, so that both names hold the new
// text; a new text that does not fit gives the file its old text back.
TEST(WholeTextWrite, AFileWithOtherLinksIsReplacedInPlace) {
  zeltest::TempDir dir;
  const fs::path file = dir.path() / "out.txt";
  const fs::path other = dir.path() / "other.txt";
  const std::string earlier(300, 'o');
  zeltest::write_text(file, earlier);
  fs::create_hard_link(file, other);
  EXPECT_EQ(replace_limited(file, std::string(2000, 'y'), 1000), "File too large; it was left as it was");
  EXPECT_EQ(zeltest::read_file(other), earlier);
  EXPECT_EQ(replace_text_whole(file, "new\n").problem, "");
  EXPECT_EQ(zeltest::read_file(other), "new\n");
  EXPECT_EQ(fs::hard_link_count(file), 2u);
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), {}), 2);
}

// Where the file system takes no lock, a failed append is still taken back when
// nothing was appended after it.
TEST(WholeTextWrite, WithoutALockAFailedAppendIsStillTakenBack) {
  if (!zeltest::file_locks_can_be_refused()) GTEST_SKIP() << "locks cannot be refused here (no seccomp filters)";
  zeltest::TempDir dir;
  const fs::path file = dir.path() / "out.txt";
  const std::string earlier = "3\t2\t\n";
  zeltest::write_text(file, earlier);
  EXPECT_EQ(in_child([&] {
              if (!zeltest::refuse_file_locks() || !limit_file_size(earlier.size() + 10)) return std::string("no limit");
              return append_text_whole(file, std::string(4000, '5') + "\n", true).problem;
            }),
            "File too large; it was left as it was");
  EXPECT_EQ(zeltest::read_file(file), earlier);
}

// A text of over 4 MB (of two pieces, as a long summary line is handed over) goes into
// a file without locks in one write, whatever its size, so that no other call's text
// comes inside it; where the call's turn is locked it goes in writes of at most 4 MB,
// so that it is never held whole in memory. Here every write of exactly 4 MB fails.
TEST(WholeTextWrite, WithoutALockALongTextGoesInOneWrite) {
  if (!zeltest::file_locks_can_be_refused()) GTEST_SKIP() << "locks cannot be refused here (no seccomp filters)";
  class TwoPieces final : public TextPieces {
   public:
    bool each(const std::function<bool(std::string_view)>& take) const override {
      return take(first) && take(second);
    }
    std::string first = std::string(3 << 20, 'a');
    std::string second = std::string(2 << 20, 'b') + "\n";
  };
  const TwoPieces text;
  const struct {
    bool locks_refused;
    std::string problem;
    std::string left;
  } cases[] = {
      {true, "", "earlier\n" + text.first + text.second},
      {false, "Input/output error; it was left as it was", "earlier\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.locks_refused ? "without locks" : "with locks");
    zeltest::TempDir dir;
    const fs::path file = dir.path() / "out.txt";
    zeltest::write_text(file, "earlier\n");
    EXPECT_EQ(in_child([&] {
                if (!zeltest::refuse_writes_of(pieces_gathered, c.locks_refused)) return std::string("no filter");
                return append_text_whole(file.string(), text, true).problem;
              }),
              c.problem);
    const std::string left = zeltest::read_file(file);
    EXPECT_EQ(left.size(), c.left.size());
    EXPECT_TRUE(left == c.left);
  }
}

// The three ways a text goes into a file: appended, replacing it by a new file, or in
// place (a file with a second hard link, "link.txt").
struct WriteWay {
  const char* name;
  bool replace;
  bool linked;
};
constexpr WriteWay write_ways[] = {{"appended", false, false}, {"replaced", true, false}, {"in place", true, true}};

// Gives `file` the text "earlier\n", and the second hard link `link` for a write in place.
void lay_out_for(const WriteWay& way, const fs::path& file, const fs::path& link) {
  fs::remove(link);
  zeltest::write_text(file, "earlier\n");
  if (way.linked) fs::create_hard_link(file, link);
}

// Writes `text` into `file` the way given: the problem said, empty for none.
std::string write_way(const WriteWay& way, const fs::path& file, const std::string& text) {
  return way.replace ? replace_text_whole(file, text).problem : append_text_whole(file, text, true).problem;
}

// A stop signal that comes while a call writes waits until the text is taken back: the
// call stops leaving the file as it was. A file written over, by a new file or in place
// (one with a second hard link), is not even touched: it is not cut once a stop has come.
// (Here the signal stays blocked, so that the process lives on to say what it did.)
TEST(WholeTextWrite, AStopSignalWhileWritingTakesTheTextBack) {
  zeltest::TempDir dir;
  const fs::path file = dir.path() / "out.txt";
  const fs::path link = dir.path() / "link.txt";
  for (const WriteWay& c : write_ways) {
    SCOPED_TRACE(c.name);
    lay_out_for(c, file, link);
    fs::last_write_time(file, fs::last_write_time(file) - std::chrono::hours(24));
    const auto written_before = fs::last_write_time(file);
    EXPECT_EQ(in_child([&] {
                sigset_t term;
                sigemptyset(&term);
                sigaddset(&term, SIGTERM);
                if (::sigprocmask(SIG_BLOCK, &term, nullptr) != 0 || ::raise(SIGTERM) != 0) return std::string("no signal");
                return write_way(c, file, std::string(100000, '7') + "\n");
              }),
              "a signal stopped the call while it wrote; it was left as it was");
    EXPECT_EQ(zeltest::read_file(file), "earlier\n");
    EXPECT_TRUE(!c.replace || fs::last_write_time(file) == written_before);
    EXPECT_EQ(other_files(dir.path(), file), c.linked ? 1 : 0);
  }
}

// A stop signal that the caller ignores (SIGHUP under nohup, SIGINT in a background job)
// stops nothing: one that comes while the call writes, appending, replacing or in place,
// leaves the text written. (Held back here, so that it waits while the call writes.)
TEST(WholeTextWrite, ASignalTheCallerIgnoresStopsNoWrite) {
  zeltest::TempDir dir;
  const fs::path file = dir.path() / "out.txt";
  const fs::path link = dir.path() / "link.txt";
  for (const int ignored : {SIGHUP, SIGINT}) {
    for (const WriteWay& c : write_ways) {
      SCOPED_TRACE(std::string(c.name) + " " + std::to_string(ignored));
      lay_out_for(c, file, link);
      EXPECT_EQ(in_child([&] {
                  sigset_t held;
                  sigemptyset(&held);
                  sigaddset(&held, ignored);
                  if (std::signal(ignored, SIG_IGN) == SIG_ERR || ::sigprocmask(SIG_BLOCK, &held, nullptr) != 0 ||
                      ::raise(ignored) != 0)
                    return std::string("no signal");
                  return write_way(c, file, "new\n");
                }),
                "");
      EXPECT_EQ(zeltest::read_file(file), c.replace ? "new\n" : "earlier\nnew\n");
    }
  }
}

// A file that does not end with a line end keeps every byte (a row typed without a
// final Enter, a header written by printf, lines ended by CRs alone, the part of a line
// of a killed call): the tail is ended by a line end and the text starts on a line of its
// own, with or without a lock, and the call says so. Batch files, which may end in an
// open row, get the text glued to it.
TEST(WholeTextWrite, ATailWithoutALineEndIsEndedNotCut) {
  zeltest::TempDir dir;
  const fs::path file = dir.path() / "out.txt";
  const std::string ended = "did not end with a line end: one was added, and the new text starts on a line of its own";
  for (const std::string before : {"7 3 2", "run K_1 K_2\n7 3 2", "h1\th2\t\n4\t5\t\n1\t2", "a\rb\rc", "\t"}) {
    SCOPED_TRACE(before);
    zeltest::write_text(file, before);
    const WholeWrite written = append_text_whole(file, "6\t7\t\n", true);
    EXPECT_EQ(written.problem, "");
    EXPECT_EQ(written.notice, ended);
    EXPECT_EQ(zeltest::read_file(file), before + "\n6\t7\t\n");
    // Taken back, the line end goes with the text.
    EXPECT_EQ(take_back_appended(written.appended), "");
    EXPECT_EQ(zeltest::read_file(file), before);
  }
  zeltest::write_text(file, "4\t5\t\n");
  EXPECT_EQ(append_text_whole(file, "6\t7\t\n", true).notice, "");
  zeltest::write_text(file, "row\t");
  EXPECT_EQ(append_text_whole(file, "next\n", false).notice, "");
  EXPECT_EQ(zeltest::read_file(file), "row\tnext\n");

  if (!zeltest::file_locks_can_be_refused()) GTEST_SKIP() << "locks cannot be refused here (no seccomp filters)";
  zeltest::write_text(file, "4\t5\t\n1\t2");
  EXPECT_EQ(in_child([&] {
              if (!zeltest::refuse_file_locks()) return std::string("locks taken");
              const WholeWrite written = append_text_whole(file, "6\t7\t\n", true);
              return written.problem + written.notice;
            }),
            ended);
  EXPECT_EQ(zeltest::read_file(file), "4\t5\t\n1\t2\n6\t7\t\n");
}

// A text appended is taken back later where nothing came after it, or the file was
// replaced meanwhile; otherwise it stays, and the text says why.
TEST(WholeTextWrite, AnAppendedTextIsTakenBackWhereNothingCameAfterIt) {
  zeltest::TempDir dir;
  const fs::path file = dir.path() / "rows.sum";
  zeltest::write_text(file, "earlier\n");
  const WholeWrite mine = append_text_whole(file, "mine\n", false);
  ASSERT_EQ(mine.problem, "");
  EXPECT_EQ(take_back_appended(mine.appended), "");
  EXPECT_EQ(zeltest::read_file(file), "earlier\n");

  const WholeWrite again = append_text_whole(file, "mine\n", false);
  ASSERT_EQ(append_text_whole(file, "theirs\n", false).problem, "");
  EXPECT_EQ(take_back_appended(again.appended), "the file changed after it");
  EXPECT_EQ(zeltest::read_file(file), "earlier\nmine\ntheirs\n");

  const WholeWrite replaced = append_text_whole(file, "mine\n", false);
  ASSERT_EQ(replace_text_whole(file, "new\n").problem, "");
  EXPECT_EQ(take_back_appended(replaced.appended), "");
  EXPECT_EQ(zeltest::read_file(file), "new\n");
}

}  // namespace
