#pragma once

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "alleles/allele_db.h"
#include "amova/amova.h"
#include "comparisons/mantel.h"
#include "input/dist_mat.h"
#include "input/haplo_db.h"
#include "input/haplo_def.h"
#include "input/settings.h"
#include "samples/samples.h"
#include "samples/structure.h"
#include "support/log_capture.h"

namespace zeltest {

// The run objects an AMOVA links to, built in memory: haplotypes 0 .. H - 1 of a
// distance matrix, samples given as haplotype counts, and groups of them. Samples are
// numbered in the order they are added.
class AmovaFixture : public LogCaptureTest {
 protected:
  void SetUp() override {
    LogCaptureTest::SetUp();
    www.TaskNumber = TASK_AMOVA;
    www.HaplAMOVA = 1;
    www.NumPermutationsAMOVA = 0;
  }

  void set_haplotypes(int h) {
    dist.resize(h);
    dist.MatrixSize = h;
    defs.clear();
    for (int i = 0; i < h; ++i) {
      defs.push_back(std::make_unique<HaploDef>());
      defs.back()->index = i;
    }
  }

  // Haplotypes given as sequences of equal length, at their numbers of differences.
  void set_sequences(const std::vector<std::string>& sequences) {
    set_haplotypes(static_cast<int>(sequences.size()));
    for (std::size_t i = 0; i < sequences.size(); ++i)
      for (std::size_t j = 0; j < i; ++j) {
        int d = 0;
        for (std::size_t s = 0; s < sequences[i].size(); ++s) d += sequences[i][s] != sequences[j][s];
        dist(static_cast<int>(i), static_cast<int>(j)) = d;
      }
  }

  // A sample holding counts[k] gene copies of haplotype k.
  Population& add_sample(const std::vector<int>& counts) {
    auto p = std::make_unique<Population>();
    p->name = my_string(("pop" + std::to_string(samples.population_count() + 1)).c_str());
    p->number = static_cast<int>(samples.population_count());
    for (std::size_t k = 0; k < counts.size(); ++k) {
      if (counts[k] == 0) continue;
      auto entry = std::make_unique<HaploFreq>();
      entry->def = defs[k].get();
      entry->count = counts[k];
      p->gene_copy_list.add(std::make_unique<HaploFreq>(*entry));
      p->hapl_list.add(std::move(entry));
      p->sample_size += counts[k];
    }
    Population& ref = *p;
    samples.populations.add(std::move(p));
    return ref;
  }

  // A sample of individuals, each the pair of its two haplotypes: its gametes list the
  // two gene copies of each individual side by side.
  Population& add_individuals(const std::vector<std::pair<int, int>>& individuals) {
    std::vector<int> counts(defs.size(), 0);
    for (const auto& [first, second] : individuals) {
      ++counts[static_cast<std::size_t>(first)];
      ++counts[static_cast<std::size_t>(second)];
    }
    Population& p = add_sample(counts);
    p.gene_copy_list.flush();
    for (const auto& [first, second] : individuals)
      for (const int h : {first, second})
        p.gene_copy_list.add(std::make_unique<HaploFreq>(HaploFreq{defs[static_cast<std::size_t>(h)].get(), 1}));
    return p;
  }

  // Groups of sample positions.
  void set_groups(const std::vector<std::vector<int>>& groups) {
    structure.flush_groups();
    structure.nb_groups = static_cast<int>(groups.size());
    for (const auto& members : groups) {
      auto list = std::make_unique<PopulationList>(Structure::group_capacity, Structure::group_step, false);
      for (const int m : members) list->push_back(samples.populations[m]);
      structure.group_sizes.push_back(static_cast<int>(members.size()));
      structure.nb_grouped_samples += static_cast<int>(members.size());
      structure.groups.push_back(std::move(list));
    }
  }

  std::unique_ptr<Amova> run(int print_flag = 0) {
    return std::make_unique<Amova>(www, structure, samples, dist, haplos, alleles, mantel, print_flag, 0, &result);
  }

  settings www;
  Samples samples;
  Structure structure;
  DistMat dist;
  Haplo_DB haplos;
  TAlleleDB alleles;
  Mantel mantel;
  AMOVA_result result;
  std::vector<std::unique_ptr<HaploDef>> defs;
};

}  // namespace zeltest
