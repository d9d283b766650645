// Likelihood-ratio tests of linkage disequilibrium between two loci of genotypic data
// with unknown gametic phase: EM haplotype frequencies against linkage equilibrium, the
// null distribution by permutation, or by resampling for recessive data.
#include <cmath>

#include "core/numerical.h"
#include "core/restore_on_exit.h"
#include "input/settings.h"
#include "popdata/individual_records_bound.h"
#include "popdata/ld_pair_sample.h"
#include "popdata/ld_pair_test.h"
#include "popdata/population.h"

namespace {

struct PairFit {
  double lnL_LD = 0.0;
  double lnL_LE = 0.0;
  double G() const { return -2.0 * (lnL_LD - lnL_LE); }
};

// lnL of the EM kernel on one restricted database: InitialCondEMLD random starts, no
// inbreeding, no compaction.
double em_fit(Population& pop, TPhenDB& phen, TPopHaploDB& haplotypes, settings& www, int max_iterations,
              double epsilon) {
  int distinct = 0;
  int off = 0;
  double F = 0.0;
  int starts = www.InitialCondEMLD;
  return pop.calc_ML_hapl_freq_hill95_LD(phen, haplotypes, www, &distinct, &off, &F, &off, &starts, &max_iterations,
                                         &epsilon);
}

// The EM fit against the linkage-equilibrium likelihood of the same database.
PairFit fit(Population& pop, TPhenDB& phen, TPopHaploDB& work, settings& www, int max_iterations, double epsilon) {
  PairFit f;
  f.lnL_LD = em_fit(pop, phen, work, www, max_iterations, epsilon);
  f.lnL_LE = phen.log_likelihood_link_equil();
  return f;
}

// Both loci of a pair database, at positions 0 and 1.
constexpr int pair_positions[3] = {2, 0, 1};

// The frequencies of one locus's alleles by EM on the pair's individuals; returns the
// locus's log-likelihood.
double fit_single_locus(Population& pop, int position, TPhenDB& typed, TPopHaploDB& alleles, settings& www,
                        int max_iterations, double epsilon) {
  const int one[2] = {1, position};
  TPhenDB single;
  single.create_temp_PhenDB(one, typed);
  return em_fit(pop, single, alleles, www, max_iterations, epsilon);
}

// The fit of recessive data: at linkage equilibrium an individual's phenotype has the
// product of its two loci's phenotype probabilities, each locus at its own maximum under
// the recessive model, so that both likelihoods are of one model (the allele shares of
// the phenotypes read a hidden recessive allele as absent). `first` and `second` receive
// the loci's allele frequencies.
PairFit recessive_fit(Population& pop, TPhenDB& phen, TPopHaploDB& work, TPopHaploDB& first, TPopHaploDB& second,
                      settings& www, int max_iterations, double epsilon) {
  PairFit f;
  f.lnL_LD = em_fit(pop, phen, work, www, max_iterations, epsilon);
  f.lnL_LE = fit_single_locus(pop, 0, phen, first, www, max_iterations, epsilon) +
             fit_single_locus(pop, 1, phen, second, www, max_iterations, epsilon);
  return f;
}

// The individuals typed at both loci of the pair, whose allele frequencies go into the
// records for the linkage-equilibrium likelihood. False when no individual is left, or
// when a locus has one allele among them, or when they are more than the permutations may
// expand: the pair is not tested (P 1), `stats` says why.
bool typed_individuals(Population& pop, sel_loci pair, TPhenDB& db, settings& www, LdPairStatistics& stats,
                       TPhenDB& typed) {
  pop.update_allele_freq();
  stats.left_out = typed_pair_sample(pair, db, pop.profile.MissingData, typed);
  const long individuals = typed.individual_count();
  stats.none_typed = individuals < 1;
  for (int position : {0, 1})
    stats.one_allele[position] = !stats.none_typed && !locus_polymorphic(typed, position, pop.profile.MissingData);
  const bool testable = !stats.none_typed && !stats.one_allele[0] && !stats.one_allele[1];
  if (testable && individuals > expanded_individuals_limit) stats.oversized = individuals;
  if (testable && stats.oversized == 0 && typed.write_allele_frequencies(0) && typed.write_allele_frequencies(1))
    return true;
  pop.chi2_df = 0;
  www.PrecisionOnPValueLD = 0.0;
  www.LdAuxReal = 1.0;
  return false;
}

// The observed fit of the pair (`fit_pair` on its database); also sets the sample's
// degrees of freedom.
template <class Fit>
PairFit observed_fit(Population& pop, TPhenDB& typed, LdPairStatistics& stats, Fit fit_pair) {
  TPhenDB temp;
  temp.create_temp_PhenDB(pair_positions, typed);
  const PairFit f = fit_pair(temp);
  stats.lnL_LD = f.lnL_LD;
  stats.lnL_LE = f.lnL_LE;
  stats.chi2 = std::fabs(f.G());
  pop.chi2_df = temp.two_locus_df();
  return f;
}

}  // namespace

bool Population::locus_is_polymorphic(int locus) const {
  // Judged by the phenotypes themselves: the flags that an identification of the
  // haplotypes left depend on which one ran (the diversity indices, with the phenotypes
  // entered as gametes, leave out the sites with too much missing data), and no other
  // analysis may change this test.
  return locus_polymorphic(phen_db, locus, profile.MissingData);
}

double Population::calc_link_dis_prob(sel_loci pair, TPhenDB& db, settings& www, LdPairStatistics& stats,
                                      long permutations, int max_iterations, double epsilon) {
  stats = LdPairStatistics{};
  if (!ld_is_pair(pair, "Population::calc_link_dis_prob()")) return 0.0;
  if (!locus_is_polymorphic(pair[1]) || !locus_is_polymorphic(pair[2])) {
    chi2_df = 0;
    www.PrecisionOnPValueLD = 0.0;
    www.LdAuxReal = 1.0;
    return 1.0;
  }
  TPhenDB typed;
  if (!typed_individuals(*this, pair, db, www, stats, typed)) return 1.0;
  // The EM divides by the gene copies of the individuals it is given.
  const RestoreOnExit keep_size(sample_size);
  sample_size = 2.0 * static_cast<double>(typed.individual_count());
  TPopHaploDB observed;
  const double G_obs = observed_fit(*this, typed, stats, [&](TPhenDB& temp) {
                         return fit(*this, temp, observed, www, max_iterations, epsilon);
                       }).G();
  if (www.StopFlag) return -1000.0;

  // Only the first locus of the pair is permuted; the second stays with its individuals.
  const int first_locus[3] = {1, 0, 1};
  TPhenDB temp;
  TPopHaploDB work;
  return ld_batched_p_value(permutations, www, stats, [&] {
    temp.create_temp_PhenDB(pair_positions, typed);
    temp.explode_base();
    temp.permute_alleles(first_locus);
    const double G_rep = fit(*this, temp, work, www, max_iterations, epsilon).G();
    temp.flush();
    work.clear();
    return ld_statistic_at_least(-G_rep, -G_obs, sample_size, epsilon);
  });
}

double Population::calc_link_dis_recess(sel_loci pair, TPhenDB& db, settings& www, LdPairStatistics& stats,
                                        long permutations, int max_iterations, double epsilon) {
  stats = LdPairStatistics{};
  if (!ld_is_pair(pair, "Population::calc_link_dis_prob()")) return 0.0;
  // Recessive alleles may hide a second allele: one polymorphic locus is enough to test.
  if (!locus_is_polymorphic(pair[1]) && !locus_is_polymorphic(pair[2])) {
    chi2_df = 0;
    www.PrecisionOnPValueLD = 0.0;
    return 1.0;
  }
  TPhenDB typed;
  if (!typed_individuals(*this, pair, db, www, stats, typed)) return 1.0;
  // The EM divides by the gene copies of the individuals it is given.
  const RestoreOnExit keep_size(sample_size);
  sample_size = 2.0 * static_cast<double>(typed.individual_count());
  // typed_individuals refused more than expanded_individuals_limit: the count fits an int.
  const int individuals = static_cast<int>(typed.individual_count());
  // The loci's allele frequencies of the observed fit are those the replicates are drawn from.
  TPopHaploDB observed, first, second;
  const double G_obs = observed_fit(*this, typed, stats, [&](TPhenDB& temp) {
                         return recessive_fit(*this, temp, observed, first, second, www, max_iterations, epsilon);
                       }).G();
  if (www.StopFlag) return -1000.0;

  TPhenDB temp;
  TPopHaploDB work, work_first, work_second;
  return ld_batched_p_value(permutations, www, stats, [&] {
    if (allele_db) temp.resample(individuals, first, second, *allele_db);
    temp.compute_rel_freqs();
    const PairFit f = recessive_fit(*this, temp, work, work_first, work_second, www, max_iterations, epsilon);
    temp.flush();
    work.clear();
    work_first.clear();
    work_second.clear();
    // A replicate without a finite likelihood counts against the null hypothesis.
    const bool impossible =
        std::fabs(f.lnL_LD) >= -em_lowest_log_likelihood || std::fabs(f.lnL_LE) >= -em_lowest_log_likelihood;
    return impossible || ld_statistic_at_least(-f.G(), -G_obs, sample_size, epsilon);
  });
}
