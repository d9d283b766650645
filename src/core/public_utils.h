#pragma once

#include <string>
#include <string_view>

// Conversions, text edits and file operations shared by the readers and writers.
namespace Public {

// Base 10: the value in decimal into buf (at least 12 bytes), returns buf. Other bases:
// buf becomes empty and the result is null.
char* my_itoa(int value, char* buf, int base);

// The program's digit rule: digits are read from the last to the first, each at the
// next place value; a '-' negates the value of the digits to its right; every other
// character is skipped ("1,000" gives 1000, "1.5" gives 15).
long my_atoi(const char* text);
long my_atol(const char* text);

// Integer part, fraction part (up to 'd' or 'e') and exponent, each by the digit rule;
// powers of ten through exp(k * ln 10).
double my_atof(const char* text);

// Reverses a text in place; empty texts and texts over 3000 characters stay unchanged.
void my_strrev(char* text);

// Replaces every '\' by '/'.
void backslash_to_slash(char* text);

// Creates the directory with mode 0755; returns 1 whatever happens.
int my_mkdir(const char* path);

// Removes the file; returns 1 whatever happens.
int delete_file(const char* path);

// The text with its letters A to Z in lower case.
std::string lower_case(std::string_view text);

// True when both paths name one existing file (through links and relative parts).
bool same_file(const std::string& a, const std::string& b);

// Copies a text file line by line (one empty line more at the end); 1 when the source
// could be opened, else 0.
int copy_file(const char* destination, const char* source);

}  // namespace Public
