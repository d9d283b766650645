#include "input/source_line_numbers.h"

#include <algorithm>

namespace {

int stream_slot() {
  static const int slot = std::ios_base::xalloc();
  return slot;
}

}  // namespace

int SourceLineNumbers::after(int line) const {
  const auto next = std::upper_bound(lines_.begin(), lines_.end(), line);
  return next == lines_.end() ? line + 1 : *next;
}

void attach_source_lines(std::ios_base& stream, const SourceLineNumbers* numbers) {
  // The stream only keeps an untyped pointer; it is read back as const below.
  stream.pword(stream_slot()) = const_cast<SourceLineNumbers*>(numbers);
}

int next_line_number(std::ios_base& stream, int line) {
  const auto* numbers = static_cast<const SourceLineNumbers*>(stream.pword(stream_slot()));
  return numbers ? numbers->after(line) : line + 1;
}
