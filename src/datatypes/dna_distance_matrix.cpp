#include "datatypes/dna_distance_matrix.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <optional>
#include <string_view>
#include <unordered_map>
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

// A row per entry.
DnaMatrixOutcome fill_by_entry(const DnaMatrixInput& in, RectMat& matrix, const std::function<bool()>& row_done) {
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
          const int hi = a > b ? a : b;
          const int lo = a > b ? b : a;
          matrix(i, j) = matrix(hi, lo);
          matrix(j, i) = matrix(lo, hi);
          continue;
        }
        r = dna_distance(in.method, planes.count(ui, uj), in.params);
      }
      if (!r.computed) {
        out.status = DnaMatrixOutcome::refused;
        out.refusal = r.refusal;
        return out;
      }
      store_distance(r, in.scale, matrix(i, j), matrix(j, i), out.largest);
    }
    if (row_done && row_done()) {
      out.status = DnaMatrixOutcome::stopped;
      return out;
    }
    matrix(i, i) = 0.0;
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

// A row per distinct sequence.
DnaMatrixOutcome fill_by_row(const DnaMatrixInput& in, RectMat& matrix, const std::function<bool()>& row_done) {
  DnaMatrixOutcome out;
  const std::vector<int> first = first_entries(in.rows);
  const std::vector<int> entries = entries_per_row(in.rows);
  const int k = static_cast<int>(first.size());
  const std::vector<std::string_view> distinct = row_texts(in.sequences, in.rows);
  const DnaSitePlanes planes(distinct, in.usable, in.params.missing);
  const auto measure = [&](int a, int b) { return dna_distance(in.method, planes.count(a, b), in.params); };

  bool refused = false;
  for (int r = 0; r < k && !refused; ++r) {
    // Two entries of one sequence are at distance 0, unless the method refuses it.
    if (entries[static_cast<std::size_t>(r)] > 1) refused = !measure(r, r).computed;
    for (int s = 0; s < r && !refused; ++s) {
      const DnaDistance d = measure(r, s);
      if (!(refused = !d.computed)) store_distance(d, in.scale, matrix(r, s), matrix(s, r), out.largest);
    }
    if (refused) break;
    if (row_done && row_done()) {
      out.status = DnaMatrixOutcome::stopped;
      return out;
    }
    matrix(r, r) = 0.0;
  }
  if (refused) {
    out.status = DnaMatrixOutcome::refused;
    out.refusal = first_refusal_by_entry(in.rows, first, measure);
  }
  return out;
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
  return in.rows.empty() ? fill_by_entry(in, matrix, row_done) : fill_by_row(in, matrix, row_done);
}
