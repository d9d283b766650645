#pragma once

#include <span>
#include <string>
#include <string_view>

// The AMOVA design chosen from the genetic structure, the data and the settings.
// Design codes: 0 none, 2 one population of individuals, 3 populations of gene copies,
// 4 populations of individuals, 5 groups of populations of gene copies, 6 groups of
// populations of individuals, 7 and 8 as 3 and 5 permuting whole individuals, 9 and 10
// recessive data (one group, several groups).

struct AmovaDesignFacts {
  int groups = 0;                 // G
  int pops_in_first_group = 0;    // N1
  bool genotypic = false;
  bool phase_known = false;
  int individual_level = 0;       // IncludeIndividualLevel
  int recessive_alleles = 0;      // RecessiveAllelesEM
  int conventional_fst = 0;       // ComputeConventionalFST
};

int choose_amova_design(const AmovaDesignFacts& facts);

// The kind stored in the result record after a design ran; 0 for design 0.
int amova_result_kind(int design);

// The fixation indices a design gives, by their names on the summary line; none for
// designs 0, 9 and 10.
std::span<const char* const> amova_design_indices(int design);

// Why a design cannot be estimated on samples of `sizes` gene copies (in sample-index
// order) in `groups` groups: the source of variation it leaves without a degree of
// freedom, in words a user can act on.
std::string amova_not_estimable_reason(int design, std::span<const double> sizes, int groups);

// True for the designs that take gene copies two by two as individuals.
bool amova_design_pairs_gene_copies(int design);

// The distance-method name of the section head for a data type (0 DNA, 1 RFLP,
// 2 MICROSAT, 3 STANDARD, 4 FREQUENCY) and DistanceMethodAMOVA; empty when the pair
// has no name.
std::string_view amova_distance_method_name(int data_type, int method);
