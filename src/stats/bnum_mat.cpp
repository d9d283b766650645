#include "stats/bnum_mat.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <new>

#include "core/message_log.h"

BnumMat stirling_table;
int stirling_table_ready = 0;

int BnumMat::build(int n, int kmax) {
  n_ = 0;
  kmax_ = 0;
  if (n > max_rows || kmax > max_columns) return 0;
  n = std::max(n, 0);
  kmax = std::max(kmax, 0);
  try {
    extend_storage(n, kmax);
  } catch (const std::bad_alloc&) {
    message_log.report(MEMORY, "BnumMat::allocate_matrix()", MessageCode::not_enough_memory);
    return 0;  // reached only while no log is open
  }
  n_ = n;
  kmax_ = kmax;
  return 1;
}

// Computes the missing values row by row, each row left to right, by
// B(i, i) = 1, B(i, 1) = 1 / i and B(i, j) = ((i - 1) B(i - 1, j) + j B(i - 1, j - 1)) / i.
void BnumMat::extend_storage(int n, int kmax) {
  const int new_kmax = std::max(stored_kmax_, kmax);
  const int new_rows = std::max(static_cast<int>(rows_.size()), n);
  if (new_kmax == stored_kmax_ && new_rows == static_cast<int>(rows_.size())) return;
  try {
    rows_.resize(new_rows);
    for (int i = 1; i <= new_rows; ++i) {
      std::vector<double>& row = rows_[i - 1];
      const int old_len = static_cast<int>(row.size());
      const int len = std::min(i, new_kmax);
      if (len == old_len) continue;
      row.resize(len);
      for (int j = old_len + 1; j <= len; ++j) {
        if (j == i)
          row[j - 1] = 1.0;
        else if (j == 1)
          row[j - 1] = 1.0 / i;
        else
          row[j - 1] = ((i - 1) * rows_[i - 2][j - 1] + j * rows_[i - 2][j - 2]) / i;
      }
    }
    stored_kmax_ = new_kmax;
  } catch (const std::bad_alloc&) {
    rows_.clear();
    rows_.shrink_to_fit();
    stored_kmax_ = 0;
    throw;  // build() reports it
  }
}

double BnumMat::log_value(int i, int j) const {
  if (i < 1 || j < 1 || i > static_cast<int>(rows_.size()) || j > std::min(i, stored_kmax_))
    return -std::numeric_limits<double>::infinity();
  if (static_cast<int>(log_rows_.size()) < i || log_kmax_ < std::min(i, stored_kmax_))
    extend_log_storage();
  return log_rows_[i - 1][j - 1];
}

// ln B(i, j) = ln(exp(ln(i - 1) + ln B(i - 1, j)) + exp(ln j + ln B(i - 1, j - 1))) - ln i.
void BnumMat::extend_log_storage() const {
  const int rows = static_cast<int>(rows_.size());
  try {
    log_rows_.resize(rows);
    for (int i = 1; i <= rows; ++i) {
      std::vector<double>& row = log_rows_[i - 1];
      const int old_len = static_cast<int>(row.size());
      const int len = std::min(i, stored_kmax_);
      if (len == old_len) continue;
      row.resize(len);
      const double log_i = std::log(static_cast<double>(i));
      for (int j = old_len + 1; j <= len; ++j) {
        if (j == i) {
          row[j - 1] = 0.0;
        } else if (j == 1) {
          row[j - 1] = -log_i;
        } else {
          const double a = std::log(i - 1.0) + log_rows_[i - 2][j - 1];
          const double b = std::log(static_cast<double>(j)) + log_rows_[i - 2][j - 2];
          const double hi = std::max(a, b);
          row[j - 1] = hi + std::log1p(std::exp(std::min(a, b) - hi)) - log_i;
        }
      }
    }
    log_kmax_ = stored_kmax_;
  } catch (const std::bad_alloc&) {
    log_rows_.clear();
    log_rows_.shrink_to_fit();
    log_kmax_ = 0;
    message_log.report(MEMORY, "BnumMat::allocate_matrix()", MessageCode::not_enough_memory);
    throw;  // no log open: nothing can go on without the table
  }
}

int grow_stirling_table(BnumMat& table, int& ready, double n, int k) {
  if (n < table.n() && k < table.kmax()) return 1;
  // The margin of 10 stops at the limits, so that a sample below them is served
  // whatever size an earlier sample left; a sample beyond them is refused (and its size
  // not converted to int).
  const double rows = n < BnumMat::max_rows ? std::min(n + 10, static_cast<double>(BnumMat::max_rows)) : n + 10;
  const int wanted_rows = !(rows <= BnumMat::max_rows) ? BnumMat::max_rows + 1 : static_cast<int>(rows);
  const int wanted_columns = k < BnumMat::max_columns ? std::min(k + 10, BnumMat::max_columns) : k + 10;
  if (table.build(wanted_rows, wanted_columns) == 0) {
    ready = 0;
    return 0;
  }
  return 1;
}

int compute_BMat() {
  if (stirling_table_ready) return 1;
  stirling_table_ready = stirling_table.build(200, 80);
  return stirling_table_ready;
}

void release_stirling_table() { stirling_table.build(5, 5); }
