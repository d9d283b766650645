#pragma once
// The null loci of the detection of loci under selection: simulated under the island
// model that reproduces the observed mean F-statistics, or read from a file of them.

#include <algorithm>
#include <optional>
#include <ostream>
#include <string>

#include "comparisons/selection_scan.h"
#include "core/my_vector.h"
#include "core/written_file.h"

class Project;
class Samples;
class Structure;
class settings;

// The island model the null loci are simulated under, and how many of them.
struct SimulationPlan {
  double mean_f = 0.0;
  double mean_fct = 0.0;
  bool hierarchical = false;
  int num_sims = 0;
  int d = 0;  // demes of the finite island model
  int a = 0;  // demes per group of the hierarchical one
  int b = 0;  // its groups
  double D = 0.0;  // demes in all
  int model = 0;
  bool one_mutation = false;
  double theta_max = 0.0;
  long num_files = 1;
};

// The null distribution: the heterozygosity between populations and the FST of each
// simulated locus, and the bounds of those heterozygosities.
struct NullLoci {
  explicit NullLoci(int num_sims) : hbp(num_sims > 0 ? num_sims : 0, 1000), fst(num_sims > 0 ? num_sims : 0, 1000) {}
  void take(double het) {
    h_max = h_seen ? std::max(h_max, het) : het;
    h_min = h_seen ? std::min(h_min, het) : het;
    h_seen = true;
  }

  my_vector<double> hbp;
  my_vector<double> fst;
  double h_max = 0.0;
  double h_min = 0.0;
  bool h_seen = false;
};

// What the simulations of the null loci work on and write to.
struct NullSimulation {
  Project& scan;
  Samples& observed;
  Structure& tested;
  const SimulationPlan& plan;
  const std::optional<SimParameters>& params;
  WrittenFile& sim_out;
  NullLoci& null;
  long failed = 0;  // replicates left out
};

// The simulated loci of the file the settings name, instead of simulating them: how
// many were read.
long read_null_loci_file(settings& www, bool hierarchical, NullLoci& null, std::ostream& log);

// The files of simulated loci: each file's null loci and its simulated project in
// `folder`, named after the project; with several files, each listed in `sims_list`.
// False when a stop was asked for.
bool simulate_files(NullSimulation& sim, const Project& project, const std::string& folder,
                    std::optional<WrittenFile>& sims_list);
