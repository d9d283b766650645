#pragma once

#include <sys/stat.h>

#include <string>
#include <string_view>

#include "core/whole_text_write.h"

class StopSignalsHeld;

// A file that must keep what makes it itself (its other hard links, its owner, a folder
// that takes no new file) is written over in place: its old text is first copied beside
// it, into "<file>.kept" (<file> where the path's symbolic links lead), and flushed to
// disk, copy and folder, before the file is cut; the new text is flushed before the copy
// is removed; all in the call's turn. A call killed meanwhile leaves the old text whole,
// in the file or in the copy, and the copy beside the file. The program never reads a
// copy it did not make in this call: the user compares it with the file and removes it.

// Where the path leads (the end of its symbolic links), the place of the copy of the
// file there, and whether something is in that place.
struct KeptCopy {
  std::string file;
  std::string name;
  bool found = false;
};
KeptCopy look_for_kept_copy(const std::string& path);

// What a call on the file says of a copy found beside it; empty when there is none.
std::string kept_copy_notice(const KeptCopy& copy);

// Writes `text` over the whole plain file `file` open for reading and appending at `fd`,
// in the call's turn, keeping its old text in `copy` meanwhile; where the new text does
// not reach the file whole, the old text is written back from the copy. A file with a
// copy beside it is not written: the copy would be overwritten. What others appended
// while the old text was copied (a file system without locks) follows the new text. The
// file is not cut once a stop signal has come.
WholeWrite write_in_place(int fd, const struct stat& file, const KeptCopy& copy, std::string_view text,
                          const StopSignalsHeld& signals);
