/*
 * Tests, joins and writes texts that arrive piece by piece through each(). Writing gathers small
 * pieces in one buffer and passes large ones on directly, in their original order.
 */
#include "core/text_pieces.h"

#include <algorithm>

#include "core/whole_text_write.h"

// The first non-empty piece stops the walk and gives false; a text with no pieces counts as empty.
bool TextPieces::empty() const {
  return each([](std::string_view piece) { return piece.empty(); });
}

std::string TextPieces::joined() const {
  std::string text;
  each([&](std::string_view piece) {
    text += piece;
    return true;
  });
  return text;
}

std::size_t write_pieces(int fd, std::string_view first, const TextPieces& text, int& error, std::size_t gathered) {
  std::size_t written = 0;
  error = 0;
  std::string held;
  const auto write_held = [&] {
    int failed = 0;
    written += write_all(fd, held, failed);
    held.clear();
    if (failed != 0) error = failed;
    return failed == 0;
  };
  const auto take = [&](std::string_view piece) {
    if (piece.size() >= gathered) {
      // What is held came before this piece, so it must go out first.
      if (!held.empty() && !write_held()) return false;
      int failed = 0;
      written += write_all(fd, piece, failed);
      if (failed != 0) error = failed;
      return failed == 0;
    }
    // With gathered at 4, 3 bytes held and a piece of 3, one byte completes a write and two stay
    // held.
    while (!piece.empty()) {
      const std::size_t room = gathered - held.size();
      held.append(piece.substr(0, room));
      piece.remove_prefix(std::min(room, piece.size()));
      if (held.size() == gathered && !write_held()) return false;
    }
    return true;
  };
  if (!take(first) || !text.each(take)) return written;
  if (!held.empty()) write_held();
  return written;
}
