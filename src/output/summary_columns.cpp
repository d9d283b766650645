/*
 * Builds the header and values texts of one pass side by side, so that names and values stay in
 * the same column order. Every field ends in a tab, and nothing reaches the summary line before
 * finish. Flags are read from that line, so GROUP_PASS must be set before construction, where the
 * prefix is chosen.
 */
#include "output/summary_columns.h"

#include <utility>

SummaryColumns::SummaryColumns(SumStats& line, bool with_header)
    : line_(line), with_header_(with_header), prefix_(line.is_set(SumStats::GROUP_PASS) ? "gr_" : "") {}

void SummaryColumns::column(const std::string& name) {
  if (!with_header_) return;
  header_ += prefix_;
  header_ += name.c_str();
  header_ += '\t';
}

void SummaryColumns::value(double v) {
  values_ += format_sum_stat(v);
  values_ += '\t';
}

void SummaryColumns::items(SumStats::Flag keyword, const my_vector<double>& values, const char* stem) {
  if (!line_.is_set(keyword)) return;
  for (long i = 0; i < values.count(); ++i) {
    column(std::string(stem) + std::to_string(i + 1));
    value(values[i]);
  }
}

void SummaryColumns::single(SumStats::Flag keyword, double v, const char* name) {
  if (!line_.is_set(keyword)) return;
  column(name);
  value(v);
}

void SummaryColumns::pairwise(SumStats::Flag keyword, bool asked, const my_vector<double>& values, int not_computed,
                              const char* stem) {
  if (!asked || !line_.is_set(keyword)) return;
  // Values take precedence over the count: 3 values are the pairs of 3 samples. Fewer than two
  // samples form no pair and add no column.
  const int samples = values.count() > 0 ? samples_of_pairs(values.count()) : not_computed;
  if (samples < 2) return;
  PairColumns pairs;
  pairs.header_at = with_header_ ? header_.length() : -1;
  pairs.values_at = values_.length();
  pairs.name_start = std::string(prefix_) + stem;
  pairs.samples = samples;
  pairs.values.assign(values.data(), values.data() + values.count());
  pairs_.push_back(std::move(pairs));
}

// Moves the families away, so it is called once, last.
void SummaryColumns::finish() { line_.append_pass(with_header_ ? &header_ : nullptr, values_, std::move(pairs_)); }
