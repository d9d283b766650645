#pragma once

#include <sys/stat.h>

#include <string>
#include <string_view>

#include "core/output_place.h"
#include "core/whole_text_write.h"

class StopSignalsHeld;

// A file that must keep what makes it itself (its other hard links, its owner) is
// written over in place: its old text is first copied beside it, into "<file>.kept"
// (<file> where the path's symbolic links lead), and flushed to disk, copy and folder,
// before the file is cut; the new text is flushed before the copy is removed; all in the
// call's turn. A call killed meanwhile leaves the old text whole, in the file or in the
// copy, and the copy beside the file. The program never reads a copy it did not make in
// this call: the user compares it with the file and removes it. Where the copy cannot be
// made (a folder that takes no new file) the file is not written.

// Writes `text` over the whole plain file `file` open for reading and appending at `fd`,
// in the call's turn, keeping its old text in `place.kept` meanwhile; where the new text
// does not reach the file whole, the old text is written back from the copy. A file with
// something at that name is not written: a copy there would be overwritten. What others appended
// while the old text was copied (a file system without locks) follows the new text. The
// file is not cut once a stop signal has come.
WholeWrite write_in_place(int fd, const struct stat& file, const OutputPlace& place, const TextPieces& text,
                          const StopSignalsHeld& signals);
