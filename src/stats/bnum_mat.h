#pragma once

#include <vector>

// Table of normalised unsigned Stirling numbers of the first kind,
// B(n, k) = |s(n, k)| k! / n!, for up to n gene copies and kmax alleles.
// Beyond about 1500 gene copies with hundreds of alleles some values exceed the
// double range; their logarithms (log_value) stay usable there.
//
// The table has a logical size (n x kmax: what the analyses may rely on, set by
// every build) and a storage that only ever grows. B(i, j) does not depend on the
// size of the table, so rows computed once are kept across rebuilds and shrinks;
// a rebuild then only computes what the storage still lacks.
class BnumMat {
 public:
  static constexpr int max_rows = 5000;
  static constexpr int max_columns = 1000;

  // Makes the table n x kmax. Returns 0 and leaves the table empty (0 x 0) when
  // n > 5000 or kmax > 1000, 1 otherwise. When the storage cannot grow, the table
  // is emptied and a MEMORY report is made (which ends the call chain).
  int build(int n, int kmax);

  // B(i, j) for 1 <= j <= i; 0 outside the computed values.
  double operator()(int i, int j) const {
    if (i < 1 || j < 1 || i > static_cast<int>(rows_.size())) return 0.0;
    const std::vector<double>& row = rows_[i - 1];
    return j <= static_cast<int>(row.size()) ? row[j - 1] : 0.0;
  }

  // ln B(i, j) for the values the table holds; -infinity outside them. Computed
  // by the same recurrence in logarithms, on first use, for the whole storage.
  double log_value(int i, int j) const;

  int n() const { return n_; }
  int kmax() const { return kmax_; }

 private:
  void extend_storage(int n, int kmax);
  void extend_log_storage() const;

  std::vector<std::vector<double>> rows_;  // row i at index i-1 holds min(i, stored_kmax_) values
  int stored_kmax_ = 0;
  mutable std::vector<std::vector<double>> log_rows_;  // same shape, once asked for
  mutable int log_kmax_ = 0;
  int n_ = 0;
  int kmax_ = 0;
};

// What the tests that read the table take, in the words said where a sample is beyond it.
inline constexpr const char* neutrality_limits_text =
    "the test takes fewer than 5000 gene copies and fewer than 1000 alleles";

// The process-wide table shared by the neutrality tests, and its ready flag
// (set once the working-size table was built).
extern BnumMat stirling_table;
extern int stirling_table_ready;

// Builds the process-wide table at its working size (200 x 80) unless it is ready.
// Returns 1 when it is ready, 0 when it could not be built.
int compute_BMat();

// Shrinks the process-wide table to 5 x 5 once the samples are done (its ready
// flag stays as it is).
void release_stirling_table();

// Makes `table` serve n gene copies and k alleles: when n is not below its rows or k
// not below its columns, rebuilds it at (n + 10) x (k + 10), each capped at its limit
// (5000 rows, 1000 columns) when n or k is below that limit. Returns 1 when the table
// serves them, 0 (and clears `ready`) when it cannot grow.
int grow_stirling_table(BnumMat& table, int& ready, double n, int k);
