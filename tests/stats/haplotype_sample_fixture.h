#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "alleles/allele_db.h"
#include "input/haplo_def.h"
#include "input/profile_settings.h"
#include "input/settings.h"
#include "stats/pop_genetics.h"
#include "support/log_capture.h"

namespace zeltest {

// A haplotypic sample whose definitions point at allele records of a test-owned
// database, with a result file in the test's folder and the data-type code restored
// after each test.
class HaplotypeSampleTest : public LogCaptureTest {
 protected:
  void SetUp() override {
    LogCaptureTest::SetUp();
    saved_type_ = data_type_code;
    data_type_code = 3;
    pop.name = "pop";
    pop.profile.MissingData = '?';
    www.allele_db = &db;
    result_name = (dir.path() / "result.htm").string();
    result.open(result_name, std::ios::in | std::ios::out | std::ios::trunc);
    www.ResultStream = &result;
  }
  void TearDown() override {
    data_type_code = saved_type_;
    LogCaptureTest::TearDown();
  }

  TAllele* allele(int k, const char* allele_name) {
    const int i = db.add_allele(k, my_string(allele_name), 0.0);
    return db.locus(k)->allele(i);
  }
  // One list entry with its own definition: one allele name per locus.
  HaploDef& hapl(const char* id, const char* definition, std::vector<const char*> names, int count) {
    defs.push_back(std::make_unique<HaploDef>());
    HaploDef& d = *defs.back();
    d.id = id;
    d.definition = definition;
    for (std::size_t k = 0; k < names.size(); ++k) d.alleles.push_back(allele(static_cast<int>(k), names[k]));
    pop.hapl_list.add(std::make_unique<HaploFreq>(HaploFreq{&d, count}));
    pop.sample_size += count;
    pop.num_entries = static_cast<int>(pop.hapl_list.count());
    return d;
  }
  std::string result_text() {
    result.flush();
    return read_file(result_name);
  }

  int saved_type_ = 3;
  TAlleleDB db;
  PopGenetics pop;
  settings www;
  std::vector<std::unique_ptr<HaploDef>> defs;
  std::string result_name;
  std::fstream result;
};

}  // namespace zeltest
