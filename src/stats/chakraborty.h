#pragma once

#include <functional>
#include <optional>
#include <ostream>
#include <string>

#include "stats/bnum_mat.h"

// Chakraborty's test of selective neutrality: the probability of k or more alleles
// in n gene copies given theta estimated from the homozygosity.

struct ChakrabortyInput {
  std::string project_path;
  std::string sample_name;
  double n = 0.0;               // gene copies
  int k = 0;                    // alleles (haplotypes)
  bool merged_list = false;     // the list of real haplotypes instead of the sample's own
  int original_haplotypes = 0;  // written for the merged list
};

struct ChakrabortyResult {
  std::optional<double> p_at_least_k;  // P(k or more alleles)
  std::optional<double> exp_num_alleles;
  bool beyond_limits = false;  // n or k beyond what the Stirling table takes: no test
};

// Runs the test and writes its result text to `out`, its warnings to `log` and its
// "chakra.sum" row to `batch` (when not null), the untested row when it cannot run.
// `theta_hom` and `homozygosity` are asked once the test can run, in that order.
ChakrabortyResult chakraborty_test(const ChakrabortyInput& in, BnumMat& table, int& table_ready,
                                   const std::function<double()>& theta_hom,
                                   const std::function<double()>& homozygosity, std::ostream& out,
                                   std::ostream& log, std::ostream* batch);

// The "chakra.sum" row of a sample the test does not run on: the columns of a tested
// sample, each "N.A.", so that the rows stay one per sample.
void write_chakraborty_untested_row(std::ostream& batch, const std::string& project_path,
                                    const std::string& sample_name);
