#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "amova/amova_result.h"
#include "core/my_vector.h"

class settings;

// The results of the locus-by-locus AMOVA, one record per analysed locus in locus
// order, and their text printers. The kind of the first record decides the layout of
// every header and row. An empty table prints nothing.
class AMOVA_table {
 public:
  AMOVA_table() = default;
  AMOVA_table(const AMOVA_table&) = delete;
  AMOVA_table& operator=(const AMOVA_table&) = delete;
  ~AMOVA_table() = default;

  // The two header lines of the per-locus table.
  void print_locus_results(std::ostream& out);
  // One row per locus in locus order: per record whose total variance is above 1e-17
  // its components and indices, its P-values "N.A." when the first record has no
  // permutation; per other record and per locus not estimated the reason it has none.
  void print_summary(std::ostream& out);
  // Rows of population-specific FST (or FIS), absolute or relative to the locus value.
  void print_pop_specific_fst(std::ostream& out, int width, bool relative);
  void print_pop_specific_fis(std::ostream& out, int width, bool relative);
  // The AMOVA over all loci: sums, indices, bootstrap over loci, significance tests,
  // and the indices handed to the summary statistics.
  void print_table(std::ostream& out, settings& run_settings);
  // Deletes every record and note.
  void flush() {
    results.flush();
    not_estimated.clear();
  }
  // The records in list order.
  std::vector<const AMOVA_result*> records();

  // A locus whose row gives no components, and why, in words for the user.
  struct LocusNote {
    int locus = 0;  // 0-based
    std::string reason;
  };
  // The polymorphic loci that have no record, since their AMOVA could not be estimated
  // (they are left out of the average), then the records whose components sum to 0 or
  // less, each in locus order; the records whose components are not computed (a sum of
  // squares came out negative, which the average over loci names) are left out.
  std::vector<LocusNote> rows_without_components();

  double tolerance = 1e-10;
  my_ptr_vector<AMOVA_result> results{10, 10};  // owning; room for 11
  std::vector<LocusNote> not_estimated;         // in locus order; rows that say why
  int column_width = 15;
  int precision = 4;
};
