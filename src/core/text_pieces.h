#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

// A text handed to a write in pieces, in order, so that a text too long to be held
// whole in memory (a summary line of millions of columns) is made as it is written.
class TextPieces {
 public:
  // Calls `take` on every piece in order while it returns true; false when `take`
  // stopped it. The same pieces each time.
  virtual bool each(const std::function<bool(std::string_view)>& take) const = 0;
  bool empty() const;
  // The pieces joined.
  std::string joined() const;

 protected:
  TextPieces() = default;
  TextPieces(const TextPieces&) = default;
  TextPieces& operator=(const TextPieces&) = default;
  ~TextPieces() = default;
};

// A text held whole: one piece.
class WholeText final : public TextPieces {
 public:
  explicit WholeText(std::string_view text) : text_(text) {}
  bool each(const std::function<bool(std::string_view)>& take) const override {
    return text_.empty() || take(text_);
  }

 private:
  std::string_view text_;
};

// The most bytes that writing a text in pieces gathers before it writes them.
inline constexpr std::size_t pieces_gathered = std::size_t{4} << 20;

// Hands `first` and then every byte of `text` to `fd`, again after an interrupted
// write: pieces are gathered into writes of up to `gathered` bytes, so that a text of up
// to that size goes in one write; a piece of at least that size goes in a write of its
// own. The bytes written, and the error that stopped it (0 when none).
std::size_t write_pieces(int fd, std::string_view first, const TextPieces& text, int& error,
                         std::size_t gathered = pieces_gathered);
