#include "input/unknown_keys.h"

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

std::vector<std::string>& kept_unknown_values() {
  static std::vector<std::string> values;
  return values;
}

void keep_once(std::vector<std::string>& kept, const std::string& text) {
  if (std::find(kept.begin(), kept.end(), text) == kept.end()) kept.push_back(text);
}

void keep(const std::string& text) { keep_once(logged_unknown_keys(), text); }

// "<opening><first>; <second>... (see the log)", or "" for nothing kept.
std::string warning_line(const std::string& opening, const std::vector<std::string>& kept) {
  if (kept.empty()) return "";
  std::string text = opening;
  for (std::size_t i = 0; i < kept.size(); ++i) text += (i ? "; " : "") + kept[i];
  return text + " (see the log)";
}

}  // namespace

void log_unknown_keys(const std::string& settings_path, const std::vector<std::string>& unknown_settings_lines) {
  for (const std::string& line : unknown_settings_lines) {
    *log_stream << "WARNING: unknown key " << line << " of the settings file " << settings_path
                << ", the line is ignored" << std::endl;
    keep(line + " of " + settings_path);
  }
  if (!summary_stats.active) return;
  const std::string definitions = summary_stats.definitions_file_name.str();
  for (const std::string& word : summary_stats.unknown_words) {
    *log_stream << "WARNING: unknown keyword \"" << word << "\" in " << definitions << ", it is ignored"
                << std::endl;
    keep("\"" + word + "\" in " + definitions);
  }
}

void forget_unknown_keys() {
  logged_unknown_keys().clear();
  kept_unknown_values().clear();
}

std::string unknown_keys_warning() {
  return warning_line("WARNING: unknown keys were ignored: ", logged_unknown_keys());
}

void keep_unknown_value(const std::string& text) { keep_once(kept_unknown_values(), text); }

std::string unknown_values_warning() {
  return warning_line("WARNING: unknown values were replaced by defaults: ", kept_unknown_values());
}
