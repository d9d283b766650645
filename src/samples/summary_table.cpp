#include "samples/summary_table.h"

#include <bit>
#include <cstdint>
#include <iomanip>

#include "core/stream_cells.h"
#include "output/text_escape.h"
#include "popdata/population.h"
#include "samples/samples.h"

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

MeanSd SummaryTable::integer_row(const char* label, int label_width, std::span<const double> values, int decimals) {
  CellLine line(out);
  line.text(label, label_width);
  return integer_cells(line, values, decimals);
}

MeanSd SummaryTable::integer_cells(CellLine& line, std::span<const double> values, int decimals) {
  for (double v : values) line.integer(static_cast<long long>(v), width_);
  const MeanSd r = mean_sd_of(values);
  out.precision(decimals);
  line.fixed(r.mean, 12);
  line.fixed(r.sd, 12);
  return r;
}

MeanSd SummaryTable::double_row(const char* label, int label_width, std::span<const double> values,
                                int cell_decimals, int decimals, NaRule na) {
  CellLine line(out);
  line.text(label, label_width);
  return double_cells(line, values, cell_decimals, decimals, na);
}

MeanSd SummaryTable::double_cells(CellLine& line, std::span<const double> values, int cell_decimals, int decimals,
                                  NaRule na) {
  if (cell_decimals >= 0) out << std::setprecision(cell_decimals);
  bool any_na = false;
  for (double v : values) {
    const bool shown_na = (na == NaRule::at_minus_one) ? v <= -1.0 : (na != NaRule::none && v < 0.0);
    if (shown_na) {
      any_na = true;
      line.text("N.A.", width_);
    } else {
      line.fixed(v, width_);
    }
  }
  const MeanSd r = mean_sd_of(values);
  out << std::setprecision(decimals);
  const bool summary_na = na == NaRule::cells_then_mean ? r.mean < 0.0 : (na != NaRule::none && (any_na || r.mean < 0.0));
  if (summary_na) {
    line.text("N.A.", 12);
    line.text("N.A.", 12);
  } else {
    line.fixed(r.mean, 12);
    line.fixed(r.sd, 12);
  }
  return r;
}

bool RowNumbers::repeat(std::span<const double> cells, double last) {
  const auto bits = [](double v) { return std::bit_cast<std::uint64_t>(v); };
  bool same = numbers_.size() == cells.size() + 1 && bits(numbers_.back()) == bits(last);
  for (std::size_t i = 0; same && i < cells.size(); ++i) same = bits(numbers_[i]) == bits(cells[i]);
  if (!same) {
    numbers_.assign(cells.begin(), cells.end());
    numbers_.push_back(last);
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
