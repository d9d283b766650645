#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <string>

#include "core/whole_text_write.h"
#include "support/run_binary.h"

namespace fs = std::filesystem;

namespace {

// write_text_whole in a child process whose files may not grow beyond `limit` bytes
// (SIGXFSZ ignored: a write past the limit stops part way, as on a full disk); what it
// gave.
std::string write_limited(const fs::path& file, const std::string& text, bool truncate, rlim_t limit) {
  int pipe_ends[2];
  if (::pipe(pipe_ends) != 0) return "no pipe";
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::close(pipe_ends[0]);
    std::signal(SIGXFSZ, SIG_IGN);
    const rlimit rl{limit, limit};
    const std::string result = ::setrlimit(RLIMIT_FSIZE, &rl) == 0 ? write_text_whole(file, text, truncate) : "no limit";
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

TEST(WholeTextWrite, AppendsOrReplaces) {
  zeltest::TempDir dir;
  const fs::path file = dir.path() / "out.txt";
  EXPECT_EQ(write_text_whole(file, "a\n", false), "");
  EXPECT_EQ(write_text_whole(file, "b\n", false), "");
  EXPECT_EQ(zeltest::read_file(file), "a\nb\n");
  EXPECT_EQ(write_text_whole(file, "c\n", true), "");
  EXPECT_EQ(zeltest::read_file(file), "c\n");
  EXPECT_EQ(write_text_whole(dir.path() / "none" / "out.txt", "a\n", false),
            "it cannot be opened: No such file or directory");
}

// A write that stops part way leaves no part of its text: appended, the file is as it
// was before; replacing, it is empty. A device that takes nothing leaves nothing either.
TEST(WholeTextWrite, AWriteThatStopsPartWayIsTakenBack) {
  zeltest::TempDir dir;
  const fs::path file = dir.path() / "out.txt";
  const std::string earlier(1000, 'x');
  const std::string line = std::string(95, '1') + "\n";
  for (const rlim_t room : {rlim_t{0}, rlim_t{1}, rlim_t{95}}) {
    SCOPED_TRACE(room);
    zeltest::write_text(file, earlier);
    EXPECT_EQ(write_limited(file, line, false, earlier.size() + room), "File too large; it was left as it was");
    EXPECT_EQ(zeltest::read_file(file), earlier);
    // The next text starts where the earlier ones end.
    EXPECT_EQ(write_text_whole(file, line, false), "");
    EXPECT_EQ(zeltest::read_file(file), earlier + line);
  }
  zeltest::write_text(file, earlier);
  EXPECT_EQ(write_limited(file, std::string(2000, 'y'), true, 1500), "File too large; it was left empty");
  EXPECT_EQ(zeltest::read_file(file), "");
  if (fs::exists("/dev/full")) {
    EXPECT_EQ(write_text_whole("/dev/full", line, false), "No space left on device; it was left as it was");
  }
}

}  // namespace
