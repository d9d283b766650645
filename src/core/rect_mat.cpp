/*
 * Holds a matrix of doubles and fills it from a binary stream: two 32-bit counts, rows then
 * columns, followed by the values row by row in the machine's own byte order. A read gathers all
 * values first and hands them to take_values only when complete, so a file cut short leaves the
 * matrix as it was. Failures go to the message log.
 */
#include "core/rect_mat.h"

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <new>
#include <stdexcept>

#include "core/message_log.h"

namespace {

void report(MessageType type, const char* location, MessageCode code) {
  message_log.report(type, location, code);
}

}  // namespace

RectMat::RectMat(const int& nrows, const int& ncols) : nrows_(nrows), ncols_(ncols) {
  allocate_matrix();
}

RectMat::RectMat(const char* name) : file_name(name) { read_from_file(); }

int RectMat::free_matrix() {
  if (has_storage_) {
    // Assigning a new vector gives the memory back, where clear() would keep the capacity.
    cells_ = std::vector<double>();
    has_storage_ = false;
    nrows_ = 0;
    ncols_ = 0;
  }
  return 1;
}

int RectMat::allocate_matrix() {
  // Storage already there is kept whatever the counts say, so a change of shape has to free it
  // first, as take_values does.
  if (has_storage_) return 1;
  // Negative counts are refused before the cast to size_t would turn them into huge ones.
  bool failed = nrows_ < 0 || ncols_ < 0;
  if (!failed) {
    try {
      cells_.assign(static_cast<std::size_t>(nrows_) * static_cast<std::size_t>(ncols_), 0.0);
    } catch (const std::bad_alloc&) {
      failed = true;
    } catch (const std::length_error&) {
      failed = true;
    }
  }
  if (failed) {
    // Leave an empty matrix, never counts without storage behind them.
    cells_ = std::vector<double>();
    nrows_ = 0;
    ncols_ = 0;
    report(MEMORY, "RectMat::allocate_matrix()", MessageCode::not_enough_memory);
    return 0;
  }
  has_storage_ = true;
  return 1;
}

double& RectMat::out_of_range() {
  report(ERROR, "RectMat::operator()", MessageCode::array_out_of_bounds);
  // A write to a bad index lands in this spare cell; setting it to 0 each time keeps that value
  // from the next reader.
  out_of_range_cell_ = 0.0;
  return out_of_range_cell_;
}

void RectMat::take_values(int nrows, int ncols, const std::vector<double>& values) {
  if (has_storage_ && (nrows_ != nrows || ncols_ != ncols)) free_matrix();
  nrows_ = nrows;
  ncols_ = ncols;
  if (!allocate_matrix()) return;
  std::size_t k = 0;
  for (int i = 0; i < nrows; ++i) {
    // In a matrix of 2 columns, values[3] goes to row 1, column 1.
    for (int j = 0; j < ncols; ++j) (*this)(i, j) = values[k++];
  }
}

std::istream& operator>>(std::istream& is, RectMat& S) {
  if (!is.good()) {
    report(ERROR, "operator>>(ifstream& is, RectMat& S)", MessageCode::unable_open_matrix_file);
    return is;
  }
  std::int32_t counts[2] = {0, 0};
  is.read(reinterpret_cast<char*>(counts), sizeof counts);
  const std::int32_t nrows = counts[0];
  const std::int32_t ncols = counts[1];
  // Passing this test means 0 <= ncols <= nrows, so the casts below keep their values; 2 rows by 3
  // columns is refused, 0 by 0 accepted.
  if (!is || ncols > nrows || ncols < 0) {
    report(ERROR, "operator>>(istream& is, RectMat& S)", MessageCode::error_reading_matrix);
    return is;
  }
  // The values are gathered before the matrix is allocated, so counts that
  // claim more than the file holds cost no more memory than the file itself.
  const std::uint64_t wanted = static_cast<std::uint64_t>(nrows) * static_cast<std::uint64_t>(ncols);
  std::vector<double> values;
  try {
    constexpr std::uint64_t kChunk = 4096;
    while (values.size() < wanted && is) {
      const std::size_t old = values.size();
      // 100 by 50 values come as 4096 and then 904.
      const std::size_t take = static_cast<std::size_t>(std::min(kChunk, wanted - old));
      values.resize(old + take);
      is.read(reinterpret_cast<char*>(values.data() + old),
              static_cast<std::streamsize>(take * sizeof(double)));
      // Only whole values that arrived are counted: 20 bytes keep 2. The short read also fails the
      // stream, which ends the loop.
      values.resize(old + static_cast<std::size_t>(is.gcount()) / sizeof(double));
    }
  } catch (const std::bad_alloc&) {
    report(MEMORY, "RectMat::allocate_matrix()", MessageCode::not_enough_memory);
    return is;
  }
  if (values.size() < wanted || !is.good()) {
    report(ERROR, "operator>>(istream& is, RectMat& M)", MessageCode::error_reading_matrix);
    return is;
  }
  S.take_values(nrows, ncols, values);
  return is;
}

int RectMat::read_from_file() {
  std::ifstream is(file_name.c_str(), std::ios::in | std::ios::binary);
  if (!is.is_open()) {
    report(ERROR, "RectMat::read_from_file()", MessageCode::unable_open_matrix_file);
    return 0;
  }
  is >> *this;
  // 1 tells only that the file was opened; errors in its content are reported by operator>>.
  return 1;
}

int RectMat::read_from_file(const my_string& name) {
  file_name = name;
  read_from_file();
  return 1;
}
