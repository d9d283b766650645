/*
 * Reports unknown settings lines first and unknown words of the definitions file second, each both
 * to the log and to the diagnostics. log_stream must already point to a stream.
 */
#include "input/unknown_keys.h"

#include <ostream>

#include "core/diagnostics.h"
#include "core/message_log.h"
#include "output/sum_stats.h"

void log_unknown_keys(Diagnostics& diagnostics, const SumStats& summary_stats, const std::string& settings_path,
                      const std::vector<std::string>& unknown_settings_lines) {
  for (const std::string& line : unknown_settings_lines) {
    *log_stream << "WARNING: unknown key " << line << " of the settings file " << settings_path
                << ", the line is ignored" << std::endl;
    diagnostics.keep_unknown_key(line + " of " + settings_path);
  }
  // Comes after the first loop, so that unknown settings keys are reported even when no summary
  // statistics are active.
  if (!summary_stats.active) return;
  const std::string definitions = summary_stats.definitions_file_name.str();
  for (const std::string& word : summary_stats.unknown_words) {
    *log_stream << "WARNING: unknown keyword \"" << word << "\" in " << definitions << ", it is ignored"
                << std::endl;
    diagnostics.keep_unknown_key("\"" + word + "\" in " + definitions);
  }
}
