#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

class TriMat;

// The result-file section of the exact test of differentiation, piece by piece in the
// order the analysis writes it. Numbers are written in fixed notation (the flag stays).

// Banner (haplotype or genotype frequencies) and the method's references.
void write_exact_test_head(std::ostream& out, bool haplotype_frequencies);
// Numbered labels of the samples (from 1).
void write_exact_test_labels(std::ostream& out, const std::vector<std::string>& names);
void write_global_exact_test(std::ostream& out, double p_value, double standard_deviation, std::int64_t steps);
// Head of the matrix of pair P values, with column numbers 1 to n - 1.
void write_pair_exact_tests_head(std::ostream& out, std::int64_t chain_length, int n);
// Start of the matrix line of sample i (0-based; the first sample's line is empty).
void write_pair_exact_tests_row(std::ostream& out, int i);
void write_pair_exact_test(std::ostream& out, double p_value, double standard_deviation);
// "+" for the pairs whose P value in `p_values` is significant at `level`.
void write_significance_table(std::ostream& out, TriMat& p_values, int n, double level);
// Per sample, the number of samples it differs from significantly.
void write_significance_histogram(std::ostream& out, TriMat& p_values, int n, double level);
void write_untestable_pairs_note(std::ostream& out);
