#pragma once

#include <string>

// Why the reading of a project or its samples gave up, in a few words for the user:
// the run's failure line on standard error carries it, not only the log's path.

// Keeps the text unless a reason was noted already: the first one is the cause.
void note_read_problem(const std::string& text);

// The reason noted, or "".
const std::string& read_problem();

// Forgets it, before a project is read.
void forget_read_problem();
