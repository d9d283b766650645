#pragma once

#include <string>
#include <vector>

// Settings keys and summary-statistics keywords that nothing reads: misspelled, they
// would silently drop an option or a column. Each is logged as a warning, and the
// program says on standard error that there were some.

// Logs a warning for each settings line with an unknown key (as the settings reader
// names them) and each unknown word of the definitions file, and keeps them for
// `unknown_keys_warning`.
void log_unknown_keys(const std::string& settings_path, const std::vector<std::string>& unknown_settings_lines);

// Forgets what was logged and kept, for a new run of the program.
void forget_unknown_keys();

// One line for standard error naming every unknown key and word logged in this process
// (each once), or "" when there was none.
std::string unknown_keys_warning();

// Keeps a value of the project file that the reader did not know and replaced by a
// default (the reader logs it), such as `DataType "MSAT" (read as STANDARD)`.
void keep_unknown_value(const std::string& text);

// One line for standard error naming every value kept by `keep_unknown_value` in this
// process (each once), or "" when there was none.
std::string unknown_values_warning();
