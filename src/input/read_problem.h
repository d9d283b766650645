#pragma once

#include <string>

class ProfileSettings;

// Why the reading of a project or its samples gave up, in a few words for the user:
// the run's failure line on standard error carries it, not only the log's path.

// Keeps the text in the diagnostics of the run the profile is read for (none for a
// profile of no run) unless a reason was noted already: the first one is the cause.
void note_read_problem(const ProfileSettings& profile, const std::string& text);
