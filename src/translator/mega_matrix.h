#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// The distance matrix of a MEGA file, in the lines after its sequences (or taxon names),
// as MEGA prints a lower-left matrix: row k (from 1) holds the distances to the k - 1
// items before it, or k values where the diagonal is printed; a row may begin with its
// label "[k]", and a line "[ 1 2 3 ]" of column numbers may stand above the rows.

// Whether a line of the file belongs to such a matrix: numbers, a row label and numbers,
// or the line of column numbers.
bool is_mega_matrix_line(std::string_view line);

// The rows of the project's lower triangle (diagonal included, blank-separated) made
// from the lines `from` onwards of `lines` (blank lines skipped) for `order` items, or
// why they are no such matrix, naming the line (from 1) of `file`.
struct MegaMatrix {
  std::vector<std::string> rows;
  std::string refusal;
};
MegaMatrix read_mega_matrix(const std::vector<std::string>& lines, std::size_t from, std::size_t order,
                            const std::string& file);
