/*
 * Maps the genetic structure, the data and the settings to a numeric AMOVA design code, and
 * answers questions about that code. The code from choose_amova_design is the key that the
 * result-kind, index-name, failure-reason and pairing lookups take; the distance-method lookup
 * depends only on the data type and method. The functions keep no state, and codes they do not
 * know give 0, an empty span or an empty name instead of an error.
 */
#include "amova/amova_design.h"

#include "input/profile_settings.h"
#include "output/distance_methods.h"

int choose_amova_design(const AmovaDesignFacts& f) {
  if (f.groups < 1) return 0;
  const bool unknown_phase = f.genotypic && !f.phase_known;
  // Codes of the three structure columns: one population, several populations, groups.
  int codes[3] = {0, 3, 5};
  // Known phase needs only the individual-level setting; the recessive and conventional-FST
  // settings are read for unknown phase alone. Haplotypic data match neither branch and keep 0, 3,
  // 5, so two groups of them give design 5.
  if (f.genotypic && f.phase_known && f.individual_level != 0) {
    codes[0] = 2, codes[1] = 4, codes[2] = 6;
  } else if (unknown_phase) {
    if (f.recessive_alleles != 0) {
      codes[0] = 0, codes[1] = 9, codes[2] = 10;
    } else if (f.individual_level != 0 && f.conventional_fst == 0) {
      codes[0] = 2, codes[1] = 4, codes[2] = 6;
    } else {
      codes[0] = 0, codes[1] = 7, codes[2] = 8;
    }
  }
  if (f.groups > 1) return codes[2];
  if (f.pops_in_first_group > 1) return codes[1];
  if (f.pops_in_first_group == 1) return codes[0];
  // An empty first group: only the individual-level design of unknown phase applies.
  const bool one_pop_individuals = unknown_phase && f.recessive_alleles == 0 &&
                                   f.individual_level != 0 && f.conventional_fst == 0;
  return one_pop_individuals ? 2 : 0;
}

int amova_result_kind(int design) {
  // Indexed by design code, so a new design needs an entry here and a wider bound below; design 6,
  // for example, gives kind 4.
  static const int kinds[11] = {0, 0, 6, 1, 2, 3, 4, 7, 5, 9, 8};
  return design >= 0 && design <= 10 ? kinds[design] : 0;
}

std::span<const char* const> amova_design_indices(int design) {
  static const char* const one_population_of_individuals[] = {"FIS"};
  static const char* const populations[] = {"FST"};
  static const char* const populations_of_individuals[] = {"FIS", "FST", "FIT"};
  static const char* const groups[] = {"FST", "FSC", "FCT"};
  static const char* const groups_of_individuals[] = {"FIS", "FSC", "FCT", "FIT"};
  switch (design) {
    case 2: return one_population_of_individuals;
    case 3:
    case 7: return populations;
    case 4: return populations_of_individuals;
    case 5:
    case 8: return groups;
    case 6: return groups_of_individuals;
    default: return {};
  }
}

std::string amova_not_estimable_reason(int design, std::span<const double> sizes, int groups) {
  double copies = 0.0;
  for (const double size : sizes) {
    // The negated comparison also catches a size that is not a number, which a test for size <= 0
    // would let through.
    if (!(size > 0.0)) return "a sample of the structure holds no gene copy";
    copies += size;
  }
  const int P = static_cast<int>(sizes.size());
  const bool individual_level = design == 2 || design == 4 || design == 6;
  // Two gene copies make one individual. Four samples of 2 copies give 8 copies, so 4 individuals
  // for 4 samples, and design 4 reports no degree of freedom among individuals within samples.
  const int units = individual_level ? static_cast<int>(copies * 0.5) : static_cast<int>(copies);
  const char* const unit = individual_level ? "individual" : "gene copy";
  if (design == 2 && units <= 1)
    return "the sample holds one individual: no degree of freedom among individuals";
  if (P > 0 && design != 2 && units <= P)
    return std::string("every sample holds one ") + unit + ": no degree of freedom " +
           (individual_level ? "among individuals within samples" : "within samples");
  if (groups > 1 && P <= groups) return "every group holds one sample: no degree of freedom among samples within groups";
  return "a source of variation of the design has no degree of freedom";
}

bool amova_design_pairs_gene_copies(int design) {
  return design == 2 || design == 4 || design == 6 || design == 7 || design == 8;
}

std::string_view amova_distance_method_name(int data_type, int method) {
  switch (data_type) {
    case DNA:
      return method >= 0 && method <= 6 ? distance_method_names[static_cast<std::size_t>(method)]
                                        : std::string_view{};
    case RFLP:
      // RFLP numbers its methods separately: its method 1 takes entry 3 of the shared name table.
      return method == 0   ? distance_method_names[0]
             : method == 1 ? distance_method_names[3]
                           : std::string_view{};
    case MICROSAT:
      return method == 0   ? distance_method_names[7]
             : method == 1 ? distance_method_names[8]
                           : std::string_view{};
    case STANDARD:
      return "Pairwise differences";
    default:
      return {};
  }
}
