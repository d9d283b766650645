#pragma once
// Stand-in for the sample-statistics layer: only the slots and the one operation the
// population data model needs until the real class replaces this file.

#include <fstream>

#include "popdata/population.h"

class settings;

class PopGenetics : public Population {
 public:
  // Rebuilds the shared Stirling-number table at its smallest size.
  void release_static_tables() override;
  virtual int check_data() { return 0; }
  virtual int compute_distance_matrix(std::ofstream*, settings&, int) { return 0; }
  virtual int identify_haplotypes(settings&) { return 0; }

  // Merges the haplotype-list entries that share a definition, adding their counts
  // into the first of them (list order kept). 1, or 0 after a MEMORY report.
  int check_phaplodef_redond();
};
