#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "comparisons/mantel.h"
#include "comparisons/pairwise_comparisons.h"
#include "core/ran3.h"
#include "datatypes/data_type_classes.h"
#include "input/dist_mat.h"
#include "input/haplo_def.h"
#include "input/log_capture.h"
#include "input/settings.h"
#include "output/sum_stats.h"
#include "output/xml_tag.h"
#include "samples/samples.h"
#include "stats/locus_allele_table.h"
#include "support/run_binary.h"

namespace {

// Samples of haplotypes 0 .. 4 (AAAA, AAAT, AATT, ATTT, TTTT), whose numbers of
// differences are |k - l|, and a run of the comparisons on them.
class PairwiseComparisons : public ::testing::Test {
 protected:
  PairwiseComparisons() {
    distances.resize(5);
    distances.MatrixSize = 5;
    for (int k = 0; k < 5; ++k) {
      for (int l = 0; l < k; ++l) distances(k, l) = k - l;
      auto def = std::make_unique<HaploDef>();
      def->index = k;
      defs.push_back(std::move(def));
    }
    www.TaskNumber = TASK_PAIRWISE_FST;
    www.ComputePairwiseFST = 1;
    www.PrintFstVals = 1;
    www.PrintMissIntermatchs = 1;
    www.NumPermutationsFST = 0;
    www.ComputeDistanceMatrixAMOVA = 1;
    result.open(dir.path() / "result.htm", std::ios::out | std::ios::trunc);
    www.ResultStream = &result;
    www.sum_stats().reset();
    for (my_vector<double>* v : {&www.sum_stats().pairwise_FST_values, &www.sum_stats().pairwise_PI_values})
      v->resize(10);
    www.sum_stats().set(SumStats::PAIRWISE_FST);
    www.sum_stats().set(SumStats::PAIRWISE_PI);
    xml_output = false;
  }
  ~PairwiseComparisons() override {
    data_type_code = saved_type;
    www.sum_stats().reset();
  }

  // A sample holding one gene copy per listed haplotype index.
  Population& add_sample(const std::string& name, const std::vector<int>& copies) {
    auto pop = new_population(DNA);
    pop->name = name;
    pop->number = static_cast<int>(samples.populations.count());
    for (int h : copies) {
      pop->hapl_list.add(std::make_unique<HaploFreq>(HaploFreq{defs[static_cast<std::size_t>(h)].get(), 1}));
      pop->sample_size += 1;
    }
    Population* raw = pop.get();
    samples.populations.push_back(pop.release());
    return *raw;
  }

  int run(const LocusAlleleTable* allele_table = nullptr) {
    const int r = allele_table ? compare_sample_pairs(www, samples, no_matrix, mantel, allele_table)
                               : compare_sample_pairs(www, samples, distances, mantel);
    result.flush();
    return r;
  }
  std::string result_text() const { return zeltest::read_file(dir.path() / "result.htm"); }
  std::vector<my_vector<double>*> pairwise_vectors() {
    return {&www.sum_stats().pairwise_FST_values, &www.sum_stats().pairwise_PI_values,
            &www.sum_stats().pairwise_DMUSQ_values};
  }

  zeltest::LogCapture log;
  zeltest::TempDir dir;
  std::vector<std::unique_ptr<HaploDef>> defs;
  DistMat distances;
  DistMat no_matrix;  // what the comparisons get with an allele table
  settings www;
  Samples samples;
  Mantel mantel;
  std::fstream result;
  int saved_type = data_type_code;
};

TEST_F(PairwiseComparisons, ThreeSamplesGiveTheOneGroupAmovaOfEachPair) {
  data_type_code = DNA;
  add_sample("A", {0, 0, 1, 2});
  add_sample("B", {3, 3, 4});
  add_sample("C", {0, 1, 0});
  ASSERT_EQ(run(), 1);
  // Phi_ST of each pair from its own AMOVA (B-A, C-A, C-B), and PiXY of (A,B), (A,C), (B,C).
  const double fst[] = {0.629392971246006, -0.247311827956989, 0.777777777777778};
  const double pi[] = {2.5833333333333335, 0.75, 3.0};
  ASSERT_EQ(www.sum_stats().pairwise_FST_values.count(), 3);
  ASSERT_EQ(www.sum_stats().pairwise_PI_values.count(), 3);
  for (long k = 0; k < 3; ++k) {
    EXPECT_NEAR(www.sum_stats().pairwise_FST_values[k], fst[k], 1e-12);
    EXPECT_NEAR(www.sum_stats().pairwise_PI_values[k], pi[k], 1e-12);
  }
  const std::string text = result_text();
  // PiX on the diagonal (7/6, 2/3, 2/3); corrected PiXY below it.
  EXPECT_NE(text.find("            1    1.16667    2.58333    0.75000\n"
                      "            2    1.66667    0.66667    3.00000\n"
                      "            3   -0.16667    2.33333    0.66667\n"),
            std::string::npos)
      << text;
  EXPECT_EQ(text.find("FST P values"), std::string::npos);
  EXPECT_EQ(text.substr(text.size() - 2), "\n\n");  // the closing line end of the call
  EXPECT_NE(log.text().find("ms to compute pairwise differences\n"), std::string::npos);
  EXPECT_EQ(log.text().find("and test significance"), std::string::npos);
  EXPECT_NE(log.text().find("\nAll FST distances have been computed and written to file\n"), std::string::npos);
}

// The haplotypes as alleles of four loci (AAAA .. TTTT): their allele counts give every
// pair's sums, and those of every permutation, without a matrix.
TEST_F(PairwiseComparisons, AlleleCountsGiveWhatTheMatrixGives) {
  data_type_code = DNA;
  std::vector<std::optional<std::int64_t>> keys;
  for (const char* h : {"AAAA", "AAAT", "AATT", "ATTT", "TTTT"})
    for (const char* c = h; *c; ++c) keys.push_back(*c);
  const std::optional<LocusAlleleTable> table = locus_allele_table(5, 4, keys, false, 10.0);
  ASSERT_TRUE(table);
  www.NumPermutationsFST = 100;
  struct Outcome {
    std::string report;
    std::vector<double> fst, pi;
  };
  const auto outcome = [&](const LocusAlleleTable* allele_table) {
    samples.flush_populations();
    result.close();
    result.open(dir.path() / "result.htm", std::ios::out | std::ios::trunc);
    add_sample("A", {0, 0, 1, 2});
    add_sample("B", {3, 3, 4});
    add_sample("C", {0, 1, 0});
    long seed = -31;
    ran3(&seed);
    EXPECT_EQ(run(allele_table), 1);
    const SumStats& s = www.sum_stats();
    return Outcome{result_text(), {s.pairwise_FST_values.data(), s.pairwise_FST_values.data() + s.pairwise_FST_values.count()},
                   {s.pairwise_PI_values.data(), s.pairwise_PI_values.data() + s.pairwise_PI_values.count()}};
  };
  const Outcome by_matrix = outcome(nullptr);
  const Outcome by_counts = outcome(&*table);
  EXPECT_EQ(by_counts.report, by_matrix.report);
  EXPECT_EQ(by_counts.fst, by_matrix.fst);
  EXPECT_EQ(by_counts.pi, by_matrix.pi);
  // The values of ThreeSamplesGiveTheOneGroupAmovaOfEachPair, and the test did run.
  ASSERT_EQ(by_counts.fst.size(), 3u);
  EXPECT_NEAR(by_counts.fst[0], 0.629392971246006, 1e-12);
  EXPECT_NEAR(by_counts.pi[1], 0.75, 1e-12);
  EXPECT_NE(by_counts.report.find("FST P values"), std::string::npos) << by_counts.report;
}

TEST_F(PairwiseComparisons, PermutationTestOfOneCopyPairs) {
  data_type_code = DNA;
  add_sample("A", {2});
  add_sample("B", {3});
  www.NumPermutationsFST = 100;
  long seed = -31;
  ran3(&seed);
  ASSERT_EQ(run(), 1);
  // N = 2: Va = 1/2, Vb = 0, FST = 1. Both arrangements have the same Va (the copies
  // just trade places), so every permutation ties: P = 110 / 111.
  ASSERT_EQ(www.sum_stats().pairwise_FST_values.count(), 1);
  EXPECT_DOUBLE_EQ(www.sum_stats().pairwise_FST_values[0], 1.0);
  const std::string text = result_text();
  EXPECT_NE(text.find("Number of permutations : 110\n"), std::string::npos);
  EXPECT_NE(text.find("           2   0.99099+-"), std::string::npos) << text;
  EXPECT_NE(log.text().find(" and test significance\n"), std::string::npos);
}

TEST_F(PairwiseComparisons, EndsEarlyWithoutWriting) {
  struct Case {
    const char* name;
    bool empty_sample;
    bool stop;
    bool recessive;
    bool oversized;
    int expected;
    const char* written;
  };
  const Case cases[] = {
      {"empty sample", true, false, false, false, 0, ""},
      {"stop flag", false, true, false, false, 0, ""},
      {"recessive", false, false, true, false, 1, "Population pairwise FSTs not possible with recessive Data\n"},
      // A pair vector beyond the int range is refused before anything is allocated.
      {"oversized", false, false, false, true, 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    samples.flush_populations();
    result.close();
    result.open(dir.path() / "result.htm", std::ios::out | std::ios::trunc);
    add_sample("A", {0, 1});
    add_sample("B", c.empty_sample ? std::vector<int>{} : std::vector<int>{2}).sample_size += c.oversized ? 2e9 : 0.0;
    www.StopFlag = c.stop ? 1 : 0;
    samples.profile.GenotypicData = c.recessive ? 1 : 0;
    samples.profile.GameticPhase = c.recessive ? 0 : 1;
    www.RecessiveAllelesEM = c.recessive ? 1 : 0;
    // Values of an earlier pass never stay on the line.
    for (my_vector<double>* v : pairwise_vectors()) v->add(9.0);
    EXPECT_EQ(run(), c.expected);
    EXPECT_EQ(result_text(), c.written);
    for (const my_vector<double>* v : pairwise_vectors()) EXPECT_EQ(v->count(), 0);
  }
  EXPECT_NE(log.text().find("from function \"Amova::CalcPairDist()\" : "), std::string::npos) << log.text();
}

TEST_F(PairwiseComparisons, MantelAloneVisitsNoPair) {
  data_type_code = DNA;
  add_sample("A", {0, 1});
  add_sample("B", {2});
  www.TaskNumber = TASK_MANTEL;
  www.sum_stats().pairwise_FST_values.add(5.0);
  EXPECT_EQ(run(), 1);
  EXPECT_EQ(result_text(), "\n");
  EXPECT_EQ(www.sum_stats().pairwise_FST_values.count(), 0);  // no earlier value stays
}

TEST_F(PairwiseComparisons, WithoutTheFstTableNoFstValueStays) {
  data_type_code = DNA;
  add_sample("A", {0, 1});
  add_sample("B", {2});
  www.PrintFstVals = 0;
  www.sum_stats().pairwise_FST_values.add(5.0);
  EXPECT_EQ(run(), 1);
  EXPECT_EQ(www.sum_stats().pairwise_FST_values.count(), 0);
  // The differences table still runs: PiXY = (2 + 1) / 2.
  ASSERT_EQ(www.sum_stats().pairwise_PI_values.count(), 1);
  EXPECT_EQ(www.sum_stats().pairwise_PI_values[0], 1.5);
}

}  // namespace

namespace {

TEST(PairPermutationVector, CopiesOfBothSamplesWithinTheVector) {
  HaploDef h[3];
  for (int k = 0; k < 3; ++k) h[k].index = k;
  Population a, b;
  a.hapl_list.add(std::make_unique<HaploFreq>(HaploFreq{&h[2], 2}));
  a.hapl_list.add(std::make_unique<HaploFreq>(HaploFreq{&h[0], 1}));
  a.sample_size = 3;
  b.hapl_list.add(std::make_unique<HaploFreq>(HaploFreq{&h[1], 2}));
  b.sample_size = 2;
  std::vector<int> v(6, 9);
  EXPECT_EQ(a.fill_pair_permutation_vector(b, std::span<int>(v).first(5)), 5);
  EXPECT_EQ(v, (std::vector<int>{2, 2, 0, 1, 1, 9}));
  // A list short of its sample size leaves -1 (no haplotype) in its slot; a short
  // vector is never overrun.
  b.sample_size = 3;
  EXPECT_EQ(a.fill_pair_permutation_vector(b, v), 6);
  EXPECT_EQ(v, (std::vector<int>{2, 2, 0, 1, 1, -1}));
  std::vector<int> small(4, 9);
  EXPECT_EQ(a.fill_pair_permutation_vector(b, small), 4);
  EXPECT_EQ(small, (std::vector<int>{2, 2, 0, 1}));
  // Genotypic samples give their gene copies, the two of an individual side by side.
  a.profile.GenotypicData = 1;
  a.gene_copy_list.add(std::make_unique<HaploFreq>(HaploFreq{&h[1], 1}));
  a.gene_copy_list.add(std::make_unique<HaploFreq>(HaploFreq{&h[0], 1}));
  a.sample_size = 2;
  b.gene_copy_list.add(std::make_unique<HaploFreq>(HaploFreq{&h[2], 1}));
  b.gene_copy_list.add(std::make_unique<HaploFreq>(HaploFreq{&h[2], 1}));
  b.sample_size = 2;
  std::vector<int> g(4);
  EXPECT_EQ(a.fill_pair_permutation_vector(b, g), 4);
  EXPECT_EQ(g, (std::vector<int>{1, 0, 2, 2}));
}

}  // namespace

#include "amova/amova_fixture.h"

namespace {

class PairwiseFromAmova : public zeltest::AmovaFixture {};

// The AMOVA object runs the comparisons at the end of its construction.
TEST_F(PairwiseFromAmova, AmovaHandsItsDistancesToTheComparisons) {
  set_haplotypes(5);
  for (int k = 0; k < 5; ++k)
    for (int l = 0; l < k; ++l) dist(k, l) = k - l;
  add_sample({2, 1, 1, 0, 0});
  add_sample({0, 0, 0, 2, 1});
  set_groups({{0, 1}});
  www.TaskNumber = TASK_PAIRWISE_FST;
  www.ComputePairwiseFST = 1;
  www.PrintFstVals = 1;
  www.NumPermutationsFST = 0;
  www.sum_stats().reset();
  www.sum_stats().pairwise_FST_values.resize(10);
  www.sum_stats().set(SumStats::PAIRWISE_FST);
  EXPECT_NO_THROW(run());
  // Phi_ST of the one-group AMOVA of the pair.
  ASSERT_EQ(www.sum_stats().pairwise_FST_values.count(), 1);
  EXPECT_NEAR(www.sum_stats().pairwise_FST_values[0], 0.629392971246006, 1e-12);
  www.sum_stats().reset();
}

}  // namespace

namespace {

// The comparisons keep the tables that something reads, where they kept every table of
// sample pairs (seven triangles and a square, 72 bytes a pair) whatever was asked; the
// plan counts what is kept: a triangle of order 3 is 6 cells and 3 row offsets (72
// bytes), the square 9 cells (72 bytes).
TEST(PairTablesKept, OnlyTheTablesSomethingReads) {
  struct Case {
    const char* what;
    int fst_values, differences, delta_mu, divergence, mantel;
    bool asked, test_on, batch;
    int triangles;  // kept, with the square counted apart
    bool square;
  };
  const Case cases[] = {
      {"FSTs shown", 1, 0, 0, 0, 0, true, false, false, 1, false},
      {"FSTs shown with the batch row of Va", 1, 0, 0, 0, 0, true, false, true, 2, false},
      {"FSTs and their P values", 1, 0, 0, 0, 0, true, true, false, 3, false},
      {"differences and their P values", 0, 1, 0, 0, 0, true, true, false, 3, true},
      {"delta mu square alone", 0, 0, 1, 0, 0, true, false, false, 1, false},
      {"divergence times", 0, 0, 0, 1, 0, true, false, false, 10, true},
      {"the Mantel test alone", 0, 0, 0, 0, 1, false, false, false, 1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    settings www;
    www.ComputePairwiseFST = c.fst_values;
    www.PrintFstVals = c.fst_values;
    www.PrintMissIntermatchs = c.differences;
    www.ComputeDeltaMuSqr = c.delta_mu;
    www.UnequalPopSizeDiv = c.divergence;
    www.TaskNumber = (c.asked ? long{TASK_PAIRWISE_FST} : 0L) | (c.mantel ? long{TASK_MANTEL} : 0L);
    www.batch().switches.pairwise_dist = c.batch;
    const PairTablesKept kept = pair_tables_kept(www, c.asked, c.mantel != 0, c.test_on);
    EXPECT_EQ(PairwiseMatrices::bytes(3, kept), 72u * static_cast<unsigned>(c.triangles) + (c.square ? 72u : 0u));
    PairwiseMatrices m;
    ASSERT_TRUE(m.allocate(3, kept));
    const int triangles = (m.fst.dim + m.va.dim + m.p_fst.dim + m.sd_fst.dim + m.p_pi_xy.dim + m.p_corrected.dim +
                           m.delta_mu_square.dim) / 3 + (m.divergence ? divergence_triangles : 0);
    EXPECT_EQ(triangles, c.triangles);
    EXPECT_EQ(m.differences.nrows(), c.square ? 3 : 0);
  }
}

}  // namespace
