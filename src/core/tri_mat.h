#pragma once

#include <cstddef>
#include <cstdint>
#include <ostream>
#include <vector>

// Symmetric square matrix of doubles stored as its lower triangle, diagonal included:
// (i, j) and (j, i) are one cell. In uniform mode every diagonal element reads as
// `diagonal` and every other element as `off_diagonal`, whatever the triangle holds.
class TriMat {
 public:
  explicit TriMat(const int& n = 0);
  TriMat(const TriMat&) = default;
  ~TriMat() = default;

  // Element access for reading and writing. Outside the matrix (normal mode): WARNING
  // "array out of bounds" and the `diagonal` cell.
  double& operator()(const int& i, const int& j) {
    if (uniform) return i == j ? diagonal : off_diagonal;
    if (i < 0 || j < 0 || i >= dim || j >= dim) return out_of_bounds();
    return i > j ? cell(i, j) : cell(j, i);
  }
  // The stored element (i, j), either order, of a filled triangle, for loops that read
  // it: no uniform mode, no bounds test (0 <= i, j < dim).
  double at(int i, int j) const { return i > j ? cell(i, j) : cell(j, i); }

  // What a triangle of order n takes, its cells and its row offsets, in bytes.
  static std::uint64_t bytes(std::uint64_t n);

  // A zero-filled triangle for the current dim.
  void allocate_matrix();
  // Releases the storage; the matrix becomes empty (dim 0).
  void free_matrix();
  void destroy() { free_matrix(); }
  void zero();
  // New zero-filled storage of order n; the uniform settings stay.
  void resize(const int& n);

  // Copies every element as read through `other` (a uniform source gives a filled
  // triangle); the target's uniform settings stay.
  TriMat& operator=(const TriMat& other);
  // Element-wise sum (product) into the stored triangle; ERROR when the orders differ.
  TriMat& operator+=(const TriMat& other);
  TriMat& operator*=(const TriMat& other);

  // The stored triangle, one row per line, each value with width 10 and precision 5
  // in fixed notation; no line end after the last row.
  void print(std::ostream& os) const;

  int dim = 0;
  // The triangle in one block, row after row: row i holds columns 0 to i from
  // cells[row_offsets[i]]. One block keeps the pair sums of the AMOVA permutations in cache.
  std::vector<double> cells;
  std::vector<std::size_t> row_offsets;
  double diagonal = 0.0;
  double off_diagonal = 1.0;
  int uniform = 0;

 private:
  double& cell(int i, int j) { return cells[row_offsets[static_cast<std::size_t>(i)] + static_cast<std::size_t>(j)]; }
  const double& cell(int i, int j) const {
    return cells[row_offsets[static_cast<std::size_t>(i)] + static_cast<std::size_t>(j)];
  }
  bool allocate(const char* location);
  double& out_of_bounds();
  double element(const TriMat& other, int i, int j) const;
};
