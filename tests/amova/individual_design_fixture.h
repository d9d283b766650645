#pragma once

#include <string>
#include <utility>
#include <vector>

#include "amova/amova_output_fixture.h"

namespace zeltest {

// Individuals of one sample: the haplotype numbers of their two gene copies.
using Individuals = std::vector<std::pair<int, int>>;

// The samples of tests/amova/reference/individual_amova.py. Haplotypes 0 AAAA, 1 CAAA,
// 2 CCAA, 3 CCCA, 4 ACCC, 5 CCCC, at their numbers of differences.
inline const Individuals west{{0, 1}, {0, 0}, {2, 1}};
inline const Individuals east{{3, 5}, {4, 3}};
inline const Individuals mono{{5, 5}, {5, 5}};
inline const Individuals north{{1, 2}, {2, 2}};
inline const Individuals south{{5, 4}, {3, 5}, {5, 5}};

inline const std::string dashes(70, '-');
inline const std::string table_head = dashes + "\n" +
                                      " Source of                  Sum of      Variance         Percentage\n"
                                      " variation      d.f.        squares     components       of variation\n" +
                                      dashes + "\n";

class IndividualDesign : public AmovaOutputFixture {
 protected:
  void SetUp() override {
    AmovaOutputFixture::SetUp();
    samples.profile.GenotypicData = 1;
    samples.profile.GameticPhase = 1;
    www.IncludeIndividualLevel = 1;
    set_sequences({"AAAA", "CAAA", "CCAA", "CCCA", "ACCC", "CCCC"});
  }

  // Samples in groups of sample positions.
  void structure_of(const std::vector<Individuals>& pops, const std::vector<std::vector<int>>& groups) {
    samples.flush_populations();
    for (const Individuals& p : pops) add_individuals(p);
    set_groups(groups);
  }
};

}  // namespace zeltest
