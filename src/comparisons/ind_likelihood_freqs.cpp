// Allele frequencies of the samples and the log-likelihoods of the individuals'
// genotypes in them.
#include <iomanip>
#include <new>
#include <ostream>
#include <vector>

#include "alleles/allele_db.h"
#include "comparisons/assignment_likelihood.h"
#include "comparisons/ind_likelihood.h"
#include "core/message_log.h"
#include "input/settings.h"
#include "output/text_escape.h"
#include "popdata/known_allele.h"
#include "popdata/population.h"
#include "samples/samples.h"
#include "stats/ld_table.h"

namespace {

// Stores the one-locus estimate of sample `s` as the frequencies among the typed gene
// copies: a missing-data copy is no allele and must not dilute the others.
void store_locus_freqs(const TPopHaploDB& haplotypes, long s, long num_samples, char missing) {
  double typed = 0.0;
  for (const auto& h : haplotypes.haplotypes())
    if (!is_missing_allele(h->allele(0), missing)) typed += h->freq;
  if (!(typed > 0.0)) return;
  for (const auto& h : haplotypes.haplotypes()) {
    TAllele* a = h->allele(0);
    if (is_missing_allele(a, missing)) continue;
    try {
      if (!a->pop_freqs) a->pop_freqs.create(num_samples);
    } catch (const std::bad_alloc&) {
      message_log.report(MEMORY, "IndLikelihood::calc_alleles_freqs()", MessageCode::not_enough_memory);
      return;
    }
    a->pop_freqs[s] = h->freq / typed;
  }
}

double frequency_in(const TAllele* a, long s) {
  return a->pop_freqs && s < a->pop_freqs.size() ? a->pop_freqs[s] : 0.0;
}

// The sample size behind the allele frequencies: one line of count 3 is three
// individuals, as three lines of count 1 are.
double individuals(Population& sample) {
  double n = 0.0;
  for (long i = 0; i < sample.phen_db.phenotypes.count(); ++i)
    if (const TPhenotype* p = sample.phen_db.phenotypes[i]) n += p->count;
  return n;
}

// The locus `a1`/`a2` of an individual as sample `s` sees it. Where the sample's
// frequencies are of the recessive model, a locus showing one allele other than the
// recessive one may hide it, as the EM that estimated them takes it. That EM leaves an
// allele whose estimate is 0 a leftover that differs from call to call (1e-7 or so):
// below `absent_floor`, the frequency an absent allele gets, the allele counts as absent.
AssignmentLocus assignment_locus(const TAllele* a1, const TAllele* a2, long s, TAlleleDB& alleles,
                                 bool recessive_model, double absent_floor) {
  TLocus* locus = recessive_model ? alleles.locus(a1->locus) : nullptr;
  const TAllele* recessive = locus && locus->num_alleles() > 0 ? locus->allele(0) : nullptr;
  AssignmentLocus l{frequency_in(a1, s), frequency_in(a2, s), a1 != a2};
  if (recessive_model) {
    if (l.p1 < absent_floor) l.p1 = 0.0;
    if (l.p2 < absent_floor) l.p2 = 0.0;
  }
  if (recessive && a1 == a2 && a1 != recessive) l.recessive = frequency_in(recessive, s);
  return l;
}

}  // namespace

void IndLikelihood::calc_alleles_freqs() {
  if (!samples->profile.GenotypicData || !www->allele_db) return;
  TAlleleDB& alleles = *www->allele_db;
  const long n = samples->population_count();
  // Vectors left by an earlier pass would pass for estimates of alleles a sample lacks.
  alleles.free_pop_freq_vector();
  const long L = alleles.num_loci();
  // The settings reader gives the EM one start at least. Without an iteration it would
  // leave no estimate, and every allele would pass for absent from every sample.
  int initial_conditions = www->InitialConditionsEM;
  int max_iterations = www->MaximumNumOfIterationsEM;
  if (max_iterations < 1) {
    *log_stream << " Too few EM iterations (" << max_iterations
                << ") for the genotype assignment test, using 1000...\n";
    max_iterations = 1000;
  }
  double epsilon = 1e-7;
  for (long s = 0; s < n; ++s) {
    Population* pop = samples->populations[s];
    if (!pop) continue;
    for (long k = 0; k < L; ++k) {
      if (www->StopFlag) return;
      std::vector<int> one_locus(static_cast<std::size_t>(L), 0);
      one_locus[static_cast<std::size_t>(k)] = 1;
      TPhenDB phenotypes;
      phenotypes.create_temp_PhenDB(one_locus, pop->phen_db);
      TPopHaploDB haplotypes;
      int distinct = 0;
      int no_inbreeding = 0;
      double F = 0.0;
      int no_compaction = 0;
      pop->calc_ML_hapl_freq_hill95_LD(phenotypes, haplotypes, *www, &distinct, &no_inbreeding, &F, nullptr, nullptr,
                                       &no_compaction, &initial_conditions, &max_iterations, &epsilon);
      if (www->StopFlag) return;
      store_locus_freqs(haplotypes, s, n, samples->profile.MissingData);
    }
  }
}

void IndLikelihood::print_likelihoods(Population& sample) {
  if (!samples->profile.GenotypicData || !www->ResultStream) return;
  std::ostream& out = *www->ResultStream;
  const char missing = samples->profile.MissingData;
  const long n = samples->population_count();
  std::vector<AssignmentLocus> loci;
  for (long i = 0; i < sample.phen_db.phenotypes.count(); ++i) {
    const TPhenotype* p = sample.phen_db.phenotypes[i];
    if (!p) continue;
    out << std::setw(output_width) << markup_escape(p->name.view()) << "\t";
    for (long j = 0; j < n; ++j) {
      Population* other = samples->populations[j];
      substitute = assignment_substitute_frequency(other ? individuals(*other) : 0.0);
      loci.clear();
      if (p->pseudo_hapl1 && p->pseudo_hapl2) {
        for (long k = 0; k < p->pseudo_hapl1->num_loci(); ++k) {
          const TAllele* a1 = p->pseudo_hapl1->allele(k);
          const TAllele* a2 = p->pseudo_hapl2->allele(k);
          if (is_missing_allele(a1, missing) || is_missing_allele(a2, missing)) continue;
          loci.push_back(assignment_locus(a1, a2, j, *www->allele_db, other && other->recessive_em != 0, substitute));
        }
      }
      out << std::setw(output_width) << genotype_log_likelihood(loci, substitute);
    }
    out << "\n";
  }
}
