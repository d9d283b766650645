#pragma once

#include <cstdint>
#include <ostream>
#include <span>
#include <string>

// The loci that the distance computation could use under the allowed level of missing
// data: the usable-loci block of the result file (`usable` holds one flag per locus,
// `num_loci` loci are listed; a locus without a flag counts as not usable).
void write_usable_loci_report(std::ostream& out, int num_usable, double allowed_missing, int num_loci,
                              std::span<const std::uint8_t> usable);

// "MissDataPerLocus.txt": a header and one line per locus with its frequency of
// missing data (0 for a locus without a value). Why the file is not whole, or an empty
// text.
std::string write_missing_data_file(const std::string& path, int num_loci, std::span<const double> missing);
