#pragma once

#include <string>
#include <string_view>
#include <vector>

// Small text routines the format readers and writers share.

// Every line of the file (without line ends), or nothing when it cannot be opened:
// then `opened` is false and the log says so.
std::vector<std::string> read_input_lines(const std::string& path, bool& opened);

// The whitespace-separated tokens of a line.
std::vector<std::string> split_tokens(std::string_view line);

// The text without its leading and trailing blanks and tabs.
std::string trim_blanks(std::string_view text);

// True when the line holds nothing but blanks and tabs.
bool blank_text(std::string_view line);

// The text upper-cased (plain ASCII).
std::string upper_text(std::string_view text);

// A name read from a fixed-width field, usable as an identifier in the project text:
// its blanks and tabs between other characters become '_' (the padding is kept).
std::string identifier_field(std::string_view field);
