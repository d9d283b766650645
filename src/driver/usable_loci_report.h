#pragma once

#include <cstdint>
#include <ostream>
#include <span>
#include <string>

#include "popdata/missing_by_sample.h"

// The loci that the distance computation could use under the allowed level of missing
// data: the usable-loci block of the result file (`usable` holds one flag per locus,
// `num_loci` loci are listed; a locus without a flag counts as not usable).
void write_usable_loci_report(std::ostream& out, int num_usable, double allowed_missing, int num_loci,
                              std::span<const std::uint8_t> usable);

// "MissDataPerLocus.txt": a header and one line per locus with its frequency of
// missing data (0 for a locus without a value). Why the file is not whole, or an empty
// text.
std::string write_missing_data_file(const std::string& path, int num_loci, std::span<const double> missing);

// The warning for loci kept for the distances although samples lack more of their gene
// copies there than `level` (the allowed level, judged over all samples, or over the
// samples of the structure when `structure_only`): names each locus (from 1) with its
// fraction over those samples and each such sample with its own, says what the missing
// copies do to the distances and how to avoid it. `names` are the samples' names, `noun`
// "sample" or "group". At most 10 loci are named.
std::string missing_by_sample_warning(std::span<const LocusMissingInSamples> loci, std::span<const std::string> names,
                                      double level, const char* noun, bool structure_only = false);

// The warning for the loci that the distances leave out, more of their gene copies
// missing than `level` allows: each locus (from 1) with its fraction of missing copies,
// at most 10 of them. Empty when every one of the `num_loci` loci is used.
std::string left_out_loci_warning(double level, int num_loci, std::span<const std::uint8_t> usable,
                                  std::span<const double> missing);
