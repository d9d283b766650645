/*
 * Checks the numbered lines that the global message_log writes to its file and its mirror stream,
 * the catalogue texts it uses and the text composed for progress. The log is shared by the whole
 * process, so the fixture resets its counters and mirror around each test and leaves it disabled.
 * A test that needs a file calls open_log, reports through message_log and compares what it reads
 * back. The progress test stands outside the fixture and sets the globals it needs itself.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "core/message_log.h"
#include "core/progress.h"
#include "support/run_binary.h"

namespace {

using zeltest::read_file;
using zeltest::TempDir;

// Each test gets a fresh log file and counters starting at 1.
class MessageLogTest : public ::testing::Test {
 protected:
  // Numbers or a mirror left by code that ran earlier in the process would otherwise show up in
  // the expected lines.
  void SetUp() override {
    message_log.reset_counters();
    message_log.set_mirror(nullptr);
  }
  // Runs before the member dir is destroyed, so the file is closed while its folder still exists.
  // The mirror is unhooked because a test's mirror is a local stream that is gone by now.
  void TearDown() override {
    message_log.close();
    message_log.open((dir.path() / "missing" / "x.txt").string().c_str(), false);  // disables the log
    message_log.set_mirror(nullptr);
    message_log.reset_counters();
  }
  // Opens without appending, so a second call on the same path empties the file. The path is
  // returned for reading the file back.
  std::string open_log() {
    std::string name = (dir.path() / "Zelmoran_log.txt").string();
    message_log.open(name.c_str(), false);
    return name;
  }
  TempDir dir;
};

TEST_F(MessageLogTest, CatalogueHoldsAllTexts) {
  EXPECT_EQ(message_log.message_count(), 211);
  EXPECT_EQ(message_log.message(MessageCode::not_enough_memory), "not enough memory");
  EXPECT_EQ(message_log.message(MessageCode::no_value_assigned_matrixsize), "no value assigned to \"MatrixSize\"");
  EXPECT_EQ(message_log.message(MessageCode::hits_vector_bad_size), "hits vector has a bad size ");
  EXPECT_EQ(message_log.message(MessageCode::too_many_mutations_during_simulations),
            "Too many mutations during simulations");
  EXPECT_EQ(message_log.message(MessageCode::external_definition_genetic_structure_not_supported),
            "External definition of the \"Genetic Structure\" is not supported anymore in this version");
}

// The log writes the catalogue's own texts: it makes no copy of the 211 texts, which
// every call made at its start (211 strings on the heap) for the few lines it writes.
TEST_F(MessageLogTest, TheTextsAreTheCataloguesOwn) {
  for (int code = 0; code < message_catalogue_size; ++code) {
    const auto c = static_cast<MessageCode>(code);
    // Comparing addresses shows that no copy is made; equal texts at two places would pass a
    // comparison of strings.
    EXPECT_EQ(static_cast<const void*>(message_log.message(c).data()), static_cast<const void*>(catalogue_text(c)))
        << code;
  }
}

TEST_F(MessageLogTest, NothingIsWrittenOrThrownWhileNoLogIsOpen) {
  EXPECT_EQ(message_log.enabled(), 0);
  // A MEMORY report throws when a log is open, but with none it returns quietly.
  EXPECT_NO_THROW(message_log.report(MEMORY, "f()", MessageCode::not_enough_memory));
  EXPECT_NO_THROW(message_log.report(WARNING, "f()", MessageCode::array_out_of_bounds));
  ASSERT_NE(log_stream, nullptr);
  *log_stream << "discarded\n";  // a direct write before any log is open must be harmless
}

// The first column numbers all lines together, while the number after # counts by level. ERROR,
// DEBUG and the cast level 7 share one counter and take 1, 2 and 3 here; INFO and WARNING each
// count on their own.
TEST_F(MessageLogTest, LineFormatAndLevelCounters) {
  std::string name = open_log();
  EXPECT_EQ(message_log.enabled(), 1);
  message_log.report(WARNING, "TriMat::operator()", MessageCode::array_out_of_bounds);
  message_log.report(ERROR, "Amova::initialize()", MessageCode::numerical_error);
  // A DEBUG line holds the first argument alone, without the function part or the catalogue text
  // of its code.
  message_log.report(DEBUG, "debug text", MessageCode::numerical_error);
  // A level given as the bare number 7 is written and counted as an ERROR.
  message_log.report(static_cast<MessageType>(7), "g()", MessageCode::invalid_stream);
  message_log.report(INFO, "h()", MessageCode::numerical_error);
  message_log.report(WARNING, "k()", MessageCode::invalid_stream);
  EXPECT_EQ(read_file(name),
            "   1 #[WARNING # 1] from function \"TriMat::operator()\" : array out of bounds\n"
            "   2 #[ERROR # 1] from function \"Amova::initialize()\" : numerical error\n"
            "   3 #[DEBUG # 2] debug text\n"
            "   4 #[ERROR # 3] from function \"g()\" : invalid stream\n"
            "   5 #[INFO # 1] from function \"h()\" : numerical error\n"
            "   6 #[WARNING # 2] from function \"k()\" : invalid stream\n");
}

TEST_F(MessageLogTest, MemoryReportWritesThenThrows) {
  std::string name = open_log();
  std::ostringstream mirror;
  message_log.set_mirror(&mirror);
  EXPECT_THROW(message_log.report(MEMORY, "my_string::reverse_string()", MessageCode::not_enough_memory),
               ExceptionType);
  // The file is read while the log is still open, so the line must have reached it before the
  // exception left report.
  EXPECT_EQ(read_file(name), "   1 #[MEMORY # 1] from function \"my_string::reverse_string()\" : not enough memory\n");
  EXPECT_EQ(mirror.str(), " #[MEMORY # 1] : not enough memory\n");
}

TEST_F(MessageLogTest, MirrorGetsShortFormButNoDebug) {
  open_log();
  std::ostringstream mirror;
  message_log.set_mirror(&mirror);
  message_log.report(INFO, "x()", MessageCode::numerical_error);
  message_log.report(DEBUG, "y", MessageCode::numerical_error);
  // The mirror's line carries the level and its count but neither the running line number nor the
  // function name.
  EXPECT_EQ(mirror.str(), " #[INFO # 1] : numerical error\n");
}

// A silence keeps every line from the log and its mirror; the lines reported during it
// either give their numbers back or keep them, so that the log skips them. Here one
// WARNING before, two during (a WARNING and an ERROR) and one WARNING after.
TEST_F(MessageLogTest, SilenceTakesBackOrKeepsTheNumbers) {
  using Numbering = MessageLog::Silence::Numbering;
  struct Case {
    Numbering numbering;
    const char* after;         // the line after, in the log
    const char* mirror_after;  // and in the mirror
  };
  const Case cases[] = {
      {Numbering::taken_back, "   2 #[WARNING # 2] from function \"after()\" : invalid stream\n",
       " #[WARNING # 2] : invalid stream\n"},
      {Numbering::kept, "   4 #[WARNING # 3] from function \"after()\" : invalid stream\n",
       " #[WARNING # 3] : invalid stream\n"},
  };
  for (const auto& [numbering, after, mirror_after] : cases) {
    // Both cases expect numbers from 1, so the second must not go on from the first.
    message_log.reset_counters();
    const std::string name = open_log();
    std::ostringstream mirror;
    message_log.set_mirror(&mirror);
    message_log.report(WARNING, "before()", MessageCode::invalid_stream);
    {
      // The silence lasts as long as this object, so the block has to end before the next report.
      const MessageLog::Silence silence(message_log, numbering);
      message_log.report(WARNING, "during()", MessageCode::invalid_stream);
      message_log.report(ERROR, "during()", MessageCode::numerical_error);
      // A direct write through the silence still reaches the file, without a number, but not the
      // mirror.
      silence.log() << "written by the silenced work\n";
    }
    message_log.report(WARNING, "after()", MessageCode::invalid_stream);
    EXPECT_EQ(read_file(name), std::string("   1 #[WARNING # 1] from function \"before()\" : invalid stream\n"
                                           "written by the silenced work\n") +
                                   after);
    EXPECT_EQ(mirror.str(), std::string(" #[WARNING # 1] : invalid stream\n") + mirror_after);
    message_log.close();
  }
}

TEST_F(MessageLogTest, WideLineNumbersTakeMoreColumns) {
  std::string name = open_log();
  for (int i = 0; i < 10000; ++i) message_log.report(INFO, "f()", MessageCode::invalid_stream);
  std::string text = read_file(name);
  // The number is padded to four columns: 9999 fills them and 10000 takes a fifth instead of being
  // cut. The newline in the searched text ties the number to the start of its line.
  EXPECT_NE(text.find("\n9999 #[INFO # 9999]"), std::string::npos);
  EXPECT_NE(text.find("\n10000 #[INFO # 10000]"), std::string::npos);
}

TEST_F(MessageLogTest, OpenTruncatesOrAppends) {
  std::string name = open_log();
  message_log.report(INFO, "a()", MessageCode::invalid_stream);
  message_log.open(name.c_str(), true);
  message_log.report(INFO, "b()", MessageCode::invalid_stream);
  std::string both = read_file(name);
  EXPECT_NE(both.find("a()"), std::string::npos);
  EXPECT_NE(both.find("b()"), std::string::npos);
  message_log.open(name.c_str(), false);
  message_log.report(INFO, "c()", MessageCode::invalid_stream);
  // Opening again leaves the counters alone: this is the only line in the emptied file, yet it has
  // number 3 as the third report.
  EXPECT_EQ(read_file(name), "   3 #[INFO # 3] from function \"c()\" : invalid stream\n");
}

TEST_F(MessageLogTest, FailedOpenDisablesAndDiscards) {
  open_log();
  message_log.open((dir.path() / "no_such_dir" / "log.txt").string().c_str(), false);
  EXPECT_EQ(message_log.enabled(), 0);
  // Code that writes through log_stream needs a valid stream even now, so a failed open points it
  // at the discarding one instead of the file open before.
  EXPECT_EQ(log_stream, &discard_stream());
  EXPECT_NO_THROW(message_log.report(MEMORY, "f()", MessageCode::not_enough_memory));
}

TEST(Progress, ComposedTextIsCappedAndSilentModeDoesNothing) {
  // A run of this process with run_silent leaves silent mode set.
  const int saved_silent = silent_mode;
  silent_mode = 0;
  progress_text = "Computing";
  progress_total = 10.0;
  progress_done = 25.0;
  // 25 of 10 would be 250%, which is capped at 100%; below, 3 of 10 gives 30%.
  EXPECT_EQ(update_progress(), "100% : Computing");
  progress_done = 3.0;
  EXPECT_EQ(update_progress(), "30% : Computing");
  // With a total of zero there is no share to compute, so the text comes without a percentage.
  progress_total = 0.0;
  EXPECT_EQ(update_progress(), "Computing");
  silent_mode = 1;
  EXPECT_EQ(update_progress(), "");
  silent_mode = saved_silent;
  progress_text.clear();
  progress_done = 0.0;
}

}  // namespace
