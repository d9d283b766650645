#pragma once

#include <cstddef>
#include <istream>
#include <optional>
#include <ostream>
#include <vector>

#include "core/my_string.h"

// Rectangular matrix of doubles stored row by row, with the operations of the
// Mantel test on square matrices. In constant mode (`uniform` non-zero) every
// element (i, i) reads as `diagonal` and every other element as `off_diagonal`.
class RectMat {
 public:
  RectMat(const int& nrows, const int& ncols);
  explicit RectMat(const char* name);

  int nrows() const { return nrows_; }
  int ncols() const { return ncols_; }
  bool has_storage() const { return has_storage_; }

  // Releases the storage; the matrix is then 0 x 0. Returns 1.
  int free_matrix();
  // Allocates zero-filled storage for the current counts unless storage exists.
  // Returns 1, or 0 after a reported allocation failure.
  int allocate_matrix();

  // Bounds-tested element access (no test in constant mode).
  double& operator()(const int& i, const int& j) {
    if (uniform) return i == j ? diagonal : off_diagonal;
    if (i >= 0 && i < nrows_ && j >= 0 && j < ncols_) {
      return cells_[static_cast<std::size_t>(i) * static_cast<std::size_t>(ncols_) +
                    static_cast<std::size_t>(j)];
    }
    return out_of_range();
  }

  int print(std::ostream& os);

  // Reads the binary matrix file named by file_name. Returns 0 when it cannot
  // be opened, 1 otherwise.
  int read_from_file();
  int read_from_file(const my_string& name);

  // Mean and sum of squared deviations of the strict lower triangle.
  double compute_SSX();
  // Mantel Z of this matrix, permuted by the index, against M.
  double Z(const RectMat& M);
  // Centred sum of products: Z minus n(n-1)/2 times the two stored means.
  double sum_of_products(const RectMat& M);
  // Identity permutation of the rows. Returns 1, or 0 when it cannot be allocated.
  int create_index();
  // Permutes the current index at random (one ran3 draw per row). Returns 1.
  int permute_index();

  const std::optional<std::vector<int>>& index() const { return index_; }

  friend std::istream& operator>>(std::istream& is, RectMat& S);

  int uniform = 0;
  double diagonal = 0.0;
  double off_diagonal = 1.0;
  my_string file_name;
  double mean = 0.0;
  double SSX = 0.0;
  double Z_value = 0.0;  // last value computed by Z()

 private:
  double& out_of_range();
  double cell(int i, int j) const {
    return cells_[static_cast<std::size_t>(i) * static_cast<std::size_t>(ncols_) +
                  static_cast<std::size_t>(j)];
  }
  bool has_square_storage() const { return has_storage_ && nrows_ == ncols_; }
  // Takes the values read from a file (row by row) and stores them through the element access.
  void take_values(int nrows, int ncols, const std::vector<double>& values);

  int nrows_ = 0;
  int ncols_ = 0;
  bool has_storage_ = false;
  std::vector<double> cells_;
  std::optional<std::vector<int>> index_;
  // What an out-of-range access yields: reset to 0 at each such access, so no
  // stored element is ever touched.
  double out_of_range_cell_ = 0.0;
};

std::istream& operator>>(std::istream& is, RectMat& S);
