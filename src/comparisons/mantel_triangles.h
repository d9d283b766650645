#pragma once

#include <ostream>
#include <span>
#include <vector>

#include "comparisons/mantel_statistics.h"
#include "core/tri_mat.h"

// The matrices of a Mantel test are symmetric: each is kept as its lower triangle with
// the diagonal, half the memory of the square. The statistics read the pairs below the
// diagonal; a permutation of the test rearranges the rows (and columns) of Y.

// Mean and sum of squared deviations of the pairs below the diagonal (a triangle of
// order below 2 has none: its mean is then not a number).
MantelMoments pair_moments(const TriMat& m);

// Z: the sum over the pairs (i, j), j < i, of y at (rows[i], rows[j]) times x at (i, j).
// `rows` holds a row of y for each row of x.
double permuted_z(const TriMat& y, std::span<const int> rows, const TriMat& x);

// Rows 0 .. n-1 in their order, the arrangement of the observed matrix.
std::vector<int> identity_rows(int n);

// Draws the arrangement anew from the current one, one ran3 draw a row, from the last
// row down.
void permute_rows(std::vector<int>& rows);

// The whole square, a line per row ("   " then each value and a blank), in the stream's
// current format.
void print_square(std::ostream& os, const TriMat& m);
