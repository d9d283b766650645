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
  if (counted.empty()) return mean_sd_of(values);
  std::vector<double> kept;
  for (std::size_t i = 0; i < values.size() && i < counted.size(); ++i)
    if (counted[i]) kept.push_back(values[i]);
  return mean_sd_of(kept);
}

// A value in fixed notation; one whose fixed text would not fit its cell (an unbounded
// Fs, the largest float, has 39 digits) in the notation of the summary line instead.
void append_value_cell(std::string& line, double value, int width, int precision) {
  std::string fixed;
  append_fixed_cell(fixed, value, 0, precision);
  if (static_cast<int>(fixed.size()) <= width)
    append_text_cell(line, fixed, width);
  else
    append_text_cell(line, format_sum_stat(value).view(), width);
}

}  // namespace

void write_dash_line(std::ostream& out, int count) {
  if (count > 0) out << std::string(static_cast<std::size_t>(count), '-');
  out << '\n';
}

SummaryTable::SummaryTable(std::ostream& o, const std::vector<std::string>& names) : out(o), names_(names) {
  std::size_t longest = 0;
  for (const std::string& n : names_) longest = std::max(longest, n.size());
  width_ = std::max(12, static_cast<int>(longest) + 2);
}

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
  out.precision(decimals);
  return r;
}

MeanSd SummaryTable::integer_cells(std::string& line, std::span<const double> values, int decimals,
                                   std::span<const std::uint8_t> counted) const {
  for (double v : values) append_integer_cell(line, static_cast<long long>(v), width_);
  const MeanSd r = mean_sd_of_counted(values, counted);
  append_fixed_cell(line, r.mean, 12, decimals);
  append_fixed_cell(line, r.sd, 12, decimals);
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
  const int precision = cell_decimals >= 0 ? cell_decimals : static_cast<int>(out.precision());
  bool any_na = false;
  for (double v : values) {
    const bool shown_na = (na == NaRule::at_minus_one) ? v <= -1.0 : (na != NaRule::none && v < 0.0);
    if (std::isnan(v)) {
      append_text_cell(line, "N.A.", width_);
    } else if (shown_na) {
      any_na = true;
      append_text_cell(line, "N.A.", width_);
    } else {
      append_value_cell(line, v, width_, precision);
    }
  }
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
  return r;
}

bool RowNumbers::repeat(std::span<const double> cells, double last, std::span<const std::uint8_t> counted) {
  const auto bits = [](double v) { return std::bit_cast<std::uint64_t>(v); };
  bool same = numbers_.size() == cells.size() + 1 && bits(numbers_.back()) == bits(last) &&
              std::equal(counted.begin(), counted.end(), counted_.begin(), counted_.end());
  for (std::size_t i = 0; same && i < cells.size(); ++i) same = bits(numbers_[i]) == bits(cells[i]);
  if (!same) {
    numbers_.assign(cells.begin(), cells.end());
    numbers_.push_back(last);
    counted_.assign(counted.begin(), counted.end());
  }
  return same;
}

std::vector<std::string> sample_names(Samples& samples) {
  std::vector<std::string> names;
  for (long i = 0; i < samples.populations.count(); ++i) {
    const Population* p = samples.populations[i];
    names.push_back(p ? p->name.str() : std::string());
  }
  return names;
}
