#pragma once

#include <ostream>

#include "core/tri_mat.h"

// The pieces the tables of the pairwise comparisons are made of.
namespace pairwise_cells {

// The named element around a table (XML output only).
void open_element(std::ostream& out, const char* name);
void close_element(std::ostream& out, const char* name);

// A double in fixed notation with `decimals`, right-aligned in `width`, or "N.A." for a
// value that was not computed (not a number). The flags stay set on the stream, as every
// section of the result file leaves them.
void cell(std::ostream& out, double value, int width, int decimals = 5);

void label(std::ostream& out, int number, int width);

// Column numbers 1 .. last: the first in `first_width`, the others in `width`.
void column_header(std::ostream& out, int last, int first_width, int width);

// A batch cell (the value, or "N.A." for not a number, and a tab) or text; a null row
// receives nothing.
void batch_value(std::ostream* row, double value);
void batch_text(std::ostream* row, const char* text);

// A strict lower triangle of P values after an empty line, labels in `label_width`,
// cells in `width`; the batch row gets the same line ends. A cell that is 1 in
// `not_computed` reads "N.A." (its value still goes to the batch row).
void write_p_triangle(std::ostream& out, TriMat& p, int n, int label_width, int width, std::ostream* row,
                      TriMat* not_computed = nullptr);

}  // namespace pairwise_cells
