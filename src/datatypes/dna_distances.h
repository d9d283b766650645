#pragma once

#include <array>

#include "core/message_catalogue.h"
#include "core/message_log.h"
#include "datatypes/dna_pair_counts.h"

// The seven molecular distances between two DNA sequences, as formulas of the
// counts of their usable sites.

// Method codes: 0 pairwise difference, 1 Jukes and Cantor, 2 Kimura 2P, 3 proportion
// of difference, 4 Tajima and Nei, 5 Tamura, 6 Tamura and Nei.
inline constexpr int dna_method_count = 7;

// The method a code selects: any code outside 0..6 counts the differences (0).
int effective_dna_method(int code);

// Tajima and Nei, Tamura and Tamura and Nei use the sample's nucleotide composition.
bool dna_method_needs_composition(int code);

// The pairwise difference and the proportion of difference are sums over sites: the
// distances between the gene copies of two genotypes of unknown phase sum to the same
// whichever line each allele is written on. The corrected distances do not.
bool dna_method_sums_sites(int code);

struct DnaDistanceParams {
  double transition_weight = 1.0;
  double transversion_weight = 1.0;
  double deletion_weight = 1.0;
  double gamma_a = 0.0;                  // 0: no gamma correction
  char missing = '?';                    // the missing-data character of the sample
  std::array<double, 4> composition{};  // relative frequencies of C, T, A, G
  double gc_content = 0.0;
};

// Why a distance could not be computed, as it goes to the message log.
struct DnaRefusal {
  MessageType level = WARNING;
  MessageCode code = MessageCode::distance_matrix_could_not_computed;
  const char* location = "";
  bool then_matrix_warning = false;  // followed by a WARNING 136 from the same place
};

struct DnaDistance {
  bool computed = true;
  double distance = 0.0;
  double variance = 0.0;
  DnaRefusal refusal;  // meaningful when not computed
};

// Writes the refusal's report(s) to the message log.
void report_refusal(const DnaRefusal& refusal);

// The distance of the method code (see effective_dna_method) from the counts of one
// ordered pair of sequences. A distance that is not a finite number is refused.
DnaDistance dna_distance(int method, const DnaPairCounts& counts, const DnaDistanceParams& params);
