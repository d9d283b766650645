/*
 * Reads microsatellite allele names as sizes and turns them into distances between haplotypes.
 * read_allele_sizes fills a table with one row per haplotype, where NaN marks a cell without a
 * size. From that table come either the pairwise matrix or a per-locus allele table; in both, kind
 * 0 asks only whether two sizes differ.
 */
#include "datatypes/microsat_distances.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>

namespace {

constexpr double kNoSize = std::numeric_limits<double>::quiet_NaN();

}  // namespace

std::optional<double> allele_size_value(std::string_view name) {
  double value = 0.0;
  const char* end = name.data() + name.size();
  const auto [ptr, ec] = std::from_chars(name.data(), end, value, std::chars_format::fixed);
  // from_chars stops at the first character it cannot use, so the end test refuses names such as
  // 12a or 1e3. It also accepts inf and nan, which the last test refuses.
  if (name.empty() || ec != std::errc() || ptr != end || !std::isfinite(value)) return std::nullopt;
  return value;
}

AlleleSizeReading read_allele_sizes(const AlleleSizeInput& in) {
  AlleleSizeReading r;
  const int L = std::max(in.num_loci, 0);
  r.table.num_haplotypes = std::max(in.num_haplotypes, 0);
  r.table.num_loci = L;
  const std::size_t k = static_cast<std::size_t>(std::max(in.num_haplotypes, 0));
  r.table.sizes.assign(k * static_cast<std::size_t>(L), kNoSize);
  const char missing_text[1] = {in.missing};
  const std::string_view missing(missing_text, 1);
  for (std::size_t h = 0; h < k; ++h) {
    for (int l = 0; l < L; ++l) {
      const std::size_t at = h * static_cast<std::size_t>(L) + static_cast<std::size_t>(l);
      const bool used = static_cast<std::size_t>(l) >= in.usable.size() || in.usable[static_cast<std::size_t>(l)] != 0;
      const std::string_view name = at < in.names.size() ? in.names[at] : std::string_view();
      if (!used || name.empty() || name == missing) continue;
      const std::optional<double> size = allele_size_value(name);
      if (!size) {
        // The first unreadable name ends the reading; the cells after it are still NaN, so a
        // refused table is incomplete.
        r.refused = true;
        r.haplotype = static_cast<int>(h);
        r.locus = l;
        return r;
      }
      r.table.sizes[at] = *size;
    }
  }
  return r;
}

double microsat_distance(std::span<const double> a, std::span<const double> b, int kind) {
  double d = 0.0;
  const std::size_t L = std::min(a.size(), b.size());
  for (std::size_t l = 0; l < L; ++l) {
    const double x = a[l], y = b[l];
    if (std::isnan(x) || std::isnan(y)) continue;
    if (kind == 0) {
      if (x != y) d += 1.0;
    } else {
      // Sizes 10 and 12 against 13 and 12 give 9 here, and 1 with kind 0.
      d += (x - y) * (x - y);
    }
  }
  return d;
}

MicrosatMatrixOutcome fill_microsat_distance_matrix(const AlleleSizeTable& table, int kind, RectMat& matrix,
                                                    const std::function<bool()>& row_done) {
  MicrosatMatrixOutcome out;
  const int k = table.num_haplotypes;
  double largest = 0.0;
  for (int i = 0; i < k; ++i) {
    for (int j = 0; j < i; ++j) {
      const double d = table.num_loci > 0 ? microsat_distance(table.row(i), table.row(j), kind) : 0.0;
      matrix(i, j) = d;
      largest = std::max(largest, d);
    }
    matrix(i, i) = 0.0;
    // A stop leaves the rows below unwritten, and `largest` then covers only the rows done.
    if (row_done()) {
      out.stopped = true;
      break;
    }
  }
  constexpr double kIntMax = std::numeric_limits<int>::max();
  // The clamp comes before the cast, because converting a double beyond the int range is
  // undefined. A largest distance of 6.25 becomes 6.
  out.largest = largest >= kIntMax ? std::numeric_limits<int>::max() : static_cast<int>(largest);
  return out;
}

std::optional<LocusAlleleTable> microsat_locus_table(const AlleleSizeTable& table, int kind, double gene_copies) {
  constexpr double kLargestSize = 2147483648.0;
  std::vector<std::optional<std::int64_t>> keys(table.sizes.size());
  for (std::size_t i = 0; i < keys.size(); ++i) {
    const double x = table.sizes[i];
    if (std::isnan(x)) continue;
    if (kind == 0) {
      // Sizes are equal or not as doubles: -0 is 0.
      keys[i] = std::bit_cast<std::int64_t>(x + 0.0);
      continue;
    }
    // These kinds need whole sizes as integer keys, so a single size of 10.5 means no table at
    // all; with kind 0 it is a valid key.
    if (x != std::trunc(x) || !(std::fabs(x) <= kLargestSize)) return std::nullopt;
    keys[i] = static_cast<std::int64_t>(x);
  }
  return locus_allele_table(table.num_haplotypes, table.num_loci, keys, kind != 0, gene_copies);
}
