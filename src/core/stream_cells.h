#pragma once

#include <ostream>
#include <string_view>

// Right-aligned cells of the result tables, written exactly as `out << std::setw(width)
// << value` writes them, but formatted directly (not through the stream's locale
// facets) when the stream holds the tables' plain format: fixed notation with a
// precision of at least 1 for doubles, decimal for integers, blank fill, right or no
// alignment, no plus sign or upper case, no width pending, a good stream tied to none.
// Any other format goes through the stream itself. The stream's width stays 0
// afterwards either way.
void put_fixed_cell(std::ostream& out, double value, int width);
void put_integer_cell(std::ostream& out, long long value, int width);
void put_text_cell(std::ostream& out, std::string_view text, int width);
