/*
 * Turns the haplotype list of one DNA sample into site classes, pairwise distances and molecular
 * diversity. identify_haplotypes comes first: for data of known phase it builds a reference
 * sequence and classifies the sites against it, and the distance code reads the usable-site marks
 * and counts this leaves. Distances end up in a site table, a triangle or a square matrix,
 * depending on the caller's switches and on the method. Diversity comes from the square matrix or
 * from a sum taken site by site, and both ways end in set_molecular_diversity.
 */
#include "core/phase_clock.h"
#include "datatypes/popul_dna.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <ctime>
#include <new>
#include <optional>
#include <string>

#include "core/diagnostics.h"
#include "core/memory_plan.h"
#include "core/message_log.h"
#include "core/progress.h"
#include "core/tri_mat.h"
#include "datatypes/dna_distance_matrix.h"
#include "datatypes/dna_diversity.h"
#include "datatypes/dna_site_difference_sum.h"
#include "datatypes/dna_site_table.h"
#include "datatypes/dna_sites.h"
#include "datatypes/haplotype_list.h"
#include "datatypes/substitution_site_marks.h"
#include "input/profile_settings.h"
#include "input/settings.h"
#include "stats/distance_rows.h"

namespace {

std::string unknown_phase_distance_warning(int method) {
  return std::string("genotypes of unknown gametic phase: the ") + dna_method_name(method, "") +
         " distance is not computed: it would take the two lines of a genotype as its haplotypes, and change "
         "with the line each allele is written on; the values that rest on it (pi, the AMOVA, the pairwise "
         "FSTs) are N.A. (the pairwise difference and the proportion of difference, sums over sites, are "
         "computed)";
}

}  // namespace

PopulDNA::PopulDNA() = default;

// Assigns only the Population part; the weights, the distance method and the counts declared in
// PopulDNA keep their default initializers.
PopulDNA::PopulDNA(const Population& read) { Population::operator=(read); }

int PopulDNA::check_data() {
  // An empty list passes as consistent and leaves the stored sizes as they are.
  if (hapl_list.count() == 0) return 1;
  const std::vector<std::string_view> seqs = list_definitions(*this);
  std::vector<std::size_t> lengths;
  for (std::string_view s : seqs) lengths.push_back(s.size());
  const bool known_phase_genotypes = profile.GenotypicData && profile.GameticPhase;
  const DnaListCheck check =
      check_dna_haplotypes(list_entry_counts(*this), lengths, sample_size, num_entries, known_phase_genotypes);
  sample_size = check.sample_size;
  num_entries = check.nb_haplotypes;
  for (MessageCode code : check.warnings) message_log.report(WARNING, "PopulDNA::check_data()", code);
  return check.warnings.empty() ? 1 : 0;
}

int PopulDNA::identify_haplotypes(settings& www) {
  // Has to be set before compare_DNA_sequences, which hands this level to the site classification.
  missing_data_level = www.AllowedLevelOfMissingData;
  // Genotypes of unknown phase have no haplotypes to hold against a reference, so unless gametes
  // were entered they go to compare_phenotypes and no reference is built here.
  if (!profile.GenotypicData || profile.GameticPhase || gametes_entered) {
    if (!build_arbitrary_haplotype()) return 0;
    compare_DNA_sequences();
    return 1;
  }
  compare_phenotypes();
  return 1;
}

int PopulDNA::build_arbitrary_haplotype() {
  if (hapl_list.count() == 0) return 0;
  // A reference built earlier is kept: a later change of the haplotype list does not rebuild it
  // here.
  if (!reference_hapl.is_empty()) return 1;
  try {
    reference_hapl_name = "Arbitrary reference haplotype";
    reference_hapl = build_reference_haplotype(list_definitions(*this), profile.MissingData, locus_separator);
  } catch (const std::bad_alloc&) {
    message_log.report(MEMORY, "PopulDNA::build_arbitrary_haplotype()", MessageCode::not_enough_memory);
    return 0;
  }
  return 1;
}

// Needs the reference from build_arbitrary_haplotype and gives 0 without it. The three weights are
// read from the sample as they stand, so they must be set before the call.
int PopulDNA::compare_DNA_sequences() {
  if (reference_hapl.is_empty()) return 0;
  try {
    const std::vector<std::string_view> seqs = list_definitions(*this);
    const std::vector<std::int64_t> cnt = list_entry_counts(*this);
    DnaSiteInput in;
    in.reference = reference_hapl.view();
    in.sequences = seqs;
    in.counts = cnt;
    in.missing = profile.MissingData;
    in.separator = locus_separator;
    in.sample_size = sample_size;
    in.missing_level = missing_data_level;
    in.transition_weight = transition_weight;
    in.transversion_weight = transversion_weight;
    in.deletion_weight = deletion_weight;
    DnaSiteClassification r = classify_dna_sites(in);

    site_transition = std::move(r.flags.transition);
    site_transversion = std::move(r.flags.transversion);
    locus_missing_freq = std::move(r.flags.missing_fraction);
    locus_usable = std::move(r.flags.usable);
    polymorphic_loci = std::move(r.flags.polymorphic);
    const DnaSiteCounts& n = r.counts;
    num_transitions = n.transitions;
    num_transversions = n.transversions;
    num_substitutions = n.substitutions;
    num_indels = n.indels;
    sites_with_transitions = n.sites_with_transitions;
    sites_with_transversions = n.sites_with_transversions;
    sites_with_substitutions = n.sites_with_substitutions;
    sites_with_indels = n.sites_with_indels;
    nucleotide_sites = n.nucleotide_sites;
    num_polymorphic_loci = n.polymorphic_sites;
    num_usable_loci = n.usable_sites;

    mark_substitution_sites(reference_hapl.view().size(), r.substitution_sites);
  } catch (const std::bad_alloc&) {
    // Swapping with an empty vector releases the storage, which clear() would keep, and leaves no
    // flags from an interrupted classification.
    for (std::vector<std::uint8_t>* v : {&site_transition, &site_transversion, &locus_usable, &polymorphic_loci})
      std::vector<std::uint8_t>().swap(*v);
    std::vector<double>().swap(locus_missing_freq);
    message_log.report(MEMORY, "PopulDNA::compare_DNA_sequences()", MessageCode::not_enough_memory);
    return 0;
  }
  return 1;
}

int PopulDNA::comp_nucl_freq() {
  // A positive frequency marks the composition as done, so it is not refreshed when the list
  // changes. While all four are zero, each call computes it again.
  if (std::any_of(nucl_composition.begin(), nucl_composition.end(), [](double f) { return f > 0.0; })) {
    return 1;
  }
  if (hapl_list.count() == 0) {
    message_log.report(ERROR, "PopulDNA::comp_nucl_freq()", MessageCode::haplotype_list_empty);
    return 0;
  }
  const NucleotideComposition comp = nucleotide_composition(list_definitions(*this), list_entry_counts(*this), list_decoded(*this));
  nucl_composition = comp.freq;
  gc_content = comp.gc_content;
  return 1;
}

// Common start of the triangle and the square matrix: settles the method, refuses what cannot be
// computed and collects the sequences with their shared rows. Old distances are dropped before the
// new ones are prepared, so a failure after that point cannot leave a matrix of other settings
// behind.
std::optional<PopulDNA::DistanceSource> PopulDNA::distance_source(settings& www, int scaled) {
  if (hapl_list.count() == 0) {
    message_log.report(ERROR, "PopulDNA::compute_distance_matrix()", MessageCode::haplotype_list_empty);
    return std::nullopt;
  }
  DistanceSource source;
  const int method = effective_dna_method(distance_method);
  source.method = method;
  // A genotype A/G, C/T can be written as AC and GT or as AT and GC. Differences summed site by
  // site over all gene copies are the same either way; a distance that is not such a sum would
  // change with the writing, so it is refused.
  if (profile.GenotypicData && !profile.GameticPhase && !dna_method_sums_sites(method)) {
    distance_matrix.reset();
    distance_rows.clear();
    www.diagnostics().warn_user(unknown_phase_distance_warning(method));
    message_log.report(ERROR, "PopulDNA::compute_distance_matrix(ofstream)",
                       MessageCode::distance_matrix_could_not_computed);
    return std::nullopt;
  }
  // Must come before matrix_input, which copies the composition and the GC content. The list is
  // known not to be empty here, so the call cannot fail for that reason.
  if (dna_method_needs_composition(method)) comp_nucl_freq();
  // Per-site distances become numbers of differences over the usable sites.
  source.scale = scaled != 0 && method != 0 ? num_usable_loci : 1.0;

  // Taken from the list again because the matrix is sized by it when no rows are shared.
  num_entries = static_cast<int>(hapl_list.count());
  distance_matrix.reset();
  distance_rows.clear();
  try {
    source.sequences = list_definitions(*this);
    // Entries of one sequence share a row: the distances follow the distinct sequences.
    if (!source.sequences.front().empty())
      source.rows = shared_rows(source.sequences, list_decoded(*this), dna_rows_can_be_shared);
  } catch (const std::bad_alloc&) {
    message_log.report(MEMORY, "PopulDNA::compute_distance_matrix()", MessageCode::not_enough_memory);
    return std::nullopt;
  }
  return source;
}

DnaMatrixInput PopulDNA::matrix_input(const DistanceSource& source) const {
  DnaMatrixInput in;
  in.sequences = source.sequences;
  in.rows = source.rows;
  in.usable = locus_usable;
  in.method = source.method;
  in.scale = source.scale;
  // The shared parameters cover only the weights and the missing character; the gamma value and
  // the composition are added for the methods that correct distances with them.
  in.params = difference_params();
  in.params.gamma_a = gamma_a;
  in.params.composition = nucl_composition;
  in.params.gc_content = gc_content;
  return in;
}

// Tries the three holders in a fixed order: site table, triangle, square matrix. Only the last
// leaves distance_matrix set, so a caller that reads the matrix must test the pointer and not rely
// on the result 1.
int PopulDNA::compute_distance_matrix(std::ofstream*, settings& www, int scaled) {
  const PhaseScope phase(Phase::distances);
  std::optional<DistanceSource> source = distance_source(www, scaled);
  if (!source) return 0;
  locus_table.reset();
  distance_triangle.reset();
  // The table serves method 0 only. When it cannot be built, control simply goes on to the
  // triangle or the matrix.
  if (locus_table_wanted && source->method == 0 && site_table(source->sequences)) return 1;
  if (distances_read_once && !source->sequences.front().empty()) return distance_triangle_task(www, *source);
  try {
    // With shared rows the matrix has one row per distinct sequence: five entries with three
    // distinct sequences need 3 x 3 cells, not 5 x 5.
    const std::size_t size =
        source->rows.empty() ? static_cast<std::size_t>(num_entries) : entries_per_row(source->rows).size();
    distance_matrix = std::make_unique<RectMat>(static_cast<int>(size), static_cast<int>(size));
  } catch (const std::bad_alloc&) {
    message_log.report(MEMORY, "PopulDNA::compute_distance_matrix()", MessageCode::not_enough_memory);
    return 0;
  }
  max_pairwise_distance = 0;
  *log_stream << "\t\t\tBeginning distance computations ...\n";
  const std::clock_t start = std::clock();

  // Empty definitions skip the filling, and the call still returns 1 with the matrix as allocated.
  if (!source->sequences.front().empty()) {
    const DnaMatrixInput in = matrix_input(*source);
    // Sections that ask again with the same input get the stored copy. The largest distance is
    // restored with it, since otherwise it would stay at the 0 set above.
    if (matrix_cache.holds(in)) {
      matrix_cache.restore(*distance_matrix);
      max_pairwise_distance = matrix_cache.largest();
    } else {
      const DnaMatrixOutcome out = fill_dna_distance_matrix(in, *distance_matrix, [&www] {
        update_progress();
        return www.StopFlag != 0;
      });
      if (!filling_completed(out)) {
        // A partly filled matrix is never left for later analyses.
        distance_matrix.reset();
        matrix_cache.clear();
        return 0;
      }
      max_pairwise_distance = out.largest;
      matrix_cache.store(in, *distance_matrix, out.largest);
    }
    // Moved last, because the input above was made from these rows. Later readers need the mapping
    // to find the row of an entry and to add up the copies behind each row.
    distance_rows.of_entry = std::move(source->rows);
  }
  log_done(start, "\t\t\t");
  return 1;
}

// Same distances as the square matrix but without the cache: nothing is looked up there or stored.
// The memory need is checked before the allocation, so a sample that is too large ends with a
// warning and 0.
int PopulDNA::distance_triangle_task(settings& www, DistanceSource& source) {
  const int size = source.rows.empty() ? num_entries : static_cast<int>(entries_per_row(source.rows).size());
  // The lower bound of 0 keeps a negative size from turning into a huge unsigned order.
  const auto order = static_cast<std::uint64_t>(std::max(size, 0));
  const std::uint64_t need = TriMat::bytes(order);
  if (!planned_memory_fits(need)) {
    www.diagnostics().warn_user("the distances between the " + std::to_string(size) +
                                " distinct sequences are not computed: they " + need_beyond_memory(need));
    return 0;
  }
  distance_triangle.emplace();
  distance_triangle->resize(size);
  // A failed resize shows in dim, which then differs from the size asked for.
  if (distance_triangle->dim != size) {
    distance_triangle.reset();  // its allocation said why
    return 0;
  }
  max_pairwise_distance = 0;
  *log_stream << "\t\t\tBeginning distance computations ...\n";
  const std::clock_t start = std::clock();
  const DnaMatrixOutcome out = fill_dna_distance_triangle(matrix_input(source), *distance_triangle, [&www] {
    update_progress();
    return www.StopFlag != 0;
  });
  if (!filling_completed(out)) {
    distance_triangle.reset();
    return 0;
  }
  max_pairwise_distance = out.largest;
  distance_rows.of_entry = std::move(source.rows);
  log_done(start, "\t\t\t");
  return 1;
}

// Only a refusal is reported. A stop requested through the progress callback gives false silently,
// and the caller then drops its unfinished distances.
bool PopulDNA::filling_completed(const DnaMatrixOutcome& out) {
  if (out.status == DnaMatrixOutcome::complete) return true;
  if (out.status == DnaMatrixOutcome::refused) {
    report_refusal(out.refusal);
    message_log.report(ERROR, "PopulDNA::compute_distance_matrix(ofstream)",
                       MessageCode::distance_matrix_could_not_computed);
  }
  return false;
}

// The matrix, the site table and the site sum all take their parameters from here, so they weigh
// transitions, transversions and deletions alike.
DnaDistanceParams PopulDNA::difference_params() const {
  DnaDistanceParams params;
  params.transition_weight = transition_weight;
  params.transversion_weight = transversion_weight;
  params.deletion_weight = deletion_weight;
  params.missing = profile.MissingData;
  return params;
}

// A false result is not an error and is not reported, even when memory ran out, since the caller
// has other ways to get the distances.
bool PopulDNA::site_table(std::span<const std::string_view> seqs) {
  if (seqs.empty() || seqs.front().empty()) return false;
  const std::clock_t start = std::clock();
  const DnaDistanceParams params = difference_params();
  try {
    locus_table = dna_site_table(seqs, locus_usable, params, sample_size);
  } catch (const std::bad_alloc&) {
    locus_table.reset();  // the matrix is tried instead
  }
  if (!locus_table) return false;
  *log_stream << "\t\t\tBeginning distance computations ...\n";
  log_done(start, "\t\t\t");
  return true;
}

int PopulDNA::compute_molecular_diversity(settings& www) {
  const char* location = "PopulDNA::compute_molecular_diversity()";
  // A matrix that already exists is used as it is. The weights in www are copied only when a new
  // one has to be computed, so changed weights have no effect until the old matrix is released.
  if (!distance_matrix) {
    transition_weight = www.TransitionWeight;
    transversion_weight = www.TranversionWeight;
    deletion_weight = www.DeletionWeight;
    if (!compute_distance_matrix(nullptr, www, 0)) {
      message_log.report(ERROR, location, MessageCode::distance_matrix_could_not_computed);
      return 0;
    }
    if (hapl_list.count() == 0) {
      message_log.report(ERROR, location, MessageCode::haplotype_list_empty);
      return 0;
    }
    if (!distance_matrix) {
      message_log.report(ERROR, location, MessageCode::distance_matrix_not_exist);
      return 1;
    }
  } else if (hapl_list.count() == 0) {
    message_log.report(ERROR, location, MessageCode::haplotype_list_empty);
    return 0;
  }
  // Without sequences there is nothing to sum: the diversity values stay unchanged and the call
  // counts as done.
  if (first_definition_empty(*this)) return 1;
  // A row can stand for several entries, so the entries' counts are first brought together per row
  // to weight the pairs.
  double S = pairwise_difference_sum(*distance_matrix, row_counts(distance_rows, list_counts()));
  // Methods other than 0 give distances per site, while set_molecular_diversity expects numbers of
  // differences: a sum of 0.02 over 500 usable sites becomes 10.
  if (effective_dna_method(distance_method) != 0) S *= num_usable_loci;
  set_molecular_diversity(S);
  return 1;
}

void PopulDNA::set_molecular_diversity(double S) {
  const MolecularDiversity d = molecular_diversity(S, sample_size, num_usable_loci);
  mean_pairwise_diff = d.mean_pairwise_differences;
  mean_pairwise_diff_sd = d.mean_pairwise_differences_sd;
  nucleotide_diversity = d.nucleotide_diversity;
  nucleotide_diversity_sd = d.nucleotide_diversity_sd;
}

// A result of 0 only means that the matrix has to be used, so no report is made. Unlike
// compute_molecular_diversity, this does not copy the weights from www: they must already be set
// in the sample.
int PopulDNA::molecular_diversity_by_sites(settings& www) {
  if (effective_dna_method(distance_method) != 0 || www.StopFlag || hapl_list.count() == 0 ||
      first_definition_empty(*this))
    return 0;
  const PhaseScope phase(Phase::distances);
  const std::clock_t start = std::clock();
  const DnaDistanceParams params = difference_params();
  std::optional<double> S;
  try {
    S = site_difference_sum(list_definitions(*this), list_decoded(*this), list_counts(), locus_usable, params);
  } catch (const std::bad_alloc&) {
    return 0;  // the distance matrix is tried instead
  }
  if (!S) return 0;
  // Members change only from here on, after the last way out with 0. The entry count is refreshed
  // as distance_source does, so both ways leave the same number.
  num_entries = static_cast<int>(hapl_list.count());
  set_molecular_diversity(*S);
  *log_stream << "\t\t\tBeginning distance computations ...\n";
  log_done(start, "\t\t\t");
  return 1;
}
