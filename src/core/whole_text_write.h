#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/text_pieces.h"

class OutputFolder;

// Text written whole into a file that calls of this program share (the summary output,
// the batch files). A call takes its turn by an exclusive lock on the file (flock, as
// flock(1) takes it), held on the file the path names when the turn begins, so that a
// call that waited while another replaced the file writes into the new one. In its turn
// a call writes its whole text, in one write up to 4 MB (see write_pieces), and in one
// write whatever its size where the file system takes no lock (the file system then
// keeps it from other calls' texts); a text that does not reach the file whole is taken back,
// and so is one that a stop signal (SIGTERM, SIGINT, SIGHUP) would cut: the signal is held
// back while the call writes, and the call stops once its text is taken back.

// Where a text was appended, to take it back when the call fails after it.
struct AppendedText {
  std::string path;
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  std::int64_t start = 0;
  std::uint64_t size = 0;  // 0 for nothing to take back
  bool made = false;       // whether the text made the file: it goes with the text
};

// How a text was written.
struct WholeWrite {
  // Empty when every byte reached the file; otherwise why not and what the file holds
  // then ("it was left as it was", or which part of the text stays at its end).
  std::string problem;
  // What the call did to another's text, for standard error: a last line without its
  // line end, ended. Empty when nothing was done.
  std::string notice;
  AppendedText appended;  // the text appended, when it reached the file whole
};

// Appends `text` at the end of the file at `path`. Without a lock (a file system without
// lock support), a text whose file another program replaced meanwhile goes into the file
// the path names then. Where a text stops part way, and nothing was appended after it
// (the file's size is its start plus what was written, with or without a lock), it is
// cut back; otherwise it is ended with a line end where that can be done. With
// `mend_part_line`, a file that does not end with a line end keeps every byte: a line
// end is added and the text starts on a line of its own.
//
// A missing file, appending or replacing, is made with the text whole: nothing is at its
// name before (see make_whole_file). Every call names in its notice a copy of the file's
// old text that a call stopped while it wrote the file in place left (in_place_text.h).
WholeWrite append_text_whole(const std::string& path, const TextPieces& text, bool mend_part_line);
// The same for the file of a folder opened before (at the start of the call).
WholeWrite append_text_whole(const OutputFolder& folder, const TextPieces& text, bool mend_part_line);
inline WholeWrite append_text_whole(const std::string& path, std::string_view text, bool mend_part_line) {
  return append_text_whole(path, WholeText(text), mend_part_line);
}

// Makes `text` the whole content of the file at `path`: written into a new file beside
// it, which takes the file's permissions and replaces it in the call's turn only once
// whole and on disk, so that a call that fails, or a power loss, leaves the file as it
// was. A file that is no plain file (a device, a pipe) is written into as by appending; a
// file that a new one would not replace as itself (one with other hard links, one whose
// owner or group a new file cannot take) is written in place in the turn (see
// in_place_text.h). A file whose folder takes no new file is left as it was: neither a
// new file nor the copy of its old text can be made there. A file the caller cannot read
// is not written in place.
WholeWrite replace_text_whole(const std::string& path, const TextPieces& text);
WholeWrite replace_text_whole(const OutputFolder& folder, const TextPieces& text);
inline WholeWrite replace_text_whole(const std::string& path, std::string_view text) {
  return replace_text_whole(path, WholeText(text));
}

// Takes back an appended text, in a turn of its own: where nothing was appended after it,
// or the file was replaced meanwhile (the text is gone with it). Empty when no part of it
// stays in the file; otherwise why it stays.
// Closing a file can fail after its text was written (a network file system stores it
// then): an appended text is then taken back as one that did not reach the file whole,
// and a text written in place gets the old text back. A file that the text made goes
// with it.
std::string take_back_appended(const AppendedText& appended);

// Closes a copy of the descriptor `fd`: what closing the file would say (a network file
// system that could not store what was written), while the file stays open and its lock
// held. 0, or the error.
int close_a_copy(int fd);

// Hands every byte of `text` to `fd`, again after an interrupted write; the bytes
// written, and the error that stopped it (0 when none).
std::size_t write_all(int fd, std::string_view text, int& error);

// The system's text for `error` (that of EIO for 0), as the problems of a write say it.
std::string errno_text(int error);

// The error a failed system call left in errno; EIO where it left none, so that a
// failure is never taken for success.
int errno_or_eio();
