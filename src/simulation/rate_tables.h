#pragma once

#include <string>
#include <vector>

// Tables of the mismatch model with rates varying among sites: an H table of a
// class of sites holds at (i, k) the probability that k mutations leave i
// differences between two sequences; a model's tables combine its classes.

// A table of doubles, rows by columns, all 0 when made.
class h_table {
 public:
  h_table() = default;
  h_table(int rows, int cols);

  int rows() const { return rows_; }
  int cols() const { return cols_; }
  bool empty() const { return cells_.empty(); }
  double& operator()(int i, int k) { return cells_[index(i, k)]; }
  double operator()(int i, int k) const { return cells_[index(i, k)]; }
  void clear();

  // Occupancy of `sites` sites: (i, j) = P(i distinct sites hit after j
  // mutations), i = 0 .. sites, j = 0 .. mutations - 1.
  void build_occupancy(int sites, int mutations);
  // (a, c) = C(a, c) p^c (1 - p)^(a - c) for c <= a, else 0; a, c = 0 .. n - 1.
  void build_binomial(int n, double p);

  // The H file of `sites` sites: directory + "H" + sites + ".txt". False after a
  // line on the log stream when it is missing or malformed.
  bool read_h_file(const std::string& directory, int sites);
  // The table of gamma-distributed rates, file `name` in `directory`.
  bool read_gamma_h_file(const std::string& directory, const std::string& name);

 private:
  std::size_t index(int i, int k) const {
    return static_cast<std::size_t>(i) * static_cast<std::size_t>(cols_) + static_cast<std::size_t>(k);
  }
  // `missing` and `damaged` end the log lines of a file not found and of a malformed one.
  bool read(const std::string& path, const std::string& missing, const std::string& damaged);

  int rows_ = 0;
  int cols_ = 0;
  std::vector<double> cells_;
};

// A cube of doubles, n in every direction.
class h_table3 {
 public:
  int size() const { return n_; }
  double operator()(int a, int j, int k) const {
    return cells_[(static_cast<std::size_t>(a) * n_ + j) * n_ + k];
  }
  void clear();
  // (a, j, k) = (a + j + k)! / (a! j! k!) p1^a p2^j p3^k for a, j, k = 0 .. n - 1.
  void build_trinomial(int n, double p1, double p2, double p3);

 private:
  int n_ = 0;
  std::vector<double> cells_;
};

// One binomial and one trinomial probability (0^0 taken as 1).
double binomial_term(int a, int c, double p);
double trinomial_term(int a, int j, int k, double p1, double p2, double p3);

// Two classes of sites, m1 at relative rate r and m2 at rate 1, for up to 200
// mutations: each mutation falls in the first class with probability
// r m1 / (m2 + r m1), and (i, k) sums over the splits of k the binomial weight
// times the chance that the classes' tables give i differences together. The
// result has m1 + m2 + 1 rows. False (after a log line) unless `total` is
// m1 + m2 and the tables hold the rows of their sites.
bool BinProb(int total, int m1, int m2, double r, const h_table& h1, const h_table& h2, h_table& out);

// Three classes of sites, m1 at rate r1, m2 at rate 1 and m3 at rate 1 / r2,
// for up to 100 mutations split trinomially. False (after a log line) when the
// class probabilities are not numbers summing to 1 or a table lacks rows.
bool three_rate_matrix(int m1, int m2, int m3, double r1, double r2, const h_table& h1, const h_table& h2,
                       const h_table& h3, h_table& out);
