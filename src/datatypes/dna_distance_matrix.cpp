#include "datatypes/dna_distance_matrix.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "core/text_hash.h"
#include "datatypes/dna_site_planes.h"
#include "stats/distance_rows.h"

namespace {

// Only a digit code against '-' classifies differently in the two orders.
bool has_digit_code(std::string_view s) {
  return std::any_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '3'; });
}

void raise_largest(int& largest, double d) {
  if (d > largest) largest = d >= static_cast<double>(INT_MAX) ? INT_MAX : static_cast<int>(d);
}

// Stores the scaled distance at `distance` and its standard deviation at `sd`.
void store_distance(const DnaDistance& r, double scale, double& distance, double& sd, int& largest) {
  distance = r.distance * scale;
  raise_largest(largest, distance);
  const bool usable_variance = r.variance >= 0.0 && std::isfinite(r.variance);
  sd = usable_variance ? std::sqrt(r.variance) * scale : 0.0;
}

// Where the distances go: a matrix with each distance below the diagonal and its
// standard deviation above it.
struct MatrixCells {
  RectMat& matrix;
  double scale;
  void store(int i, int j, const DnaDistance& r, int& largest) {
    store_distance(r, scale, matrix(i, j), matrix(j, i), largest);
  }
  void copy(int i, int j, int hi, int lo) {
    matrix(i, j) = matrix(hi, lo);
    matrix(j, i) = matrix(lo, hi);
  }
  void clear_diagonal(int i) { matrix(i, i) = 0.0; }
};

// A triangle of the distances alone.
struct TriangleCells {
  TriMat& triangle;
  double scale;
  void store(int i, int j, const DnaDistance& r, int& largest) {
    const double distance = r.distance * scale;
    raise_largest(largest, distance);
    triangle(i, j) = distance;
  }
  void copy(int i, int j, int hi, int lo) { triangle(i, j) = triangle(hi, lo); }
  void clear_diagonal(int i) { triangle(i, i) = 0.0; }
};

// A row per entry.
template <class Cells>
DnaMatrixOutcome fill_by_entry(const DnaMatrixInput& in, Cells cells, const std::function<bool()>& row_done) {
  DnaMatrixOutcome out;
  const int n = static_cast<int>(in.sequences.size());

  // Distinct sequences, by first occurrence.
  std::unordered_map<std::string_view, int, LongTextHash> ids;
  std::vector<int> uid(static_cast<std::size_t>(n));
  std::vector<int> first;
  std::vector<std::string_view> distinct;
  for (int i = 0; i < n; ++i) {
    auto [it, added] = ids.try_emplace(in.sequences[i], static_cast<int>(distinct.size()));
    if (added) {
      first.push_back(i);
      distinct.push_back(in.sequences[i]);
    }
    uid[i] = it->second;
  }
  std::vector<char> digits(distinct.size());
  for (std::size_t u = 0; u < distinct.size(); ++u) digits[u] = has_digit_code(distinct[u]);

  const DnaSitePlanes planes(distinct, in.usable, in.params.missing);
  std::vector<std::optional<DnaDistance>> self(distinct.size());

  for (int i = 0; i < n; ++i) {
    const int ui = uid[i];
    for (int j = 0; j < i; ++j) {
      const int uj = uid[j];
      DnaDistance r;
      if (ui == uj) {
        if (!self[ui]) self[ui] = dna_distance(in.method, planes.count(ui, ui), in.params);
        r = *self[ui];
      } else {
        const int a = first[ui];
        const int b = first[uj];
        const bool fresh = (a == i && b == j) || (a < b && (digits[ui] || digits[uj]));
        if (!fresh) {
          // The same two sequences met at an earlier cell.
          cells.copy(i, j, a > b ? a : b, a > b ? b : a);
          continue;
        }
        r = dna_distance(in.method, planes.count(ui, uj), in.params);
      }
      if (!r.computed) {
        out.status = DnaMatrixOutcome::refused;
        out.refusal = r.refusal;
        return out;
      }
      cells.store(i, j, r, out.largest);
    }
    if (row_done && row_done()) {
      out.status = DnaMatrixOutcome::stopped;
      return out;
    }
    cells.clear_diagonal(i);
  }
  return out;
}

// The refusal that a matrix with a row per entry meets first: row i, then column j < i,
// each pair of entries compared as their rows are. Pairs of rows are computed once.
DnaRefusal first_refusal_by_entry(std::span<const int> rows, std::span<const int> first,
                                  const std::function<DnaDistance(int, int)>& measure) {
  std::unordered_map<long long, DnaDistance> known;
  const long long k = static_cast<long long>(first.size());
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const int r = rows[i];
    // The earliest entry j < i of a row refused with r is the first entry of the
    // smallest such row.
    for (int s = 0; s < static_cast<int>(first.size()) && static_cast<std::size_t>(first[static_cast<std::size_t>(s)]) < i;
         ++s) {
      const int hi = std::max(r, s);
      const int lo = std::min(r, s);
      auto [it, added] = known.try_emplace(hi * k + lo);
      if (added) it->second = measure(hi, lo);
      if (!it->second.computed) return it->second.refusal;
    }
  }
  return {};
}

// Visits the pairs of rows (a row per distinct sequence, `rows` per entry) in the order
// of the matrix: row r, then every row s < r, `pair(r, s, distance, largest)` for each,
// `row_end(r)` after the row. A refused pair ends the visit.
template <class Pair, class RowEnd>
DnaMatrixOutcome visit_row_pairs(const DnaMatrixInput& in, std::span<const int> rows, Pair pair, RowEnd row_end,
                                 const std::function<bool()>& row_done) {
  DnaMatrixOutcome out;
  const std::vector<int> first = first_entries(rows);
  const std::vector<int> entries = entries_per_row(rows);
  const int k = static_cast<int>(first.size());
  const std::vector<std::string_view> distinct = row_texts(in.sequences, rows);
  const DnaSitePlanes planes(distinct, in.usable, in.params.missing);
  const auto measure = [&](int a, int b) { return dna_distance(in.method, planes.count(a, b), in.params); };

  bool refused = false;
  for (int r = 0; r < k && !refused; ++r) {
    // Two entries of one sequence are at distance 0, unless the method refuses it.
    if (entries[static_cast<std::size_t>(r)] > 1) refused = !measure(r, r).computed;
    for (int s = 0; s < r && !refused; ++s) {
      const DnaDistance d = measure(r, s);
      if (!(refused = !d.computed)) pair(r, s, d, out.largest);
    }
    if (refused) break;
    if (row_done && row_done()) {
      out.status = DnaMatrixOutcome::stopped;
      return out;
    }
    row_end(r);
  }
  if (refused) {
    out.status = DnaMatrixOutcome::refused;
    out.refusal = first_refusal_by_entry(rows, first, measure);
  }
  return out;
}

// A row per distinct sequence.
template <class Cells>
DnaMatrixOutcome fill_by_row(const DnaMatrixInput& in, Cells cells, const std::function<bool()>& row_done) {
  return visit_row_pairs(
      in, in.rows, [&](int r, int s, const DnaDistance& d, int& largest) { cells.store(r, s, d, largest); },
      [&](int r) { cells.clear_diagonal(r); }, row_done);
}

template <class Cells>
DnaMatrixOutcome fill_cells(const DnaMatrixInput& in, Cells cells, const std::function<bool()>& row_done) {
  return in.rows.empty() ? fill_by_entry(in, cells, row_done) : fill_by_row(in, cells, row_done);
}

// Every entry its own row where no two entries hold one sequence; nothing otherwise.
std::optional<std::vector<int>> rows_of_distinct_entries(std::span<const std::string_view> sequences) {
  std::unordered_set<std::string_view, LongTextHash> seen;
  seen.reserve(sequences.size());
  for (std::string_view s : sequences)
    if (!seen.insert(s).second) return std::nullopt;
  std::vector<int> rows(sequences.size());
  for (std::size_t e = 0; e < rows.size(); ++e) rows[e] = static_cast<int>(e);
  return rows;
}

}  // namespace

bool dna_rows_can_be_shared(std::span<const std::string_view> sequences) {
  // Gaps are looked for first: most samples have none, and then no digit matters.
  const auto gap = [](std::string_view s) { return s.find('-') != std::string_view::npos; };
  if (std::none_of(sequences.begin(), sequences.end(), gap)) return true;
  return std::none_of(sequences.begin(), sequences.end(), has_digit_code);
}

DnaMatrixOutcome fill_dna_distance_matrix(const DnaMatrixInput& in, RectMat& matrix,
                                          const std::function<bool()>& row_done) {
  return fill_cells(in, MatrixCells{matrix, in.scale}, row_done);
}

DnaMatrixOutcome fill_dna_distance_triangle(const DnaMatrixInput& in, TriMat& triangle,
                                            const std::function<bool()>& row_done) {
  return fill_cells(in, TriangleCells{triangle, in.scale}, row_done);
}

std::optional<DnaMismatchCounts> count_dna_mismatches(const DnaMatrixInput& in, std::span<const int> copies,
                                                      const std::function<bool()>& row_done) {
  std::optional<std::vector<int>> own_rows;
  if (in.rows.empty() && !(own_rows = rows_of_distinct_entries(in.sequences))) return std::nullopt;
  const std::span<const int> rows = own_rows ? std::span<const int>(*own_rows) : in.rows;
  DnaMismatchCounts counts;
  std::vector<long long>& pairs = counts.pairs;
  // The classes grow with the largest distance met so far.
  const auto add = [&pairs](double d, long long n) {
    if (!(d > -1.0 && d < static_cast<double>(INT_MAX))) return;
    const auto c = static_cast<std::size_t>(d);
    if (c >= pairs.size()) pairs.resize(c + 1, 0);
    pairs[c] += n;
  };
  const auto copies_of = [&copies](int r) { return static_cast<long long>(copies[static_cast<std::size_t>(r)]); };
  counts.outcome = visit_row_pairs(
      in, rows,
      [&](int r, int s, const DnaDistance& d, int& largest) {
        const double distance = d.distance * in.scale;
        raise_largest(largest, distance);
        add(distance, copies_of(r) * copies_of(s));
      },
      // The copies of one row are at distance 0 from each other.
      [&](int r) { add(0.0, copies_of(r) * (copies_of(r) - 1) / 2); }, row_done);
  return counts;
}
