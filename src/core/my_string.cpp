/*
 * Implements the program's text type over a std::string, with searching, path editing, splitting
 * and stream reading. Text assigned from outside is cut at its first 0 byte, and single 0
 * characters are dropped, so c_str() and str() show the same text. Apart from getline, the readers
 * take one character at a time and differ in what ends a field and whether that character is
 * consumed; callers mixing them on one line depend on this.
 */
#include "core/my_string.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <ios>

#include "core/byte_scan.h"

namespace {

bool is_blank_or_tab(int c) { return c == ' ' || c == '\t'; }

// View of a C text up to its terminating 0 (a null pointer is the empty text).
std::string_view c_text(const char* text) { return text ? std::string_view(text) : std::string_view(); }

}  // namespace

my_string::my_string(const char* text) : text_(c_text(text)) {}

// Goes through c_str(), so a std::string with a 0 byte inside is cut there: "ab", 0, "cd" becomes
// "ab".
my_string::my_string(const std::string& text) : my_string(text.c_str()) {}

my_string::my_string(const my_string& other) { assign_text(other.text_); }

// This text starts empty, so the swap leaves the source empty; move assignment instead hands the
// source this string's old text.
my_string::my_string(my_string&& other) noexcept { text_.swap(other.text_); }

void my_string::assign_text(std::string_view text) { text_.assign(text.substr(0, text.find('\0'))); }

void my_string::append_text(std::string_view text) { text_.append(text); }

my_string& my_string::operator=(const my_string& other) {
  if (this != &other) assign_text(other.text_);
  return *this;
}

my_string& my_string::operator=(my_string&& other) noexcept {
  if (this != &other) text_.swap(other.text_);
  return *this;
}

my_string& my_string::operator=(const char* text) {
  assign_text(c_text(text));
  return *this;
}

my_string& my_string::operator=(const std::string& text) {
  assign_text(c_text(text.c_str()));
  return *this;
}

my_string& my_string::operator=(std::string&& text) {
  // A text with a 0 byte can't be taken over whole; as a named variable it selects the copying
  // overload, which cuts it.
  if (text.find('\0') != std::string::npos) return *this = text;
  text_ = std::move(text);
  return *this;
}

my_string& my_string::operator=(char c) {
  text_.clear();
  if (c != '\0') text_.push_back(c);
  return *this;
}

my_string& my_string::operator=(int value) {
  text_ = std::to_string(value);
  return *this;
}

my_string& my_string::operator+=(const my_string& other) {
  // Copy first: appending a string to itself doubles it.
  if (this == &other) {
    std::string copy = other.text_;
    append_text(copy);
  } else {
    append_text(other.text_);
  }
  return *this;
}

my_string& my_string::operator+=(const char* text) {
  append_text(c_text(text));
  return *this;
}

my_string& my_string::operator+=(char c) {
  if (c != '\0') append_text(std::string_view(&c, 1));
  return *this;
}

// The readers never pass a 0 byte; it is refused all the same so the text stays a C text.
void my_string::add_char(char c) { *this += c; }

my_string operator+(const my_string& a, const my_string& b) {
  my_string r;
  r = a.str() + b.str();
  return r;
}

my_string operator+(const my_string& a, const char* b) {
  my_string r;
  r = a.str() + std::string(c_text(b));
  return r;
}

int my_string::contains(char c) const { return c != '\0' && text_.find(c) != std::string::npos ? 1 : 0; }

int my_string::contains(const char* needle) const {
  std::string_view n = c_text(needle);
  if (n.empty() || n.size() > text_.size()) return 0;
  return text_.find(n) != std::string::npos ? 1 : 0;
}

int my_string::contains(const my_string& needle) const { return contains(needle.c_str()); }

int my_string::index_of(char c) const {
  std::size_t p = text_.find(c);
  return p == std::string::npos ? -1 : static_cast<int>(p);
}

int my_string::find(const my_string& needle) const {
  if (needle.is_empty() || needle.text_.size() > text_.size()) return -1;
  std::size_t p = text_.find(needle.text_);
  return p == std::string::npos ? -1 : static_cast<int>(p);
}

int my_string::last_index_of(char c) const {
  std::size_t p = text_.rfind(c);
  // Absent gives the length, not -1, so a caller taking what lies before the result gets the whole
  // text.
  return p == std::string::npos ? length() : static_cast<int>(p);
}

bool my_string::is_absolute_path() const { return !text_.empty() && text_[0] == '/'; }

void my_string::erase(int position, int count) {
  if (count <= 0 || position < 0 || position >= length()) return;
  // Summed as long, since a count near the int maximum would overflow an int. With length 6,
  // position 4 and count 10, 14 >= 6 cuts the text to 4 characters.
  if (static_cast<long>(position) + count >= length()) {
    text_.resize(static_cast<std::size_t>(position));
  } else {
    text_.erase(static_cast<std::size_t>(position), static_cast<std::size_t>(count));
  }
}

int my_string::remove_first(const my_string& needle) {
  int p = find(needle);
  if (p < 0) return 0;
  text_.erase(static_cast<std::size_t>(p), needle.text_.size());
  return 1;
}

void my_string::strip_comment() {
  std::size_t p = text_.find('#');
  if (p != std::string::npos) text_.resize(p);
}

void my_string::remove_blanks() { std::erase_if(text_, [](char c) { return c == ' ' || c == '\t'; }); }

void my_string::remove_newlines() { std::erase_if(text_, [](char c) { return c == '\n' || c == '\r'; }); }

void my_string::to_lower_case() {
  for (char& c : text_) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
}

void my_string::to_upper_case() {
  // A sequence is mostly upper case already: the blocks without a lower-case letter are
  // passed over, the rest converted without a branch, many characters at a time.
  const auto from = static_cast<std::ptrdiff_t>(end_of_upper_case_blocks(text_, 0));
  for (auto c = text_.begin() + from; c != text_.end(); ++c)
    *c = static_cast<char>(*c - (*c >= 'a' && *c <= 'z' ? 'a' - 'A' : 0));
}

void my_string::reverse_string() { std::reverse(text_.begin(), text_.end()); }

// Skips leading delimiters and cuts the token out, but leaves the delimiter after it for the next
// call to skip. With ',' the text "a,,b" gives "a" and keeps ",,b", then gives "b" and ends empty.
// An empty result means no token was left.
my_string my_string::extract_token(char delimiter) {
  std::size_t start = text_.find_first_not_of(delimiter);
  if (start == std::string::npos) {
    text_.clear();
    return my_string();
  }
  std::size_t end = text_.find(delimiter, start);
  if (end == std::string::npos) end = text_.size();
  my_string token;
  token = text_.substr(start, end - start);
  text_.erase(0, end);
  return token;
}

void my_string::keep_file_name() {
  std::size_t p = text_.find_last_of("/\\");
  if (p != std::string::npos) text_.erase(0, p + 1);
}

void my_string::keep_directory() {
  std::size_t p = text_.find_last_of("/\\");
  if (p == std::string::npos) {
    text_.clear();
  } else {
    // The separator stays, so a file name can be appended directly: "a/b.txt" gives "a/".
    text_.resize(p + 1);
  }
}

// Only the last path component can carry the extension: "v1.2/proj" stays whole.
void my_string::remove_extension() {
  std::size_t dot = text_.rfind('.');
  if (dot == std::string::npos) return;
  std::size_t sep = text_.find_last_of("/\\");
  if (sep != std::string::npos && sep > dot) return;
  text_.resize(dot);
}

void my_string::backslashes_to_slashes() { std::replace(text_.begin(), text_.end(), '\\', '/'); }

void my_string::path_to_name() {
  for (char& c : text_) {
    if (c == ':' || c == '\\' || c == '/') c = '_';
  }
}

// Without c the whole text comes back, as in before(): with '=', "k=v" gives "v" but "k" gives
// "k".
my_string my_string::after(char c) const {
  std::size_t p = text_.find(c);
  if (p == std::string::npos) return *this;
  my_string r;
  r = text_.substr(p + 1);
  return r;
}

my_string my_string::before(char c) const {
  std::size_t p = text_.find(c);
  if (p == std::string::npos) return *this;
  my_string r;
  r = text_.substr(0, p);
  return r;
}

namespace {

my_string replace_blanks(const std::string& text, std::string_view by) {
  std::string out;
  for (char c : text) {
    if (c == ' ') {
      out.append(by);
    } else {
      out.push_back(c);
    }
  }
  my_string r;
  r = out;
  return r;
}

}  // namespace

my_string my_string::spaces_to_url() const { return replace_blanks(text_, "%20"); }

my_string my_string::spaces_to_underscores() const { return replace_blanks(text_, "_"); }

// Skips blanks, tabs and LFs, so it can cross lines, and consumes the character that ends the
// token. CR is no separator here: "ab", CR, LF gives "ab" with the CR. 0 bytes inside the token
// are dropped.
void my_string::read_token(std::istream& is) {
  text_.clear();
  if (is.bad()) return;
  int c;
  do {
    c = is.get();
    if (c == std::char_traits<char>::eof()) return;
  } while (c == ' ' || c == '\t' || c == '\n');
  while (c != std::char_traits<char>::eof() && c != ' ' && c != '\t' && c != '\n') {
    if (c != 0) text_.push_back(static_cast<char>(c));
    c = is.get();
  }
}

namespace {

// Shared body of read_until and read_word: reads up to a stop character (consumed).
template <class Stop>
void read_field(std::istream& is, my_string& target, Stop stop) {
  target = "";
  if (is.fail()) return;
  for (;;) {
    int c = is.get();
    // get() gives bytes as 0 to 255, so the byte 0xFF is distinct from eof, yet both end the
    // field. Two delimiters in a row give an empty text, as does the end of input; the stream's
    // state tells them apart.
    if (c == std::char_traits<char>::eof() || c == '\n' || c == 0 || c == 0xFF || stop(c)) return;
    target.add_char(static_cast<char>(c));
  }
}

}  // namespace

void my_string::read_until(std::istream& is, char delimiter) {
  // Widened as unsigned to match what get() returns; where char is signed, a delimiter above 127
  // would otherwise be negative and not match.
  const int d = static_cast<unsigned char>(delimiter);
  read_field(is, *this, [d](int c) { return c == d; });
}

void my_string::read_word(std::istream& is) {
  read_field(is, *this, [](int c) { return is_blank_or_tab(c); });
}

int my_string::getline(std::istream& is) {
  // The room taken follows the line, and stays with this string for the next one.
  // Cleared first: a stream already at its end leaves the text as it was.
  text_.clear();
  std::getline(is, text_);
  text_.resize(std::min(text_.size(), text_.find('\0')));
  // The result is 1 even at the end of input, so loops must test the stream.
  return 1;
}

// Skips to the opening quote on the current line, then appends up to the closing one. An LF before
// either quote gives 0, but characters appended by then stay; the end of input after the opening
// quote counts as the closing one and gives 1.
int my_string::read_quoted(std::istream& is) {
  if (is.fail()) return 0;
  for (;;) {
    int c = is.get();
    if (c == std::char_traits<char>::eof() || c == '\n') return 0;
    if (c == '"') break;
  }
  for (;;) {
    int c = is.get();
    if (c == std::char_traits<char>::eof() || c == '"') return 1;
    if (c == '\n') return 0;
    add_char(static_cast<char>(c));
  }
}

std::ostream& operator<<(std::ostream& os, const my_string& s) { return os << s.str(); }

std::istream& read_line_without_blanks(std::istream& is, my_string& target) {
  target = "";
  constexpr int eof = std::char_traits<char>::eof();
  int c;
  do {
    c = is.get();
  } while (is_blank_or_tab(c));
  if (c == '\n') {
    // The LF goes back so the caller can see that the line ended; until it is consumed, further
    // calls give an empty text.
    is.unget();
    return is;
  }
  if (c == eof || c == '\r' || c == 0xFF) return is;
  for (;;) {
    if (c != 0) target.add_char(static_cast<char>(c));
    c = is.get();
    // A tab ends nothing here, though leading ones are skipped: "a", tab, "b c" gives "a", tab,
    // "b".
    if (c == eof || c == ' ' || c == '\r' || c == 0xFF) return is;
    if (c == '\n') {
      is.unget();
      return is;
    }
  }
}

void cut_at_last_char(char* text, char c) {
  if (!text) return;
  char* p = std::strrchr(text, c);
  // For a c of 0 strrchr finds the terminator itself, and the text stays as it is.
  if (p && c != '\0') *p = '\0';
}
