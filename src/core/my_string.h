#pragma once

#include <compare>
#include <istream>
#include <ostream>
#include <string>
#include <string_view>

// The string of the whole program: names, keys, paths, keywords and text lines of any
// length (a sequence of a whole chromosome on one line). Plain 8-bit characters; the
// text never holds a 0 byte: a source text ends at its first one.
class my_string {
 public:
  my_string() = default;
  my_string(const char* text);
  my_string(const std::string& text);
  my_string(const my_string& other);
  my_string(my_string&& other) noexcept;
  ~my_string() = default;

  my_string& operator=(const my_string& other);
  my_string& operator=(my_string&& other) noexcept;
  my_string& operator=(const char* text);
  my_string& operator=(const std::string& text);
  // Takes the text's room over instead of copying it.
  my_string& operator=(std::string&& text);
  my_string& operator=(char c);
  my_string& operator=(int value);  // "%d"

  my_string& operator+=(const my_string& other);
  my_string& operator+=(const char* text);
  my_string& operator+=(char c);  // the character 0 changes nothing
  void add_char(char c);

  // Access.
  const char* c_str() const { return text_.c_str(); }
  const std::string& str() const { return text_; }
  std::string_view view() const { return text_; }
  int length() const { return static_cast<int>(text_.size()); }
  bool is_empty() const { return text_.empty(); }
  char operator[](int i) const { return text_[static_cast<std::size_t>(i)]; }
  char& operator[](int i) { return text_[static_cast<std::size_t>(i)]; }

  // Tests and searches; positions are 0-based.
  int contains(char c) const;
  int contains(const char* needle) const;
  int contains(const my_string& needle) const;
  int index_of(char c) const;          // -1 when absent
  int find(const my_string& needle) const;  // -1 when absent or needle empty/longer
  int last_index_of(char c) const;     // the length when absent
  bool is_absolute_path() const;

  // Editing in place.
  void erase(int position, int count);
  int remove_first(const my_string& needle);
  void strip_comment();
  void remove_blanks();    // blanks and tabs
  void remove_newlines();  // LF and CR
  void to_lower_case();
  void to_upper_case();
  void to_lower() { to_lower_case(); }
  void to_upper() { to_upper_case(); }
  void reverse_string();
  my_string extract_token(char delimiter);
  void keep_file_name();
  void keep_directory();
  void remove_extension();
  void backslashes_to_slashes();
  void to_slashes() { backslashes_to_slashes(); }
  void path_to_name();

  // Pieces and copies.
  my_string after(char c) const;
  my_string before(char c) const;
  my_string spaces_to_url() const;
  my_string spaces_to_underscores() const;

  // Stream readers: each replaces the text, except read_quoted which appends.
  void read_token(std::istream& is);
  void read_until(std::istream& is, char delimiter);
  void read_word(std::istream& is);
  int getline(std::istream& is);
  int read_quoted(std::istream& is);

  friend bool operator==(const my_string& a, const my_string& b) { return a.text_ == b.text_; }
  friend bool operator==(const my_string& a, const char* b) { return a.text_ == b; }
  friend std::strong_ordering operator<=>(const my_string& a, const my_string& b) {
    return a.text_.compare(b.text_) <=> 0;
  }
  friend std::strong_ordering operator<=>(const my_string& a, const char* b) {
    return a.text_.compare(b) <=> 0;
  }

 private:
  void assign_text(std::string_view text);
  void append_text(std::string_view text);

  std::string text_;
};

my_string operator+(const my_string& a, const my_string& b);
my_string operator+(const my_string& a, const char* b);

std::ostream& operator<<(std::ostream& os, const my_string& s);

// Reads one field of a line: skips leading blanks and tabs, stops at a blank or CR
// (consumed), an LF (left in the stream), a 0xFF byte or the end of input.
std::istream& read_line_without_blanks(std::istream& is, my_string& target);

// Cuts a C text at the last occurrence of c; unchanged when c is absent.
void cut_at_last_char(char* text, char c);
