#pragma once

#include <cstddef>
#include <filesystem>
#include <istream>
#include <optional>
#include <ostream>
#include <string>

#include "core/my_vector.h"

// Pieces of the detection of loci under selection that need no project: the mutation
// model and mutation rate of a simulated locus, and the reading of a file of loci
// simulated beforehand.

// The mutation model of the simulated loci of a data type: DNA nucleotide, RFLP
// binary, microsatellites stepwise, any other new-allele.
int selection_mutation_model(int data_type);

// theta of a locus whose expected heterozygosity is `Ht` under the data type's model:
// stepwise (1/(1 - Ht)^2 - 1)/2, DNA and RFLP Ht/(1 - 2 Ht) (Ht below 0.5), otherwise
// 1/(1 - Ht) - 1.
double theta_for_target_heterozygosity(double Ht, int data_type);

// Loci taken from a simulation file at most; lines longer than this end the reading.
inline constexpr long max_sim_file_loci = 10'000'000;
inline constexpr std::size_t max_sim_file_line = 4096;

// The simulation file named `name`: an absolute path, or a path relative to the
// project's directory `project_dir`. Empty when it is not an existing regular file.
std::optional<std::filesystem::path> resolve_sim_file(const std::string& name, const std::string& project_dir);

// Reads simulated loci after the header line: per line FST, an ignored value and the
// heterozygosity between populations (with groups: FST, 4 values, the heterozygosity,
// 1 value). Reading stops at the first line that does not hold them all, is too long,
// or holds a value that is not finite, an FST above 1 or a heterozygosity outside
// [0, 1]; that line is named in `log` unless it is the end of the file. The loci read
// are appended to H and F; returns their number.
long read_sim_file_loci(std::istream& in, bool with_groups, my_vector<double>& H, my_vector<double>& F,
                        std::ostream& log);
