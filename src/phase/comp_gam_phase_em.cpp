// The EM section of a sample with genotypic data of unknown gametic phase.
#include <algorithm>
#include <memory>
#include <new>
#include <numeric>
#include <ostream>
#include <string>
#include <vector>

#include "alleles/allele_db.h"
#include "core/message_log.h"
#include "core/progress.h"
#include "input/settings.h"
#include "phase/em_call.h"
#include "phase/em_kernel.h"
#include "phase/em_report.h"
#include "popdata/individual_records_bound.h"
#include "stats/pop_genetics.h"

namespace {

// Status text and progress; true when the run is to stop.
bool stop_requested(settings& www, const char* status) {
  progress_text = status;
  update_progress();
  return www.StopFlag != 0;
}

// The kernel's parameters shared by every call of one estimate.
struct EmCall {
  int initial_conditions;
  int max_iterations;
  double epsilon;
  int inbreeding;
  double F;  // EMInbreedingFixedVal: with inbreeding, 0 has every estimate find its own
  int distinct = 0;
};

// Grows the estimate window by window along one or more locus orders and writes the
// section of the best order. Returns 1, or -1000 after a stop.
int run_zipper(PopGenetics& pop, settings& www, EmCall& em, std::ostream& out) {
  // The zipper works on one record per individual: a sample past the bound is refused.
  if (refused_past_records_bound(www, pop.phen_db.individual_count(),
                                 "Haplotype frequencies by the zipper EM not estimated", "zipper",
                                 www.SampleBanner ? &out : nullptr))
    return 1;
  pop.phen_db.explode_base();
  const int L = pop.phen_db.num_loci();
  // A window size outside 1..L is brought into it.
  const int W = std::clamp(www.EMWinSize, 1, std::max(L, 1));
  // The last window takes the loci left, fewer than W when W does not divide L.
  const int V = (L + W - 1) / W;
  const int orders = www.EMNumZipRandOrders != 0 ? www.EMNumZipRandOrders : 1;
  *log_stream << "\t\tComputing ML haplotype frequencies using the EM algorithm...\n";
  // Masks are indexed by locus: as long as the allele database when that is longer.
  const std::size_t mask_length =
      static_cast<std::size_t>(std::max<long>(L, pop.allele_db ? pop.allele_db->num_loci() : 0));

  double best = em_lowest_log_likelihood;
  int best_distinct = 0;
  bool best_converged = true;
  std::unique_ptr<TPhenDB> best_phen;
  std::unique_ptr<TPopHaploDB> best_hapl;
  std::vector<int> best_A, best_order;
  int no_compaction = 0;
  for (int r = 0; r < orders; ++r) {
    auto P1 = std::make_unique<TPhenDB>(), P2 = std::make_unique<TPhenDB>();
    auto D1 = std::make_unique<TPopHaploDB>(), D2 = std::make_unique<TPopHaploDB>();
    std::vector<int> A(mask_length, 0), B(mask_length, 0), order(static_cast<std::size_t>(L));
    std::iota(order.begin(), order.end(), 0);
    if (www.EMNumZipRandOrders != 0) shuffle_locus_order(order);
    const auto flag = [&](std::vector<int>& mask, int w) {
      for (int pos = w * W; pos < w * W + W && pos < L; ++pos) mask[static_cast<std::size_t>(order[static_cast<std::size_t>(pos)])] = 1;
    };
    flag(A, 0);
    flag(B, 0);
    P1->create_temp_PhenDB(A, pop.phen_db);
    // Each window's estimate covers every locus so far, its inbreeding coefficient too:
    // the coefficient of the first window alone is not carried on.
    double F = em.F;
    double order_L = pop.calc_ML_hapl_freq_hill95_LD(*P1, *D1, www, &em.distinct, &em.inbreeding, &F,
                                                     &no_compaction, &em.initial_conditions, &em.max_iterations,
                                                     &em.epsilon);
    if (www.StopFlag) return -1000;
    // The order's estimate rests on every window's.
    bool order_converged = P1->em_converged;
    for (int w = 1; w < V; ++w) {
      flag(A, w);
      P2->create_temp_PhenDB(A, pop.phen_db);
      D2->clear_haplotypes();
      F = em.F;
      order_L = pop.calc_ML_hapl_freq_hill95_LD(*P2, *D2, www, &em.distinct, &em.inbreeding, &F, D1.get(), B.data(),
                                                &no_compaction, &em.initial_conditions, &em.max_iterations, &em.epsilon);
      if (www.StopFlag) return -1000;
      order_converged = order_converged && P2->em_converged;
      flag(B, w);
      // The newest estimate becomes the previous one; its genotypes keep pointing
      // into its own haplotype database.
      std::swap(P1, P2);
      std::swap(D1, D2);
    }
    if (order_L > best) {
      best = order_L;
      best_distinct = em.distinct;
      best_converged = order_converged;
      best_phen = std::move(P1);
      best_hapl = std::move(D1);
      best_A = A;
      best_order = order;
    }
  }
  if (!best_converged) warn_em_not_converged(www, pop.name.str(), em.max_iterations);
  if (!www.SampleBanner || !best_phen) return 1;
  ZipperHeader h;
  h.em.left_out = left_out_individuals(*best_phen);
  h.em.gene_copies = pop.sample_size - 2.0 * h.em.left_out;
  h.em.initial_conditions = em.initial_conditions;
  h.em.distinct_maxima = best_distinct;
  h.em.epsilon = em.epsilon;
  h.em.log_likelihood = best;
  h.em.inbreeding = www.EMEstimateInbreedingCoeff;
  h.em.inbreeding_coeff = best_phen->inbreeding_coeff;
  h.em.converged = best_converged;
  h.em.max_iterations = em.max_iterations;
  h.window_size = W;
  h.orders = orders;
  for (int locus : best_order) {
    if (best_A[static_cast<std::size_t>(locus)]) h.loci_in_windows.push_back(locus);
  }
  write_zipper_header(out, h);
  *log_stream << "\t\tdone." << std::endl;
  best_hapl->print(out, 1, www.FrequencyThreshold);
  out << "\n//------------------------------------------------------\n\n";
  best_phen->print_ML_genotype_freqs(out, &www.FrequencyThreshold);
  return 1;
}

// The per-locus allele frequencies, when asked for.
int allele_section(PopGenetics& pop, settings& www, EmCall& em, std::ostream& out) {
  if (!www.ComputeAllAllelesEM) return 1;
  int replicates = www.NumBootstrapReplicatesEM;
  out << " \n \n*************************************************************"
      << " \n\nAllele frequencies : \n\n"
      << "(" << replicates << " bootstrap replicates)\n";
  *log_stream << "\t\tAnalyzing all loci...\n";
  pop.estimate_all_locus_freqs(out, pop.phen_db, www, &em.initial_conditions, &replicates, &em.max_iterations, &em.epsilon);
  *log_stream << "\t\tdone !" << std::endl;
  return 1;
}

// The one-pass estimate and its tables; 1, or -1000 after a stop.
int one_pass_section(PopGenetics& pop, settings& www, EmCall& em, int compact, std::ostream& out) {
  int replicates = www.NumBootstrapReplicatesEM;
  const double L = pop.calc_ML_hapl_freq_hill95_LD(pop.phen_db, pop.hapl_db, www, &em.distinct, &em.inbreeding, &em.F,
                                                   &compact, &em.initial_conditions, &em.max_iterations, &em.epsilon);
  if (L == -1000.0 && www.StopFlag) return -1000;
  if (!pop.phen_db.em_converged) warn_em_not_converged(www, pop.name.str(), em.max_iterations);
  if (www.SampleBanner) {
    EmHeader header;
    header.left_out = left_out_individuals(pop.phen_db);
    header.gene_copies = pop.sample_size - 2.0 * header.left_out;
    header.initial_conditions = em.initial_conditions;
    header.distinct_maxima = em.distinct;
    header.epsilon = em.epsilon;
    header.log_likelihood = L;
    header.inbreeding = em.inbreeding;
    header.inbreeding_coeff = pop.phen_db.inbreeding_coeff;
    header.converged = pop.phen_db.em_converged;
    header.max_iterations = em.max_iterations;
    write_one_pass_header(out, header);
    *log_stream << "\t\tdone." << std::endl;
  }

  if (replicates == 0) {
    out << "Standard deviations not computed " << "\n";
  } else {
    out << "No. of bootstraps for generating s.d.'s      : " << replicates << "\n";
    if (stop_requested(www, "Computing ML hapl. freq. standard deviations ...")) return -1000;
    *log_stream << "\t\tComputing ML haplotype frequencies standard deviations ...\n";
    double bootstrap_epsilon = 1e-7;
    pop.bootstrap_hapl_freq_sd(pop.phen_db, pop.hapl_db, www, &em.initial_conditions, &replicates, &em.max_iterations,
                               &bootstrap_epsilon);
    *log_stream << "\t\tdone !" << std::endl;
  }

  pop.hapl_db.print(out, 1, www.FrequencyThreshold);
  pop.phen_db.print_ML_genotype_freqs(out, &www.FrequencyThreshold);
  return 1;
}

// The two-locus haplotype frequencies of every pair of loci, when asked for; 1, or -1000
// after a stop.
int pair_section(PopGenetics& pop, settings& www, EmCall& em, std::ostream& out) {
  if (!www.ComputeAllSubHaplotypesEM) return 1;
  int replicates = www.NumBootstrapReplicatesEM;
  if (stop_requested(www, "Computing bi-locus haplotype ML frequencies ...")) return -1000;
  out << " \n \n*************************************************************"
      << " \n\nBi-locus ML haplotype frequencies : \n\n"
      << "(" << replicates << " bootstrap replicates)" << "\n";
  *log_stream << "\t\tAnalyzing all pairs of loci...\n";
  pop.estimate_all_pair_freqs(out, pop.phen_db, www, &em.initial_conditions, &replicates, &em.max_iterations,
                              &em.epsilon);
  *log_stream << "\t\tdone !" << std::endl;
  return 1;
}

// The section; 1, or -1000 after a stop. Each estimate asked for runs on its own: the
// pairs and the single loci need no multi-locus estimate.
int em_section(PopGenetics& pop, settings& www) {
  EmCall em{www.InitialConditionsEM, www.MaximumNumOfIterationsEM, www.EpsilonValue, www.EMEstimateInbreedingCoeff,
            www.EMInbreedingFixedVal};
  if (!www.ResultStream) return 1;
  std::ostream& out = *www.ResultStream;

  bool one_pass = www.ComputeAllHaplotypesEM != 0;
  int compact = www.CompactHaplotypeDataBaseEM;
  if (www.EMUseZipper == 1 && www.ComputeAllHaplotypesEM) {
    int zipped;
    try {
      zipped = run_zipper(pop, www, em, out);
    } catch (const std::bad_alloc&) {
      message_log.report(MEMORY, "PopGenetics::comp_gam_phase_EM()", MessageCode::not_enough_memory);
      return 1;
    }
    if (zipped == -1000) return -1000;
    // After the zipper, the allele estimates bring on a one-pass estimate too.
    one_pass = www.ComputeAllAllelesEM != 0;
    compact = 0;
  }
  if (one_pass && one_pass_section(pop, www, em, compact, out) == -1000) return -1000;
  if (pair_section(pop, www, em, out) == -1000) return -1000;
  return allele_section(pop, www, em, out);
}

}  // namespace

int PopGenetics::comp_gam_phase_EM(settings& www) {
  const int status = em_section(*this, www);
  // The section has written the estimate and nothing after it reads it: a sample keeps
  // none of its genotypes and haplotypes, so that a run holds one sample's at a time.
  phen_db.release_genotypes();
  hapl_db.clear();
  return status;
}
