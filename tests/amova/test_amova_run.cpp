#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "amova/amova_fixture.h"
#include "input/profile_settings.h"

namespace {

using zeltest::AmovaFixture;
using zeltest::read_file;

class AmovaRun : public AmovaFixture {
 protected:
  void SetUp() override {
    AmovaFixture::SetUp();
    saved_type_ = data_type_code;
    set_haplotypes(3);
  }
  void TearDown() override {
    data_type_code = saved_type_;
    AmovaFixture::TearDown();
  }

  // The result file the run writes into; its text after the run.
  void open_result_file() {
    result_path_ = (dir.path() / "result.htm").string();
    result_file_.open(result_path_, std::ios::out | std::ios::trunc);
    www.ResultStream = &result_file_;
  }
  std::string result_text() {
    result_file_.close();
    www.ResultStream = nullptr;
    return read_file(result_path_);
  }

  // Initialisation without the design part: the arrays stay for inspection.
  std::unique_ptr<Amova> initialised() {
    www.TaskNumber = 0;
    www.ComputePairwiseFST = 1;
    auto a = run();
    a->initialize();
    return a;
  }

  // The log so far, with what the analyses wrote to the log stream.
  std::string logged() {
    log_stream->flush();
    return log();
  }

  int saved_type_ = STANDARD;
  std::string result_path_;
  std::fstream result_file_;
};

TEST_F(AmovaRun, InitialiseLaysOutGeneCopiesBySampleIndex) {
  add_sample({2, 1, 0});
  add_sample({1, 0, 3});
  add_sample({0, 1, 1});
  set_groups({{0, 1}, {2}});
  www.NumPermutationsAMOVA = 250;
  const auto a = initialised();

  EXPECT_EQ(a->gene_copy_total, 9.0);
  EXPECT_EQ(a->N, 9.0);
  EXPECT_EQ(a->num_permutations, 250);
  EXPECT_EQ(a->group_sizes, (std::vector<double>{7.0, 2.0}));
  ASSERT_EQ(a->pops_by_index.size(), 3u);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(a->pops_by_index[static_cast<std::size_t>(i)], samples.populations[i]);
  ASSERT_EQ(a->group_lists.size(), 2u);
  EXPECT_EQ(a->group_lists[1], (std::vector<Population*>{samples.populations[2]}));
  // The samples x samples matrix is made only where a design fills it.
  EXPECT_EQ(a->population_matrix.dim, 0);
  EXPECT_EQ(a->group_matrix.dim, 2);
  EXPECT_TRUE(a->individual_work.empty());
  EXPECT_TRUE(a->individual_distances.empty());
  // Populations + gene copies + 1 entries, the observed copies first.
  EXPECT_EQ(a->permutation_vector, (std::vector<int>{0, 0, 1, 0, 2, 2, 2, 1, 2, 0, 0, 0, 0}));
  EXPECT_EQ(samples.populations[1]->hapl_counts, (std::vector<double>{1, 0, 3}));
  EXPECT_EQ(samples.populations[2]->num_present, 2);
  EXPECT_TRUE(std::regex_match(a->start_time.str(), std::regex(R"(\d\d/\d\d/\d{4} at \d\d:\d\d:\d\d\))")));
  a->fill_population_matrix();
  EXPECT_EQ(a->population_matrix.dim, 3);
}

TEST_F(AmovaRun, IndividualLevelCountsIndividuals) {
  add_sample({2, 1, 0});
  add_sample({1, 0, 1});
  set_groups({{0, 1}});
  www.IncludeIndividualLevel = 1;
  const auto a = initialised();
  EXPECT_EQ(a->gene_copy_total, 5.0);
  EXPECT_EQ(a->N, 2.5);
  EXPECT_EQ(a->individual_work, (std::vector<double>{0.0, 0.0}));
  EXPECT_EQ(a->individual_distances, (std::vector<double>{0.0, 0.0}));
}

TEST_F(AmovaRun, ReleaseMemoryTwiceLeavesNothing) {
  add_sample({2, 1, 0});
  add_sample({0, 1, 1});
  set_groups({{0, 1}});
  www.IncludeIndividualLevel = 1;
  const auto a = initialised();
  a->release_memory();
  a->release_memory();
  EXPECT_TRUE(a->group_sizes.empty() && a->group_means.empty() && a->pops_by_index.empty());
  EXPECT_TRUE(a->group_lists.empty() && a->permutation_vector.empty());
  EXPECT_TRUE(a->individual_work.empty() && a->individual_distances.empty());
  EXPECT_TRUE(a->pop_fst_values.empty() && a->pop_fis_values.empty() && a->pop_work_values.empty());
  EXPECT_EQ(a->population_matrix.dim, 0);
  EXPECT_EQ(a->group_matrix.dim, 0);
}

// Structures no work array can be laid out for end the analysis before anything is
// allocated: totals beyond the int range, and samples not numbered 0 .. P - 1 once each.
TEST_F(AmovaRun, UnusableStructuresAreFatal) {
  struct Case {
    const char* name;
    double extra_copies;
    int second_number;
  };
  const Case cases[] = {{"gene copies beyond int", 3e9, 1},
                        {"two samples with one number", 0.0, 0},
                        {"number outside the structure", 0.0, 5}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    samples.flush_populations();
    add_sample({1, 1, 0});
    add_sample({0, 1, 1}).sample_size += c.extra_copies;
    samples.populations[1]->number = c.second_number;
    set_groups({{0, 1}});
    www.TaskNumber = TASK_PAIRWISE_FST;
    www.ComputePairwiseFST = 1;
    EXPECT_THROW(run(), Amova::AmovaFatalError);
  }
  EXPECT_NE(logged().find("too many elements to permute distance matrix"), std::string::npos);
  EXPECT_NE(logged().find("ill-defined genetic structure"), std::string::npos);
}

TEST_F(AmovaRun, OneSampleOfHaplotypesWritesTheHeadAndRunsNoDesign) {
  data_type_code = STANDARD;
  add_sample({2, 1, 0});
  set_groups({{0}});
  open_result_file();
  result.kind = -1;
  const auto a = run(1);
  EXPECT_EQ(a->design, 0);
  EXPECT_EQ(result.kind, -1);
  const std::string text = result_text();
  EXPECT_NE(text.find("  AMOVA ANALYSIS"), std::string::npos);
  EXPECT_NE(text.find("No. of Groups = 1"), std::string::npos);
  EXPECT_TRUE(text.ends_with("\nDistance method: Pairwise differences\n")) << text;
  // The work arrays and the samples' count vectors are gone after the run.
  EXPECT_TRUE(a->permutation_vector.empty());
  EXPECT_TRUE(samples.populations[0]->hapl_counts.empty());
}

TEST_F(AmovaRun, PrintFlagOffWritesNoHead) {
  add_sample({2, 1, 0});
  add_sample({0, 1, 1});
  set_groups({{0, 1}});
  open_result_file();
  run(0);
  EXPECT_EQ(result_text(), "");
}

TEST_F(AmovaRun, RecessiveDataStampTheirKindOnly) {
  samples.profile.GenotypicData = 1;
  samples.profile.GameticPhase = 0;
  www.RecessiveAllelesEM = 1;
  add_sample({2, 2, 0});
  add_sample({0, 2, 2});
  add_sample({2, 0, 2});
  struct Case {
    std::vector<std::vector<int>> groups;
    int design;
    int kind;
  };
  const Case cases[] = {{{{0, 1, 2}}, 9, 9}, {{{0}, {1, 2}}, 10, 8}};
  for (const Case& c : cases) {
    set_groups(c.groups);
    result.kind = -1;
    const auto a = run();
    EXPECT_EQ(a->design, c.design);
    EXPECT_EQ(result.kind, c.kind);
    // Genotypic samples are analysed through their gametes.
    EXPECT_EQ(samples.populations[0]->current_hapl_list, &samples.populations[0]->gene_copy_list);
  }
}

// An individual is two consecutive gene copies of one sample: a sample with an odd
// number of copies would make an individual of copies from two samples.
TEST_F(AmovaRun, OddGeneCopyCountsAreRefusedAtTheIndividualLevel) {
  samples.profile.GenotypicData = 1;
  samples.profile.GameticPhase = 1;
  www.IncludeIndividualLevel = 1;
  add_sample({2, 1, 0});
  add_sample({0, 2, 2});
  set_groups({{0, 1}});
  result.kind = -1;
  const auto a = run();
  EXPECT_EQ(a->design, 0);
  EXPECT_EQ(result.kind, -1);
  EXPECT_NE(logged().find("sample \"pop1\" holds an odd number of gene copies (3)"), std::string::npos);
  EXPECT_EQ(logged().find("\"pop2\""), std::string::npos);
  EXPECT_NE(logged().find("ill-defined genetic structure"), std::string::npos);
}

TEST_F(AmovaRun, PairwiseStepRunsWithoutTheAnalysisAndLinksOnlyForDistances) {
  add_sample({2, 1, 0});
  add_sample({0, 1, 1}).sample_size += 3e9;  // never laid out: no AMOVA initialisation
  set_groups({{0, 1}});
  struct Case {
    long task;
    int delta_mu;
    bool link;
  };
  // Delta mu square without bit 1024 compares no pair.
  const Case cases[] = {{TASK_MANTEL, 0, false}, {TASK_PAIRWISE_FST, 0, true}, {0, 1, false}, {0, 0, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.task + c.delta_mu);
    www.TaskNumber = c.task;
    www.ComputeDeltaMuSqr = c.delta_mu;
    open_result_file();
    const std::size_t before = logged().size();
    EXPECT_NO_THROW(run());
    const std::string text = logged().substr(before);
    const bool ran = c.task != 0;
    // The comparisons refuse the oversized sample between the two lines.
    const std::size_t opening = text.find("\tComputing pairwise Fst's ... \n");
    EXPECT_EQ(opening != std::string::npos && text.find("\tdone ! (", opening) != std::string::npos, ran) << text;
    EXPECT_EQ(result_text().find("_pop_pairw_diff") != std::string::npos, c.link);
  }
}

}  // namespace
