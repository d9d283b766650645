#pragma once

#include <string>

// Writes `text` into a new file of this process beside `path` (a `FileBeside`, under a
// name no file has), flushes it to disk and renames it onto `path`, so that a reader
// never sees a mixture of two writers, nor a power loss an empty file at the name; why it failed (the system's reason; `path` is then as it was), or an
// empty text.
std::string replace_file_whole(const std::string& path, const std::string& text);
