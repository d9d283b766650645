#pragma once

#include <string>
#include <vector>

// Warnings that change what a user reads in the results (an analysis switched off, a
// setting that overrides the project): besides the log, each is said on standard
// error, where a pipeline sees it without opening the result folder.

// Writes "WARNING: <text>" to the log and keeps the text, once, for standard error.
void warn_user(const std::string& text);

// Keeps the text, once, for standard error only: for what the log says in its own words.
void warn_on_standard_error(const std::string& text);

// The texts kept since the last `forget_user_warnings`, in the order first given.
const std::vector<std::string>& user_warnings();

// Forgets the kept texts, for a new run of the program.
void forget_user_warnings();
