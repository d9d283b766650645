#pragma once

#include <cstddef>
#include <vector>

#include "core/my_float.h"

// 1-based vectors and matrices of the nonlinear solver. Slot 0 of a vector and the
// leading row and column of a matrix are spare, so element i of a vector for n
// values is v[i], i = 1 .. n.

class MyFloatVector {
 public:
  // Zero-filled, n + 1 slots; an allocation failure is a MEMORY report.
  explicit MyFloatVector(int n);
  my_float& operator[](int i) { return v_[static_cast<std::size_t>(i)]; }
  const my_float& operator[](int i) const { return v_[static_cast<std::size_t>(i)]; }

 private:
  std::vector<my_float> v_;
};

// Rows nrl .. nrh and columns ncl .. nch in one contiguous block, row after row;
// m[i][j] is row i, column j.
class MyFloatMatrix {
 public:
  // An allocation failure is a MEMORY report.
  MyFloatMatrix(int nrl, int nrh, int ncl, int nch);
  my_float* operator[](int i) { return &cells_[static_cast<std::size_t>((i - nrl_ + 1) * stride_ - ncl_ + 1)]; }

 private:
  int nrl_;
  int ncl_;
  int stride_;  // columns plus the spare one
  std::vector<my_float> cells_;
};

// The n-by-n matrix of the solver, rows and columns 1 .. n.
MyFloatMatrix my_matrix(int nrl, int nrh, int ncl, int nch);
