/*
 * Counts the differing loci between haplotypes whose alleles are plain labels, and derives
 * diversity figures from those counts. The definitions are gathered into a record table restricted
 * by locus_usable, so the locus flags must be set first. From that table comes either a per-locus
 * table or the full matrix, and both paths finish in the same closing step.
 */
#include "datatypes/popul_standard.h"

#include <ctime>
#include <new>
#include <vector>

#include "core/message_log.h"
#include "core/progress.h"
#include "datatypes/allele_data_steps.h"
#include "datatypes/standard_distances.h"
#include "input/haplo_def.h"
#include "input/settings.h"
#include "popdata/slot_access.h"

PopulStandard::PopulStandard(const Population& read) { Population::operator=(read); }

int PopulStandard::check_data() {
  if (hapl_list.count() == 0) return 1;
  return check_haplotype_counts(*this, WARNING, "PopulStandard::check_data()");
}

int PopulStandard::identify_haplotypes(settings& www) { return identify_allele_haplotypes(*this, www); }

int PopulStandard::compute_distance_matrix(std::ofstream*, settings& www, int) {
  const char* location = "PopulStandard::compute_distance_matrix()";
  if (!open_allele_distance_matrix(*this, location)) return 0;
  const long k = hapl_list.count();
  const HaploFreq* first = slot_at(hapl_list, 0);
  // The first entry sets the number of loci passed on for all definitions; it is 0 when that entry
  // has no definition.
  const int L = first && first->def ? static_cast<int>(first->def->alleles.size()) : 0;
  AlleleRecordTable table;
  try {
    std::vector<const HaploDef*> defs;
    defs.reserve(static_cast<std::size_t>(k));
    for (long h = 0; h < k; ++h) {
      const HaploFreq* entry = slot_at(hapl_list, h);
      // A missing entry is kept as a null pointer, so position h in defs still matches entry h of
      // the list.
      defs.push_back(entry ? entry->def : nullptr);
    }
    table = read_allele_records(defs, L, locus_usable, profile.MissingData);
  } catch (const std::bad_alloc&) {
    // The matrix is dropped before the report, so a failed read does not leave an unfilled one for
    // later analyses.
    distance_matrix.reset();
    message_log.report(MEMORY, location, MessageCode::not_enough_memory);
    return 0;
  }
  *log_stream << "\t\tBeginning distance computations ...\n";
  const std::clock_t start = std::clock();
  max_pairwise_distance = 0;
  // A finished locus table makes the pairwise matrix unnecessary and is closed with a largest
  // distance of 0. If none is returned, the matrix is allocated now, before the fill dereferences
  // it.
  if (locus_table_wanted) {
    try {
      locus_table = standard_locus_table(table, sample_size);
    } catch (const std::bad_alloc&) {
      message_log.report(MEMORY, location, MessageCode::not_enough_memory);
      return 0;
    }
    if (locus_table) return close_allele_distance_matrix(*this, false, 0, start);
    if (!allocate_allele_distance_matrix(*this, location)) return 0;
  }
  // Returning true asks the fill to stop. The flag is read anew at each call, so a request made
  // during the computation is noticed.
  const AlleleMatrixOutcome out = fill_allele_distance_matrix(table, *distance_matrix, [&www] {
    update_progress();
    return www.StopFlag != 0;
  });
  return close_allele_distance_matrix(*this, out.stopped, out.largest, start);
}

int PopulStandard::compute_molecular_diversity(settings& www) {
  const AlleleDiversity d =
      allele_molecular_diversity(*this, www, "PopulStandard::compute_molecular_diversity(settings& www)",
                                 "PopulStandard::compute_molecular_diversity()", true);
  // The fields are overwritten only when values were computed; otherwise they keep their zeros or
  // their earlier results.
  if (d.values) {
    mean_pairwise_differences = d.values->mean_pairwise_differences;
    mean_pairwise_differences_sd = d.values->mean_pairwise_differences_sd;
    mean_gene_diversity = d.values->nucleotide_diversity;
    mean_gene_diversity_sd = d.values->nucleotide_diversity_sd;
  }
  return d.status;
}
