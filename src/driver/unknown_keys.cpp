/*
 * Logs unknown settings lines and unknown summary-statistics keywords as warnings and keeps their
 * texts in a process-wide list, from which unknown_keys_warning() builds a one-line summary. The
 * list lives on from call to call until forget_unknown_keys() empties it.
 */
#include "driver/unknown_keys.h"

#include <algorithm>
#include <ostream>

#include "core/message_log.h"
#include "output/sum_stats.h"

namespace {

// Everything logged in this process, as named on standard error, each once.
std::vector<std::string>& logged_unknown_keys() {
  static std::vector<std::string> keys;
  return keys;
}

void keep(const std::string& text) {
  std::vector<std::string>& keys = logged_unknown_keys();
  // A repeated key is logged again but kept once, so several runs that share a settings file name
  // it only once in the summary.
  if (std::find(keys.begin(), keys.end(), text) == keys.end()) keys.push_back(text);
}

}  // namespace

void log_unknown_keys(const std::string& settings_path, const std::vector<std::string>& unknown_settings_lines) {
  for (const std::string& line : unknown_settings_lines) {
    *log_stream << "WARNING: unknown key " << line << " of the settings file " << settings_path
                << ", the line is ignored" << std::endl;
    keep(line + " of " + settings_path);
  }
  // Without active summary statistics the unknown words are not looked at.
  if (!summary_stats.active) return;
  const std::string definitions = summary_stats.definitions_file_name.str();
  for (const std::string& word : summary_stats.unknown_words) {
    *log_stream << "WARNING: unknown keyword \"" << word << "\" in " << definitions << ", it is ignored"
                << std::endl;
    keep("\"" + word + "\" in " + definitions);
  }
}

void forget_unknown_keys() { logged_unknown_keys().clear(); }

std::string unknown_keys_warning() {
  const std::vector<std::string>& keys = logged_unknown_keys();
  if (keys.empty()) return "";
  std::string text = "WARNING: unknown keys were ignored: ";
  for (std::size_t i = 0; i < keys.size(); ++i) text += (i ? "; " : "") + keys[i];
  return text + " (see the log)";
}
