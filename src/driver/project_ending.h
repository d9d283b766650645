#pragma once

#include <functional>
#include <optional>
#include <string>

struct BatchSummaryStreams;
class Diagnostics;
class PrivateResultFolder;

// One project of a run file at its end.
struct ProjectEnding {
  std::string project_path;
  std::string result_folder;  // with its trailing separator
  // Why the project has no log: its result folder could not be made (a warning, no
  // failure); empty when the log was opened.
  std::string no_log_reason;
  // Why the project failed before its end (it could not be read or run, its settings
  // were refused); empty when it ran, or was explored.
  std::string project_failure;
  // The verdict of a run, for the last line of its log; none when exploring.
  std::optional<bool> run_ok;
};

// Ends a project whose log is still open: closes the log, checks that every result file
// (the noted ones of `diagnostics`, the log) was written whole, publishes the private
// folder, writes the project's rows of the call's batch files (only when all that succeeded: a project that
// failed drops them), and writes the verdict into the log: "Successful run of" only when
// all that succeeded, and after the last project of a call (`end_of_call` given), which
// runs it when the project succeeded, only when the end of the call succeeded too.
// The verdict goes into the log before the end of the call, so that a log that cannot
// take it fails the call before its line is written; it is taken back when the end of
// the call fails, and so are the batch rows: the project's own when it fails, every row
// of the call when the end of the call fails. Gives why the project, or the call,
// failed (and which batch file keeps rows that could not be taken back), followed by
// where to read the log ("; the log is <path>", or why there is no whole log), or an
// empty text.
std::string finish_project(PrivateResultFolder& own_folder, Diagnostics& diagnostics, BatchSummaryStreams& batch,
                           const ProjectEnding& ending, const std::function<std::string()>& end_of_call);
