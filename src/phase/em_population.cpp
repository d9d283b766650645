// The EM estimation of haplotype frequencies on a sample's phenotype and haplotype
// databases: genotype enumeration, optional compaction, then the plain kernel.
#include <cstdint>
#include <new>
#include <optional>
#include <span>
#include <unordered_map>
#include <vector>

#include "alleles/allele_db.h"
#include "core/message_log.h"
#include "core/progress.h"
#include "core/restore_on_exit.h"
#include "input/settings.h"
#include "phase/em_call.h"
#include "phase/em_kernel.h"
#include "phase/kept_phases.h"
#include "popdata/population.h"
#include "popdata/slot_access.h"

namespace {

// Frees the haplotypes of the unpolymorphic loci: a shorter database, same records.
void compact_haplotypes(TPopHaploDB& db, TAlleleDB& adb, char missing) {
  // Both early outs matter to callers: with an empty locus selection the haplotypes stay as they
  // were entered, at full length.
  db.build_reference_haplotype(adb, missing);
  if (db.locus_selection.empty()) return;
  // The mask is copied so that the loop works from a fixed selection, whatever happens to the
  // database's own while its haplotypes are shortened.
  const std::vector<int> mask = db.locus_selection;
  for (long i = 0; i < db.count(); ++i) db[i]->remove_unselected_loci(mask);
}

}  // namespace

// Null arguments do not fall back on the defaults of EmOptions: a null `max_iterations` gives 0
// iterations and a null `epsilon` gives 0.0, not 1000 and 1e-7. With 0 iterations each start is
// judged by its random frequencies alone.
EmOptions em_call_options(const Population& pop, const int* initial_conditions, const int* max_iterations,
                          const double* epsilon, const int* inbreeding, const double* F) {
  EmOptions options;
  // The whole sample's gene copies go in here; the kernel itself takes off two per individual of a
  // phenotype without genotypes, so they must not be subtracted beforehand.
  options.gene_copies = pop.sample_size;
  options.initial_conditions = initial_conditions ? *initial_conditions : 1;
  options.max_iterations = max_iterations ? *max_iterations : 0;
  options.epsilon = epsilon ? *epsilon : 0.0;
  options.inbreeding = inbreeding ? *inbreeding : 0;
  // With inbreeding on, 0.0 asks the kernel to estimate F, so a null `F` and one that points to
  // 0.0 mean the same. A value such as 0.05 is held fixed.
  options.F = options.inbreeding && F ? *F : 0.0;
  return options;
}

// The returned function keeps a reference to `www`, which therefore has to outlive it. The flag is
// read after each start, so a stop request takes effect only once the current start has finished.
std::function<bool()> em_progress_and_stop(settings& www) {
  return [&www]() {
    progress_done += 100.0;
    update_progress();
    return www.StopFlag != 0;
  };
}

// The database gets the last start's likelihood while the caller gets the best: starts ending at
// -120, -118 and -119 store -119 and return -118. After a stop the three database fields are still
// written, but `distinct_maxima` and `F` keep what the caller had in them.
double em_call_result(TPhenDB& phenotypes, const EmResult& r, int* distinct_maxima, double* F) {
  phenotypes.log_likelihood = r.last_log_likelihood;
  phenotypes.inbreeding_coeff = r.F;
  phenotypes.em_converged = r.converged;
  if (r.stopped) return -1000.0;
  if (distinct_maxima) *distinct_maxima = r.distinct_maxima;
  if (r.F_estimated && F) *F = r.F;
  return r.best_log_likelihood;
}

// Adds up counts rather than phenotypes, since after merging one phenotype can stand for several
// individuals. Null slots are passed over.
double left_out_individuals(const TPhenDB& phenotypes) {
  double left_out = 0.0;
  for (long i = 0; i < phenotypes.phenotypes.count(); ++i) {
    const TPhenotype* p = slot_at(phenotypes.phenotypes, i);
    if (p && p->left_out) left_out += p->count;
  }
  return left_out;
}

void prepare_em_genotypes(Population& pop, TPhenDB& phenotypes, TPopHaploDB& haplotypes, const settings& www,
                          TPopHaploDB* start, const int* start_loci, const int* compact) {
  // Merging comes before the enumeration, so that equal phenotypes have their genotypes listed
  // once, under their summed count.
  if (www.EMCheckPhenRedundancy) phenotypes.check_pheno_redundancy();
  const std::span<const int> loci(start_loci,
                                  start_loci ? static_cast<std::size_t>(pop.allele_db->num_loci()) : 0);
  const double no_threshold = 0.0;
  // The estimate extended, followed by every individual.
  std::optional<StartHalves> halves;
  // Built once and shared by the whole loop. It is filled exactly when `start` is given, which is
  // the only case in which the loop dereferences it.
  if (start) halves.emplace(*start, no_threshold);
  for (long i = 0; i < phenotypes.phenotypes.count(); ++i) {
    TPhenotype* p = phenotypes.phenotypes[i];
    if (!p) continue;
    const bool listed =
        start ? p->build_compatible_genotypes(*start, loci, haplotypes, *pop.allele_db, &pop.recessive_em,
                                              &no_threshold, &*halves)
              : p->build_genotypes(haplotypes, *pop.allele_db, &pop.recessive_em, 0);
    if (!listed)
      www.diagnostics().warn_on_standard_error(
          "individual \"" + p->name.str() + "\" of sample \"" + pop.name.str() +
          "\" has more genotypes than fit in memory and was left out of the EM estimates (see the log)");
  }
  // Compaction waits until every phenotype has entered its haplotypes, because the enumeration
  // works on haplotypes of full length.
  if (compact && *compact) compact_haplotypes(haplotypes, *pop.allele_db, pop.profile.MissingData);
}

namespace {

// The kernel call of both estimates; an estimated F by the ratio S / T, or as the root
// of the homozygote balance.
double estimate_haplotypes(Population& pop, TPhenDB& phenotypes, TPopHaploDB& haplotypes, settings& www,
                           int* distinct_maxima, int* inbreeding, double* F, TPopHaploDB* start, int* start_loci,
                           int* compact, int* initial_conditions, int* max_iterations, double* epsilon,
                           bool F_by_secant) {
  // A stop that is already pending returns before the databases are touched. The allele database
  // is checked next because the preparation dereferences it without a test.
  if (www.StopFlag) return -1000.0;
  if (!pop.allele_db) return em_lowest_log_likelihood;
  prepare_em_genotypes(pop, phenotypes, haplotypes, www, start, start_loci, compact);

  // The plain problem: haplotypes by their position in the database.
  std::unordered_map<const TPopHaplotype*, int> index;
  // Sized only now, because the preparation is what fills `haplotypes`. From here to the
  // write-back the database must keep its length and order, as positions are the only link to the
  // kernel.
  std::vector<double> freqs(static_cast<std::size_t>(haplotypes.count()), 0.0);
  std::vector<int> fixed(freqs.size(), 0);
  for (long h = 0; h < haplotypes.count(); ++h) {
    index[haplotypes[h]] = static_cast<int>(h);
    fixed[static_cast<std::size_t>(h)] = haplotypes[h]->fixed;
  }
  // `listed` and `plain` grow together, so entry i of one belongs to entry i of the other even
  // where null slots make i differ from the slot number.
  std::vector<TPhenotype*> listed;
  std::vector<EmPhenotype> plain;
  for (long i = 0; i < phenotypes.phenotypes.count(); ++i) {
    TPhenotype* p = phenotypes.phenotypes[i];
    if (!p) continue;
    EmPhenotype e;
    e.count = p->count;
    e.homozygous = p->single_genotype;
    // Each haplotype of a genotype must be in the database: the map would silently give an unknown
    // pointer index 0. The genotypes keep their order, which the write-back below relies on.
    for (const TGenotype& g : p->genotypes) e.genotypes.push_back(EmGenotype{index[g.hapl1], index[g.hapl2], 0.0});
    listed.push_back(p);
    plain.push_back(std::move(e));
  }

  EmOptions options = em_call_options(pop, initial_conditions, max_iterations, epsilon, inbreeding, F);
  options.F_by_secant = F_by_secant;
  EmResult r;
  try {
    r = em_haplotype_frequencies(plain, freqs, fixed, options, em_progress_and_stop(www));
  } catch (const std::bad_alloc&) {
    message_log.report(MEMORY, "Population::calc_ML_hapl_freq_hill95_LD()", MessageCode::not_enough_memory);
    return em_lowest_log_likelihood;
  }

  // This also runs after a stop, when the haplotypes receive the frequencies of the interrupted
  // start instead of the best one.
  for (long h = 0; h < haplotypes.count(); ++h) {
    haplotypes[h]->freq = haplotypes[h]->prev_freq = freqs[static_cast<std::size_t>(h)];
  }
  // These probabilities come from the last E-step carried out, hence from the last start, whereas
  // the haplotype frequencies above are those of the best start.
  for (std::size_t i = 0; i < listed.size(); ++i) {
    listed[i]->exp_freq = plain[i].exp_freq;
    for (std::size_t g = 0; g < listed[i]->genotypes.size(); ++g) listed[i]->genotypes[g].freq = plain[i].genotypes[g].prob;
  }
  return em_call_result(phenotypes, r, distinct_maxima, F);
}

}  // namespace

double Population::calc_ML_hapl_freq_hill95_LD(TPhenDB& phenotypes, TPopHaploDB& haplotypes, settings& www,
                                               int* distinct_maxima, int* inbreeding, double* F, TPopHaploDB* start,
                                               int* start_loci, int* compact, int* initial_conditions,
                                               int* max_iterations, double* epsilon) {
  return estimate_haplotypes(*this, phenotypes, haplotypes, www, distinct_maxima, inbreeding, F, start, start_loci,
                             compact, initial_conditions, max_iterations, epsilon, false);
}

double Population::calc_ML_hapl_freq_HWD_LD(TPhenDB& phenotypes, TPopHaploDB& haplotypes, settings& www,
                                            int* distinct_maxima, int* inbreeding, double* F, int* compact,
                                            int* initial_conditions, int* max_iterations, double* epsilon) {
  return estimate_haplotypes(*this, phenotypes, haplotypes, www, distinct_maxima, inbreeding, F, nullptr, nullptr,
                             compact, initial_conditions, max_iterations, epsilon, true);
}

double Population::calc_ML_hapl_freq_hill95_LD(TPhenDB& phenotypes, TPopHaploDB& haplotypes, settings& www,
                                               int* distinct_maxima, int* inbreeding, double* F, int* compact,
                                               int* initial_conditions, int* max_iterations, double* epsilon) {
  return calc_ML_hapl_freq_hill95_LD(phenotypes, haplotypes, www, distinct_maxima, inbreeding, F, nullptr, nullptr,
                                     compact, initial_conditions, max_iterations, epsilon);
}

// Each replicate draws a new sample from the estimated frequencies, estimates it again into `copy`
// and adds the outcome to `estimate`, whose haplotypes end with the standard deviations.
void Population::bootstrap_hapl_freq_sd(TPhenDB& phenotypes, TPopHaploDB& estimate, settings& www, int*,
                                        int* replicates, int* max_iterations, double* epsilon) {
  const int B = replicates ? *replicates : 0;
  for (const auto& h : estimate.haplotypes()) h->boot_sum = h->sd = 0.0;
  TPopHaploDB copy = estimate;
  // The replicates are samples of the individuals the estimate kept.
  const double left_out = left_out_individuals(phenotypes);
  const std::int64_t individuals = phenotypes.individual_count() - static_cast<std::int64_t>(left_out);
  const RestoreOnExit keep_size(sample_size);
  // The estimator takes its gene copies from `sample_size`, so that has to match the replicates.
  // With 100 individuals of which 3 were left out, 97 are drawn and 200 gene copies become 194.
  // The guard above puts the old value back on every way out.
  sample_size -= 2.0 * left_out;
  int no_inbreeding = 0;
  int no_compaction = 0;
  int starts = www.NumInitCondBootstrapEM;
  for (int b = 0; b < B && !estimate.empty(); ++b) {
    TPhenDB sample;
    // Drawn from the model the estimate reports, with its inbreeding coefficient.
    sample.create_random_list(individuals, estimate, phenotypes.inbreeding_coeff);
    // A replicate shows what the data can show: a drawn dominant allele hides a recessive one.
    if (recessive_em && allele_db) sample.hide_recessive_alleles(*allele_db);
    copy.clear_haplotypes();
    sample.compute_rel_freqs();
    int distinct = 0;
    double F = 0.0;
    // A log-likelihood may happen to equal -1000, so the stop flag is needed as well to recognise
    // an abandoned run.
    if (calc_ML_hapl_freq_hill95_LD(sample, copy, www, &distinct, &no_inbreeding, &F, &no_compaction, &starts,
                                    max_iterations, epsilon) == -1000.0 &&
        www.StopFlag) {
      // Abandoned: no half-summed squares left as standard deviations.
      for (const auto& h : estimate.haplotypes()) h->sd = 0.0;
      return;
    }
    estimate.accumulate_bootstrap(copy, 1e-7);
  }
  // One replicate has no spread to measure, so below two the deviations are set to 0, which also
  // clears whatever a single replicate added.
  if (B >= 2) {
    estimate.bootstrap_sd(B);
  } else {
    for (const auto& h : estimate.haplotypes()) h->sd = 0.0;
  }
}
