/*
 * Recognises a few fixed shapes of format line by one scan from left to right. The scanner drops
 * blanks and raises case first; each step then consumes the piece it expects or ends the parse
 * with valid still false. A record line is stored only once it has been read whole.
 */
#include "translator/biosys_format.h"

#include <cctype>

#include "core/public_utils.h"

namespace {

constexpr std::size_t max_record_lines = 9;

class Scanner {
 public:
  explicit Scanner(const std::string& text) {
    for (char c : text)
      if (c != ' ' && c != '\t') text_ += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  }
  bool eat(char c) {
    if (pos_ < text_.size() && text_[pos_] == c) {
      ++pos_;
      return true;
    }
    return false;
  }
  bool next_is(const char* two) const { return text_.compare(pos_, 2, two) == 0; }
  // The digits at the position (at most 10); `fallback` when there are none.
  int number(int fallback) {
    std::string digits;
    while (pos_ < text_.size() && digits.size() < 10 && std::isdigit(static_cast<unsigned char>(text_[pos_])))
      digits += text_[pos_++];
    return digits.empty() ? fallback : static_cast<int>(Public::my_atoi(digits.c_str()));
  }

 private:
  std::string text_;
  std::size_t pos_ = 0;
};

// One record line: count "(" skip "X," "A" w1 ["," "A" w2] [",1X,I" cw] ")".
bool record_line(Scanner& s, int datyp, BiosysRecordLine& line) {
  line.loci = s.number(1);
  if (!s.eat('(')) return false;
  line.skip = s.number(1);
  if (!s.eat('X') || !s.eat(',') || !s.eat('A')) return false;
  line.width1 = s.number(-1);
  if (line.width1 <= 0) return false;
  // Two characters are needed to tell a second allele from a count, since a comma also opens
  // ",1X,I". Without a second allele width2 stays 0.
  if (s.next_is(",A")) {
    s.eat(',');
    s.eat('A');
    line.width2 = s.number(-1);
    if (line.width2 < 0) return false;
  }
  if (datyp != 1) {
    if (!s.eat(',') || s.number(-1) != 1 || !s.eat('X') || !s.eat(',') || !s.eat('I')) return false;
    line.count_width = s.number(-1);
    if (line.count_width <= 0) return false;
  }
  return s.eat(')');
}

}  // namespace

BiosysFormat parse_biosys_format(const std::string& text, int datyp) {
  BiosysFormat format;
  Scanner s(text);
  s.eat('(');
  if (datyp == 1) {
    if (!s.eat('A')) return format;
    format.name_width = s.number(-1);
    if (format.name_width < 0 || !s.eat(',')) return format;
  }
  format.leading = s.number(-1);
  if (format.leading < 0 || !s.eat('X')) return format;
  s.eat(',');
  // Optional: in "(3X,5(1X,A1,A1,1X,I3))" the repeat 5 comes next, so nothing is eaten here and
  // record_line reads 5 fields, skip 1, widths 1 and 1, count width 3.
  s.eat('(');
  do {
    BiosysRecordLine line;
    if (format.lines.size() == max_record_lines || !record_line(s, datyp, line)) return format;
    format.lines.push_back(line);
  } while (s.eat('/'));
  // At least one line is stored by now, which the reader's use of lines.front() depends on.
  format.valid = true;
  return format;
}
