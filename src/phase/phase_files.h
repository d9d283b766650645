#pragma once

#include <cstddef>
#include <ostream>
#include <string>
#include <string_view>

#include "input/settings.h"

// Appends to phase file k of the pass (0 the modal phases, s the s-th kept sample of the
// chain) while it lives. A file that cannot be opened takes nothing: the first such file
// of the pass is logged, and the next append tries it again. With no file k the stream
// discards. A failed opening or write is kept with the file (see settings::PhaseOutputFile).
class PhaseFileAppend {
 public:
  PhaseFileAppend(settings& www, std::size_t k);
  ~PhaseFileAppend();
  PhaseFileAppend(const PhaseFileAppend&) = delete;
  PhaseFileAppend& operator=(const PhaseFileAppend&) = delete;
  std::ostream& stream();

 private:
  settings::PhaseOutputFile* file_ = nullptr;
};

// An individual name fit for a data line of a project file: the characters that end a
// word, a line or a block, open a comment or a quoted text (blank, tab, line ends, '"',
// '{', '}', '#' and other control characters) become '_', so the name stays one word of
// the same length.
std::string project_word(std::string_view name);
