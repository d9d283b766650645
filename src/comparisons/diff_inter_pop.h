#pragma once

#include <cstdint>

#include "comparisons/contingency_table.h"

class Population;
class Samples;
class settings;

// The exact test of differentiation of samples: one global test over all samples and
// one test per pair, each a Markov chain over the contingency tables with the margins
// of the observed table. Lives on its caller's stack for one call.
class DiffInterPop {
 public:
  DiffInterPop(int untestable_flag, settings* run_settings, Samples* project_samples)
      : untestable(untestable_flag), www(run_settings), samples(project_samples) {}

  // The whole analysis, written into the result file of the settings.
  void make_all_tests();

  // The test of the pair (pop1, pop2), or of all samples: set the P value, its
  // standard deviation and the steps done; an untestable table sets P = -1, standard
  // deviation 1 and the untestable flag. Nothing changes when the chain length is
  // below 1 or the stop flag ends the chain.
  void make_diff_test(int first, int second);
  void make_diff_test();

  // The table of the current test from the samples' genotypes (unknown phase) or
  // haplotype lists: 1, or 0 when it cannot be tested (fewer than two columns).
  int build_pheno_table(Population& a, Population& b);
  int build_pheno_table();
  int buil_all_table(Population& a, Population& b);
  int buil_all_table();

  ContingencyTable table;
  int pop1 = 0;
  int pop2 = 0;
  std::int64_t num_columns = 0;
  // Shown as such when no test runs (chain length below 1).
  double p_value = -1.0;
  double standard_deviation = 1.0;
  std::int64_t steps_done = 0;
  int untestable = 0;
  settings* www = nullptr;
  Samples* samples = nullptr;

 private:
  bool genotype_table() const;
  int build_table(bool genotypes, Population* a, Population* b);
  void run_test(bool global, bool table_built);
};
