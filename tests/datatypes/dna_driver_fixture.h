#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "datatypes/popul_dna.h"
#include "datatypes/substitution_site_marks.h"
#include "input/haplo_def.h"
#include "input/log_capture.h"
#include "input/profile_settings.h"
#include "input/settings.h"

// Six gene copies of three sequences: ACGTACGTAC x3, ...AT x2 (one transition away),
// G...AC x1 (one transition away); pairwise differences 1, 1 and 2.
// Worked out by hand: pi = (3*2*1 + 3*1*1 + 2*1*2) / 15 = 13/15, S = 2,
// H = 6/5 (1 - 14/36) = 0.7333, theta(S) = 2 / (1 + 1/2 + 1/3 + 1/4 + 1/5) = 0.875912,
// Tajima's D by Tajima's (1989) formula = -0.050017, Fu's Fs = ln(S'/(1-S')) with
// S' = P(K >= 3 | n = 6, theta = 13/15) from Ewens' formula = -0.426788.
class DnaDriverTest : public ::testing::Test {
 protected:
  DnaDriverTest() {
    locus_separator = 0;
    data_type_code = 0;  // DNA
    substitution_site_marks.clear();
    www.AllowedLevelOfMissingData = 0.0;
    www.NumSimulFuTest = 0;
    result.open(dir.path() / "result.htm", std::ios::in | std::ios::out | std::ios::trunc);
    www.ResultStream = &result;
    dna.name = "pop1";
  }
  ~DnaDriverTest() override {
    locus_separator = saved_separator_;
    data_type_code = saved_data_type_;
    substitution_site_marks.clear();
  }

  void add(const char* sequence, int count) {
    defs.push_back(std::make_unique<HaploDef>());
    defs.back()->definition = sequence;
    dna.hapl_list.add(std::make_unique<HaploFreq>(HaploFreq{defs.back().get(), count}));
    dna.sample_size += count;
    dna.num_entries = static_cast<int>(dna.hapl_list.count());  // as the sample reader leaves it
  }
  void add_standard_sample() {
    add("ACGTACGTAC", 3);
    add("ACGTACGTAT", 2);
    add("GCGTACGTAC", 1);
  }
  std::string run(long mask) {
    www.TaskNumber = mask;
    dna.test_methods(www);
    result.flush();
    return zeltest::read_file(dir.path() / "result.htm");
  }
  // An empty result file for the next run.
  void restart() {
    result.close();
    result.open(dir.path() / "result.htm", std::ios::in | std::ios::out | std::ios::trunc);
  }
  static bool has(const std::string& text, const std::string& piece) { return text.find(piece) != std::string::npos; }

  zeltest::TempDir dir;
  zeltest::LogCapture log;
  std::fstream result;
  std::vector<std::unique_ptr<HaploDef>> defs;
  PopulDNA dna;
  settings www;

 private:
  char saved_separator_ = locus_separator;
  int saved_data_type_ = data_type_code;
};

