#pragma once

#include <ostream>
#include <vector>

#include "amova/amova_result.h"
#include "core/my_vector.h"
#include "driver/project.h"

// The results of the locus-by-locus AMOVA, one record per analysed locus in locus
// order, and their text printers. The kind of the first record decides the layout of
// every header and row. An empty table prints nothing.
class Project::AMOVA_table {
 public:
  AMOVA_table() = default;
  AMOVA_table(const AMOVA_table&) = delete;
  AMOVA_table& operator=(const AMOVA_table&) = delete;
  ~AMOVA_table() = default;

  // The two header lines of the per-locus table.
  void print_locus_results(std::ostream& out);
  // One row per record whose total variance is above 1e-17; its P-values "N.A." when
  // the first record has no permutation.
  void print_summary(std::ostream& out);
  // Rows of population-specific FST (or FIS), absolute or relative to the locus value.
  void print_pop_specific_fst(std::ostream& out, int width, bool relative);
  void print_pop_specific_fis(std::ostream& out, int width, bool relative);
  // The AMOVA over all loci: sums, indices, bootstrap over loci, significance tests,
  // and the indices handed to the summary statistics.
  void print_table(std::ostream& out, settings& run_settings);
  // Deletes every record.
  void flush() { results.flush(); }
  // The records in list order.
  std::vector<const AMOVA_result*> records();

  double tolerance = 1e-10;
  my_ptr_vector<AMOVA_result> results{10, 10};  // owning; room for 11
  int column_width = 15;
  int precision = 4;
};
