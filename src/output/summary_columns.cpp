#include "output/summary_columns.h"

#include <cmath>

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

void SummaryColumns::pairwise(SumStats::Flag keyword, const my_vector<double>& values, const char* stem) {
  if (!line_.is_set(keyword)) return;
  // n samples give n(n-1)/2 values.
  const long n = static_cast<long>(1.0 + std::sqrt(8.0 * static_cast<double>(values.count()) + 1.0)) / 2;
  for (long i = 2; i <= n; ++i)
    for (long j = 1; j < i; ++j) column(std::string(stem) + std::to_string(i) + "_" + std::to_string(j));
  for (long i = 0; i < values.count(); ++i) value(values[i]);
}

void SummaryColumns::finish() { line_.append_pass(with_header_ ? &header_ : nullptr, values_); }
