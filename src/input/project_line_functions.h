#pragma once

#include <istream>
#include <string>

#include "core/my_string.h"

// Line functions of the line-based project grammar, shared by the project reader
// and the section readers. Each takes the line with its comment already cut.

// Position of the first '=' of the line; 0 when there is none (after a warning
// and a "Missing equal sign" line) or when the line starts with it.
int checkForPresenceOfEqualSign(const my_string& line, const char* keyword, int line_number);

// The quoted value after the first '=' (double quotes win over single ones).
// 1 on success; 0 after a warning, the target then holding the unquoted rest.
int readStringContent(const my_string& line, my_string& target, const char* keyword, int line_number);

// The number after the first '=': the target always receives the converted value
// (0 when nothing converts); 0 after a warning when text follows the number or the
// value is not finite.
int readStringContent(const my_string& line, double& target, const char* keyword, int line_number);

// Why the string form above refuses the line's value, in words for the user: an open
// quote not closed, curly quotes (which are not read as quotes), or no quotes.
std::string string_value_problem(const my_string& line);

// The value of a key line as written: the text after its first '=' (empty without one),
// without the blanks around it.
std::string value_as_written(const my_string& line);

// The text after the first '=' (the whole line when there is none); always 1.
int readContentAfterEqualSign(const my_string& line, my_string& target, const char* keyword,
                              int line_number);

// Truncates a value toward zero into an int; false for NaN, infinities and values
// outside the int range.
bool truncate_to_int(double value, int& out);

// Reads one line, of any length, of a project or external file with my_string::getline,
// raising the counter. A read error of the file gives a log line and an ERROR report
// from `location`, and the result false.
bool read_counted_line(std::istream& is, my_string& line, int& counter, const char* location);
