#pragma once

#include <string>

// Whether a text that replaces a file is flushed to the disk before it takes the name.
enum class Flush { to_disk, none };

// Writes `text` into a new file of this process beside `path` (a `FileBeside`, under a
// name no file has) and renames it onto `path`, so that a reader never sees a mixture of
// two writers. Flushed to the disk first (`Flush::to_disk`), a power loss leaves the old
// text or the new whole; without the flush (a record worth less than the wait for the
// disk) it may leave the name empty or cut. Why it failed (the system's reason; `path`
// is then as it was), or an empty text.
std::string replace_file_whole(const std::string& path, const std::string& text, Flush flush = Flush::to_disk);
