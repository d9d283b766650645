/*
 * Turns the allele names of a haplotype list into pairwise distances and derives diversity figures
 * from them. The names are read once into a flat table, converted to sizes for the loci flagged in
 * locus_usable, and then compared by the rule distance_kind selects. The result is either a full
 * matrix or a per-locus table that takes its place. The locus flags must therefore be set before
 * distances are asked for, and a change of distance_kind needs a new computation.
 */
#include "core/phase_clock.h"
#include "datatypes/popul_microsat.h"

#include <ctime>
#include <new>
#include <string_view>

#include "alleles/allele.h"
#include "core/message_log.h"
#include "core/progress.h"
#include "datatypes/allele_data_steps.h"
#include "datatypes/dna_diversity.h"
#include "datatypes/dna_driver_frame.h"
#include "datatypes/microsat_distances.h"
#include "input/haplo_def.h"
#include "input/settings.h"
#include "popdata/slot_access.h"

PopulMicrosat::PopulMicrosat(const Population& read) { Population::operator=(read); }

int PopulMicrosat::check_data() {
  // An empty list has no counts to compare, so it passes without a report.
  if (hapl_list.count() == 0) return 1;
  return check_haplotype_counts(*this, ERROR, "PopulMicrosat::check_data()");
}

int PopulMicrosat::identify_haplotypes(settings& www) { return identify_allele_haplotypes(*this, www); }

int PopulMicrosat::compute_distance_matrix(std::ofstream*, settings& www, int) {
  const PhaseScope phase(Phase::distances);
  const char* location = "PopulMicrosat::compute_distance_matrix()";
  if (!open_allele_distance_matrix(*this, location)) return 0;
  const long k = hapl_list.count();
  const HaploFreq* first = slot_at(hapl_list, 0);
  // The first entry fixes the number of loci for the whole table; without a definition there, L is
  // 0 and the table of names is empty.
  const int L = first && first->def ? static_cast<int>(first->def->alleles.size()) : 0;
  *log_stream << "\t\tBeginning distance computations ...\n";
  const std::clock_t start = std::clock();
  max_pairwise_distance = 0;

  // Every allele name is read once, here, and not again per pair of haplotypes.
  std::vector<std::string_view> names;
  AlleleSizeReading sizes;
  try {
    // Row-major table: with L = 3, locus 1 of haplotype 2 sits at 2 * 3 + 1 = 7. Slots that are
    // never filled stay empty views, so an absent entry does not shift the rows after it.
    names.resize(static_cast<std::size_t>(k) * static_cast<std::size_t>(L));
    for (long h = 0; h < k; ++h) {
      const HaploFreq* entry = slot_at(hapl_list, h);
      if (!entry || !entry->def) continue;
      const AlleleRecords& alleles = entry->def->alleles;
      // Both bounds matter: L keeps a longer definition from spilling into the next haplotype's
      // row, and the definition's own size keeps a shorter one from being read past its end.
      for (int l = 0; l < L && l < static_cast<int>(alleles.size()); ++l)
        if (alleles[static_cast<std::size_t>(l)])
          names[static_cast<std::size_t>(h * L + l)] = alleles[static_cast<std::size_t>(l)]->name.view();
    }
    AlleleSizeInput in;
    // The views own no text, so the haplotype list must stay unchanged until the last use of
    // names, which is the refusal message below.
    in.names = names;
    in.num_haplotypes = num_entries;
    in.num_loci = L;
    in.usable = locus_usable;
    in.missing = profile.MissingData;
    sizes = read_allele_sizes(in);
  } catch (const std::bad_alloc&) {
    distance_matrix.reset();
    message_log.report(MEMORY, location, MessageCode::not_enough_memory);
    return 0;
  }
  if (sizes.refused) {
    // An allele that is no size never enters a distance as size 0: no matrix at all.
    distance_matrix.reset();
    message_log.report(ERROR, location, MessageCode::microsatellite_allele_not_coded_as_integer);
    // The reported haplotype and locus are zero-based positions in the table of names; the log
    // adds 1 to the locus, so locus 0 is printed as 1.
    const HaploFreq* entry = slot_at(hapl_list, sizes.haplotype);
    *log_stream << "\t\tAllele \"" << names[static_cast<std::size_t>(sizes.haplotype * L + sizes.locus)]
                << "\" at locus " << sizes.locus + 1 << " of haplotype \""
                << (entry && entry->def ? entry->def->id.view() : std::string_view()) << "\" in sample \""
                << name.view() << "\" is not an allele size\n";
    return 0;
  }
  // A locus table, once built, ends the work here with no pair computed. When none comes back, the
  // matrix has to be allocated first, because the fill below dereferences it.
  if (locus_table_wanted) {
    try {
      locus_table = microsat_locus_table(sizes.table, distance_kind, sample_size);
    } catch (const std::bad_alloc&) {
      message_log.report(MEMORY, location, MessageCode::not_enough_memory);
      return 0;
    }
    if (locus_table) return close_allele_distance_matrix(*this, false, 0, start);
    if (!allocate_allele_distance_matrix(*this, location)) return 0;
  }
  const MicrosatMatrixOutcome out =
      fill_microsat_distance_matrix(sizes.table, distance_kind, *distance_matrix, [&www] {
        // The fill calls this to advance the progress display and to learn whether to stop; a stop
        // reaches the closing step through out.stopped.
        update_progress();
        return www.StopFlag != 0;
      });
  return close_allele_distance_matrix(*this, out.stopped, out.largest, start);
}

int PopulMicrosat::compute_molecular_diversity(settings& www) {
  const char* location = "PopulMicrosat::compute_molecular_diversity()";
  // Squared size differences are no numbers of differences: they add nothing here.
  const AlleleDiversity d = allele_molecular_diversity(*this, www, location, location, distance_kind == 0);
  // Without values the four fields keep what they held before, and the status alone tells the
  // caller how it went.
  if (d.values) {
    mean_pairwise_diff = d.values->mean_pairwise_differences;
    mean_pairwise_diff_sd = d.values->mean_pairwise_differences_sd;
    mean_gene_diversity = d.values->nucleotide_diversity;
    mean_gene_diversity_sd = d.values->nucleotide_diversity_sd;
  }
  return d.status;
}
