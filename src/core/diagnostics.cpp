#include "core/diagnostics.h"

#include <algorithm>
#include <ostream>
#include <utility>

#include "core/message_log.h"

namespace {

// A single reason: the first one given is the cause, later ones follow from it.
void keep_first(std::string& kept, const std::string& text) {
  if (kept.empty()) kept = text;
}

// A list of findings: each said once, in the order first given.
void keep_once(std::vector<std::string>& kept, const std::string& text) {
  if (std::find(kept.begin(), kept.end(), text) == kept.end()) kept.push_back(text);
}

// "<opening><first>; <second>... (see the log)", or "" for nothing kept.
std::string list_line(const std::string& opening, const std::vector<std::string>& kept) {
  if (kept.empty()) return "";
  std::string text = opening;
  for (std::size_t i = 0; i < kept.size(); ++i) text += (i ? "; " : "") + kept[i];
  return text + " (see the log)";
}

}  // namespace

void Diagnostics::note_run_failure(const std::string& text) {
  keep_first(run_failure_, text);
  failures_.push_back(text);
}

void Diagnostics::replace_run_failure(const std::string& text) {
  run_failure_ = text;
  failures_.push_back(text);
}

void Diagnostics::note_project_failure(const std::string& project, const std::string& text) {
  keep_first(run_failure_, text);
  failures_.push_back("\"" + project + "\": " + text);
}

void Diagnostics::note_publish_failure(const std::string& text) { keep_first(publish_failure_, text); }

void Diagnostics::note_result_folder_warning(const std::string& text) { keep_first(result_folder_warning_, text); }

void Diagnostics::note_read_problem(const std::string& text) { keep_first(read_problem_, text); }

void Diagnostics::note_unwritten_file(const std::string& path, const std::string& problem) {
  if (!problem.empty() && unwritten_file_.path.empty()) unwritten_file_ = {path, problem};
}

UnwrittenFile Diagnostics::take_unwritten_file() { return std::exchange(unwritten_file_, {}); }

void Diagnostics::keep_unknown_key(const std::string& text) { keep_once(unknown_keys_, text); }

void Diagnostics::keep_invalid_value(const std::string& text) { keep_once(invalid_values_, text); }

void Diagnostics::warn_user(const std::string& text) {
  *log_stream << "WARNING: " << text << std::endl;
  warn_on_standard_error(text);
}

void Diagnostics::warn_on_standard_error(const std::string& text) { keep_once(user_warnings_, text); }

std::vector<std::string> Diagnostics::warning_lines(const std::string& definitions_warning) const {
  std::vector<std::string> lines;
  const auto add = [&lines](const std::string& line) {
    if (!line.empty()) lines.push_back(line);
  };
  // A run that failed names its own reason first; the files that did not move are said too.
  if (publish_failure_ != run_failure_) add(publish_failure_);
  add(result_folder_warning_);
  add(definitions_warning);
  add(list_line("WARNING: unknown keys were ignored: ", unknown_keys_));
  add(list_line("WARNING: invalid values were replaced: ", invalid_values_));
  for (const std::string& text : user_warnings_) lines.push_back("WARNING: " + text);
  return lines;
}
