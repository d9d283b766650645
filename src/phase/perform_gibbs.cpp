// The pseudo-Gibbs chain over a KVD sample: burn-in, sampling, modal phases and the
// phase files of the kept samples.
#include <cstdio>
#include <iomanip>

#include "core/progress.h"
#include "core/ran3.h"
#include "input/settings.h"
#include "phase/genot_sample.h"
#include "phase/phase_files.h"

namespace {

// The seed is a fresh local on each call, so the place in the random sequence is kept inside ran3,
// and all draws here share one sequence.
double draw() {
  long seed = 1;
  return ran3(&seed);
}

// Status text and progress; true when the run is to stop.
bool progress_and_stop(settings& www, double work, const char* status) {
  progress_done += work;
  progress_text = status;
  update_progress();
  return www.StopFlag != 0;
}

// Counts one kept sample of an individual into its list of distinct phases.
void tally_phase(std::vector<TGenotPhase>& distinct, const TGenotPhase& phase) {
  // Compares with the phases seen so far, so the cost grows with the number of distinct phases.
  // The added copy has its count set to 1, whatever count the current phase carried.
  for (TGenotPhase& d : distinct) {
    if (d.samePhase(phase)) {
      ++d.count;
      return;
    }
  }
  TGenotPhase& added = distinct.emplace_back(phase);
  added.count = 1;
}

}  // namespace

// One step of the chain changes one ambiguous individual, picked uniformly. With 4 entries a draw
// of 0.6 gives 2.4, cut to position 2. The list must not be empty, and the draw must stay below 1.
void TGenotSample::chain_step(const std::vector<int>& ambiguous, double recombination) {
  const int x = ambiguous[static_cast<std::size_t>(draw() * static_cast<double>(ambiguous.size()))];
  TGenotIndividual& ind = current[static_cast<std::size_t>(x)];
  // The second number is drawn only when recombination is above zero, so switching these steps off
  // also changes how the random sequence is used up.
  if (recombination > 0.0 && draw() < recombination)
    ind.recombinationStep(*this, x);
  else
    ind.updatePhase(*this, x);
}

// Sets up the individuals, runs the burn-in, tallies the kept samples and stores the most frequent
// phase of each individual in estimated. Returns false when the user stops the run. A true result
// does not mean that estimated was filled: without ambiguous individuals or samples the method
// returns earlier.
bool TGenotSample::performGibbs(settings& www) {
  const long burn_in = www.GibbsBurnIn;
  const long interval = www.GibbsSamplingInterval;
  const int samples = kvd_num_samples(www);
  const double recombination = www.GibbsPercentageOfRecSteps;
  const bool output = www.GibbsOutputGamPhase != 0;
  par = {www.GibbsAlphaInitValue, www.GibbsEpsilonValue, www.GibbsGamma, www.GibbsHetSiteInfluenceZone};
  num_ambiguous = 0;

  std::vector<int> ambiguous;
  for (int i = 0; i < N; ++i) {
    TGenotIndividual& ind = current[static_cast<std::size_t>(i)];
    if (ind.setupAmbiguousSites(par.zone)) ambiguous.push_back(i);
    if (ind.has_missing) has_missing = true;
    // A random initial phase.
    for (int s = 0; s < num_sites; ++s) {
      // A fair coin per site: a draw of 0.7 gives 1.4, cut to 1, and the two alleles are
      // exchanged; a draw below 0.5 leaves them. Individuals without ambiguous sites are shuffled
      // too.
      if (static_cast<int>(2.0 * draw()) != 0) ind.exchange(s);
    }
  }
  num_ambiguous = static_cast<int>(ambiguous.size());
  // Comes after the random exchanges, so the index is built on the phases the chain starts from.
  index_haplotypes();

  if (ambiguous.empty()) {
    if (output) {
      // File 0 holds the modal phases and files 1 to samples the kept ones, so samples + 1 files
      // get the note.
      for (int k = 0; k <= samples; ++k) PhaseFileAppend(www, static_cast<std::size_t>(k)).stream() << "#No ambiguous individuals";
    }
    return true;
  }
  // Without a kept sample the chain has no result.
  if (samples == 0) return true;

  char status[128];
  for (long step = 1; step <= burn_in; ++step) {
    chain_step(ambiguous, recombination);
    // StopFlag is looked at once in 500 steps, so a stop takes effect at the next multiple of 500.
    if (step % 500 == 0) {
      std::snprintf(status, sizeof status, " burnin  KVD algorithm: %li/%li", step, burn_in);
      if (progress_and_stop(www, 100.0, status)) return false;
    }
  }

  // The distinct phases of each individual in order of first appearance, with counts.
  std::vector<std::vector<TGenotPhase>> phases(static_cast<std::size_t>(N));
  for (int s = 1; s <= samples; ++s) {
    // The steps between two kept samples make them less alike. An interval of 500 and 100 samples
    // cost 50000 steps after the burn-in.
    for (long step = 0; step < interval; ++step) chain_step(ambiguous, recombination);
    // All N individuals are tallied, ambiguous or not, so the counts of each list add up to
    // samples.
    for (int i = 0; i < N; ++i) tally_phase(phases[static_cast<std::size_t>(i)], current[static_cast<std::size_t>(i)]);
    if (s % 10 == 0) {
      std::snprintf(status, sizeof status, " Gibbs sampling KVD algorithm: %i/%i ", s, samples);
      if (progress_and_stop(www, 300.0, status)) return false;
    }
  }

  for (int i = 0; i < N; ++i) {
    std::vector<TGenotPhase>& distinct = phases[static_cast<std::size_t>(i)];
    sortByCount(distinct);
    // At least one sample was kept, so the list has a front entry, and after the sort it is the
    // most frequent phase.
    estimated[static_cast<std::size_t>(i)] = distinct.front();
    std::snprintf(status, sizeof status, "Writing phase Individual #%i/%i ", i + 1, N);
    progress_text = status;
    if (www.StopFlag) return false;
  }
  if (output) write_sample_phase_files(www, phases, samples);
  return true;
}

// The files do not hold the chain's states in order: for each file and individual, drawPhase picks
// a phase from the tallied list. This costs further random numbers after the chain has ended.
void TGenotSample::write_sample_phase_files(settings& www, const std::vector<std::vector<TGenotPhase>>& phases,
                                            int samples) {
  std::vector<std::string> words(names.size());
  for (std::size_t i = 0; i < names.size(); ++i) words[i] = project_word(names[i]);
  for (int s = 1; s <= samples; ++s) {
    // Lives for one turn of the loop, so the file is closed before the next one is opened.
    PhaseFileAppend file(www, static_cast<std::size_t>(s));
    std::ostream& os = file.stream();
    for (int i = 0; i < N; ++i) {
      const std::vector<TGenotPhase>& distinct = phases[static_cast<std::size_t>(i)];
      const TGenotPhase& phase = distinct[drawPhase(distinct, samples)];
      const std::array<std::vector<int>, 2>& untyped = untyped_non_sites[static_cast<std::size_t>(i)];
      os << "\t\t\t" << words[static_cast<std::size_t>(i)] << "\t" << "1 \t" << allele_text(phase.hap[0], untyped[0])
         << "\n"
         << "\t\t\t" << "\t" << std::setw(11) << " " << "\t" << allele_text(phase.hap[1], untyped[1]) << "\n";
    }
  }
}
