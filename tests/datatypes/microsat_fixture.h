#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "datatypes/popul_microsat.h"
#include "input/haplo_def.h"
#include "input/log_capture.h"
#include "input/project_file_reader.h"
#include "input/settings.h"
#include "popdata/allele_db.h"
#include "stats/pop_genetics.h"

// A microsatellite sample whose haplotypes point at allele records of a test-owned
// database; the result file, log, data-type code and pooled database are the test's own.
class MicrosatSampleTest : public ::testing::Test {
 protected:
  MicrosatSampleTest() {
    data_type_code = 2;  // MICROSAT
    locus_separator = ' ';
    global_allele_db.clear();
    www.AllowedLevelOfMissingData = 0.0;
    www.ComputeTheta = 0;
    result.open(dir.path() / "result.htm", std::ios::in | std::ios::out | std::ios::trunc);
    www.ResultStream = &result;
    www.ResultDir = dir.path().string() + "/";
    ms.name = "pop1";
    ms.profile.MissingData = '?';
    ms.allele_db = &db;
  }
  ~MicrosatSampleTest() override {
    data_type_code = saved_type_;
    locus_separator = saved_separator_;
    // The pooled database back as the process starts it: empty, room for one locus.
    global_allele_db.clear();
    global_allele_db.loci.resize(0);
  }

  TAllele* allele(int k, const char* name) {
    const int i = db.add_allele(k, my_string(name), 0.0);
    TAllele* a = db.locus(k)->allele(i);
    if (!a->pop_freqs) a->pop_freqs.create(1);
    return a;
  }
  // One haplotype entry: one allele name per locus, `count` gene copies.
  void hapl(const std::vector<const char*>& names, int count) {
    defs.push_back(std::make_unique<HaploDef>());
    HaploDef& d = *defs.back();
    std::string id = "h";
    id += std::to_string(defs.size());
    d.id = id.c_str();
    std::string text;
    for (std::size_t k = 0; k < names.size(); ++k) {
      d.alleles.push_back(allele(static_cast<int>(k), names[k]));
      if (k) text += ' ';
      text += names[k];
    }
    d.definition = text.c_str();
    ms.hapl_list.add(std::make_unique<HaploFreq>(HaploFreq{&d, count}));
    ms.sample_size += count;
    ms.num_entries = static_cast<int>(ms.hapl_list.count());  // as the sample reader leaves it
  }
  // One phenotype of `count` individuals: its two gametes.
  void phen(const std::vector<const char*>& g1, const std::vector<const char*>& g2, double count) {
    auto p = std::make_unique<TPhenotype>(my_string("ind"), count);
    p->pseudo_hapl1 = std::make_unique<TPopHaplotype>();
    p->pseudo_hapl2 = std::make_unique<TPopHaplotype>();
    for (std::size_t k = 0; k < g1.size(); ++k) {
      p->pseudo_hapl1->add_allele(allele(static_cast<int>(k), g1[k]));
      p->pseudo_hapl2->add_allele(allele(static_cast<int>(k), g2[k]));
    }
    ms.phen_db.phenotypes.add(std::move(p));
  }
  std::string run(long mask) {
    www.TaskNumber = mask;
    ms.test_methods(www);
    result.flush();
    return zeltest::read_file(dir.path() / "result.htm");
  }
  static bool has(const std::string& text, const std::string& piece) { return text.find(piece) != std::string::npos; }
  static std::size_t count_of(const std::string& text, const std::string& piece) {
    std::size_t n = 0;
    for (std::size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1)) ++n;
    return n;
  }

  zeltest::TempDir dir;
  zeltest::LogCapture log;
  std::fstream result;
  TAlleleDB db;
  std::vector<std::unique_ptr<HaploDef>> defs;
  PopulMicrosat ms;
  settings www;

 private:
  int saved_type_ = data_type_code;
  char saved_separator_ = locus_separator;
};
