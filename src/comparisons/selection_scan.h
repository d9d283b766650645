#pragma once

#include <cstddef>
#include <filesystem>
#include <istream>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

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

// Loci taken from a simulation file at most; lines of the simulation and parameter
// files longer than this end their reading.
inline constexpr long max_sim_file_loci = 10'000'000;
inline constexpr std::size_t max_sim_file_line = 4096;

// The input file named `name`: an absolute path, or a path relative to the project's
// directory `project_dir`. Empty when it is not an existing regular file.
std::optional<std::filesystem::path> resolve_input_file(const std::string& name, const std::string& project_dir);

// Reads simulated loci after the header line: per line FST, an ignored value and the
// heterozygosity between populations (with groups: FST, 4 values, the heterozygosity,
// 1 value). Reading stops at the first line that does not hold them all, is too long,
// or holds a value that is not finite, an FST above 1 or a heterozygosity outside
// [0, 1]; that line is named in `log` unless it is the end of the file. The loci read
// are appended to H and F; returns their number.
long read_sim_file_loci(std::istream& in, bool with_groups, my_vector<double>& H, my_vector<double>& F,
                        std::ostream& log);

// The values of a parameter file of simulations: the number of project files to
// write, the loci simulated into each, b groups of a demes, and FST and FCT.
struct SimParameters {
  long files = 0;
  long loci = 0;
  int groups = 0;
  int demes = 0;
  double fst = 0.0;
  double fct = 0.0;
};

// Bounds of its values: a run writes at most this many files of at most this many loci.
inline constexpr long max_param_files = 1000;
inline constexpr long max_param_loci = 100'000;
inline constexpr int max_param_demes = 10'000;

// Reads a parameter file: two lines skipped, then each value on the line after its
// label line (lines 3, 5, 7, 9, 11 and 13). The values, or nothing after a log line
// naming the first value that is missing or outside its bounds (files 1 to
// max_param_files, loci 0 to max_param_loci, groups and demes 1 to max_param_demes,
// FST and FCT in [0, 1)).
std::optional<SimParameters> read_sim_parameters(std::istream& in, std::ostream& log);
