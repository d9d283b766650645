#pragma once

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "comparisons/contingency_table.h"
#include "comparisons/table_categories.h"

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
  // Whether make_all_tests tests anything with these samples and settings.
  bool runs_tests() const;
  // Whether the tables are of multi-locus genotypes (unknown phase), not haplotypes.
  bool genotype_table() const;

  // The test of the pair (pop1, pop2), or of all samples: set the P value, its
  // standard deviation and the steps done; an untestable table sets P = -1, standard
  // deviation 1 and the untestable flag. Nothing changes when the chain length is
  // below 1 or the stop flag ends the chain.
  void make_diff_test(int first, int second);
  void make_diff_test();

  // The table of the current test from the samples' genotypes (unknown phase) or
  // haplotype lists: 1, or 0 when it cannot be tested (fewer than two columns). The
  // columns of a haplotype table are the haplotype definition records. In a genotype
  // table only the usable loci count, and the individuals with missing data at a usable
  // locus are left out.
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
  // Per locus, 1 when the genotype tables use it (set before the first test); a locus
  // without a flag is used.
  std::vector<std::uint8_t> usable_loci;

 private:
  // The categories of every sample's entries, sorted once for the object's tests.
  const TableCategories& categories(bool genotypes);
  int build_table(bool genotypes, const Population* a, const Population* b);
  void run_test(bool global, bool table_built);
  // Genotype tables: the loci left out and, per sample, the individuals left out, in
  // the section and the log. The warning on a table whose every column holds one
  // individual or gene copy.
  void report_missing_data(std::ostream& out, const std::vector<std::string>& names);
  void warn_if_all_categories_distinct(std::ostream& out);
  // Whether the tables of the tests fit in the memory available (the values of a
  // chain's batches, the global table and its working copy, the pairs' P values); when
  // not, the section and a WARNING say that the test is not computed (N.A.).
  bool tables_fit(std::ostream& out);

  std::optional<TableCategories> categories_;
  bool categories_of_genotypes_ = false;
};
