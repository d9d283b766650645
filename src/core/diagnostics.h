#pragma once

#include <string>
#include <vector>

#include "core/written_file.h"

// What one call of the program says on standard error besides its log, where a
// pipeline sees it without opening the result folder: why the call failed, what did not
// reach the result folder, the settings keys and project values that nothing read, and
// the warnings that change what a user reads in the results. The call owns one; the
// readers and analyses reach it through the run settings (`settings::diagnostics`).
class Diagnostics {
 public:
  // Why the project at hand stopped early, in a few words; empty after a completed run.
  // The run sets, extends and clears it as it goes.
  std::string stop_reason;

  // Why the call failed, with the log to read: the first reason noted is the one said,
  // unless an unexpected failure that ended the call replaces it.
  void note_run_failure(const std::string& text);
  void replace_run_failure(const std::string& text);
  const std::string& run_failure() const { return run_failure_; }
  // Why a project of the run file failed: a run failure of the call, kept with the
  // project's path among the failures.
  void note_project_failure(const std::string& project, const std::string& text);
  // Every failure of the call, one line each in the order noted: a project's as
  // "\"<project>\": <reason>", the call's own as its reason. A run file of several projects
  // fails once for each project that failed.
  const std::vector<std::string>& failures() const { return failures_; }

  // Why the files of a project did not all reach its result folder (the first reason).
  void note_publish_failure(const std::string& text);
  // The warning for a project whose result folder can take no file (the first one).
  void note_result_folder_warning(const std::string& text);

  // Why the reading of the project at hand gave up: the first reason is the cause.
  // Forgotten before each project is read.
  void note_read_problem(const std::string& text);
  const std::string& read_problem() const { return read_problem_; }
  // The line of the project file at which its reading gave up (0 for none): where the
  // reader gave no reason, the failure line says at least where to look.
  void note_read_stop_line(int line) { read_stop_line_ = line; }
  int read_stop_line() const { return read_stop_line_; }
  void forget_read_problem() {
    read_problem_.clear();
    read_stop_line_ = 0;
  }

  // A file of the project at hand that did not reach the disk whole, and why (nothing
  // when `problem` is empty): a result file cut by a full disk fails the run. The first
  // one is kept until taken.
  void note_unwritten_file(const std::string& path, const std::string& problem);
  void note_unwritten_file(const UnwrittenFile& file) { note_unwritten_file(file.path, file.problem); }
  // The file noted since the last call (an empty path when none).
  UnwrittenFile take_unwritten_file();

  // An unknown settings key or definitions word (as the log names it), and a project
  // value the reader refused and replaced (the reader logs it).
  void keep_unknown_key(const std::string& text);
  void keep_invalid_value(const std::string& text);

  // The project whose findings are kept from now on, as the run file names it: on
  // standard error each warning line of the call names the project it was kept for
  // (a pipeline running many projects at once cannot tell them apart otherwise). Empty:
  // the warnings name no project.
  void set_project(const std::string& project) { project_ = project; }

  // Writes "WARNING: <text>" to the log and keeps the text for standard error.
  void warn_user(const std::string& text);
  // As warn_user, for a finding that each pass of the project (samples, then groups)
  // may make again: a text already kept for the project is not logged again.
  void warn_user_once(const std::string& text);
  // Keeps the text for standard error only: for what the log says in its own words.
  void warn_on_standard_error(const std::string& text);

  // The lines for standard error after the failure line, in this order: the publishing
  // failure (unless it is the run failure), the result-folder warning, the given
  // warning of the definitions file (when not empty), the unknown keys, the invalid
  // values and each user warning. Every text kept above appears once. Each warning line
  // begins with the project it was kept for, "\"<project>\": WARNING: ...", one line of
  // unknown keys and of invalid values per project (the definitions file's warning is
  // the call's, said with its last project). A call that failed says the unknown keys
  // before its failure line instead (`unknown_keys_lines`): a misspelt key is likelier
  // the cause than what the reason advises.
  std::vector<std::string> warning_lines(const std::string& definitions_warning, bool failed = false) const;
  // The lines naming the unknown keys, one per project; none when there are none.
  std::vector<std::string> unknown_keys_lines() const;

 private:
  // A finding and the project it was kept for.
  struct Kept {
    std::string project;
    std::string text;
    bool operator==(const Kept&) const = default;
  };
  // The lines "<label><opening><texts of the project>... (see the log)", one per project
  // in the order first kept.
  static void add_list_lines(std::vector<std::string>& lines, const std::string& opening,
                             const std::vector<Kept>& kept);

  std::string project_;
  std::string run_failure_;
  std::vector<std::string> failures_;
  std::string publish_failure_;
  Kept result_folder_warning_;
  std::string read_problem_;
  int read_stop_line_ = 0;
  UnwrittenFile unwritten_file_;
  std::vector<Kept> unknown_keys_;
  std::vector<Kept> invalid_values_;
  std::vector<Kept> user_warnings_;
};
