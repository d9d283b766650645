/*
 * Keeps the lower triangle of a square matrix, diagonal included, in one array with a table of row
 * offsets. The constructor, resize() and assignment all build their storage through allocate(),
 * which takes the order from dim, so dim is set first. Assignment and the arithmetic read their
 * operand through element(), so a uniform operand works like a stored one.
 */
#include "core/tri_mat.h"

#include <algorithm>
#include <new>

#include "core/memory_plan.h"
#include "core/message_log.h"

TriMat::TriMat(const int& n) : dim(n > 0 ? n : 0) { allocate("TriMat::TriMat(const int& dim"); }

std::uint64_t TriMat::bytes(std::uint64_t n) {
  return bytes_sum(bytes_of(n * (n + 1) / 2, sizeof(double)), bytes_of(n, sizeof(std::size_t)));
}

// Both arrays are built before either is swapped in. If memory runs out, the matrix ends up empty
// with order 0, so the loops over dim do nothing.
bool TriMat::allocate(const char* location) {
  try {
    const auto n = static_cast<std::size_t>(dim);
    std::vector<std::size_t> offsets(n);
    // Row i follows rows of 1 to i cells: row 3 starts at 6, and order 4 needs 10 cells.
    for (std::size_t i = 0; i < n; ++i) offsets[i] = i * (i + 1) / 2;
    std::vector<double> fresh(n * (n + 1) / 2, 0.0);
    cells.swap(fresh);
    row_offsets.swap(offsets);
    return true;
  } catch (const std::bad_alloc&) {
    std::vector<double>().swap(cells);
    std::vector<std::size_t>().swap(row_offsets);
    dim = 0;
    message_log.report(MEMORY, location, MessageCode::not_enough_memory);
    return false;
  }
}

void TriMat::allocate_matrix() { allocate("TriMat::allocate_matrix()"); }

void TriMat::free_matrix() {
  if (dim == 0) return;
  std::vector<double>().swap(cells);
  std::vector<std::size_t>().swap(row_offsets);
  dim = 0;
}

void TriMat::zero() {
  std::fill(cells.begin(), cells.end(), 0.0);
}

// No old values are carried over; the new cells are zero. Freeing first keeps the old and new
// storage from being held together.
void TriMat::resize(const int& n) {
  free_matrix();
  dim = n > 0 ? n : 0;
  allocate("TriMat::allocate_matrix()");
}

double& TriMat::out_of_bounds() {
  message_log.report(WARNING, "TriMat::operator()", MessageCode::array_out_of_bounds);
  return diagonal;
}

// Reads other(i, j) as its element access would, without its bounds report (callers
// stay inside the order).
double TriMat::element(const TriMat& other, int i, int j) const {
  if (other.uniform) return i == j ? other.diagonal : other.off_diagonal;
  return other.cell(i, j);
}

// The self test matters because free_matrix() would otherwise drop the source. A uniform source is
// written out cell by cell; this matrix's own uniform setting and constants stay as they are.
TriMat& TriMat::operator=(const TriMat& other) {
  if (this == &other) return *this;
  free_matrix();
  dim = other.dim;
  if (!allocate("TriMat::allocate_matrix()")) return *this;
  for (int i = 0; i < dim; ++i) {
    for (int j = 0; j <= i; ++j) cell(i, j) = element(other, i, j);
  }
  return *this;
}

TriMat& TriMat::operator+=(const TriMat& other) {
  if (dim != other.dim) {
    message_log.report(ERROR, "TriMat::operator+=()", MessageCode::attempt_operate_two_matrices_different_size);
    return *this;
  }
  for (int i = 0; i < dim; ++i) {
    for (int j = 0; j <= i; ++j) cell(i, j) += element(other, i, j);
  }
  return *this;
}

// Multiplies cell by cell, not as a matrix product. Different orders are reported and leave this
// matrix unchanged.
TriMat& TriMat::operator*=(const TriMat& other) {
  if (dim != other.dim) {
    message_log.report(ERROR, "TriMat::operator*=()", MessageCode::attempt_operate_two_matrices_different_size);
    return *this;
  }
  for (int i = 0; i < dim; ++i) {
    for (int j = 0; j <= i; ++j) cell(i, j) *= element(other, i, j);
  }
  return *this;
}

void TriMat::print(std::ostream& os) const {
  for (int i = 0; i < dim; ++i) {
    if (i > 0) os << std::endl;
    for (int j = 0; j <= i; ++j) {
      // Added to the stream's flags, not replacing them; they stay set afterwards.
      os.flags(os.flags() | std::ios::fixed | std::ios::showpoint | std::ios::right);
      // The stream drops its width after each number, so it is set again for every cell.
      os.width(10);
      os.precision(5);
      os << cell(i, j);
    }
  }
}
