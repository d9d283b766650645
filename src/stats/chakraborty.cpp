/*
 * Tests whether a sample's allele count k fits n gene copies at a given theta. Samples that cannot
 * be tested leave early through one shared exit. The others need a Stirling table that covers n
 * and k before the probability functions read it, and only then are theta and homozygosity
 * requested. Results go to the text output, the returned struct and, when a batch stream is given,
 * one tab-separated row.
 */
#include "stats/chakraborty.h"

#include <iomanip>

#include "stats/ewens_probabilities.h"
#include "stats/ewens_watterson.h"

namespace {

// The width is set again before each number because it lasts for one item only; n is a double, so
// ten copies print as 10.00000.
void all_copies_different(const ChakrabortyInput& in, std::ostream& out) {
  out << "No. of genes in sample   : " << std::fixed << std::showpoint << std::setprecision(5)
      << std::setw(12) << in.n << "\n"
      << "No. of alleles in sample : " << std::setw(12) << in.k << "\n"
      << "\nThe test is impossible because all gene copies are different\n" << std::endl;
}

}  // namespace

ChakrabortyResult chakraborty_test(const ChakrabortyInput& in, BnumMat& table, int& table_ready,
                                   const std::function<double()>& theta_hom,
                                   const std::function<double()>& homozygosity, std::ostream& out,
                                   std::ostream& log, std::ostream* batch) {
  ChakrabortyResult r;
  const int k = in.k;
  const double n = in.n;
  // Captures r by reference, so beyond_limits must be set before the call to reach the returned
  // copy.
  const auto untested = [&] {
    if (batch) write_chakraborty_untested_row(*batch, in.project_path, in.sample_name);
    return r;
  };
  if (k < 2) {
    log << "\t\tWarning: Chakraborty's test of selective neutrality cannot be performed \n"
        << "\t\twhen there is a single haplotype in the sample. Skipping task...\n" << std::endl;
    out << "Warning: Chakraborty's test of selective neutrality cannot be performed \n"
        << "when there is a single haplotype in the sample. Skipping task...\n" << std::endl;
    return untested();
  }
  if (!in.merged_list) {
    // Checked before the table is grown: 6000 copies with 6000 alleles are reported as all
    // different here, while the merged branch refuses them for size.
    if (static_cast<double>(k) == n) {
      all_copies_different(in, out);
      return untested();
    }
    // Grows the table as well as checking limits: 4999 copies fit in 5000 rows, but 5000 copies
    // ask for 5001, so the build fails and leaves the table empty and table_ready at 0.
    if (grow_stirling_table(table, table_ready, n, k) == 0 || n >= 5000 || k > 999) {
      out << "Chakraborty neutrality test not possible with more than " << 1000 << " alleles or\n"
          << "more than " << 5000 << " gene copy.\n" << std::endl;
      r.beyond_limits = true;
      return untested();
    }
  } else {
    if (grow_stirling_table(table, table_ready, n, k) == 0 || k > 1000 || n >= 5000) {
      out << "Chakraborty neutrality test not possible with more than " << 1000 << " alleles or \n"
          << "with more than " << 5000 << " gene copies" << std::endl;
      r.beyond_limits = true;
      return untested();
    }
    if (k == static_cast<int>(n)) {
      all_copies_different(in, out);
      return untested();
    }
  }
  const int ni = static_cast<int>(n);
  const double theta = theta_hom();
  const double hom = homozygosity();
  // Above theta 10000 the sum is skipped and 1 is used, matching the 0 that ewens_prob_k_alleles
  // returns there. Otherwise, with n = 3, k = 2 and theta = 1, fewer alleles has probability 1/3,
  // which gives 2/3.
  const double p_at_least =
      theta > 10000 ? 1.0 : static_cast<double>(1.0L - ewens_prob_fewer_alleles(table, k, ni, theta));
  const double p_exactly = ewens_prob_k_alleles(table, k, ni, theta);
  const double e = calc_exp_no_alleles(theta, ni);
  r.p_at_least_k = p_at_least;
  r.exp_num_alleles = e;

  out << std::fixed << std::showpoint << std::setprecision(5) << std::right;
  if (!in.merged_list) {
    out << "No. of genes in sample       :" << std::setw(12) << n << "\n"
        << "No. of alleles in sample (k) :" << std::setw(12) << k << "\n"
        << "Observed Homozygosity        :" << std::setw(12) << hom << "\n"
        << "Exp. No. of alleles          :" << std::setw(12) << e << "\n"
        << "P(exactly k alleles)         :" << std::setw(12) << p_exactly << "\n"
        << "P(k or more alleles)         :" << std::setw(12) << p_at_least << "\n" << std::endl;
  } else {
    out << "Haplotype real differences were checked before tests\n\n"
        << "No. of genes in sample                    :" << std::setw(12) << n << "\n"
        << "No. of original haplotypes in sample      :" << std::setw(12) << in.original_haplotypes
        << "\n"
        << "No. of different haplotypes in sample (k) :" << std::setw(12) << k << "\n"
        << "Obs. Homozygosity                         :" << std::setw(12) << hom << "\n"
        << "Exp. No. of alleles                       :" << std::setw(12) << e << "\n"
        << "P(exactly k alleles)                      :" << std::setw(12) << p_exactly << "\n"
        << "P(k or more alleles)                      :" << std::setw(12) << p_at_least << "\n"
        << std::endl;
  }
  if (batch) {
    *batch << batch_row_prefix(in.project_path, in.sample_name) << std::fixed << std::showpoint
           << std::setprecision(5) << ni << "\t" << k << "\t" << hom << "\t" << e << "\t"
           << p_exactly << "\t" << p_at_least << "\n";
  }
  return r;
}

void write_chakraborty_untested_row(std::ostream& batch, const std::string& project_path,
                                    const std::string& sample_name) {
  // The column count must match the six values of a tested row; the tab precedes each column
  // except the first, so the row ends without one.
  batch << batch_row_prefix(project_path, sample_name);
  // nb_genes, nb_haplotypes, homozygosity, exp_k(hom), p_k_all, p_>=k_all
  for (int column = 0; column < 6; ++column) batch << (column ? "\t" : "") << "N.A.";
  batch << "\n";
}
