#pragma once

#include <functional>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

class AlleleRecords;
class RectMat;

// Entries of a sample's haplotype list that hold the same sequence are at the same
// distance from every other entry: they share one row of the sample's distance matrix,
// so that the matrix and the sums over pairs of gene copies follow the distinct
// sequences, not the lines. Two entries of one sequence count no difference: they are
// at distance 0, with a standard deviation of 0.
struct DistanceRows {
  // Per entry of the list, its row, the rows numbered in the order of their first
  // entry; empty when every entry has a row of its own.
  std::vector<int> of_entry;

  bool shared() const { return !of_entry.empty(); }
  int row(int entry) const { return of_entry.empty() ? entry : of_entry[static_cast<std::size_t>(entry)]; }
  void clear() { of_entry.clear(); }
};

// The rows of rows_of_texts, found from the alleles the definitions were decoded into
// where all of them were decoded together (one set of columns, one length): there two
// definitions hold the same codes exactly when they hold the same text, and a code
// stands only for a site where the definitions differ. Nothing when some definition was
// not decoded so.
std::optional<std::vector<int>> rows_of_codes(std::span<const AlleleRecords* const> decoded);

// Per entry, the row of its text, where entries of one text may share a row: empty when
// every text is distinct or `can_share` refuses the distinct texts. The rows come from
// the decoded alleles of the entries' definitions (`decoded`, one per text) where
// rows_of_codes can, from the texts otherwise.
std::vector<int> shared_rows(std::span<const std::string_view> texts, std::span<const AlleleRecords* const> decoded,
                             const std::function<bool(std::span<const std::string_view>)>& can_share);

// The text of each row, its first entry's; the texts themselves where every entry has a
// row of its own (`of_entry` empty).
std::vector<std::string_view> row_texts(std::span<const std::string_view> texts, std::span<const int> of_entry);

// Per row, the first entry holding it.
std::vector<int> first_entries(std::span<const int> of_entry);

// Per row, the number of its entries.
std::vector<int> entries_per_row(std::span<const int> of_entry);

// The gene copies of each row: the counts of its entries added up; the entry counts
// themselves when every entry has a row of its own.
std::vector<double> row_counts(const DistanceRows& rows, std::span<const double> entry_counts);

// What a matrix with a row per entry holds at (i, j): the distance between entries i and
// j below the diagonal (i > j), its standard deviation above it, the diagonal's value on
// it.
double entry_distance(RectMat& matrix, const DistanceRows& rows, int i, int j);
