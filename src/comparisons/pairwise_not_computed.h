#pragma once

#include <string>

class Samples;
class settings;

// What the summary line holds for pairwise comparisons that the pass asked for and that
// cannot run: their columns, each N.A., and a WARNING (log and standard error) that says
// why, so that later columns stay under their names.

// The families of the pairwise comparisons (bit 1024) whose columns the settings ask for.
struct PairwiseFamilies {
  bool fst = false;
  bool pi = false;
  bool dmusq = false;
};
PairwiseFamilies pairwise_families_asked(const settings& www);

// The pairwise comparisons of the samples: the columns of `families`.
void report_pairwise_not_computed(const settings& www, const Samples& samples, PairwiseFamilies families,
                                  const std::string& reason);
