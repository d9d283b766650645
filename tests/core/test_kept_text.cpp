#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "core/kept_text.h"
#include "core/stop_signals.h"
#include "support/run_binary.h"

namespace fs = std::filesystem;

namespace {

// A copy is made beside the file, or in the second place where the file's folder takes
// none (here a folder that is gone); it holds the whole text, also of many blocks, and
// puts it back over what the file holds then. A copy left by a call that stopped is
// found in either place, put back and removed, and the notice names it.
TEST(KeptText, KeepsBesideOrInTheSecondPlaceAndPutsBack) {
  zeltest::TempDir dir;
  const fs::path file = dir.path() / "out.txt";
  std::string old;
  for (int i = 0; old.size() < 300000; ++i) old += std::to_string(i) + "\t\n";
  const StopSignalsHeld signals;
  for (const bool beside : {true, false}) {
    SCOPED_TRACE(beside);
    zeltest::write_text(file, old);
    const KeptCopyPlaces places{(beside ? dir.path() : dir.path() / "gone").string() + "/out.txt.kept-1",
                                (dir.path() / "second.kept-1").string()};
    const std::string copy = beside ? places.beside : places.in_working_directory;
    const int fd = ::open(file.c_str(), O_RDWR | O_APPEND);
    ASSERT_GE(fd, 0);
    KeptText kept;
    EXPECT_EQ(kept.keep(fd, places, signals), "");
    EXPECT_EQ(kept.name(), copy);
    EXPECT_EQ(kept.size(), static_cast<off_t>(old.size()));
    EXPECT_TRUE(zeltest::read_file(copy) == old);
    ASSERT_EQ(::ftruncate(fd, 0), 0);
    ASSERT_EQ(::write(fd, "new\n", 4), 4);
    EXPECT_EQ(kept.put_back(fd), 0);
    EXPECT_TRUE(zeltest::read_file(file) == old);
    // A copy that stays is found by the next call on the file.
    ASSERT_EQ(::ftruncate(fd, 0), 0);
    const PutBack back = put_back_kept_text(fd, places, signals);
    EXPECT_EQ(back.problem, "");
    EXPECT_EQ(back.notice,
              "was being written in place by a call that was stopped: its old text was put back from \"" + copy + "\"");
    EXPECT_TRUE(zeltest::read_file(file) == old);
    EXPECT_FALSE(fs::exists(copy));
    EXPECT_EQ(put_back_kept_text(fd, places, signals).notice, "");
    ::close(fd);
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), {}), 1);
  }
}

}  // namespace
