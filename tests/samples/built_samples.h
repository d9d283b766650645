/*
 * Builds small populations in memory, so that a test can work on samples without reading a
 * project. Allele names go into db, definitions that point at those alleles go into list, and the
 * haplotype entries of a sample point at the definitions. A sample is made with add_sample first;
 * add_entry or add_phenotype then fills it and keeps its entry count, size and inverse size in
 * step.
 */
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "alleles/allele_db.h"
#include "datatypes/data_type_classes.h"
#include "input/haplo_db.h"
#include "input/haplo_def.h"
#include "input/log_capture.h"
#include "samples/samples.h"

namespace zeltest {

// Samples built entry by entry from allele names, with a log of the test's own;
// the process-wide data type and separator are restored afterwards.
class BuiltSamples : public ::testing::Test {
 protected:
  // Runs after a failed assertion too, so a test that changes these globals does not pass them on
  // to the next.
  ~BuiltSamples() override {
    data_type_code = saved_type_;
    locus_separator = saved_separator_;
  }

  using Names = std::vector<std::string>;

  // The position of a name is its locus: {"A", "C"} gives A at locus 0 and C at locus 1.
  std::vector<TAllele*> alleles(const Names& names) {
    std::vector<TAllele*> out;
    for (std::size_t k = 0; k < names.size(); ++k) {
      const int locus = static_cast<int>(k);
      db.add_allele(locus, my_string(names[k]), 1.0);
      out.push_back(db.find_allele(locus, my_string(names[k])));
    }
    return out;
  }

  // The population is made for the current data_type_code, so set that before the call. Numbers
  // start at 0, as the count is taken before the sample is added.
  Population& add_sample(const std::string& name) {
    auto pop = new_population(data_type_code);
    pop->name = name;
    pop->number = static_cast<int>(samples.populations.count());
    Population* raw = pop.get();
    samples.populations.push_back(pop.release());
    return *raw;
  }

  // A haplotype entry whose definition holds the alleles (and `text` as its text).
  HaploDef* add_entry(Population& pop, const Names& names, int count, const std::string& text = "") {
    auto def = std::make_unique<HaploDef>();
    def->id = "h";
    def->id += std::to_string(list.haplotypes.count()).c_str();
    def->definition = text;
    def->alleles = alleles(names);
    def->count = count;
    HaploDef* raw = def.get();
    list.haplotypes.add(std::move(def));
    pop.hapl_list.add(std::make_unique<HaploFreq>(HaploFreq{raw, count}));
    ++pop.num_entries;
    pop.sample_size += count;
    pop.inv_sample_size = 1.0 / pop.sample_size;
    return raw;
  }

  // `count` is in individuals of two gene copies each: 3 adds 6 to sample_size but 1 to
  // num_entries.
  TPhenotype* add_phenotype(Population& pop, const Names& first, const Names& second, int count) {
    auto p = std::make_unique<TPhenotype>(my_string("i"), static_cast<double>(count));
    p->pseudo_hapl1 = std::make_unique<TPopHaplotype>();
    p->pseudo_hapl1->set_alleles(alleles(first));
    p->pseudo_hapl2 = std::make_unique<TPopHaplotype>();
    p->pseudo_hapl2->set_alleles(alleles(second));
    TPhenotype* raw = p.get();
    pop.phen_db.phenotypes.add(std::move(p));
    ++pop.num_entries;
    pop.sample_size += 2 * count;
    pop.inv_sample_size = 1.0 / pop.sample_size;
    return raw;
  }

  bool logged(const std::string& piece) const { return log.text().find(piece) != std::string::npos; }

  LogCapture log;
  TAlleleDB db;
  Haplo_DB list;
  Samples samples;

 private:
  int saved_type_ = data_type_code;
  char saved_separator_ = locus_separator;
};

}  // namespace zeltest
