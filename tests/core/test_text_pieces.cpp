#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

#include "core/text_pieces.h"
#include "support/run_binary.h"

namespace {

// A text of the pieces given; counts the pieces asked for.
class Listed final : public TextPieces {
 public:
  explicit Listed(std::vector<std::string> pieces) : pieces_(std::move(pieces)) {}
  bool each(const std::function<bool(std::string_view)>& take) const override {
    for (const std::string& piece : pieces_) {
      ++asked;
      if (!take(piece)) return false;
    }
    return true;
  }
  mutable int asked = 0;

 private:
  std::vector<std::string> pieces_;
};

// The writes `fd`'s other end received, each as it came: a socket of packets keeps
// their bounds.
std::vector<std::string> packets(int fd) {
  std::vector<std::string> got;
  char buffer[256];
  for (ssize_t n; (n = ::recv(fd, buffer, sizeof buffer, MSG_DONTWAIT)) > 0;)
    got.emplace_back(buffer, static_cast<std::size_t>(n));
  return got;
}

}  // namespace

// Pieces are gathered into writes of up to the size given; a piece of at least that size
// goes in a write of its own, after what was gathered before it.
TEST(TextPieces, PiecesAreGatheredIntoWritesOfUpToTheSizeGiven) {
  struct Case {
    std::size_t gathered;
    const char* first;
    std::vector<std::string> writes;
  };
  const Case cases[] = {
      {100, "", {"abcdefghijklmno"}},
      {100, "\n", {"\nabcdefghijklmno"}},
      {4, "", {"abc", "defgh", "ijkl", "mno"}},
      {4, "\n", {"\nabc", "defgh", "ijkl", "mno"}},
      {3, "\n", {"\nab", "c", "defgh", "ij", "klm", "no"}},
      {1, "", {"ab", "c", "defgh", "ij", "klm", "no"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "gathered " << c.gathered << " first \"" << c.first << "\"");
    int ends[2];
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_SEQPACKET, 0, ends), 0);
    const Listed text({"ab", "", "c", "defgh", "ij", "klm", "no"});
    int error = -1;
    const std::size_t written = write_pieces(ends[0], c.first, text, error, c.gathered);
    EXPECT_EQ(error, 0);
    EXPECT_EQ(written, std::string(c.first).size() + 15);
    EXPECT_EQ(packets(ends[1]), c.writes);
    ::close(ends[0]);
    ::close(ends[1]);
  }
  EXPECT_TRUE(Listed({"", ""}).empty());
  EXPECT_FALSE(Listed({"", "a"}).empty());
  EXPECT_EQ(Listed({"ab", "", "c"}).joined(), "abc");
}

// A write that fails stops the text: no further piece is asked for, and the bytes written
// before it are counted.
TEST(TextPieces, AFailedWriteAsksForNoFurtherPiece) {
  zeltest::TempDir dir;
  const std::string path = (dir.path() / "read_only.txt").string();
  zeltest::write_text(path, "");
  const int fd = ::open(path.c_str(), O_RDONLY);
  ASSERT_GE(fd, 0);
  const Listed text({"abcd", "efgh", "ijkl"});
  int error = 0;
  EXPECT_EQ(write_pieces(fd, "", text, error, 4), 0u);
  EXPECT_EQ(error, EBADF);
  EXPECT_EQ(text.asked, 1);
  ::close(fd);
}
