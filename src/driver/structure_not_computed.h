#pragma once

#include <ostream>
#include <string>

#include "comparisons/pairwise_not_computed.h"

class Samples;
class Structure;
class settings;

// What the summary line holds for an analysis of the genetic structure that the pass
// asked for and that cannot run: its columns, each N.A., and a WARNING (log and standard
// error) that says why, so that later columns stay under their names.

// The AMOVA over `groups`: the indices its design would give. `as_plain_alleles` names
// them as for alleles read as they stand, the design the AMOVA would take were recessive
// alleles not allowed.
void report_amova_not_computed(const settings& www, const Samples& samples, const Structure& groups,
                               const std::string& reason, bool as_plain_alleles = false);

// The refusals of a pass of the genetic-structure calculations. Each writes its notice to
// `out` (and the log where it did so before), reports the columns and the WARNING (where
// the settings say refusals, `refusals_said`), and takes out of the settings, for the
// rest of the pass (the caller restores them), what cannot run; true when it refused
// the AMOVA.

// Genotypes of unknown phase with RecessiveAllelesEM=1: no AMOVA, pairwise comparison
// or exact test is implemented for them.
bool refuse_structure_of_recessive_alleles(settings& www, const Samples& samples, const Structure& groups,
                                           std::ostream& out);
// ComputeConventionalFST=1 on genotypes of unknown phase: conventional F-statistics count
// haplotypes, which such genotypes do not give. The pairwise differences, which are no
// F-statistic, are computed from the distances between alleles; the FSTs of the pairs
// that were asked for are returned, to be reported once the comparisons have run.
PairwiseFamilies refuse_conventional_fst_of_unknown_phase(settings& www, const Samples& samples,
                                                          const Structure& groups, std::ostream& out);
// A structure whose every group holds one sample: no design with groups is estimable.
void refuse_amova_of_one_sample_groups(settings& www, const Samples& samples, const Structure& groups,
                                       std::ostream& out);

// Whether every group of the structure holds one sample (and there are several): the
// samples then vary only among groups, and no AMOVA design with groups can be estimated.
bool every_group_holds_one_sample(const Structure& groups);
