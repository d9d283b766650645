/*
 * Lays out the summary tables: headers, rows of cells with a mean and s.d. at the end, and the
 * reuse and buffering of locus row texts. SummaryTable sets one cell width for the sample columns
 * from the longest name, and header and rows share it so that columns align. Row functions leave
 * the line open for callers to add a column, and also leave their decimals as the stream's
 * precision, which a later row may pick up. RowTexts keeps the text of rows by their exact values,
 * and LocusRows collects finished lines until flush writes them.
 */
#include "samples/summary_table.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <iomanip>

#include "output/sum_stats.h"
#include "output/table_cells.h"
#include "output/text_escape.h"
#include "popdata/population.h"
#include "samples/samples.h"

namespace {

// Mean and s.d. of the values whose flag is set (of all of them without flags), values
// not computed (not a number) left out.
MeanSd mean_sd_of_counted(std::span<const double> values, std::span<const std::uint8_t> counted) {
  // No flags means that every value counts, which differs from flags that are all zero: those
  // leave nothing to average.
  if (counted.empty()) return mean_sd_of(values);
  std::vector<double> kept;
  for (std::size_t i = 0; i < values.size() && i < counted.size(); ++i)
    if (counted[i]) kept.push_back(values[i]);
  return mean_sd_of(kept);
}

// A value in fixed notation. One whose fixed text would not fit its cell loses decimals
// until it fits with a blank before it; a whole part as wide as the cell (a size of
// billions of copies, or its mean) is written whole, a blank apart from the cell before,
// and only a value beyond 15 digits (an unbounded Fs, the largest float, has 39) in the
// notation of the summary line instead.
void append_value_cell(std::string& line, double value, int width, int precision) {
  // At full precision the text may fill the whole cell; once decimals are dropped it must leave a
  // blank. In a cell of 12, 1234567.5 needs 13 characters with five decimals and 12 with four, so
  // it is written with three, as 1234567.500.
  std::string fixed;
  for (int p = precision; p >= 0; --p) {
    fixed.clear();
    append_fixed_cell(fixed, value, 0, p);
    const int room = p == precision ? width : width - 1;
    if (static_cast<int>(fixed.size()) <= room) {
      append_text_cell(line, fixed, width);
      return;
    }
  }
  // Reached when even the text without decimals is too wide. The string still holds that last
  // attempt, so it is written as it stands and the cell grows past its width.
  line += ' ';
  if (std::fabs(value) < 1e15)
    line += fixed;
  else
    line += format_sum_stat(value).view();
}

}  // namespace

void write_dash_line(std::ostream& out, int count) {
  // A count of zero or less still gives the line break but no dashes; converting a negative count
  // to size_t would ask for an enormous string.
  if (count > 0) out << std::string(static_cast<std::size_t>(count), '-');
  out << '\n';
}

SummaryTable::SummaryTable(std::ostream& o, const std::vector<std::string>& names) : out(o), names_(names) {
  // The cells are two wider than the longest name and at least 12 wide: a longest name of 8 gives
  // 12, one of 15 gives 17.
  std::size_t longest = 0;
  for (const std::string& n : names_) longest = std::max(longest, n.size());
  width_ = std::max(12, static_cast<int>(longest) + 2);
}

// The widths here, width_ for samples and 12 for the summary columns, must stay equal to those
// used for the cells. The third label heads a column that the caller appends to each row itself.
void SummaryTable::header(const char* label, int label_width, const char* third) {
  out << std::right << std::setw(label_width) << label;
  for (const std::string& n : names_) out << std::setw(width_) << as_markup(n);
  out << std::setw(12) << "Mean" << std::setw(12) << "s.d.";
  if (third) out << std::setw(12) << third;
  out << '\n';
}

MeanSd SummaryTable::integer_row(const char* label, int label_width, std::span<const double> values, int decimals,
                                 std::span<const std::uint8_t> counted) {
  std::string line;
  append_text_cell(line, label, label_width);
  const MeanSd r = integer_cells(line, values, decimals, counted);
  write_lines(out, line);
  // The text was built without the stream, so its precision is set by hand. A following double_row
  // with negative cell decimals depends on it.
  out.precision(decimals);
  return r;
}

MeanSd SummaryTable::integer_cells(std::string& line, std::span<const double> values, int decimals,
                                   std::span<const std::uint8_t> counted) const {
  for (double v : values) {
    // The conversion cuts off any fraction and needs a finite value within range, so NaN must not
    // be passed to an integer row.
    const auto value = static_cast<long long>(v);
    // A number as wide as its cell stays a blank apart from the one before.
    if (std::to_string(value).size() >= static_cast<std::size_t>(width_)) line += ' ';
    append_integer_cell(line, value, width_);
  }
  const MeanSd r = mean_sd_of_counted(values, counted);
  append_value_cell(line, r.mean, 12, decimals);
  append_value_cell(line, r.sd, 12, decimals);
  return r;
}

MeanSd SummaryTable::double_row(const char* label, int label_width, std::span<const double> values,
                                int cell_decimals, int decimals, NaRule na, std::span<const std::uint8_t> counted) {
  std::string line;
  append_text_cell(line, label, label_width);
  const MeanSd r = double_cells(line, values, cell_decimals, decimals, na, counted);
  write_lines(out, line);
  out.precision(decimals);
  return r;
}

MeanSd SummaryTable::double_cells(std::string& line, std::span<const double> values, int cell_decimals, int decimals,
                                  NaRule na, std::span<const std::uint8_t> counted) const {
  // Negative cell decimals mean the precision the stream has now, read before double_row changes
  // it.
  const int precision = cell_decimals >= 0 ? cell_decimals : static_cast<int>(out.precision());
  bool any_na = false;
  for (double v : values) {
    // at_minus_one hides values of -1 or less, none hides nothing by value, and the other rules
    // hide everything below 0. So -0.5 is printed under at_minus_one and shows N.A. under full.
    const bool shown_na = (na == NaRule::at_minus_one) ? v <= -1.0 : (na != NaRule::none && v < 0.0);
    // Tested first and without setting any_na, so a NaN hides its own cell but not the summary
    // columns.
    if (std::isnan(v)) {
      append_text_cell(line, "N.A.", width_);
    } else if (shown_na) {
      any_na = true;
      append_text_cell(line, "N.A.", width_);
    } else {
      append_value_cell(line, v, width_, precision);
    }
  }
  // The hidden negative values still enter this mean, which is why most rules withhold it when any
  // cell was hidden.
  const MeanSd r = mean_sd_of_counted(values, counted);
  const bool summary_na = std::isnan(r.mean) || (na == NaRule::cells_then_mean
                                                     ? r.mean < 0.0
                                                     : (na != NaRule::none && (any_na || r.mean < 0.0)));
  if (summary_na) {
    append_text_cell(line, "N.A.", 12);
    append_text_cell(line, "N.A.", 12);
  } else {
    append_value_cell(line, r.mean, 12, decimals);
    append_value_cell(line, r.sd, 12, decimals);
  }
  // The numbers are returned even when N.A. was printed, so a caller that stores them must judge
  // for itself whether they mean anything.
  return r;
}

// Looks up the text of a row by its cells, last value and flags. The key starts with the number of
// cells, so cells and flags cannot be mistaken for each other. Doubles are compared by their bits,
// which lets a NaN match itself. The key stays in key_, and a null result means the caller may
// build the text and pass it to keep.
const std::string* RowTexts::find(std::span<const double> cells, double last, std::span<const std::uint8_t> counted) {
  // Written in place: a table asks for every row.
  key_.resize(cells.size() + 2 + counted.size());
  std::uint64_t* word = key_.data();
  *word++ = cells.size();
  for (double v : cells) *word++ = std::bit_cast<std::uint64_t>(v);
  *word++ = std::bit_cast<std::uint64_t>(last);
  for (std::uint8_t flag : counted) *word++ = flag;
  // Rows mostly repeat the one above.
  if (last_text_ && key_ == last_key_) return last_text_;
  const auto found = texts_.find(key_);
  if (found == texts_.end()) return nullptr;
  last_key_ = key_;
  last_text_ = &found->second;
  return last_text_;
}

std::size_t RowTexts::KeyHash::operator()(const Key& key) const {
  std::uint64_t h = 0;
  // Multiplying after each word makes the result depend on the order of the words, and the last
  // step folds the upper half into the lower one.
  for (std::uint64_t word : key) h = (h ^ word) * 0x9E3779B97F4A7C15ULL;
  return static_cast<std::size_t>(h ^ (h >> 32));
}

// Files the text under the key left by the last find, so no other find may come between the two.
// When either limit is reached the text goes to a single spare slot, whose content, and any
// reference to it, lasts until the next text that is not kept.
const std::string& RowTexts::keep(std::string text) {
  // Set in both cases, so an identical next row is found at once even if its text was not kept in
  // the map.
  last_key_ = key_;
  const std::size_t bytes = key_.size() * sizeof(std::uint64_t) + text.size();
  if (texts_.size() < most_kept && kept_bytes_ + bytes <= most_bytes) {
    kept_bytes_ += bytes;
    last_text_ = &texts_.insert_or_assign(key_, std::move(text)).first->second;
  } else {
    unkept_ = std::move(text);
    last_text_ = &unkept_;
  }
  return *last_text_;
}

// The buffer has its full size from the start and used_ tells how much is filled; the 4096 bytes
// beyond table_piece leave room past that mark.
LocusRows::LocusRows(std::ostream& out, long long first_number, int number_width)
    : out_(out), numbers_(first_number, number_width), pending_(table_piece + 4096, '\0') {}

// Stores the row's bit patterns, with the last value in position 0 and the cells from 1 on, and
// copies the flags, since the spans belong to the caller and may be overwritten for the next
// locus.
void LocusRows::remember(std::span<const double> cells, double last, std::span<const std::uint8_t> counted) {
  above_.resize(cells.size() + 1);
  above_[0] = std::bit_cast<std::uint64_t>(last);
  for (std::size_t i = 0; i < cells.size(); ++i) above_[i + 1] = std::bit_cast<std::uint64_t>(cells[i]);
  above_counted_.assign(counted.begin(), counted.end());
}

// Writes the filled part of the buffer and marks it empty, so a second call does nothing. Call it
// before writing to the same stream directly, or the order of the output changes.
void LocusRows::flush() {
  if (used_ == 0) return;
  out_.write(pending_.data(), static_cast<std::streamsize>(used_));
  used_ = 0;
}

std::vector<std::string> sample_names(Samples& samples) {
  std::vector<std::string> names;
  for (long i = 0; i < samples.populations.count(); ++i) {
    const Population* p = samples.populations[i];
    // A missing population gets an empty name instead of being skipped, so that names and samples
    // keep the same positions.
    names.push_back(p ? p->name.str() : std::string());
  }
  return names;
}
