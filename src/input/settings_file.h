#pragma once

#include <cstddef>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

// The lines of a settings file, read once, searched key by key.
class ProfileFileLines {
 public:
  // Only the first lines count.
  static constexpr std::size_t max_lines = 2000;

  // Reads the file; an unreadable file gives no lines. A trailing CR of a line is dropped,
  // so CRLF files read like LF files.
  explicit ProfileFileLines(const std::string& file_name);

  // The value of the first line that contains the key anywhere and has at least one
  // character after its first '=' within its first `size` characters; the value ends at
  // the line's end or after that many characters, trailing blanks removed.
  // Gives false (and an empty value) when no line matches.
  bool read_profile_string(std::string_view key, std::size_t size, std::string& value) const;

 private:
  std::vector<std::string> lines_;
};

// Writes "key=value" and a line end, flushed. A null key or value puts the stream in
// its bad state instead.
void write_key_value(const char* key, const char* value, std::ostream& os);
