#pragma once

#include <string>
#include <string_view>

// Writes `text` into the file at `path` with one write: at its end, or into the emptied
// file when `truncate` is set. Calls that write into one file at once take turns, so
// that none cuts another's text. Gives an empty text when every byte reached the file;
// otherwise why not and what the file holds then. A write that stops part way (a full
// disk, a file-size limit) is taken back: the file is as it was before it (empty after a
// truncation), unless another writer added to it meanwhile, or it is no plain file; the
// part written is then ended with a line end where that can be done, so that no later
// line is glued to it.
std::string write_text_whole(const std::string& path, const std::string& text, bool truncate);

// The same for a file held open (`fd`, for writing at its end), which stays open:
// `emptied` says that the file was truncated when it was opened.
std::string append_text_whole(int fd, std::string_view text, bool emptied);

// Hands every byte of `text` to `fd`, again after an interrupted write; the bytes
// written, and the error that stopped it (0 when none).
std::size_t write_all(int fd, std::string_view text, int& error);
