#pragma once

#include <ostream>
#include <span>
#include <string>
#include <vector>

#include "core/my_string.h"

// Null-distribution files of the AMOVA permutation tests (".va", ".vb", ".vc", ".vd").

// One value on its line: fixed, 10 decimals, explicit sign (+0.0000000000), flushed.
// The stream keeps those settings.
void write_null_value(double value, std::ostream& os);

// "List of populations:" and one numbered line per population name.
void write_population_list(std::ostream& os, std::span<const my_string> names);

// One permutation of populations among groups: its statistic and the sample numbers
// (0-based) of the populations in their permuted order, group after group.
class FloatsAndPops {
 public:
  double value = 0.0;
  std::vector<int> pops;
};

// Ascending order of the arrangements by value: the smallest to the front, the rest
// heap-sorted (equal values keep the order this gives them).
void sort_arrangements_by_value(std::vector<const FloatsAndPops*>& entries);

// The arrangement as "[a,b],[c]" (1-based numbers, `group_sizes` populations per
// group), two tabs and the value as by write_null_value without the explicit sign.
void write_population_arrangement(std::ostream& os, const FloatsAndPops& entry,
                                  std::span<const int> group_sizes);

// What a null-distribution file says before its values.
struct NullFileHead {
  std::string start_time;   // the analysis start-time text
  long long permutations = 0;
  long long milliseconds = 0;  // processor time of the permutations and the sorting
  char component = 'a';        // the a of Va, b of Vb, ...
};

void write_null_file_head(std::ostream& os, const NullFileHead& head);

// Writes (truncating) a file of head and sorted null values, one per line. False when
// the file could not be written.
bool write_values_null_file(const std::string& path, const NullFileHead& head,
                            std::span<const double> sorted_values);

// Writes (truncating) the Va file of a test that regroups populations: head,
// population list, then one arrangement per permutation in the order given.
bool write_arrangements_null_file(const std::string& path, const NullFileHead& head,
                                  std::span<const my_string> names, std::span<const FloatsAndPops* const> sorted,
                                  std::span<const int> group_sizes);

// Writes (truncating) the Va file of a design that tests Va alone: head, population
// list, then the sorted null values. False when the file could not be written.
bool write_va_null_file(const std::string& path, const NullFileHead& head,
                        std::span<const my_string> names, std::span<const double> sorted_values);
