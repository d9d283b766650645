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

namespace {

// Only a digit code against '-' classifies differently in the two orders.
bool has_digit_code(std::string_view s) {
  return std::any_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '3'; });
}

void raise_largest(int& largest, double d) {
  if (d > largest) largest = d >= static_cast<double>(INT_MAX) ? INT_MAX : static_cast<int>(d);
}

}  // namespace

DnaMatrixOutcome fill_dna_distance_matrix(const DnaMatrixInput& in, RectMat& matrix,
                                          const std::function<bool()>& row_done) {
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
      const double d = r.distance * in.scale;
      matrix(i, j) = d;
      raise_largest(out.largest, d);
      const bool usable_variance = r.variance >= 0.0 && std::isfinite(r.variance);
      matrix(j, i) = usable_variance ? std::sqrt(r.variance) * in.scale : 0.0;
    }
    if (row_done && row_done()) {
      out.status = DnaMatrixOutcome::stopped;
      return out;
    }
    matrix(i, i) = 0.0;
  }
  return out;
}
