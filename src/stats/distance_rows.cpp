/*
 * Groups list entries that hold the same sequence into shared matrix rows and translates between
 * entries and rows. shared_rows picks the numbering, from decoded codes when they are comparable
 * and from the texts otherwise; the other functions use it to pick texts, add up counts or find
 * matrix cells. An empty numbering means one row per entry.
 */
#include "stats/distance_rows.h"

#include <algorithm>
#include <cstdint>
#include <unordered_map>

#include "alleles/allele_records.h"
#include "core/rect_mat.h"
#include "core/text_hash.h"

// Relies on rows being numbered by first appearance: an entry opens a row when its number equals
// the rows found so far, so 0, 1, 0, 2 gives entries 0, 1, 3.
std::vector<int> first_entries(std::span<const int> of_entry) {
  std::vector<int> first;
  for (std::size_t e = 0; e < of_entry.size(); ++e)
    if (static_cast<std::size_t>(of_entry[e]) == first.size()) first.push_back(static_cast<int>(e));
  return first;
}

std::optional<std::vector<int>> rows_of_codes(std::span<const AlleleRecords* const> decoded) {
  const CodedAlleles* first = decoded.empty() || !decoded.front() ? nullptr : decoded.front()->coded();
  if (!first) return std::nullopt;
  for (const AlleleRecords* records : decoded) {
    const CodedAlleles* c = records ? records->coded() : nullptr;
    if (!c || c->columns != first->columns || c->size != first->size) return std::nullopt;
  }
  std::unordered_map<std::string_view, int, LongTextHash> row_of_codes;
  row_of_codes.reserve(decoded.size());
  std::vector<int> rows;
  rows.reserve(decoded.size());
  for (const AlleleRecords* records : decoded) {
    const std::vector<std::uint8_t>& codes = records->coded()->codes;
    // The key views the code bytes in place, so the codes must not change while the map is in use.
    const std::string_view key(reinterpret_cast<const char*>(codes.data()), codes.size());
    const int next = static_cast<int>(row_of_codes.size());
    // A repeated key ignores next and keeps the row of its first entry.
    rows.push_back(row_of_codes.try_emplace(key, next).first->second);
  }
  return rows;
}

std::vector<int> shared_rows(std::span<const std::string_view> texts, std::span<const AlleleRecords* const> decoded,
                             const std::function<bool(std::span<const std::string_view>)>& can_share) {
  std::optional<std::vector<int>> by_codes;
  if (decoded.size() == texts.size()) by_codes = rows_of_codes(decoded);
  std::vector<int> rows = by_codes ? std::move(*by_codes) : rows_of_texts(texts);
  // Rows are kept only where lines repeat.
  if (rows.empty() || static_cast<std::size_t>(*std::max_element(rows.begin(), rows.end())) + 1 == texts.size())
    return {};
  // can_share is consulted only once a repeat is known, and sees each distinct text once.
  const std::vector<std::string_view> distinct = row_texts(texts, rows);
  if (!can_share(distinct)) return {};
  return rows;
}

std::vector<std::string_view> row_texts(std::span<const std::string_view> texts, std::span<const int> of_entry) {
  if (of_entry.empty()) return {texts.begin(), texts.end()};
  std::vector<std::string_view> distinct;
  for (int e : first_entries(of_entry)) distinct.push_back(texts[static_cast<std::size_t>(e)]);
  return distinct;
}

std::vector<int> entries_per_row(std::span<const int> of_entry) {
  std::vector<int> entries;
  for (int r : of_entry) {
    if (static_cast<std::size_t>(r) >= entries.size()) entries.resize(static_cast<std::size_t>(r) + 1, 0);
    ++entries[static_cast<std::size_t>(r)];
  }
  return entries;
}

std::vector<double> row_counts(const DistanceRows& rows, std::span<const double> entry_counts) {
  if (!rows.shared()) return {entry_counts.begin(), entry_counts.end()};
  std::vector<double> counts(entries_per_row(rows.of_entry).size(), 0.0);
  // With rows 0, 1, 0, 2 and counts 5, 3, 2, 4 the result is 7, 3, 4.
  for (std::size_t e = 0; e < entry_counts.size() && e < rows.of_entry.size(); ++e)
    counts[static_cast<std::size_t>(rows.of_entry[e])] += entry_counts[e];
  return counts;
}

double entry_distance(RectMat& matrix, const DistanceRows& rows, int i, int j) {
  if (!rows.shared()) return matrix(i, j);
  const int a = rows.row(i);
  const int b = rows.row(j);
  // Tested before a == b, so that the diagonal keeps its stored value. Further down, the order of
  // i and j picks the triangle, not that of the rows: with rows 0, 1, 0, entries (1, 2) map to
  // rows 1 and 0 but must read cell (0, 1), the standard deviation.
  if (i == j) return matrix(a, a);
  if (a == b) return 0.0;
  // Rows are shared only where the distance of two sequences does not depend on which
  // is read first: the later row's cells hold both orders.
  return i > j ? matrix(std::max(a, b), std::min(a, b)) : matrix(std::min(a, b), std::max(a, b));
}
