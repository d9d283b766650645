#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "datatypes/popul_rflp.h"
#include "datatypes/substitution_site_marks.h"
#include "input/haplo_def.h"
#include "input/log_capture.h"
#include "input/profile_settings.h"
#include "input/settings.h"

// Six gene copies of three RFLP haplotypes over 7 sites: 0110100 x3, 0110101 x2 (one
// site away), 1110100 x1 (one site away); pairwise differences 1, 1 and 2.
// Worked out by hand: pi = (3*2*1 + 3*1*1 + 2*1*2) / 15 = 13/15 with Tajima's s.d.
// 0.700793, pi per usable site 13/105 = 0.123810 with Nei's s.d. 0.115601, S = 2,
// H = 6/5 (1 - 14/36) = 0.733333, theta(S) = 2 / (1 + 1/2 + 1/3 + 1/4 + 1/5) = 0.875912,
// theta(Hom) solving 1/(1 + t(1 + 2(t+1)/((t+2)(t+3)))) = 1 - H: 2.122354, theta(k)
// solving sum_i t/(t+i) = 3 over i < 6: 1.695769, Tajima's (1989) D = -0.050017, Fu's
// Fs = ln(S'/(1-S')) with S' = P(K >= 3 | n = 6, theta = 13/15) = -0.426788.
class RflpDriverTest : public ::testing::Test {
 protected:
  RflpDriverTest() {
    locus_separator = 0;
    data_type_code = 1;  // RFLP
    substitution_site_marks.clear();
    www.AllowedLevelOfMissingData = 0.0;
    www.NumSimulFuTest = 0;
    www.MismatchDemogExp = false;
    www.MismatchSpatialExp = false;
    result.open(dir.path() / "result.htm", std::ios::in | std::ios::out | std::ios::trunc);
    www.ResultStream = &result;
    rflp.name = "pop1";
  }
  ~RflpDriverTest() override {
    locus_separator = saved_separator_;
    data_type_code = saved_data_type_;
    substitution_site_marks.clear();
  }

  void add(PopulRFLP& sample, const char* definition, int count) {
    defs.push_back(std::make_unique<HaploDef>());
    defs.back()->definition = definition;
    sample.hapl_list.add(std::make_unique<HaploFreq>(HaploFreq{defs.back().get(), count}));
    sample.sample_size += count;
    sample.num_entries = static_cast<int>(sample.hapl_list.count());  // as the sample reader leaves it
  }
  void add(const char* definition, int count) { add(rflp, definition, count); }
  void add_standard_sample() {
    add("0110100", 3);
    add("0110101", 2);
    add("1110100", 1);
  }
  std::string run(long mask) {
    www.TaskNumber = mask;
    rflp.test_methods(www);
    result.flush();
    return zeltest::read_file(dir.path() / "result.htm");
  }
  // "\n", a rule of `rule` '=' characters, "\n" and the title.
  static std::string section_banner(int rule, const char* title) {
    std::string text = "\n";
    text.append(static_cast<std::size_t>(rule), '=');
    text += "\n";
    text += title;
    return text;
  }
  static bool has(const std::string& text, const std::string& piece) { return text.find(piece) != std::string::npos; }

  zeltest::TempDir dir;
  zeltest::LogCapture log;
  std::fstream result;
  std::vector<std::unique_ptr<HaploDef>> defs;
  PopulRFLP rflp;
  settings www;

 private:
  char saved_separator_ = locus_separator;
  int saved_data_type_ = data_type_code;
};
