/*
 * Gathers the messages of a call while it runs and turns them into lines for standard error.
 * Single reasons go through keep_first or a like check, so the first one stays, and findings go
 * through keep_once, which compares text and project together. A finding is stamped with the
 * project set at that moment, so set_project has to come before the notes it should cover.
 * Building the lines changes nothing that was kept, while take_unwritten_file empties what it
 * returns.
 */
#include "core/diagnostics.h"

#include <algorithm>
#include <ostream>
#include <utility>

#include "core/message_log.h"

namespace {

// A single reason: the first one given is the cause, later ones follow from it.
void keep_first(std::string& kept, const std::string& text) {
  // An empty text leaves the place open, so a later reason can still fill it.
  if (kept.empty()) kept = text;
}

// A list of findings: each said once, in the order first given. Whether `finding` is new.
template <typename T>
bool keep_once(std::vector<T>& kept, const T& finding) {
  if (std::find(kept.begin(), kept.end(), finding) != kept.end()) return false;
  kept.push_back(finding);
  return true;
}

// How a warning line names its project: "\"<project>\": ", or nothing.
std::string project_label(const std::string& project) {
  return project.empty() ? std::string() : "\"" + project + "\": ";
}

}  // namespace

void Diagnostics::add_list_lines(std::vector<std::string>& lines, const std::string& opening,
                                 const std::vector<Kept>& kept) {
  // Findings of A, B and A again give two lines: A's with both texts joined by "; ", then B's.
  std::vector<std::string> projects;
  for (const Kept& k : kept) keep_once(projects, k.project);
  for (const std::string& project : projects) {
    std::string text = project_label(project) + opening;
    bool first = true;
    for (const Kept& k : kept) {
      if (k.project != project) continue;
      text += (first ? "" : "; ") + k.text;
      first = false;
    }
    lines.push_back(text + " (see the log)");
  }
}

void Diagnostics::note_run_failure(const std::string& text) {
  keep_first(run_failure_, text);
  // The list takes each text, repeated or not, even when run_failure_ already holds an earlier
  // one.
  failures_.push_back(text);
}

void Diagnostics::replace_run_failure(const std::string& text) {
  // Only the reason said is overwritten: the one it replaces stays in failures_.
  run_failure_ = text;
  failures_.push_back(text);
}

void Diagnostics::note_project_failure(const std::string& project, const std::string& text) {
  // The project's name goes only into the list; the run failure keeps the bare reason.
  keep_first(run_failure_, text);
  failures_.push_back("\"" + project + "\": " + text);
}

void Diagnostics::note_publish_failure(const std::string& text) { keep_first(publish_failure_, text); }

void Diagnostics::note_result_folder_warning(const std::string& text) {
  // The text decides whether a warning is held, since the project may rightly be empty.
  if (result_folder_warning_.text.empty()) result_folder_warning_ = {project_, text};
}

void Diagnostics::note_read_problem(const std::string& text) { keep_first(read_problem_, text); }

void Diagnostics::note_unwritten_file(const std::string& path, const std::string& problem) {
  // The path marks the place as taken, so a note with an empty path does not hold it.
  if (!problem.empty() && unwritten_file_.path.empty()) unwritten_file_ = {path, problem};
}

// Leaves an empty record behind, so that the next problem can be noted.
UnwrittenFile Diagnostics::take_unwritten_file() { return std::exchange(unwritten_file_, {}); }

void Diagnostics::keep_unknown_key(const std::string& text) { keep_once(unknown_keys_, Kept{project_, text}); }

void Diagnostics::keep_invalid_value(const std::string& text) { keep_once(invalid_values_, Kept{project_, text}); }

void Diagnostics::warn_user(const std::string& text) {
  *log_stream << "WARNING: " << text << std::endl;
  warn_on_standard_error(text);
}

void Diagnostics::warn_user_once(const std::string& text) {
  // A text that warn_user or warn_on_standard_error kept for the same project also counts as said
  // and is not logged here.
  if (keep_once(user_warnings_, Kept{project_, text})) *log_stream << "WARNING: " << text << std::endl;
}

void Diagnostics::warn_on_standard_error(const std::string& text) { keep_once(user_warnings_, Kept{project_, text}); }

std::vector<std::string> Diagnostics::unknown_keys_lines() const {
  std::vector<std::string> lines;
  add_list_lines(lines, "WARNING: unknown keys were ignored: ", unknown_keys_);
  return lines;
}

std::vector<std::string> Diagnostics::warning_lines(const std::string& definitions_warning, bool failed) const {
  std::vector<std::string> lines;
  const auto add = [&lines](const std::string& line) {
    if (!line.empty()) lines.push_back(line);
  };
  // A run that failed names its own reason first; the files that did not move are said too.
  if (publish_failure_ != run_failure_) add(publish_failure_);
  if (!result_folder_warning_.text.empty())
    lines.push_back(project_label(result_folder_warning_.project) + result_folder_warning_.text);
  if (!definitions_warning.empty()) lines.push_back(project_label(project_) + definitions_warning);
  if (!failed) add_list_lines(lines, "WARNING: unknown keys were ignored: ", unknown_keys_);
  add_list_lines(lines, "WARNING: invalid values were replaced: ", invalid_values_);
  for (const Kept& k : user_warnings_) lines.push_back(project_label(k.project) + "WARNING: " + k.text);
  return lines;
}
