#pragma once

#include <charconv>

// Writes `value` in fixed notation with `precision` decimals into [first, last), with
// the same text and result as std::to_chars(first, last, value,
// std::chars_format::fixed, precision): the exact binary value rounded half to even.
// Finite values below 2^63 with 1 to 9 decimals take an integer method several times
// faster; anything else goes to std::to_chars.
std::to_chars_result fixed_to_chars(char* first, char* last, double value, int precision);
