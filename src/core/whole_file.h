#pragma once

#include <string>

// Writes `text` into a new file of this process beside `path` and renames it onto
// `path`, so that a reader never sees a mixture of two writers; false on failure.
bool replace_file_whole(const std::string& path, const std::string& text);
