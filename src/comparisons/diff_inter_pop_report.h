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
// A P value whose chain of `steps` counted steps met no table as probable as the
// observed one or less is written as below 1 / steps (rounded up), without an s.d.: its
// batches' spread of 0 says nothing of its error.
void write_global_exact_test(std::ostream& out, double p_value, double standard_deviation, std::int64_t steps);
// Head of the matrix of pair P values, with column numbers 1 to n - 1.
void write_pair_exact_tests_head(std::ostream& out, std::int64_t chain_length, int n);
// Start of the matrix line of sample i (0-based; the first sample's line is empty).
void write_pair_exact_tests_row(std::ostream& out, int i);
void write_pair_exact_test(std::ostream& out, double p_value, double standard_deviation, std::int64_t steps);
// "<" and 1 / steps rounded up at the fifth decimal, or at the first decimal that shows it
// ("<0.00004" for 30000 steps, "<0.000001" for 1000000).
std::string below_one_in(std::int64_t steps);
// "+" for the pairs whose P value in `p_values` is significant at `level`.
void write_significance_table(std::ostream& out, TriMat& p_values, int n, double level);
// Per sample, the number of samples it differs from significantly.
void write_significance_histogram(std::ostream& out, TriMat& p_values, int n, double level);
void write_untestable_pairs_note(std::ostream& out);

// What missing data leave out of the genotype tables: the loci (numbers from 1) whose
// missing gene copies exceed the allowed level, and the individuals with missing data
// at a locus kept.
struct MissingDataLeftOut {
  std::vector<int> loci;
  double allowed_level = 0.0;
};
// The loci line and one line per sample (its individuals left out of its `sizes`), then
// an empty line.
void write_missing_data_left_out(std::ostream& out, const MissingDataLeftOut& report,
                                 const std::vector<std::string>& names, const std::vector<long>& left_out,
                                 const std::vector<long>& sizes);
// The same in one line for the log, with the totals over all samples.
std::string missing_data_left_out_log_line(const MissingDataLeftOut& report, long left_out, long total);

// The warning on a genotype table whose every column holds one individual.
std::string all_genotypes_distinct_warning();
// The same on a haplotype table whose every column holds one gene copy; without the
// merge of identical sequences it says how to have it.
std::string all_haplotypes_distinct_warning(bool merged);
// "WARNING: " and the text on a line of its own, then an empty line.
void write_exact_test_warning(std::ostream& out, const std::string& text);
