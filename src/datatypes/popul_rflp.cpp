/*
 * Compares RFLP haplotypes site by site against a reference and pair by pair with each other, and
 * sums the pairs into diversity figures. Identification builds the reference first, then the
 * per-site flags and counts; the distances read those flags, so it has to run before them. Each
 * pair distance is left in member fields, from which the matrix loop copies it. Entries with the
 * same definition can share a matrix row, and distance_rows keeps the link from entry to row for
 * later sums.
 */
#include "core/phase_clock.h"
#include "datatypes/popul_rflp.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <new>
#include <span>
#include <string_view>
#include <vector>

#include "core/message_log.h"
#include "core/progress.h"
#include "datatypes/dna_diversity.h"
#include "datatypes/dna_sites.h"
#include "datatypes/expansion_fits.h"
#include "datatypes/haplotype_list.h"
#include "datatypes/rflp_sites.h"
#include "datatypes/substitution_site_marks.h"
#include "input/profile_settings.h"
#include "input/settings.h"
#include "stats/distance_rows.h"

PopulRFLP::PopulRFLP() = default;

PopulRFLP::PopulRFLP(const Population& read) { Population::operator=(read); }

int PopulRFLP::check_data() {
  if (hapl_list.count() == 0) return 1;
  std::vector<std::size_t> lengths;
  for (std::string_view d : list_definitions(*this)) lengths.push_back(d.size());
  const bool known_phase_genotypes = profile.GenotypicData && profile.GameticPhase;
  const DnaListCheck check = check_dna_haplotypes(list_entry_counts(*this), lengths, sample_size, num_entries,
                                                  known_phase_genotypes, MessageCode::rflp_haplotypes_different_length);
  // The checked values are written back whatever the outcome, so after a return of 0 the sample
  // already holds the corrected numbers.
  sample_size = check.sample_size;
  num_entries = check.nb_haplotypes;
  for (MessageCode code : check.warnings) {
    const bool count_warning = code == MessageCode::number_haplotypes_not_correspond_initial_value;
    message_log.report(WARNING, count_warning ? "PopulRFLP::check_data" : "PopulRFLP::check_data()", code);
  }
  return check.warnings.empty() ? 1 : 0;
}

int PopulRFLP::identify_haplotypes(settings& www) {
  // Stored before the comparison, which reads the level from this field and not from the settings.
  missing_data_level = www.AllowedLevelOfMissingData;
  // Haplotypic data, known phase and entered gametes all lead to the reference comparison.
  // Genotypic data of unknown phase without entered gametes goes to the phenotype comparison, and
  // no reference is built.
  if (!profile.GenotypicData || profile.GameticPhase || gametes_entered) {
    if (!build_arbitrary_haplotype()) return 0;
    compare_RFLP_haplotypes();
    return 1;
  }
  compare_phenotypes();
  return 1;
}

int PopulRFLP::build_arbitrary_haplotype() {
  if (hapl_list.count() == 0) return 0;
  // An existing reference is kept, so repeated calls are cheap, but a changed haplotype list gets
  // a new reference only after the old one has been emptied.
  if (!reference_hapl.is_empty()) return 1;
  try {
    reference_hapl_name = "Arbitrary reference haplotype";
    reference_hapl = build_rflp_reference(list_definitions(*this), profile.MissingData);
  } catch (const std::bad_alloc&) {
    message_log.report(MEMORY, "PopulRFLP::build_arbitrary_haplotype()", MessageCode::not_enough_memory);
    return 0;
  }
  return 1;
}

int PopulRFLP::compare_RFLP_haplotypes() {
  if (reference_hapl.is_empty()) return 0;
  try {
    const std::vector<std::string_view> defs = list_definitions(*this);
    const std::vector<std::int64_t> cnt = list_entry_counts(*this);
    RflpSiteInput in;
    in.reference = reference_hapl.view();
    in.definitions = defs;
    in.counts = cnt;
    in.missing = profile.MissingData;
    in.separator = locus_separator;
    in.sample_size = sample_size;
    in.missing_level = missing_data_level;
    in.deletion_weight = deletion_weight;
    RflpSiteComparison r = compare_rflp_sites(in);
    // The per-site vectors are moved out of the result, not copied; the plain counts read from r
    // afterwards are untouched by those moves.
    site_substitution = std::move(r.substitution);
    site_deletion = std::move(r.deletion);
    locus_missing_freq = std::move(r.missing_fraction);
    locus_usable = std::move(r.usable);
    polymorphic_loci = std::move(r.polymorphic);
    num_usable_loci = r.usable_sites;
    num_polymorphic_loci = r.polymorphic_sites;
    sites_with_deletions = r.sites_with_deletions;
    sites_with_substitutions = r.sites_with_substitutions;
    mark_substitution_sites(reference_hapl.view().size(), r.substitution_sites);
  } catch (const std::bad_alloc&) {
    // Swapping with an empty temporary gives the memory back, which clear() need not do. All five
    // per-site vectors go together, so flags of different comparisons are never mixed.
    for (std::vector<int>* v : {&site_substitution, &site_deletion}) std::vector<int>().swap(*v);
    for (std::vector<std::uint8_t>* v : {&locus_usable, &polymorphic_loci}) std::vector<std::uint8_t>().swap(*v);
    std::vector<double>().swap(locus_missing_freq);
    message_log.report(MEMORY, "PopulRFLP::compare_RFLP_haplotypes()", MessageCode::not_enough_memory);
    return 0;
  }
  return 1;
}

// Shared body of the two distances: the caller chooses the formula through `measure`, and the
// results go into member fields that the next call overwrites. Without a usable site only the
// distance and its variance are reset; the two counts keep the values of the previous pair.
int PopulRFLP::distance_of(std::string_view s1, std::string_view s2, RflpDistance (*measure)(RflpPairCounts)) {
  if (num_usable_loci == 0) {
    distance = distance_variance = 0.0;
    return 0;
  }
  // The weight is reduced to yes or no here: 0.5 and 1.0 count a deletion alike, and 0 leaves it
  // out.
  const RflpPairCounts c = count_rflp_differences(s1, s2, locus_usable, profile.MissingData, deletion_weight > 0.0);
  num_differences = c.differences;
  num_compared_sites = c.compared;
  const RflpDistance d = measure(c);
  distance = d.distance;
  distance_variance = d.variance;
  return 1;
}

int PopulRFLP::pairdiff_dist(std::string_view s1, std::string_view s2) {
  return distance_of(s1, s2, rflp_pairwise_difference);
}

int PopulRFLP::propdiff_dist(std::string_view s1, std::string_view s2) {
  return distance_of(s1, s2, rflp_proportion_of_difference);
}

int PopulRFLP::compute_distance_matrix(std::ofstream*, settings& www, int scaled) {
  const PhaseScope phase(Phase::distances);
  const int method = effective_rflp_method(distance_method);
  // Proportions become numbers of differences over the usable sites.
  const double scale = scaled != 0 && method != 0 ? num_usable_loci : 1.0;
  if (hapl_list.count() == 0) {
    message_log.report(ERROR, "PopulRFLP::compute_distance_matrix()", MessageCode::haplotype_list_empty);
    return 0;
  }
  // Chosen once for all pairs, so that the loop below is the same for both methods.
  distance_function = method == 1 ? &PopulRFLP::propdiff_dist : &PopulRFLP::pairdiff_dist;
  const int k = static_cast<int>(hapl_list.count());
  num_entries = k;
  // The old matrix and its row map are dropped before anything can fail, so no later return leaves
  // results of an earlier run behind.
  distance_matrix.reset();
  distance_rows.clear();
  const std::vector<std::string_view> defs = list_definitions(*this);
  std::vector<int> rows;
  std::vector<std::string_view> distinct;
  try {
    // Entries of one definition share a row, where definitions of one length make the
    // distance of two the same in both orders.
    const auto one_length = [](std::span<const std::string_view> definitions) {
      return std::all_of(definitions.begin(), definitions.end(),
                         [&](std::string_view d) { return d.size() == definitions.front().size(); });
    };
    // With shared rows, three entries defined as A, B, A need a 2 by 2 matrix instead of 3 by 3.
    // An empty `rows` means that no sharing takes place.
    if (!defs.front().empty()) rows = shared_rows(defs, list_decoded(*this), one_length);
    distinct = row_texts(defs, rows);
    const int size = static_cast<int>(distinct.size());
    distance_matrix = std::make_unique<RectMat>(size, size);
  } catch (const std::bad_alloc&) {
    message_log.report(MEMORY, "PopulRFLP::compute_distance_matrix()", MessageCode::not_enough_memory);
    return 0;
  }
  max_pairwise_distance = 0;
  // With an empty first definition there is nothing to compare: the matrix exists but is not
  // filled, and the call still succeeds. compute_molecular_diversity() leaves early in the same
  // case, before it would read the cells.
  if (defs.front().empty()) return 1;
  // The distance of s1 against s2 into `value` and its standard deviation into `sd`;
  // false when it cannot be computed.
  const auto measure = [&](std::string_view s1, std::string_view s2, double& value, double& sd) {
    if (!(this->*distance_function)(s1, s2)) return false;
    // For scaled proportions this value is replaced below. With 40 usable sites, 30 compared and 6
    // different, it becomes 6 * (40 / 30) = 8 differences.
    value = scale * distance;
    // A proportion scaled back over the compared sites is exactly their number of
    // differences: the mismatch classes truncate it, so 14.999... must not stand for 15.
    if (method == 1 && scale != 1.0 && num_compared_sites > 0) value = num_differences * (scale / num_compared_sites);
    // The maximum is kept as a whole number: 2.7 stores 2, a later 2.3 exceeds 2 and stores 2
    // again, so the result is the integer part of the largest value.
    if (value > max_pairwise_distance) max_pairwise_distance = static_cast<int>(value);
    // The root is taken before scaling, as a standard deviation grows linearly with the scale: a
    // variance of 0.01 over 20 usable sites gives 20 * 0.1 = 2.
    sd = scale * std::sqrt(distance_variance);
    return true;
  };
  RectMat& m = *distance_matrix;
  const int size = m.nrows();
  const std::vector<int> entries = entries_per_row(rows);
  // Targets for measuring a definition against itself; the numbers are discarded and only success
  // or failure is used.
  double self = 0.0;
  double self_sd = 0.0;
  for (int i = 0; i < size; ++i) {
    const std::string_view di = distinct[static_cast<std::size_t>(i)];
    // Two entries of one definition are at distance 0, unless the sample has no usable
    // site: then every pair fails alike, and which one fails first does not matter.
    bool computed = entries.empty() || entries[static_cast<std::size_t>(i)] < 2 || measure(di, di, self, self_sd);
    // The matrix is not symmetric: the lower triangle holds distances and the upper one their
    // standard deviations. For i = 2 and j = 0 the distance goes to m(2, 0) and its deviation to
    // m(0, 2). The loop ends at the first pair that fails.
    for (int j = 0; j < i && computed; ++j) computed = measure(di, distinct[static_cast<std::size_t>(j)], m(i, j), m(j, i));
    if (!computed) {
      // A partly filled matrix is never left for later analyses.
      distance_matrix.reset();
      message_log.report(ERROR, "PopulRFLP::compute_distance_matrix(ofstream)",
                         MessageCode::distance_matrix_could_not_computed);
      return 0;
    }
    update_progress();
    // The stop flag is polled once per row, so a request takes effect after the current row. It
    // drops the matrix without an error report.
    if (www.StopFlag) {
      distance_matrix.reset();
      return 0;
    }
    m(i, i) = 0.0;
  }
  // Handed over only after the last row is done, so a filled row map always belongs to a complete
  // matrix. It was moved from, so `rows` must not be used after this.
  distance_rows.of_entry = std::move(rows);
  return 1;
}

int PopulRFLP::compute_molecular_diversity(settings& www) {
  // An existing matrix is reused as it stands, and the deletion weight of the settings is then
  // ignored. A caller that changes the method or the weight has to recompute the matrix first.
  if (!distance_matrix) {
    deletion_weight = www.DeletionWeight;
    compute_distance_matrix(nullptr, www, 0);
  }
  if (hapl_list.count() == 0) {
    message_log.report(ERROR, "PopulRFLP::compute_molecular_diversity(settings& www)",
                       MessageCode::haplotype_list_empty);
    return 0;
  }
  // A matrix that could not be built leaves the four diversity fields unchanged, yet the call
  // returns 1; 0 is kept for an empty list.
  if (!distance_matrix) {
    message_log.report(ERROR, "PopulRFLP::compute_molecular_diversity()", MessageCode::distance_matrix_not_exist);
    return 1;
  }
  if (first_definition_empty(*this)) return 1;
  // Counts are given per entry but the matrix has one row per distinct definition, so they are
  // first added up by row.
  double sum = pairwise_difference_sum(*distance_matrix, row_counts(distance_rows, list_counts()));
  // A sum of proportions becomes a sum of differences: a proportion of 0.1 over 30 usable sites
  // stands for 3. This expects an unscaled matrix, as built above; a scaled one would be
  // multiplied twice.
  if (effective_rflp_method(distance_method) != 0) sum *= num_usable_loci;
  const MolecularDiversity d = molecular_diversity(sum, sample_size, num_usable_loci);
  mean_pairwise_diff = d.mean_pairwise_differences;
  mean_pairwise_diff_sd = d.mean_pairwise_differences_sd;
  site_diversity = d.nucleotide_diversity;
  site_diversity_sd = d.nucleotide_diversity_sd;
  return 1;
}

// The leading :: is needed: inside the class the bare name finds this member, which hides the free
// function that takes the sample.
int PopulRFLP::fit_sudden_expansion(settings& www, std::ostream& out) { return ::fit_sudden_expansion(*this, www, out); }

int PopulRFLP::fit_spatial_expansion(settings& www, std::ostream& out) {
  return ::fit_spatial_expansion(*this, www, out);
}
