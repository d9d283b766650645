// Haplotype frequencies of single loci and of pairs of loci of a sample of unknown phase.
#include <algorithm>
#include <ios>
#include <ostream>
#include <vector>

#include "alleles/allele_db.h"
#include "input/settings.h"
#include "phase/em_report.h"
#include "popdata/population.h"

// Estimates haplotype frequencies on the chosen loci alone and prints them as one section. The
// work is done on a local phenotype database and a local haplotype list, so one subset's results
// do not carry over into the next.
void Population::print_subset_freqs(std::ostream& out, sel_loci loci, TPhenDB& phenotypes, settings& www,
                                    int* initial_conditions, int* replicates, int* max_iterations,
                                    double* epsilon) {
  // The list starts with its length, followed by loci numbered from 0: {2, 0, 3} is the pair of
  // the first and fourth locus. A length below 1 or beyond the entries given ends the call without
  // output, as does a locus out of range.
  if (loci.empty() || loci[0] < 1 || static_cast<std::size_t>(loci[0]) >= loci.size()) return;
  const int listed = loci[0];
  const int num_loci = phenotypes.num_loci();
  for (int k = 1; k <= listed; ++k) {
    if (loci[static_cast<std::size_t>(k)] < 0 || loci[static_cast<std::size_t>(k)] >= num_loci) return;
  }
  TPhenDB sub;
  sub.create_temp_PhenDB(loci, phenotypes);
  TPopHaploDB haplotypes;
  int distinct = 0;
  int no_compaction = 0;
  // The call's inbreeding settings, as in its other estimates: with F estimated, each
  // subset finds its own.
  int inbreeding = www.EMEstimateInbreedingCoeff;
  // inbreeding and F are copies because the estimate takes them by pointer; passing the settings'
  // own fields would let one subset's F become the start of the next.
  double F = www.EMInbreedingFixedVal;
  const double L = calc_ML_hapl_freq_hill95_LD(sub, haplotypes, www, &distinct, &inbreeding, &F, &no_compaction,
                                               initial_conditions, max_iterations, epsilon);
  // The bootstrap has its own stopping value; the caller's epsilon applies to the main estimate
  // above.
  double bootstrap_epsilon = 1e-7;
  // Comes after the main estimate, since it works on the haplotypes found there.
  bootstrap_hapl_freq_sd(sub, haplotypes, www, initial_conditions, replicates, max_iterations, &bootstrap_epsilon);

  out << "Allele frequencies for ";
  if (listed == 1) {
    // Loci are numbered from 0 inside and from 1 in the output.
    out << "the locus " << loci[1] + 1 << "\n--------------------------------\n";
  } else {
    out << "the pair of loci( " << loci[1] + 1;
    for (int k = 2; k <= listed; ++k) out << " , " << loci[static_cast<std::size_t>(k)] + 1;
    out << " )\n" << "---------------------------------------\n";
  }
  out << "\nNo. of gene copies in sample                : " << static_cast<long>(sample_size) << "\n";
  out << "No. of random initial conditions for EM     : " << *initial_conditions << "\n";
  if (*replicates == 0)
    out << "No bootstrap confidence interval estimation" << "\n";
  else
    out << "No. of bootstrap replicates                 : " << *replicates << "\n";
  out << "No. of different maximum likelihoods found  : " << distinct << "\n";
  // General notation with the stream's precision, trailing zeros kept.
  const std::ios::fmtflags flags = out.flags();
  // An earlier section may have left the stream in fixed notation, where a small epsilon would
  // print as 0.0000. In general notation with precision 4, 1e-7 prints as 1.000e-07.
  out.unsetf(std::ios::floatfield);
  out.setf(std::ios::showpoint);
  out << "Epsilon value for stopping iterations       : " << www.EpsilonValue << "\n";
  // A pair's log-likelihood has the ten digits of the multi-locus estimate's.
  const std::streamsize precision = out.precision();
  if (listed > 1) out.precision(10);
  out << "Logarithm of the sample maximum-likelihood  : " << L << "\n";
  // The precision is not part of the format flags, so it is put back on its own.
  out.precision(precision);
  // The flag is on the local database, so it tells about this subset. The notice goes both into
  // the section and into the warnings, with the sample's name.
  if (!sub.em_converged) {
    write_em_not_converged(out, *max_iterations);
    warn_em_not_converged(www, name.str(), *max_iterations);
  }
  if (inbreeding) out << "Inbreeding coefficient                      : " << sub.inbreeding_coeff << "\n";
  // Restores the caller's notation before the haplotype table is printed.
  out.flags(flags);
  haplotypes.print(out, 1, www.FrequencyThreshold);
  out << "\n\n";
}

void Population::estimate_all_pair_freqs(std::ostream& out, TPhenDB& phenotypes, settings& www,
                                         int* initial_conditions, int* replicates, int* max_iterations,
                                         double* epsilon) {
  // Goes through the pairs with j below i, so no pair appears twice and no locus is paired with
  // itself. Three loci give (0,1), (0,2) and (1,2), and L loci give L * (L - 1) / 2 pairs. With
  // fewer than two loci nothing is printed.
  const int L = phenotypes.num_loci();
  for (int i = 1; i < L && !www.StopFlag; ++i) {
    for (int j = 0; j < i && !www.StopFlag; ++j) {
      // The leading 2 is the length that print_subset_freqs expects, and the smaller locus comes
      // first.
      const int pair[3] = {2, j, i};
      print_subset_freqs(out, pair, phenotypes, www, initial_conditions, replicates, max_iterations, epsilon);
    }
  }
}

void Population::estimate_all_locus_freqs(std::ostream& out, TPhenDB& phenotypes, settings& www,
                                          int* initial_conditions, int* replicates, int* max_iterations,
                                          double* epsilon) {
  const int L = phenotypes.num_loci();
  // StopFlag is tested before each locus, so a stop keeps the remaining loci from being started.
  for (int i = 0; i < L && !www.StopFlag; ++i) {
    const int one[2] = {1, i};
    print_subset_freqs(out, one, phenotypes, www, initial_conditions, replicates, max_iterations, epsilon);
  }
}
