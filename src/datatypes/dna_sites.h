#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/message_catalogue.h"

// Checks of a DNA sample's haplotype list, its reference sequence and the
// classification of its sites. Sequences are read over the reference's length;
// sites past the end of a shorter sequence hold missing data.

struct DnaListCheck {
  double sample_size = 0.0;
  int nb_haplotypes = 0;
  std::vector<MessageCode> warnings;  // in the order they are reported
};

// Consistency of the counts and lengths of the entries of a haplotype list (the
// corrected sample size and number of haplotypes come back with the warnings);
// definitions of different lengths give `length_warning`.
DnaListCheck check_dna_haplotypes(std::span<const std::int64_t> counts, std::span<const std::size_t> lengths,
                                  double sample_size, int nb_haplotypes, bool genotypic_known_phase,
                                  MessageCode length_warning = MessageCode::dna_sequences_different_lengths);

// The sample's own reference: per site, the first base (a character that is neither
// missing data, a gap nor an ambiguity code) in the order of the sequences; where no
// sequence holds one, the first character that is not missing data. The
// locus-separator character (0 for none) is always kept. Empty for an empty list.
std::string build_reference_haplotype(std::span<const std::string_view> sequences, char missing,
                                      char separator);

struct DnaSiteInput {
  std::string_view reference;
  std::span<const std::string_view> sequences;
  std::span<const std::int64_t> counts;
  char missing = '?';
  char separator = '\0';
  double sample_size = 0.0;
  double missing_level = 0.0;  // allowed fraction of missing copies at a usable site
  double transition_weight = 1.0;
  double transversion_weight = 1.0;
  double deletion_weight = 1.0;
};

// Per-site results, one element per site of the reference.
struct DnaSiteFlags {
  std::vector<std::uint8_t> transition;    // 0/1
  std::vector<std::uint8_t> transversion;  // 0, 1, or 2 for two different transversions
  std::vector<std::uint8_t> indel;         // 0/1
  std::vector<std::uint8_t> unknown_kind;  // 0/1
  std::vector<double> missing_fraction;
  std::vector<std::uint8_t> usable;
  std::vector<std::uint8_t> polymorphic;
};

struct DnaSiteCounts {
  int transitions = 0;
  int transversions = 0;
  int substitutions = 0;
  int indels = 0;
  int sites_with_transitions = 0;
  int sites_with_transversions = 0;
  int sites_with_substitutions = 0;
  int sites_with_indels = 0;
  int nucleotide_sites = 0;
  int polymorphic_sites = 0;
  int usable_sites = 0;
};

struct DnaSiteClassification {
  DnaSiteFlags flags;
  DnaSiteCounts counts;
  std::vector<int> substitution_sites;  // sites carrying a scored substitution, ascending
  // The usable sites passed over at once: no copy differs there from the reference.
  int quiet_sites = 0;
};

// Compares every sequence with the reference site by site. Weights of 0 switch a
// kind of event off. A site counts as a substitution site when two of its copies make
// a scored substitution, whichever copy the reference took its character from.
DnaSiteClassification classify_dna_sites(const DnaSiteInput& in);
