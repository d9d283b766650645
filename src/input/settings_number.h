#pragma once

#include <optional>
#include <string_view>

// Numbers of the settings file. A value is one number with blanks or tabs around it,
// optionally followed by a comment that begins with '#'; anything else is no value,
// so that a mistyped line is refused instead of read as some other number.

// A real: an optional sign, digits with an optional '.' and fraction (or a fraction
// alone), and an optional exponent introduced by 'e' or 'd' (either case).
std::optional<double> read_settings_real(std::string_view text);

// An integer: digits with an optional sign, or a real as above whose value is a whole
// number (`1e3` is 1000); none when it lies outside [lowest, highest].
std::optional<long long> read_settings_integer(std::string_view text, long long lowest, long long highest);
