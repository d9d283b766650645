#pragma once

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <ostream>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/my_string.h"
#include "output/table_cells.h"
#include "stats/locus_diversity.h"

class Samples;
class settings;

// `count` '-' characters and a newline (only the newline when count <= 0).
void write_dash_line(std::ostream& out, int count);

// Layout of the tables of the within-samples summary: one column of width W per
// sample (W = longest name + 2, at least 12), then the 12-wide mean and s.d. cells.
class SummaryTable {
 public:
  SummaryTable(std::ostream& out, const std::vector<std::string>& names);

  int width() const { return width_; }
  int line_length(int constant) const { return static_cast<int>(names_.size()) * width_ + constant; }

  // The header row: the first label in its field, the sample names, "Mean", "s.d." and
  // an optional third title, then a newline.
  void header(const char* label, int label_width, const char* third = nullptr);

  // A row of integer cells (the values truncated); mean and s.d. of the untruncated
  // values with `decimals`, which the stream's precision is then set to. The newline is
  // left to the caller. With `counted` (a flag per cell), only the flagged cells enter
  // the mean and s.d.: the rows of a locus leave out the samples that did not type it.
  MeanSd integer_row(const char* label, int label_width, std::span<const double> values, int decimals,
                     std::span<const std::uint8_t> counted = {});
  // The same row's cells, appended to `line` (after a label the caller put there).
  MeanSd integer_cells(std::string& line, std::span<const double> values, int decimals,
                       std::span<const std::uint8_t> counted = {}) const;
  // How a row shows values that were not computed: not at all; negative cells and, when
  // any cell did or the mean is negative, both summary cells as "N.A."; negative cells,
  // and the summary cells only for a negative mean; cells of -1 or less, summary cells
  // as for the full rule. Under every rule a cell that is not a number is "N.A." and
  // left out of the mean and s.d. (both "N.A." when no cell is left).
  enum class NaRule { none, full, cells_then_mean, at_minus_one };
  // A row of double cells with `cell_decimals` (negative: the stream's precision as it
  // stands) and mean and s.d. with `decimals`, which the stream's precision is then set
  // to. The newline is left to the caller. `counted` as for integer rows.
  MeanSd double_row(const char* label, int label_width, std::span<const double> values, int cell_decimals,
                    int decimals, NaRule na = NaRule::none, std::span<const std::uint8_t> counted = {});
  // The same row's cells, appended to `line`.
  MeanSd double_cells(std::string& line, std::span<const double> values, int cell_decimals, int decimals,
                      NaRule na = NaRule::none, std::span<const std::uint8_t> counted = {}) const;

  std::ostream& out;

 private:
  std::vector<std::string> names_;
  int width_ = 12;
};

// The texts of the rows of a per-locus table after their locus numbers, kept by the
// numbers they show: the same numbers bit for bit (0 and -0 differ) written the same
// way, and the same cells counted in the mean, give the same text. Most rows of a
// sequence's table are those of its monomorphic sites and of few other patterns, each
// formatted once.
class RowTexts {
 public:
  // The text kept for a row of these cells, counted flags and last number; null when
  // there is none (the numbers are remembered for keep()).
  const std::string* find(std::span<const double> cells, double last, std::span<const std::uint8_t> counted = {});
  // Keeps the text of the row of the last find() and returns it.
  const std::string& keep(std::string text);
  // The bytes of the numbers and texts kept.
  std::size_t kept_bytes() const { return kept_bytes_; }

  // A table of many distinct rows keeps no more than these rows, and rows of many
  // samples no more than these bytes: what a row of the typical call takes (tens of
  // bytes) is kept thousands of times, a row of thousands of samples a few times only.
  static constexpr std::size_t most_kept = 4096;
  static constexpr std::size_t most_bytes = std::size_t{1} << 20;

 private:
  using Key = std::vector<std::uint64_t>;  // the count of cells, their bits, the last number's, the flags
  struct KeyHash {
    std::size_t operator()(const Key& key) const;
  };
  Key key_;  // of the last find()
  std::unordered_map<Key, std::string, KeyHash> texts_;
  Key last_key_;
  const std::string* last_text_ = nullptr;  // of last_key_
  std::string unkept_;                      // a text past most_kept or most_bytes
  std::size_t kept_bytes_ = 0;
};

// The rows of a per-locus table: the locus number, then the text of the row's numbers,
// gathered and handed to the stream in pieces of table_piece. A row of the same numbers
// as the row above (the runs of a sequence's monomorphic sites) is found by comparing
// them in place and takes that row's text again, copied straight after its number;
// another row is looked up in RowTexts and formatted only when new. flush() hands the
// rest to the stream.
class LocusRows {
 public:
  LocusRows(std::ostream& out, long long first_number, int number_width);

  // The next row; `format(text)` appends the text of new numbers (cells, last cell,
  // newline) to an empty string.
  template <class Format>
  void row(std::span<const double> cells, double last, std::span<const std::uint8_t> counted, Format format) {
    append(numbers_.text());
    numbers_.count_on();
    if (same_as_above(cells, last, counted)) {
      ++counts_.repeated;
    } else {
      tail_ = texts_.find(cells, last, counted);
      if (tail_) {
        ++counts_.found;
      } else {
        std::string text;
        format(text);
        tail_ = &texts_.keep(std::move(text));
        ++counts_.formatted;
      }
      remember(cells, last, counted);
    }
    append(*tail_);
    if (used_ >= table_piece) flush();
  }
  void flush();

  // How the rows were made: the text of the row above, a text kept earlier, formatted.
  struct Counts {
    std::size_t repeated = 0;
    std::size_t found = 0;
    std::size_t formatted = 0;
  };
  const Counts& counts() const { return counts_; }

 private:
  // In line: a table asks for every row.
  bool same_as_above(std::span<const double> cells, double last, std::span<const std::uint8_t> counted) const {
    if (!tail_ || above_.size() != cells.size() + 1 || above_counted_.size() != counted.size()) return false;
    if (above_[0] != std::bit_cast<std::uint64_t>(last)) return false;
    for (std::size_t i = 0; i < cells.size(); ++i)
      if (above_[i + 1] != std::bit_cast<std::uint64_t>(cells[i])) return false;
    return std::equal(counted.begin(), counted.end(), above_counted_.begin());
  }
  void remember(std::span<const double> cells, double last, std::span<const std::uint8_t> counted);
  void append(std::string_view text) {
    if (pending_.size() - used_ < text.size()) pending_.resize(used_ + text.size() + table_piece);
    std::memcpy(pending_.data() + used_, text.data(), text.size());
    used_ += text.size();
  }

  std::ostream& out_;
  CountingCells numbers_;
  RowTexts texts_;
  const std::string* tail_ = nullptr;  // the text of the row above
  std::vector<std::uint64_t> above_;   // its numbers' bits, the last one's first
  std::vector<std::uint8_t> above_counted_;
  std::string pending_;  // the first used_ characters not yet handed to the stream
  std::size_t used_ = 0;
  Counts counts_;
};

// The samples' names in collection order.
std::vector<std::string> sample_names(Samples& samples);
