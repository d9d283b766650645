#include "input/read_problem.h"

#include "input/profile_settings.h"
#include "input/settings.h"

void note_read_problem(const ProfileSettings& profile, const std::string& text) {
  if (profile.run_settings) profile.run_settings->diagnostics().note_read_problem(text);
}
