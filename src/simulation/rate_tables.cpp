/*
 * Reads, builds and combines the H tables, whose cell (i, k) is the probability that k mutations
 * leave i differences. BinProb and three_rate_matrix mix the tables of two or three classes of
 * sites, weighting them by how the mutations split among the classes. Reading or mixing that fails
 * writes a line to the log stream and returns false.
 */
#include "simulation/rate_tables.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <new>

#include "core/message_log.h"
#include "core/numerical.h"

namespace {

// p^e with 0^0 = 1.
double power(double p, int e) { return e == 0 ? 1.0 : std::pow(p, e); }

// ln of the multinomial coefficient (a + j + k)! / (a! j! k!).
double log_multinomial(int a, int j, int k) {
  // Sums logarithms so that large factorials do not overflow before the caller takes the
  // exponential.
  return static_cast<double>(factlnl(a + j + k) - factlnl(a) - factlnl(j) - factlnl(k));
}

// Larger than any table a run could hold: a bigger header is a damaged file.
constexpr long long kMaxCells = 50'000'000;

// The finiteness test rejects the NaN of 0 / 0, which arises when the classes hold no sites.
bool is_probability(double p) { return std::isfinite(p) && p >= 0.0 && p <= 1.0; }

}  // namespace

h_table::h_table(int rows, int cols)
    : rows_(rows), cols_(cols), cells_(static_cast<std::size_t>(rows) * static_cast<std::size_t>(cols), 0.0) {}

void h_table::clear() {
  cells_.clear();
  cells_.shrink_to_fit();
  rows_ = 0;
  cols_ = 0;
}

// Column j follows from column j - 1: the new mutation hits one of the i sites already hit, or one
// of the sites - i + 1 still free. With 4 sites, two mutations leave 1 site hit with probability
// 0.25 and 2 with 0.75. The columns run from 0 to mutations - 1.
void h_table::build_occupancy(int sites, int mutations) {
  *this = h_table(sites + 1, mutations);
  if (mutations == 0) return;
  (*this)(0, 0) = 1.0;
  for (int j = 1; j < mutations; ++j) {
    for (int i = 1; i <= std::min(sites, j); ++i) {
      (*this)(i, j) = (i * (*this)(i, j - 1) + (sites - i + 1) * (*this)(i - 1, j - 1)) / sites;
    }
  }
}

// Row a spreads a mutations over two classes, c of them in the first; cells with c > a stay 0. For
// p = 0.5, row 2 starts 0.25, 0.5, 0.25.
void h_table::build_binomial(int n, double p) {
  *this = h_table(n, n);
  for (int a = 0; a < n; ++a) {
    for (int c = 0; c <= a; ++c) (*this)(a, c) = binomial_term(a, c, p);
  }
}

bool h_table::read_h_file(const std::string& directory, int sites) {
  return read(directory + "H" + std::to_string(sites) + ".txt", "n=" + std::to_string(sites), std::to_string(sites));
}

bool h_table::read_gamma_h_file(const std::string& directory, const std::string& name) {
  return read(directory + name, name, name);
}

// Expects the last row index and the column count, then each row's values followed by a line
// starting with '*'. A header of "400 200" means 401 rows of 200 cells. The table is cleared first
// and again on damage, so a failed read leaves it empty.
bool h_table::read(const std::string& path, const std::string& missing, const std::string& damaged) {
  clear();
  std::ifstream in(path);
  if (!in) {
    *log_stream << "Hn input data file not found for " << missing << "\n";
    return false;
  }
  auto malformed = [&] {
    clear();
    *log_stream << "Hn: matrix line separator not found" << damaged << "\n";
    return false;
  };
  long long last_row = -1;
  long long columns = -1;
  if (!(in >> last_row >> columns) || last_row < 0 || columns < 0 || (last_row + 1) * columns > kMaxCells) {
    return malformed();
  }
  try {
    *this = h_table(static_cast<int>(last_row + 1), static_cast<int>(columns));
  } catch (const std::bad_alloc&) {
    return malformed();
  }
  std::string line;
  for (int i = 0; i < rows_; ++i) {
    for (int k = 0; k < cols_; ++k) {
      if (!(in >> (*this)(i, k))) return malformed();
    }
    // Extraction stops before the newline; without this call the next getline would get the
    // remainder of the row and not the separator.
    std::getline(in, line);  // the rest of the row's line
    if (!std::getline(in, line) || line.empty() || line[0] != '*') return malformed();
  }
  return true;
}

void h_table3::clear() {
  cells_.clear();
  cells_.shrink_to_fit();
  n_ = 0;
}

// Fills a cube of n^3 cells, a million for n = 100, with k varying fastest.
void h_table3::build_trinomial(int n, double p1, double p2, double p3) {
  cells_.assign(static_cast<std::size_t>(n) * n * n, 0.0);
  n_ = n;
  for (int a = 0; a < n; ++a) {
    for (int j = 0; j < n; ++j) {
      for (int k = 0; k < n; ++k) {
        cells_[(static_cast<std::size_t>(a) * n + j) * n + k] = trinomial_term(a, j, k, p1, p2, p3);
      }
    }
  }
}

// Relies on 0^0 = 1 in power: with p = 0, no mutation in the first class has probability 1.
double binomial_term(int a, int c, double p) {
  if (c < 0 || c > a) return 0.0;
  return std::exp(log_multinomial(c, a - c, 0)) * power(p, c) * power(1.0 - p, a - c);
}

double trinomial_term(int a, int j, int k, double p1, double p2, double p3) {
  return std::exp(log_multinomial(a, j, k)) * power(p1, a) * power(p2, j) * power(p3, k);
}

// A mutation falls in the first class with probability p, its sites weighted by r: 100 sites at
// rate 3 against 300 at rate 1 give p = 0.5. Rows 0 to m1 and 0 to m2 must exist in the inputs.
bool BinProb(int total, int m1, int m2, double r, const h_table& h1, const h_table& h2, h_table& out) {
  const double p = r * m1 / (m2 + r * m1);
  if (total != m1 + m2 || m1 < 0 || m2 < 0 || h1.rows() <= m1 || h2.rows() <= m2 || !is_probability(p)) {
    *log_stream << "BinProb: index out of range (" << total << " sites, classes of " << m1 << " and " << m2
                << ")\n";
    return false;
  }
  const int mutations = std::min({200, h1.cols(), h2.cols()});
  h_table split;
  split.build_binomial(mutations, p);
  // Replaced before h1 and h2 are read, so out must be a different object from both.
  out = h_table(m1 + m2 + 1, mutations);
  for (int k = 0; k < mutations; ++k) {
    for (int c = 0; c <= k; ++c) {
      const double w = split(k, c);
      if (w == 0.0) continue;
      // The classes share no site, so their differences add up: i1 and i2 contribute to row i1 +
      // i2.
      for (int i1 = 0; i1 <= m1; ++i1) {
        const double h = w * h1(i1, c);
        if (h == 0.0) continue;
        for (int i2 = 0; i2 <= m2; ++i2) out(i1 + i2, k) += h * h2(i2, k - c);
      }
    }
  }
  return true;
}

bool three_rate_matrix(int m1, int m2, int m3, double r1, double r2, const h_table& h1, const h_table& h2,
                       const h_table& h3, h_table& out) {
  // Weights are sites times rate: three classes of 100 with r1 = 2 and r2 = 1 give 0.5, 0.25 and
  // 0.25.
  const double w1 = r1 * m1;
  const double w2 = m2;
  const double w3 = m3 / r2;
  const double sum = w1 + w2 + w3;
  const double p1 = w1 / sum;
  const double p2 = w2 / sum;
  const double p3 = w3 / sum;
  if (!is_probability(p1) || !is_probability(p2) || !is_probability(p3) || std::fabs(p1 + p2 + p3 - 1.0) > 1e-4) {
    *log_stream << "Error in three rate function\n";
    return false;
  }
  if (m1 < 0 || m2 < 0 || m3 < 0 || h1.rows() <= m1 || h2.rows() <= m2 || h3.rows() <= m3) {
    *log_stream << "H number: index out of range (" << m1 << ", " << m2 << ", " << m3 << " sites)\n";
    return false;
  }
  // The split cube grows with the third power of this count, and a table with fewer columns lowers
  // it further.
  const int mutations = std::min({100, h1.cols(), h2.cols(), h3.cols()});
  h_table3 split;
  split.build_trinomial(mutations, p1, p2, p3);
  out = h_table(m1 + m2 + m3 + 1, mutations);
  // Holds the combined first two classes for one (a, j), computed once and reused for each l of
  // the third class.
  std::vector<double> first_two(static_cast<std::size_t>(m1 + m2 + 1));
  for (int a = 0; a < mutations; ++a) {
    for (int j = 0; a + j < mutations; ++j) {
      // Differences left by the first two classes after a and j mutations.
      std::fill(first_two.begin(), first_two.end(), 0.0);
      for (int i1 = 0; i1 <= m1; ++i1) {
        if (h1(i1, a) == 0.0) continue;
        for (int i2 = 0; i2 <= m2; ++i2) first_two[static_cast<std::size_t>(i1 + i2)] += h1(i1, a) * h2(i2, j);
      }
      for (int l = 0; a + j + l < mutations; ++l) {
        const double w = split(a, j, l);
        if (w == 0.0) continue;
        for (int i12 = 0; i12 <= m1 + m2; ++i12) {
          const double h = w * first_two[static_cast<std::size_t>(i12)];
          if (h == 0.0) continue;
          for (int i3 = 0; i3 <= m3; ++i3) out(i12 + i3, a + j + l) += h * h3(i3, l);
        }
      }
    }
  }
  return true;
}
