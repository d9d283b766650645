#pragma once

#include <string>

class ProfileSettings;

// What the reading of a project or its samples says to the user beyond the log: why it
// gave up, in a few words (the run's failure line on standard error carries it), and
// what it changed in the data. Each goes to the diagnostics of the run the profile is
// read for (nowhere for a profile of no run).

// Keeps the reason unless one was noted already: the first one is the cause. Every
// refusal of a reader notes its own, with its line: a reading that stops with a reason
// is said by it, never as a file of the older keyword grammar, which the older reader,
// checking less, may take; one without is said by the line where it stopped.
void note_read_problem(const ProfileSettings& profile, const std::string& text);
// The same, after the log line "\tError: " and the text, its first letter upper-cased.
void log_read_problem(const ProfileSettings& profile, const std::string& text);

// What the log says once an external file outside the project's folder was read (see
// core/log_silenced.h), with the reason noted for the profile's run where it failed.
void log_unquoted_reading(const ProfileSettings& profile, const std::string& file, bool ok);

// Keeps a value the reader refused and replaced, as written and with what is read
// instead ("Key=value (read as X)"), for the warning line on standard error; the log
// says it in its own words.
void keep_refused_value(const ProfileSettings& profile, const std::string& text);

// Keeps a finding for standard error that the log says in its own words.
void say_on_standard_error(const ProfileSettings& profile, const std::string& text);
// Writes "WARNING: " and the finding to the log, and keeps it for standard error.
void warn_user(const ProfileSettings& profile, const std::string& text);
