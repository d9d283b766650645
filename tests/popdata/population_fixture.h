#pragma once

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "input/haplo_db.h"
#include "input/log_capture.h"
#include "input/profile_settings.h"
#include "popdata/population.h"

namespace zeltest {

// A sample to read into, a project haplotype list and a log of the test's own; the
// process-wide data type and separator are restored afterwards.
class PopulationTest : public ::testing::Test {
 protected:
  PopulationTest() {
    data_type_code = DNA;
    locus_separator = 0;
    pop.name = "pop 1";
    pop.number = 0;
  }
  ~PopulationTest() override {
    data_type_code = saved_type_;
    locus_separator = saved_separator_;
  }

  // Reads a gametic or genotypic block from `text`; `rest` receives what the reader
  // left in the stream.
  int read_gametic(const std::string& text, int external = 0) {
    std::istringstream is(text);
    const int r = pop.New_read_gametic_data(is, list, external, counter, line);
    rest = remaining(is);
    return r;
  }
  int read_genotypic(const std::string& text, int external = 0) {
    pop.profile.GenotypicData = 1;
    std::istringstream is(text);
    const int r = pop.New_read_genotypic_data(is, external, counter, line);
    rest = remaining(is);
    return r;
  }

  // A genotypic block of unknown phase, its alleles entered into `alleles` (the
  // sample's allele database from then on) and its gene copies counted.
  void read_unknown_phase(const std::string& text, TAlleleDB& alleles) {
    ASSERT_EQ(read_genotypic(text), 1);
    pop.profile.GameticPhase = 0;
    pop.allele_db = &alleles;
    ASSERT_EQ(pop.make_allele_db(nullptr), 1);
    pop.sample_size = 2.0 * static_cast<double>(pop.phen_db.individual_count());
  }

  bool logged(const std::string& piece) const { return log.text().find(piece) != std::string::npos; }
  int entry_count(long i) { return pop.hapl_list[i]->count; }
  std::string entry_def(long i) { return pop.hapl_list[i]->def->definition.str(); }

  LogCapture log;
  Population pop;
  Haplo_DB list;
  int counter = 0;
  my_string line;
  std::string rest;

 private:
  static std::string remaining(std::istringstream& is) {
    is.clear();
    return std::string(std::istreambuf_iterator<char>(is), {});
  }
  int saved_type_ = data_type_code;
  char saved_separator_ = locus_separator;
};

}  // namespace zeltest
