#pragma once

#include <cstddef>
#include <ostream>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

// The lines of a settings file, read once, searched key by key.
class ProfileFileLines {
 public:
  // Only the first lines count; the reader says when a file has more.
  static constexpr std::size_t max_lines = 2000;

  // Reads the file; a file that cannot be opened gives no lines, one that cannot be read
  // whole the lines before the error, and read_problem() says why. A trailing CR of a
  // line is dropped, so CRLF files read like LF files, and so is a byte-order mark before
  // the first line.
  explicit ProfileFileLines(const std::string& file_name);
  // The lines view the object's own text.
  ProfileFileLines(const ProfileFileLines&) = delete;
  ProfileFileLines& operator=(const ProfileFileLines&) = delete;

  // Whether a line gives a key: it holds an '=' and is no comment line (one whose
  // first character other than a blank or tab is '#').
  static bool is_key_line(std::string_view line);
  // The key of a key line: the text before its first '=', blanks and tabs around it
  // removed.
  static std::string_view line_key(std::string_view line);

  // The value of the first line whose key is `key` and that has at least one character
  // after its first '=' within its first `size` characters; the value ends at the
  // line's end or after that many characters, trailing blanks removed.
  // Gives false (and an empty value) when no line matches; `line_number`, when given,
  // receives the number of the line read (from 1).
  bool read_profile_string(std::string_view key, std::size_t size, std::string& value,
                           std::size_t* line_number = nullptr) const;
  // The lines read_profile_string has looked at so far: from the first line of each key
  // it was asked for.
  std::size_t lines_looked_at() const { return lines_looked_at_; }

  // Each line that gives a key no settings field has, as "\"<key>\" on line <n>"
  // (lines counted from 1), in file order.
  std::vector<std::string> unknown_key_lines() const;

  // Whether the file goes on after its first max_lines lines.
  bool has_unread_lines() const { return has_unread_lines_; }
  // Why the file could not be opened or read whole (the system's reason); empty when it was.
  const std::string& read_problem() const { return read_problem_; }

 private:
  std::string text_;
  std::string read_problem_;
  std::vector<std::string_view> lines_;  // into text_
  // Per line, its key when it is a key line: every key is looked up in the file, and a
  // file has a key for most of them.
  std::vector<std::optional<std::string_view>> keys_;
  // The first line of each key: a file has a line for most of the keys, each looked for.
  std::unordered_map<std::string_view, std::size_t> first_line_;
  mutable std::size_t lines_looked_at_ = 0;
  bool has_unread_lines_ = false;
};

// Writes "key=value" and a line end, flushed. A null key or value puts the stream in
// its bad state instead.
void write_key_value(const char* key, const char* value, std::ostream& os);
