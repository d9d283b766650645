/*
 * Reads the keyword grammar from an open stream, character by character; the stream's position is
 * the state the calls share. position_after goes down from section to subsection to key,
 * get_identifier then steps from one assignment to the next, and the value readers take what
 * stands behind the '='. A scan that stops on a character it does not own puts it back, so the
 * next call starts there. The functions that look for headers and keys log their failures, while
 * the int, char and word readers just return 0 and leave the message to their caller.
 */
#include "input/keyword_table.h"

#include <cctype>
#include <cstdio>
#include <limits>
#include <string>

#include "core/message_log.h"
#include "input/get_qstring.h"

namespace {

// The cast keeps bytes above 0x7F in the range the ctype functions accept; a negative char would
// be undefined behaviour.
bool is_print(char c) { return std::isprint(static_cast<unsigned char>(c)) != 0; }
bool is_graph(char c) { return std::isgraph(static_cast<unsigned char>(c)) != 0; }
bool is_alnum(char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; }

// A key as read up to its '=': cut at the first blank, tab or carriage return, lower-cased.
void normalise_key(my_string& key) {
  // "NbLoci = 3" arrives here as "NbLoci " and becomes "nbloci", the form the keyword tables hold.
  for (int i = 0; i < key.length(); ++i) {
    if (key[i] == ' ' || key[i] == '\t' || key[i] == '\r') {
      key.erase(i, key.length() - i);
      break;
    }
  }
  key.to_lower();
}

// Clears the stream so that the caller can go on using it after a failed search; point tells in
// the log which step of position_after gave up.
int position_fails(std::istream& is, int point) {
  is.clear();
  const std::string where = "position_after() (" + std::to_string(point) + ")";
  message_log.report(ERROR, my_string(where), MessageCode::unable_find_section_profile);
  return 0;
}

// Scans to the next '[' (consumed), skipping comments and the lines that start with a
// letter or a digit. -1 when skip_comments failed (it has reported), 0 at the end of input.
int scan_to_bracket(std::istream& is) {
  for (;;) {
    if (!is.good()) return 0;
    // At the end of input the failure only means that no bracket was found; otherwise an
    // unexpected character stopped the skip.
    if (!skip_comments(is)) return is.eof() ? 0 : -1;
    char c = 0;
    if (!is.get(c)) return 0;
    if (c == '[') return 1;
    // Dropping the whole line keeps a '[' inside a value from passing for a header. A '}' or a
    // quote is stepped over alone, and the scan goes on behind it.
    if (is_alnum(c)) discard_line(is);
  }
}

}  // namespace

my_string cell_location(const char* format, int row, int column) {
  char where[160];
  std::snprintf(where, sizeof where, format, row, column);
  return my_string(where);
}

void discard_line(std::istream& is) { is.ignore(std::numeric_limits<std::streamsize>::max(), '\n'); }

int read_int_value(std::istream& is, int& value) {
  // Starts as an unprintable character so that the first pass goes straight to the read. Tabs and
  // carriage returns are stepped over, but a blank counts as printable and therefore ends in 0.
  char c = 0;
  for (;;) {
    if (!is.good()) return 0;
    if (is_print(c)) {
      if (c < '0' || c > '9') return 0;
      is.putback(c);
      is >> value;
      // An overflowing number sets failbit and gives 0. So does a number that runs into the end of
      // input, since eofbit also makes good() false.
      return is.good() ? 1 : 0;
    }
    if (c == '\n') return 0;
    is.get(c);
  }
}

int read_char_value(std::istream& is, char& value) {
  char c = 0;
  for (;;) {
    if (!is.good()) return 0;
    if (is_print(c) && c != ' ') {
      if (c != '\'' && c != '"') {
        is.putback(c);
        return 0;
      }
      char q = 0;
      is.get(value);
      is.get(q);
      if (!is.good()) return 0;
      // Either quote closes the value, whichever one opened it.
      if (q == '\'' || q == '"') return 1;
      // Put back in reverse order, so that the next read meets value first and then q.
      is.putback(q);
      is.putback(value);
      return 0;
    }
    if (c == '\n') return 0;
    is.get(c);
  }
}

int is_end_of_line(std::istream& is) {
  char c = 0;
  for (;;) {
    if (!is.good()) return 1;
    if (is_graph(c)) {
      is.putback(c);
      return 0;
    }
    if (c == '\n') return 1;
    if (!is.get(c)) continue;
    // Tested right after the read because '#' is a graphic character too: the top of the loop
    // would put it back as content.
    if (c == '#') {
      discard_line(is);
      return 1;
    }
  }
}

int skip_comments(std::istream& is) {
  // Gives 1 at the end of input as well, so callers must test the stream before they rely on a
  // next character.
  if (is.eof()) return 1;
  char c = 0;
  while (is.good() && !is_graph(c)) {
    if (!is.get(c)) return 0;
    if (c == '#') {
      if (!is.get(c)) return 0;
      // An empty comment has already given up its line end; discarding here would lose the
      // following line.
      if (c == '\n') continue;
      is.putback(c);
      discard_line(is);
      if (is.fail()) return 0;
      // Without the reset c would still hold the comment's first character, and the loop would
      // stop on text that is already gone.
      c = 0;
    }
  }
  if (c == 0 || is_alnum(c) || c == '[' || c == '}' || c == '"' || c == '\'') {
    if (c != 0) is.putback(c);
    return 1;
  }
  *log_stream << " ** skip_comments:the character is not the expected one c:" << c << '\n';
  char where[64];
  std::snprintf(where, sizeof where, "skip_comments(ifstream& ifs) (\"%c\")", c);
  message_log.report(ERROR, my_string(where), MessageCode::invalid_character_input_file);
  return 0;
}

int read_word_value(std::istream& is, my_string& value) {
  char c = 0;
  for (;;) {
    if (!is.good()) {
      if (!is_alnum(c)) return 0;
      break;
    }
    if (is_alnum(c)) break;
    if (c == '\n') {
      is.putback(c);
      return 0;
    }
    if (c == '#') discard_line(is);
    is.get(c);
  }
  // The first letter goes back so that read_token sees the whole word.
  is.putback(c);
  value.read_token(is);
  value.to_lower();
  return 1;
}

int is_keyword(const my_string& word) {
  for (const char* key : project_keywords) {
    // The length test guards word[0] for an empty word. The comparison is with lower-case keys, so
    // the word must be lower-cased before.
    if (word.length() > 0 && word[0] == key[0] && word == key) return 1;
  }
  return 0;
}

int get_identifier(std::istream& is, my_string& key) {
  while (is.good()) {
    if (!skip_comments(is)) {
      // "*" is no keyword, so a caller that looks at key can tell this failure from the '[' of the
      // next section.
      key = "*";
      return 0;
    }
    char c = 0;
    if (!is.get(c)) break;
    if (c == '[') {
      is.putback(c);
      return 0;
    }
    if (is_alnum(c)) {
      is.putback(c);
      key.read_until(is, '=');
      if (!is.good()) {
        key = "*";
        return 0;
      }
      normalise_key(key);
      return 1;
    }
  }
  return 0;
}

int position_after(std::istream& is, my_string& section, my_string& subsection, my_string& key) {
  section.to_lower();
  subsection.to_lower();
  key.to_lower();
  while (is.good()) {
    my_string name;
    // With an empty section name the search starts at the current position, without looking for a
    // header.
    if (!section.is_empty()) {
      const int found = scan_to_bracket(is);
      if (found < 0) return 0;
      if (found == 0) return position_fails(is, 1);
      name.read_until(is, ']');
      name.to_lower();
    }
    if (!section.is_empty() && !(name == section)) {
      discard_line(is);
      continue;
    }
    while (is.good()) {
      my_string sub;
      if (!subsection.is_empty()) {
        const int found = scan_to_bracket(is);
        if (found < 0) return 0;
        char c = 0;
        if (found == 0 || !is.get(c)) return position_fails(is, 2);
        // A single '[' opens the next section, so the subsection is not in this one.
        if (c != '[') return position_fails(is, 3);
        sub.read_until(is, ']');
        discard_line(is);  // the second ']' and whatever follows the header
        sub.to_lower();
      }
      if (!subsection.is_empty() && !(sub == subsection)) continue;
      // Without a key the stream is left behind the header just matched.
      if (key.is_empty()) return 1;
      while (is.good()) {
        if (!skip_comments(is)) return 0;
        // Needed because skip_comments also succeeds at the end of input.
        if (!is.good()) return position_fails(is, 4);
        my_string read;
        read.read_until(is, '=');
        normalise_key(read);
        if (read == key) return 1;
        discard_line(is);
      }
    }
  }
  return position_fails(is, 5);
}

int position_after_section(std::istream& is, const char* section) {
  my_string s(section), b, k;
  return position_after(is, s, b, k);
}

int get_next_subsection(std::istream& is, my_string& name) {
  skip_line_blanks(is);
  bool found = false;
  char c = 0;
  while (is.get(c)) {
    if (c == '[') {
      found = true;
      break;
    }
    if (c == '#') discard_line(is);
  }
  if (!found) {
    // Running out of subsections is a normal end, hence no message and a usable stream.
    is.clear();
    return NO_SUBSECTION;
  }
  // A name between single brackets is taken the same way.
  if (is.peek() == '[') is.get(c);
  name.read_until(is, ']');
  discard_line(is);
  name.to_lower();
  // The header needs a line end behind it: when discard_line meets the end of input instead,
  // good() is false and the name is refused.
  if (!is.good()) {
    message_log.report(ERROR, "get_next_subsection()", MessageCode::unable_read_subsection_id);
    return NO_SUBSECTION;
  }
  for (std::size_t k = 0; k < project_subsections.size(); ++k) {
    // The table index plus one is the ProjectSubsection value: "samples" at index 2 gives 3.
    if (name == project_subsections[k]) return static_cast<int>(k) + 1;
  }
  char where[300];
  // The precision bounds the name so that the text around it still fits into the buffer.
  std::snprintf(where, sizeof where, "get_next_subsection() (\"%.250s\"", name.c_str());
  message_log.report(ERROR, my_string(where), MessageCode::numerical_error);
  return NO_SUBSECTION;
}

bool skip_space_and_comments(std::istream& is) {
  for (int c = is.peek(); c != std::char_traits<char>::eof(); c = is.peek()) {
    if (c == '#') {
      discard_line(is);
    } else if (std::isspace(c)) {
      is.get();
    } else {
      return true;
    }
  }
  return false;
}

void skip_line_blanks(std::istream& is) {
  for (int c = is.peek(); c == ' ' || c == '\t' || c == '\r'; c = is.peek()) is.get();
}

std::string read_bare_token(std::istream& is, std::string_view stops) {
  std::string token;
  for (int c = is.peek(); c != std::char_traits<char>::eof() && !std::isspace(c); c = is.peek()) {
    if (stops.find(static_cast<char>(c)) != std::string_view::npos) break;
    token.push_back(static_cast<char>(is.get()));
  }
  return token;
}

bool read_braced_list(std::istream& is, std::vector<my_string>& values) {
  if (!skip_space_and_comments(is) || is.get() != '{') return false;
  my_string value;
  while (get_qstring(is, value)) values.push_back(value);
  // The read that ended the list may have left failbit or eofbit, which would block the search for
  // '}'. A badbit is kept, so a broken stream still gives false.
  is.clear(is.rdstate() & std::ios::badbit);
  return skip_space_and_comments(is) && is.get() == '}';
}
