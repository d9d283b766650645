#pragma once

#include <cstdint>
#include <span>
#include <utility>
#include <vector>

// A contingency table of counts: one row per sample, one column per distinct
// haplotype (or genotype), every row as long as the number of columns.
using ContingencyTable = std::vector<std::vector<int>>;

// One entry of a sample's list: what it stands for and its count.
template <class Key>
using TableEntry = std::pair<Key, int>;

// Tabulates the rows' entries. Columns are the distinct keys in order of first
// appearance (rows in order, entries in their order); `same(column_key, key)` says
// whether an entry falls in a column. A table with fewer than two columns cannot be
// tested: the result is then empty.
template <class Key, class Same>
ContingencyTable tabulate_entries(const std::vector<std::vector<TableEntry<Key>>>& rows, Same same) {
  std::vector<Key> columns;
  std::vector<std::vector<std::pair<std::size_t, int>>> placed(rows.size());
  for (std::size_t r = 0; r < rows.size(); ++r) {
    for (const auto& [key, count] : rows[r]) {
      std::size_t c = 0;
      while (c < columns.size() && !same(columns[c], key)) ++c;
      if (c == columns.size()) columns.push_back(key);
      placed[r].emplace_back(c, count);
    }
  }
  if (columns.size() < 2) return {};
  ContingencyTable table(rows.size(), std::vector<int>(columns.size(), 0));
  for (std::size_t r = 0; r < rows.size(); ++r)
    for (const auto& [c, count] : placed[r]) table[r][c] += count;
  return table;
}

// One Markov step on a two-row table: moves one count between two drawn columns in
// opposite directions when accepted (Metropolis rule on the ratio of the tables'
// probabilities under fixed margins). Returns that ratio for a move made, 1 otherwise.
// Tables need at least two columns (and the many-row step two rows): fewer would leave
// no second index to draw.
double swap_in_pair_table(ContingencyTable& table, long* seed);

// The same step on a table of any number of rows (two drawn rows, two drawn columns).
double swap_in_global_table(ContingencyTable& table, long* seed);

// Splitting of a chain of `chain_length` steps into batches of `batch_size` counted
// steps each.
struct ChainPlan {
  std::int64_t batch_size = 0;
  std::int64_t batches = 0;
};
ChainPlan chain_plan(std::int64_t chain_length);

// A step is counted when the visited table is not more probable than the observed
// one: the running sum of the log ratios is at most 1e-6.
inline bool not_more_probable(long double log_ratio_sum) { return log_ratio_sum <= 1e-6L; }

// Standard deviation of a P value from the values of the batches run so far (at least
// two), the last one among them.
double batch_standard_deviation(std::span<const double> earlier_batches, double p_value);

// Whether a test ran: a P value that is a real one (0 or more), not the -1 of a test that
// could not be done.
inline bool exact_test_ran(double p_value) { return p_value >= 0.0; }

// A pair is significantly different when it was tested and its P value is below the
// level.
inline bool significantly_different(double p_value, double level) {
  return level > p_value && exact_test_ran(p_value);
}

struct ChainSettings {
  std::int64_t chain_length = 0;  // steps asked for (at least 1)
  std::int64_t burn_in = 0;       // uncounted steps before each batch
  double precision = 0.0;         // the chain stops once the standard deviation is below it
  bool global = false;            // many-row step; stops also at a deviation equal to the precision
};

struct ChainOutcome {
  double p_value = 0.0;
  double standard_deviation = 1.0;
  std::int64_t steps = 0;
  bool stopped = false;  // the stop flag ended the chain: the values mean nothing
  // The logs of step ratios computed: one per ratio met, not one per step.
  std::int64_t logs_computed = 0;
  // The P value of each batch run, in order.
  std::vector<double> batch_p_values = {};
};

// Runs the chain in independent batches, each starting again from the observed table.
// `stop_flag` is read before every batch.
ChainOutcome run_markov_chain(const ContingencyTable& observed, const ChainSettings& chain, const int& stop_flag);
