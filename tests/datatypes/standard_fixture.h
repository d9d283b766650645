#pragma once

#include "allele_sample_fixture.h"
#include "datatypes/popul_standard.h"

class StandardSampleTest : public AlleleSampleTest<PopulStandard, 3> {
 protected:
  // Counts 3, 2, 1, 2 of (a 1 x), (b 1 ?), (a 2 ?x), (b ? x): "?" is missing data, "?x"
  // an allele. Expected values from tests/datatypes/reference/standard_reference.py.
  void add_small_table() {
    hapl({"a", "1", "x"}, 3);
    hapl({"b", "1", "?"}, 2);
    hapl({"a", "2", "?x"}, 1);
    hapl({"b", "?", "x"}, 2);
  }
};
