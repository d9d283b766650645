#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/diagnostics.h"
#include "input/log_capture.h"

namespace {

using Lines = std::vector<std::string>;

// Every finding of a call, in the order standard error gives them: a reason is the first
// one noted, a listed finding is said once however often it is kept.
TEST(Diagnostics, LinesInTheOrderOfStandardErrorEachOnce) {
  zeltest::LogCapture log;
  Diagnostics d;
  EXPECT_EQ(d.warning_lines(""), Lines{});

  d.warn_user("a setting wins");
  d.keep_invalid_value("DataType=MSAT (read as STANDARD)");
  d.keep_unknown_key("\"HaplAmova\" on line 2 of zel_run.zes");
  d.note_result_folder_warning("WARNING: the result folder \"p.res/\" cannot be made");
  d.note_publish_failure("\"p.htm\" did not take its place");
  d.warn_on_standard_error("an individual was left out");
  d.warn_user("a setting wins");
  d.keep_invalid_value("DataType=MSAT (read as STANDARD)");
  d.keep_unknown_key("\"Tasks\" on line 3 of zel_run.zes");
  d.keep_unknown_key("\"HaplAmova\" on line 2 of zel_run.zes");
  d.note_result_folder_warning("a later folder warning");
  d.note_publish_failure("a later publishing failure");

  const Lines expected = {
      "\"p.htm\" did not take its place",
      "WARNING: the result folder \"p.res/\" cannot be made",
      "WARNING: no summary statistic is selected",
      "WARNING: unknown keys were ignored: \"HaplAmova\" on line 2 of zel_run.zes; \"Tasks\" on line 3 of "
      "zel_run.zes (see the log)",
      "WARNING: invalid values were replaced: DataType=MSAT (read as STANDARD) (see the log)",
      "WARNING: a setting wins",
      "WARNING: an individual was left out",
  };
  EXPECT_EQ(d.warning_lines("WARNING: no summary statistic is selected"), expected);
  // Only `warn_user` writes to the log, once for each time it is called.
  EXPECT_EQ(log.text(), "WARNING: a setting wins\nWARNING: a setting wins\n");
}

// The failure line says the first reason; a publishing failure that is the run's
// failure is not said twice; an unexpected failure replaces any reason noted.
TEST(Diagnostics, FirstReasonsKept) {
  Diagnostics d;
  d.note_run_failure("\"p.htm\" did not take its place");
  d.note_publish_failure("\"p.htm\" did not take its place");
  d.note_run_failure("the run of \"p.zep\" failed");
  EXPECT_EQ(d.run_failure(), "\"p.htm\" did not take its place");
  EXPECT_EQ(d.warning_lines(""), Lines{});
  d.replace_run_failure("the run ended on an unexpected failure");
  EXPECT_EQ(d.run_failure(), "the run ended on an unexpected failure");
  EXPECT_EQ(d.warning_lines(""), Lines{"\"p.htm\" did not take its place"});

  d.note_read_problem("keyword \"DataType\" not found");
  d.note_read_problem("sample \"a\" has no data");
  EXPECT_EQ(d.read_problem(), "keyword \"DataType\" not found");
  d.forget_read_problem();
  d.note_read_problem("sample \"a\" has no data");
  EXPECT_EQ(d.read_problem(), "sample \"a\" has no data");
}

// Each warning line names the project it was kept for: calls running at once write
// their lines to one standard error. A list of findings gets a line per project, in the
// order first kept; the definitions file's warning is said with the last project.
TEST(Diagnostics, WarningLinesNameTheirProject) {
  zeltest::LogCapture log;
  Diagnostics d;
  d.warn_on_standard_error("before any project");
  d.set_project("sims/a.zep");
  d.note_result_folder_warning("WARNING: the result folder \"sims/a.res/\" cannot be made");
  d.keep_unknown_key("\"Colour\" on line 9 of sims/a.zep");
  d.warn_on_standard_error("sample \"pop1\": SampleSize=20, but 19 individuals are listed: the sample has 19");
  d.set_project("sims/b.zep");
  d.keep_unknown_key("\"Shade\" on line 4 of sims/b.zep");
  d.warn_on_standard_error("sample \"pop1\": SampleSize=20, but 19 individuals are listed: the sample has 19");
  d.set_project("sims/a.zep");
  d.keep_unknown_key("\"Hue\" on line 10 of sims/a.zep");
  const Lines expected = {
      "\"sims/a.zep\": WARNING: the result folder \"sims/a.res/\" cannot be made",
      "\"sims/a.zep\": WARNING: no summary statistic is selected",
      "\"sims/a.zep\": WARNING: unknown keys were ignored: \"Colour\" on line 9 of sims/a.zep; \"Hue\" on line 10 of "
      "sims/a.zep (see the log)",
      "\"sims/b.zep\": WARNING: unknown keys were ignored: \"Shade\" on line 4 of sims/b.zep (see the log)",
      "WARNING: before any project",
      "\"sims/a.zep\": WARNING: sample \"pop1\": SampleSize=20, but 19 individuals are listed: the sample has 19",
      "\"sims/b.zep\": WARNING: sample \"pop1\": SampleSize=20, but 19 individuals are listed: the sample has 19",
  };
  EXPECT_EQ(d.warning_lines("WARNING: no summary statistic is selected"), expected);
  // A call that failed says its unknown keys before its failure line, and not after it.
  EXPECT_EQ(d.unknown_keys_lines(), (Lines{expected[2], expected[3]}));
  Lines after_failure = expected;
  after_failure.erase(after_failure.begin() + 2, after_failure.begin() + 4);
  EXPECT_EQ(d.warning_lines("WARNING: no summary statistic is selected", true), after_failure);
}

}  // namespace
