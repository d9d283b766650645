#include <cmath>
#include <ctime>
#include <iomanip>
#include <vector>

#include "core/message_log.h"
#include "core/progress.h"
#include "datatypes/dna_driver_frame.h"
#include "datatypes/dna_simulated_diversity.h"
#include "datatypes/popul_dna.h"
#include "input/settings.h"
#include "output/batch_streams.h"
#include "output/references.h"
#include "simulation/mutation_state.h"
#include "stats/bnum_mat.h"
#include "stats/fu_fs.h"
#include "stats/tajima_d.h"
#include "stats/theta_estimators.h"

namespace {

// Sums of one simulated statistic.
struct Moments {
  double sum = 0.0;
  double sum_sq = 0.0;
  void add(double x) {
    sum += x;
    sum_sq += x * x;
  }
  double mean(long n) const { return sum / static_cast<double>(n); }
  double sd(long n) const {
    if (n < 2) return 0.0;
    const double v = (sum_sq - sum * sum / static_cast<double>(n)) / static_cast<double>(n - 1);
    return v > 0.0 ? std::sqrt(v) : 0.0;
  }
};

// Nucleotide mutations of the Tajima and Fu simulations: theta is 2 x the rate per
// unit of branch length, over the usable sites.
MutationSettings neutral_nucleotide_mutations(double theta, int sites, double gamma_shape) {
  // Only the sites the mutations hit are compared: the tips need not hold whole sequences.
  return MutationSettings{theta / 2.0, sites, 2, gamma_shape, 1.0, 1.0, 0.33, NodeSequences::root_only};
}

// Progress point of the simulation loops; true when the stop flag is set.
bool progress_point(long replicate, const settings& www) {
  if (replicate % 50 != 0) return false;
  progress_done += 1.0;
  update_progress();
  return www.StopFlag != 0;
}

// The simulator's mutation counters start again from zero after a loop.
void reset_mutation_counters(const TTree& tree) {
  if (tree.sample_size() <= 0) return;
  next_site_counter = 0;
  clear_site_hit_counts();
}

// Fs of a simulated sample; a fresh sample's Fs is 0 until a value is computed for it.
double simulated_fs(double theta, int k, double n) {
  return ::fu_fs(stirling_table, stirling_table_ready, theta, k, n, false).fs.value_or(0.0);
}

struct Fixed {
  double value;
  int width;
  int precision;
};
std::ostream& operator<<(std::ostream& os, const Fixed& f) {
  return os << std::fixed << std::showpoint << std::setprecision(f.precision) << std::setw(f.width) << f.value;
}

}  // namespace

int PopulDNA::Fu_Fs(double theta, int k, double& fs, int report) {
  const FuFs r = ::fu_fs(stirling_table, stirling_table_ready, theta, k, sample_size, report != 0);
  if (r.fs) fs = *r.fs;
  return r.computed;
}

bool PopulDNA::tajima_section(DriverCall& call) {
  settings& www = call.www;
  std::ostream& out = call.out;
  if (!call.phase_known) {
    write_unknown_phase_refusal(out, "Tajima's test cannot be computed \n");
    return true;
  }
  write_section_banner(out, "== Tajima's test of selective neutrality : (", name, 42);
  write_reference(out, my_string("Tajima_1989"), 0);
  write_reference(out, my_string("Tajima_1993"), 2);
  if (status_and_stop(www, "Testing neutrality: Computing Tajima's D ...")) return false;
  const std::clock_t start = std::clock();
  *log_stream << "\n\t\tComputing Tajima's D ...\n";

  set_distance_settings(0, 0.0, 0.0, www.TransitionWeight, www.TranversionWeight);
  if (!call.identified) {
    identify_haplotypes(www);
    call.identified = true;
  }
  // Without a distance matrix there is no pi: the failure has been reported and no
  // value is made up from it.
  if (!compute_distance_matrix(nullptr, www, 0)) {
    *log_stream << "\tdone ! (" << driver_ms(start) << " ms)\n";
    return true;
  }
  compute_molecular_diversity(www);
  const int n = static_cast<int>(sample_size);
  const int S = sites_with_substitutions;
  calc_tajima_D(n, mean_pairwise_diff, S);
  const double d_obs = tajima_d;
  out << "Sample size                           : " << std::setw(8) << n << "\n"
      << "No. of sites with substitutions (S)   : " << std::setw(8) << S << "\n"
      << "Mean No. of pairwise differences (Pi) : " << Fixed{mean_pairwise_diff, 8, 5}
      << "\nDistance method                       : "
      << "Pairwise difference (no Gamma correction, indels not taken into account)\n"
      << "\nTajima's D                            : " << Fixed{d_obs, 8, 5} << "\n";

  tree.set_sample_size(n);
  calc_theta_S(n, S);
  const double theta_obs = theta_s;
  BatchFile* row = batch_streams.switches.tajima ? batch_streams.tajima.get() : nullptr;
  if (row)
    *row << batch_prefix(name) << n << "\t" << S << "\t" << std::fixed << std::setprecision(6) << theta_obs << "\t"
         << mean_pairwise_diff << "\t" << d_obs << "\t" << tajima_d_p;

  const long N = www.NumSimulFuTest;
  const MutationSettings m = neutral_nucleotide_mutations(theta_obs, num_usable_loci, gamma_a);
  long below = 0;
  long non_positive = 0;
  Moments d_sim;
  Moments theta_sim;
  SimulationWork work;
  for (long i = 1; i <= N; ++i) {
    if (www.StopFlag) return false;
    simulate_neutral_sample(m);
    const SimulatedDiversity div = simulated_diversity(tree, sample_size, work);
    const double d = ::calc_tajima_D_simulated(n, div.mean_pairwise_differences, div.segregating_sites).d;
    below += d <= d_obs;
    non_positive += d <= 0.0;
    d_sim.add(d);
    theta_sim.add(::calc_theta_S(n, div.segregating_sites).theta);
    if (progress_point(i, www)) return false;
  }
  reset_mutation_counters(tree);
  if (N > 0) {
    tajima_d_p = static_cast<double>(below) / static_cast<double>(N);
    if (row && N >= 2)
      *row << "\t" << tajima_d_p << "\t" << static_cast<double>(non_positive) / static_cast<double>(N) << "\t" << N;
    out << std::fixed << std::setprecision(5) << "\nNo. of simulations                    : " << std::setw(8) << N
        << "\nObs. Theta(S)                         : " << std::setw(8) << theta_obs
        << "\nMean Theta(S)                         : " << std::setw(8) << theta_sim.mean(N)
        << "\nS.D. Theta(S)                         : " << std::setw(8) << theta_sim.sd(N)
        << "\nMean D                                : " << std::setw(8) << d_sim.mean(N)
        << "\nS.D. D                                : " << std::setw(8) << d_sim.sd(N)
        << "\n\nP(D simul &lt; D obs)                    : " << std::setw(8) << tajima_d_p << "\n\n";
  }
  if (row) *row << "\n";
  *log_stream << "\tdone ! (" << driver_ms(start) << " ms)\n";
  return true;
}

bool PopulDNA::fu_section(DriverCall& call) {
  settings& www = call.www;
  std::ostream& out = call.out;
  auto no_fs = [this] {
    fu_fs = 0.0;
    fu_fs_p = -1.0;
  };
  if (!call.phase_known) {
    write_unknown_phase_refusal(out, "Fu's Fs test cannot be computed \n");
    no_fs();
    return true;
  }
  write_section_banner(out, "== Fu's Fs test of selective neutrality : (", name, 47);
  write_labelled_reference(out, my_string("Fu_1997"));
  if (status_and_stop(www, "Testing neutrality: Fu's Fs test ...")) return false;
  if (sample_size <= 1.0) {
    out << "Fu's Fs test cannot be computed if only one gene in sample\n" << std::endl;
    no_fs();
    return true;
  }
  *log_stream << "\t\tComputing BMat ..." << "\n";
  std::clock_t start = std::clock();
  if (!compute_BMat()) {
    *log_stream << "\t\tFile not found... skipping task !\n";
    return true;
  }
  *log_stream << "\t\tdone ! (" << driver_ms(start) << " ms)\n";
  start = std::clock();
  *log_stream << "\tPerforming Fu's Fs neutrality test ..." << "\n";

  ensure_haplotypes(call);
  set_distance_settings(0, 0.0, www.DeletionWeight, www.TransitionWeight, www.TranversionWeight);
  if (!compute_distance_matrix(nullptr, www, 0)) {
    no_fs();
    *log_stream << "\tdone ! (" << driver_ms(start) << " ms)\n";
    return true;
  }
  compute_molecular_diversity(www);
  const double theta_obs = *calc_theta_pi(mean_pairwise_diff);
  const bool from_distances = www.InferHaplotypeDefinitionFromDistanceMatrix != 0;
  int k = num_entries;
  if (from_distances) {
    // Real haplotypes that cannot be counted (reported) give no Fs.
    if (call.real.needs_refill && !count_real_haplotypes(call)) {
      no_fs();
      *log_stream << "\tdone ! (" << driver_ms(start) << " ms)\n";
      return true;
    }
    k = static_cast<int>(call.real.counts.size());
  }
  if (k < 2) {
    out << "\nSample size                  :" << Fixed{sample_size, 12, 5} << "\nObs. k                       :"
        << std::setw(12) << k << "\n"
        << "Fu's Fs test cannot be computed if only one allele in sample\n"
        << std::endl;
    no_fs();
    return true;
  }
  Fu_Fs(theta_obs, k, fu_fs, 1);
  const double fs_obs = fu_fs;
  if (!from_distances) {
    out << "Original No. of alleles(k)   :" << std::setw(12) << k << "\n";
  } else {
    out << "Original No. of alleles      :" << std::setw(12) << num_read_hapl << "\n"
        << "Actual No. of # alleles  (k) :" << std::setw(12) << k << "\n";
  }
  out << "Theta(Pi)                    :" << Fixed{theta_obs, 12, 5} << "\n"
      << "Exp. No. of alleles          :" << Fixed{calc_exp_no_alleles(theta_obs, static_cast<int>(sample_size)), 12, 5}
      << "\n"
      << "Fs                           :" << Fixed{fs_obs, 12, 5} << "\n";
  BatchFile* row = batch_streams.switches.fu_fs ? batch_streams.fu_fs.get() : nullptr;
  if (row)
    *row << batch_prefix(name) << static_cast<long>(sample_size) << "\t" << num_entries << "\t" << std::fixed
         << std::setprecision(6) << theta_obs << "\t" << fs_obs;

  const int n = static_cast<int>(sample_size);
  tree.set_sample_size(n);
  const long N = www.NumSimulFuTest;
  const MutationSettings m = neutral_nucleotide_mutations(theta_obs, num_usable_loci, gamma_a);
  long below = 0;
  long non_positive = 0;
  Moments theta_sim;
  Moments k_sim;
  SimulationWork work;
  for (long i = 1; i <= N; ++i) {
    simulate_neutral_sample(m);
    const SimulatedDiversity div = simulated_diversity(tree, sample_size, work);
    const double theta = ::calc_theta_pi(sample_size, div.mean_pairwise_differences).theta;
    const double fs = simulated_fs(theta, div.num_haplotypes, sample_size);
    below += fs <= fs_obs;
    non_positive += fs <= 0.0;
    theta_sim.add(theta);
    k_sim.add(div.num_haplotypes);
    if (progress_point(i, www)) return false;
  }
  reset_mutation_counters(tree);
  if (N == 0) {
    fu_fs_p = -1.0;
  } else {
    fu_fs_p = static_cast<double>(below) / static_cast<double>(N);
    out << std::fixed << std::setprecision(5) << "\nNo. of simulations           :" << std::setw(12) << N
        << "\nMean Theta(Pi)               :" << std::setw(12) << theta_sim.mean(N)
        << "\nS.D. Theta(Pi)               :" << std::setw(12) << theta_sim.sd(N)
        << "\nMean k                       :" << std::setw(12) << k_sim.mean(N)
        << "\nS.D. k                       :" << std::setw(12) << k_sim.sd(N)
        << "\n\nProb(sim_Fs &lt;=obs_Fs)        :" << std::setw(12) << fu_fs_p << "\n\n";
    if (row) *row << "\t" << fu_fs_p << "\t" << static_cast<double>(non_positive) / static_cast<double>(N) << "\t" << N;
  }
  if (row) *row << "\n";
  *log_stream << "\tdone ! (" << driver_ms(start) << " ms)\n";
  return true;
}
