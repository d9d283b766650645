/*
 * Carries messages about a reading along two routes: the shared log stream, and the diagnostics
 * reached through the profile's run_settings, which are skipped when that pointer is null.
 * log_read_problem and warn_user use both; the note, keep and say functions touch only the
 * diagnostics.
 */
#include "input/read_problem.h"

#include "core/diagnostics.h"
#include "core/log_silenced.h"
#include "core/message_log.h"
#include "input/profile_settings.h"
#include "input/settings.h"

void note_read_problem(const ProfileSettings& profile, const std::string& text) {
  if (profile.run_settings) profile.run_settings->diagnostics().note_read_problem(text);
}

void log_read_problem(const ProfileSettings& profile, const std::string& text) {
  std::string sentence = text;
  // Only the logged copy changes, "missing" becoming "Missing"; the diagnostics get the text as
  // passed.
  if (!sentence.empty() && sentence[0] >= 'a' && sentence[0] <= 'z')
    sentence[0] = static_cast<char>(sentence[0] - 'a' + 'A');
  *log_stream << "\tError: " << sentence << std::endl;
  note_read_problem(profile, text);
}

void log_unquoted_reading(const ProfileSettings& profile, const std::string& file, bool ok) {
  // The reason is fetched at this moment, so it must have been noted before this call.
  log_unquoted_reading(file, ok, profile.run_settings ? profile.run_settings->diagnostics().read_problem() : std::string());
}

void keep_refused_value(const ProfileSettings& profile, const std::string& text) {
  if (profile.run_settings) profile.run_settings->diagnostics().keep_invalid_value(text);
}

void say_on_standard_error(const ProfileSettings& profile, const std::string& text) {
  if (profile.run_settings) profile.run_settings->diagnostics().warn_on_standard_error(text);
}

void warn_user(const ProfileSettings& profile, const std::string& text) {
  *log_stream << "WARNING: " << text << std::endl;
  say_on_standard_error(profile, text);
}
