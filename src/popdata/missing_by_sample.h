#pragma once

#include <cstdint>
#include <span>
#include <vector>

class Population;

// A sample's fraction of missing gene copies at one locus.
struct SampleMissing {
  int sample = 0;  // its position among the samples given
  double fraction = 0.0;
};

// A locus kept for the distances at which some samples lack more of their gene copies
// than the allowed level of missing data, which is judged over all samples together.
struct LocusMissingInSamples {
  int locus = 0;
  double overall = 0.0;  // the fraction over all samples
  std::vector<SampleMissing> samples;
};

// The usable loci (flag not 0) at which a sample's fraction of missing gene copies (an
// allele named `missing` alone, or none) exceeds `level`, in locus order, each with those
// samples in the order given; `overall` holds the fraction of each locus over all samples,
// or over some of them only when `overall_of_every_sample` is false. Samples without gene
// copies are left out.
std::vector<LocusMissingInSamples> loci_missing_above_level(std::span<const Population* const> samples,
                                                            std::span<const std::uint8_t> usable,
                                                            std::span<const double> overall, double level,
                                                            char missing, bool overall_of_every_sample = true);
