#pragma once

#include <string>
#include <string_view>
#include <vector>

// Small text routines the format readers and writers share.

// A step's reason to give up the conversion: written into the log as a line of the
// step ("\n\t" and the text) and kept in `failure` for the caller, unless a reason was
// kept there already (the first is the cause). False, for the step to return.
bool give_up(std::string& failure, const std::string& why);
// The same, with no value, for a step of the export, whose log lines stand alone: "\t\t",
// the text and a line end.
void give_up_export(std::string& failure, const std::string& why);
// Keeps the reason in `failure` unless one was kept already.
void keep_failure(std::string& failure, const std::string& why);

// Every line of the file (without line ends), or nothing when it cannot be opened:
// then `opened` is false, and the log and `failure` say so.
std::vector<std::string> read_input_lines(const std::string& path, bool& opened, std::string& failure);

// The whitespace-separated tokens of a line.
std::vector<std::string> split_tokens(std::string_view line);

// The text without its leading and trailing blanks and tabs.
std::string trim_blanks(std::string_view text);

// True when the line holds nothing but blanks and tabs.
bool blank_text(std::string_view line);

// The text upper-cased (plain ASCII).
std::string upper_text(std::string_view text);

// The first `count` characters of a UTF-8 text: a cut never splits a character (a byte
// that starts none counts as one).
std::string_view first_characters(std::string_view text, std::size_t count);
// The number of characters of a UTF-8 text, counted so.
std::size_t character_count(std::string_view text);
// The text cut to `width` characters and padded with blanks to them.
std::string character_field(std::string_view text, std::size_t width);

// A name read from a fixed-width field, usable as an identifier in the project text:
// its blanks and tabs between other characters become '_' (the padding is kept).
std::string identifier_field(std::string_view field);
