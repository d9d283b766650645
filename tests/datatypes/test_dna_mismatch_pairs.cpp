#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "datatypes/popul_dna.h"
#include "datatypes/substitution_site_marks.h"
#include "input/haplo_def.h"
#include "input/log_capture.h"
#include "input/settings.h"

namespace {

// The mismatch section of a DNA sample counts its pairs of gene copies without a matrix
// between its sequences: a sample of thousands of distinct lines would need one of
// millions of cells. The counts are those of the pairs, worked out by hand.
TEST(DnaMismatchPairs, CountsThePairsWithoutADistanceMatrix) {
  zeltest::LogCapture log;
  const int saved_type = data_type_code;
  const char saved_separator = locus_separator;
  data_type_code = DNA;
  locus_separator = 0;
  struct Case {
    std::vector<const char*> lines;
    int largest;
    std::vector<long long> pairs;  // classes 0 .. 2 x largest
    std::vector<int> copies;       // of each line; one each when empty
  };
  // AAAA-AAAC 1 difference, AAAA-ACCC 3, AAAC-ACCC 2. Every line distinct (a row per
  // entry), then a sequence on two lines (a row per distinct sequence), then counts
  // whose pairs pass 2^31 - 1: 70000 x 69999 / 2 + 50000 x 49999 / 2 = 3,699,940,000
  // at 0 differences, 70000 x 50000 at 1.
  const Case cases[] = {{{"AAAA", "AAAC", "ACCC"}, 3, {0, 1, 1, 1, 0, 0, 0}, {}},
                        {{"AAAA", "AAAC", "AAAA", "ACCC"}, 3, {1, 2, 1, 2, 0, 0, 0}, {}},
                        {{"AAAA", "AAAC"}, 1, {3699940000LL, 3500000000LL, 0}, {70000, 50000}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lines.size());
    PopulDNA sample;
    sample.name = "pop1";
    std::vector<std::unique_ptr<HaploDef>> defs;
    for (const char* text : c.lines) {
      const int copies = c.copies.empty() ? 1 : c.copies[defs.size()];
      defs.push_back(std::make_unique<HaploDef>());
      defs.back()->definition = text;
      defs.back()->id = ("h" + std::to_string(defs.size())).c_str();
      sample.hapl_list.add(std::make_unique<HaploFreq>(HaploFreq{defs.back().get(), copies}));
      sample.sample_size += copies;
    }
    sample.num_entries = static_cast<int>(sample.hapl_list.count());
    settings www;
    std::ostringstream out;
    www.ResultStream = &out;
    www.TaskNumber = TASK_MISMATCH;
    sample.test_methods(www);
    EXPECT_EQ(sample.max_pairwise_distance, c.largest);
    EXPECT_EQ(sample.mismatch_observed, c.pairs);
    EXPECT_FALSE(sample.distance_matrix);
  }
  substitution_site_marks.clear();
  data_type_code = saved_type;
  locus_separator = saved_separator;
}

}  // namespace
