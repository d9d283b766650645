/*
 * Picks one value out of a text stream: it skips blanks, line ends and comments, then chooses the
 * form of the value by the first character left. A line end or closing brace after a bare value
 * stays in the stream, since callers look for them next.
 */
#include "input/get_qstring.h"

#include <cctype>
#include <string>

#include "core/message_log.h"

namespace {

bool is_white(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }

void skip_rest_of_line(std::istream& is) {
  my_string dropped;
  dropped.read_until(is, '\n');
}

}  // namespace

int get_qstring(std::istream& is, my_string& value) {
  char c = ' ';
  while (is.good() && is.get(c)) {
    if (c != ' ' && c != '\t' && c != '\r') break;
  }
  if (c == '#') {
    skip_rest_of_line(is);
    c = ' ';
  }
  // A skipped comment leaves c as a blank, which keeps the loop going through further comment
  // lines.
  while (is.good() && is_white(c)) {
    if (!is.get(c)) break;
    if (c == '#') {
      skip_rest_of_line(is);
      c = ' ';
    }
  }
  if (c == '"') {
    // Read into a local first, so a missing closing quote leaves value unchanged.
    my_string text;
    text.read_until(is, '"');
    if (!is.good()) return 0;
    value = text;
    return 1;
  }
  if (c == '\'') {
    value.read_until(is, '\'');
    if (!is.good()) return 0;
    if (value.length() > 1) {
      message_log.report(ERROR, "get_qstring(ifstream& ifs, my_string& s)",
                         MessageCode::unable_read_character_input_file);
      return 0;
    }
    return 1;
  }
  if (std::isalnum(static_cast<unsigned char>(c))) {
    // The bare value ends at a blank, a tab or the line end; a '}' ends it too and
    // stays in the stream for the block reader.
    std::string text(1, c);
    for (;;) {
      const int next = is.get();
      if (next == std::char_traits<char>::eof() || next == ' ' || next == '\t' || next == '\r') break;
      if (next == '\n' || next == '}') {
        is.unget();
        break;
      }
      if (next != 0) text.push_back(static_cast<char>(next));
    }
    if (!is.good()) return 0;
    // A slash cuts a bare value: data/m.dis gives data, so such a path needs quotes.
    value = text.substr(0, text.find('/'));
    return 1;
  }
  if (is.good()) is.putback(c);
  return 0;
}
