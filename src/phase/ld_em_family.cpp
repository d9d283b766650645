// The older two-locus linkage-disequilibrium tests around the EM kernel: a plain
// permutation test, its all-pairs driver with locus flags, a test with an optional
// inbreeding coefficient in batches, and its all-pairs writer.
#include <cmath>
#include <cstdint>
#include <iomanip>
#include <ios>
#include <ostream>
#include <string>
#include <vector>

#include "core/message_log.h"
#include "core/numerical.h"
#include "input/batch_row_project.h"
#include "input/settings.h"
#include "output/batch_streams.h"
#include "popdata/individual_records_bound.h"
#include "popdata/ld_pair_test.h"
#include "popdata/population.h"
#include "stats/pop_genetics.h"

namespace {

// The EM fit and the linkage-equilibrium fit of one pair, each on a fresh restriction
// of the sample (a genotype list belongs to the haplotype database it was built with).
class PairFits {
 public:
  PairFits(Population& p, sel_loci loci, TPhenDB& db, settings& s, int iterations, double eps)
      : pop(p), pair(loci), source(db), www(s), max_iterations(iterations), epsilon(eps) {}

  // lnL of the pair by the EM kernel; F in and out as the kernel takes it.
  double em(int initial_conditions, int inbreeding, double& F, int compact, bool permuted) {
    restrict(permuted);
    int distinct = 0;
    // `distinct` is required by the call but its result is dropped; F is passed by address, so the
    // caller reads the coefficient back from it.
    const double L = pop.calc_ML_hapl_freq_hill95_LD(temp, work, www, &distinct, &inbreeding, &F, &compact,
                                                     &initial_conditions, &max_iterations, &epsilon);
    // Empties the haplotype database so that the next fit does not start among this one's
    // haplotypes.
    work.clear();
    return L;
  }
  // Uses one initial condition and no compaction, whatever em() was given. It restricts the sample
  // again, so it does not depend on what em() left in temp.
  double link_equil(int inbreeding, double& F, bool permuted) {
    restrict(permuted);
    int distinct = 0;
    int one = 1;
    int no_compaction = 0;
    const double L = pop.calc_ML_hapl_freq_link_equil(temp, work, www, &distinct, &inbreeding, &F, &no_compaction,
                                                      &one, &max_iterations, &epsilon);
    work.clear();
    return L;
  }
  // A permuted replicate: the individuals one by one, the first locus shuffled. The
  // same shuffle serves both fits of the replicate.
  void permute() {
    temp.create_temp_PhenDB(pair, source);
    temp.explode_base();
    const int first_locus[3] = {1, pair[1], pair[2]};
    temp.permute_alleles(first_locus);
    // Kept apart because each fit works on temp; restrict(true) brings this state back before both
    // em() and link_equil().
    permuted_copy = temp;
  }

 private:
  Population& pop;
  sel_loci pair;
  TPhenDB& source;
  settings& www;
  int max_iterations;
  double epsilon;
  TPhenDB temp;
  TPopHaploDB work;
  TPhenDB permuted_copy;
  // With `permuted` set, permute() must have run before, or temp becomes a copy of a database that
  // was never filled.
  void restrict(bool permuted) {
    if (permuted)
      temp = permuted_copy;
    else
      temp.create_temp_PhenDB(pair, source);
  }
};

// One row of the likelihood-ratio test with inbreeding.
void write_inbreeding_row(const settings& www, const Population& pop, int inbreeding, double L1, double F1,
                          double L0, double F0, double statistic, int df, double chi2_p) {
  // The row is optional: without the switch or an open stream nothing is written, and the test
  // goes on unchanged.
  BatchSummaryStreams& batch = www.batch();
  if (!batch.switches.linkage_disequilibrium || !batch.l_d_proIBD) return;
  std::ostream& row = *batch.l_d_proIBD;
  // Resets the number format first, since a stream keeps its fixed notation and precision from
  // earlier output.
  row << std::defaultfloat << std::setprecision(6) << "\"" << batch_row_project(www) << "\"\t\"" << pop.name << "\"\t"
      << inbreeding << "\t" << L1 << "\t" << F1 << "\t" << L0 << "\t" << F0 << "\t" << statistic << "\t" << df << "\t"
      << chi2_p << "\n";
}

}  // namespace

double Population::ld_pair_permutation_test(sel_loci pair, TPhenDB& db, settings& www, LdPairStatistics& stats,
                                            int initial_conditions, long permutations, int max_iterations,
                                            double epsilon) {
  // Cleared before any early return, so the caller never reads the statistics of a previous pair.
  stats = LdPairStatistics{};
  if (!ld_is_pair(pair, "Population::ld_pair_permutation_test()")) return 0.0;
  www.PrecisionOnPValueLD = 0.0;
  // A locus with a single allele cannot be associated with another, so P is 1 and no EM is run.
  if (!locus_is_polymorphic(pair[1]) || !locus_is_polymorphic(pair[2])) {
    www.LdAuxReal = 1.0;
    return 1.0;
  }
  update_allele_freq();
  // Element 0 is the number of loci that follow, 1 here against 2 in a pair, so only pair[1] is
  // named for shuffling and pair[2] stays as observed.
  const int first_locus[3] = {1, pair[1], pair[2]};
  TPhenDB temp;
  TPopHaploDB work;
  int distinct = 0;
  int off = 0;
  double F = 0.0;
  // The signed likelihood ratio: lnL of -120.5 with disequilibrium and -123.0 without give 5.0.
  // `off` stands for both the inbreeding and the compaction argument, and `work` is emptied for
  // the next replicate.
  const auto statistic = [&](TPhenDB& phen, double& L1, double& L0) {
    L1 = calc_ML_hapl_freq_hill95_LD(phen, work, www, &distinct, &off, &F, &off, &initial_conditions, &max_iterations,
                                     &epsilon);
    L0 = phen.log_likelihood_link_equil();
    work.clear();
    return 2.0 * (L1 - L0);
  };
  temp.create_temp_PhenDB(pair, db);
  const double S = statistic(temp, stats.lnL_LD, stats.lnL_LE);
  stats.chi2 = S;
  if (www.StopFlag) return -1000.0;
  long at_least = 0;
  for (long k = 0; k < permutations; ++k) {
    // Each replicate starts again from the observed sample, not from the previous shuffle, because
    // the fit has worked on temp in between.
    temp.create_temp_PhenDB(pair, db);
    temp.permute_alleles(first_locus);
    double L1 = 0.0, L0 = 0.0;
    const double S_rep = statistic(temp, L1, L0);
    if (www.StopFlag) return -1000.0;
    // The comparison is left to a helper that takes the sample size and epsilon, so replicates are
    // not counted by a bare >= on two EM results. With 30 of 1000 counted, P is 0.03; with none,
    // it is exactly 0.
    if (ld_statistic_at_least(S_rep, S, sample_size, epsilon)) ++at_least;
  }
  // Without permutation there is nothing to compare with: no test.
  const double P = permutations > 0 ? static_cast<double>(at_least) / static_cast<double>(permutations) : 1.0;
  stats.replicates = permutations > 0 ? permutations : 0;
  www.LdAuxReal = P;
  return P;
}

void Population::calc_all_link_des_flags(TPhenDB& db, settings& www, std::vector<int>& flags,
                                         double significance_level, double proportion, int initial_conditions,
                                         long permutations, int max_iterations, double epsilon) {
  const int L = db.num_loci();
  std::vector<int> counts(static_cast<std::size_t>(L), 0);
  flags.assign(static_cast<std::size_t>(L), 0);
  for (int i = 1; i < L; ++i) {
    // j stays below i, so each unordered pair is tested once: 4 loci give 6 tests.
    for (int j = 0; j < i; ++j) {
      if (!locus_is_polymorphic(i) || !locus_is_polymorphic(j)) continue;
      const int pair[3] = {2, j, i};
      LdPairStatistics s;
      // The recessive test takes no number of initial conditions, so that argument matters only to
      // the other branch.
      const double P = www.RecessiveAllelesEM
                           ? calc_link_dis_recess(pair, db, www, s, permutations, max_iterations, epsilon)
                           : ld_pair_permutation_test(pair, db, www, s, initial_conditions, permutations,
                                                      max_iterations, epsilon);
      // Leaves `flags` all 0, as assigned at the start: counts from part of the pairs are not
      // turned into flags.
      if (www.StopFlag) return;
      if (P < significance_level) {
        // A significant pair counts for both of its loci.
        ++counts[static_cast<std::size_t>(i)];
        ++counts[static_cast<std::size_t>(j)];
      }
    }
  }
  for (std::size_t l = 0; l < counts.size(); ++l) {
    // The count is divided by the number of loci and must exceed the proportion strictly: with 10
    // loci and 0.25, 3 significant pairs (0.3) set the flag and 2 (0.2) do not.
    flags[l] = static_cast<double>(counts[l]) / static_cast<double>(L) > proportion ? 1 : 0;
  }
}

void PopGenetics::test_ld_phenotypic(settings& www, std::vector<int>& flags, double significance_level,
                                     double proportion) {
  identify_haplotypes(www);
  *log_stream << "\t\tTesting linkage disequilibrium (phenotypic data)...\n";
  // The literals are 2 initial conditions, 1000 permutations and at most 500 EM iterations, so P
  // from the plain permutation test moves in steps of 0.001.
  calc_all_link_des_flags(phen_db, www, flags, significance_level, proportion, 2, 1000, 500, www.EpsilonValue);
  *log_stream << "\t\tdone !\n" << std::endl;
}

double Population::calc_link_dis_prob_inbreeding(sel_loci pair, TPhenDB& db, settings& www, LdPairStatistics& stats,
                                                 int inbreeding, double F, int compact, int initial_conditions,
                                                 long permutations, int max_iterations, double epsilon) {
  stats = LdPairStatistics{};
  if (!ld_is_pair(pair, "Population::calc_link_dis_prob()")) return 0.0;
  if (!locus_is_polymorphic(pair[1]) || !locus_is_polymorphic(pair[2])) {
    // chi2_df belongs to the population and outlives the call; it is zeroed so that the all-pairs
    // writer does not print the previous pair's degrees of freedom.
    chi2_df = 0;
    www.LdAuxReal = 1.0;
    www.PrecisionOnPValueLD = 0.0;
    return 1.0;
  }
  update_allele_freq();
  // F serves only as a switch here: nonzero lets the equilibrium fit start from the coefficient
  // the EM fit ended with, while zero starts it from 0. The EM fit itself starts from 0 either
  // way.
  const bool LE_takes_F = F != 0.0;
  PairFits fits(*this, pair, db, www, max_iterations, epsilon);
  // The statistic of both fits, with or without the inbreeding coefficient.
  const auto fit_pair = [&](int with_inbreeding, bool permuted, double& L1, double& L0, double& F1, double& F0) {
    F1 = 0.0;
    L1 = fits.em(initial_conditions, with_inbreeding, F1, compact, permuted);
    F0 = LE_takes_F ? F1 : 0.0;
    L0 = fits.link_equil(with_inbreeding, F0, permuted);
    // Taken as an absolute value, so the statistic is not negative even if the EM ends slightly
    // below the equilibrium fit.
    return std::fabs(-2.0 * (L1 - L0));
  };

  double F1 = 0.0, F0 = 0.0;
  const double S = fit_pair(inbreeding, false, stats.lnL_LD, stats.lnL_LE, F1, F0);
  TPhenDB restricted;
  // A separate restriction of the unpermuted sample, used only to get the degrees of freedom;
  // PairFits keeps its own databases private.
  restricted.create_temp_PhenDB(pair, db);
  chi2_df = restricted.two_locus_df();
  stats.chi2 = S;
  write_inbreeding_row(www, *this, inbreeding, stats.lnL_LD, F1, stats.lnL_LE, F0, S, chi2_df,
                       Prob_of_chi_sq(static_cast<float>(chi2_df), static_cast<float>(S)));
  if (inbreeding) {
    double L1 = 0.0, L0 = 0.0;
    // Fits again without the coefficient for a second row. From here stats.chi2 holds this second
    // statistic, while stats.lnL_LD, stats.lnL_LE and the S that the replicates are compared with
    // stay those of the first fit.
    stats.chi2 = fit_pair(0, false, L1, L0, F1, F0);
    write_inbreeding_row(www, *this, 0, L1, F1, L0, F0, stats.chi2, chi2_df,
                         Prob_of_chi_sq(static_cast<float>(chi2_df), static_cast<float>(stats.chi2)));
  }
  if (www.StopFlag) return -1000.0;

  // The permutations work on one record per individual: past the bound the sample is not
  // permuted, and the P-value is not given.
  const std::int64_t individuals = db.individual_count();
  if (permutations > 0 &&
      refused_past_records_bound(www, individuals,
                                 "Linkage disequilibrium permutation test of the pair (" + std::to_string(pair[1]) +
                                     ", " + std::to_string(pair[2]) + ") not done",
                                 "test", nullptr)) {
    // A positive `oversized` tells the writer that the P of 1 set below is no result, and it then
    // prints N.A.
    stats.oversized = individuals;
    www.LdAuxReal = 1.0;
    www.PrecisionOnPValueLD = 0.0;
    return 1.0;
  }
  // Each call of the lambda makes one replicate and reports whether it reaches S. permute() must
  // come first, as both fits of fit_pair read the shuffled copy it stores.
  return ld_batched_p_value(permutations, www, stats, [&] {
    fits.permute();
    double L1 = 0.0, L0 = 0.0, F1_rep = 0.0, F0_rep = 0.0;
    const double S_rep = fit_pair(inbreeding, true, L1, L0, F1_rep, F0_rep);
    return ld_statistic_at_least(S_rep, S, sample_size, epsilon);
  });
}

void Population::calc_all_link_des_inbreeding(std::ostream& o, TPhenDB& db, settings& www, int initial_conditions,
                                              int inbreeding, long permutations, int max_iterations, double epsilon) {
  const bool recessive = www.RecessiveAllelesEM != 0;
  const int L = db.num_loci();
  o << "Test of linkage disequilibrium for all pairs of loci:\n" << std::string(53, '-') << "\n";
  o << (recessive ? "Resampling test using the EM algorithm (recessive data)" : "Permutation test using the EM algorithm")
    << "\nNumber of permutations               : " << permutations
    << "\nNumber of initial conditions for EM  : " << initial_conditions << "\n";
  // No return is needed: with one locus the loop from i = 1 has no pairs to visit.
  if (L == 1) o << "\nThe permutation test is not possible with only 1 locus\n";
  if (recessive && inbreeding) {
    o << "\nThe linkage disequilibrium test with inbreeding is not possible with recessive data\n";
    return;
  }
  o.setf(std::ios::fixed, std::ios::floatfield);
  o << std::setprecision(5);
  // The flag is tested before each pair, so a stop ends both loops; the pair being tested when it
  // rises still gets its row.
  for (int i = 1; i < L && !www.StopFlag; ++i) {
    for (int j = 0; j < i && !www.StopFlag; ++j) {
      const int pair[3] = {2, j, i};
      LdPairStatistics s;
      if (recessive)
        calc_link_dis_recess(pair, db, www, s, permutations, max_iterations, epsilon);
      else
        calc_link_dis_prob_inbreeding(pair, db, www, s, inbreeding, 0.0, 0, initial_conditions, permutations,
                                      max_iterations, epsilon);
      // The tests' return values are dropped; P and its precision are read back from www, so the
      // row must be written before the next pair is tested.
      o << "Pair(" << j << ", " << i << ") : Exact P= ";
      if (s.oversized > 0)
        o << "N.A.";
      else
        o << www.LdAuxReal << "  +-  " << www.PrecisionOnPValueLD;
      // The chi-square P comes from s.chi2 and the population's chi2_df, independently of the
      // permutations, so it is printed even where the exact P is N.A.
      o << " (" << s.replicates << " permutations done)   " << "  Chi-square test value=" << s.chi2 << " (P = "
        << Prob_of_chi_sq(static_cast<float>(chi2_df), static_cast<float>(s.chi2)) << ",  " << chi2_df << " d.f."
        << ")\n";
    }
  }
}
