#include <gtest/gtest.h>

#include <array>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "core/ran3.h"
#include "datatypes/dna_distance_matrix.h"
#include "datatypes/popul_dna.h"
#include "datatypes/popul_rflp.h"
#include "datatypes/substitution_site_marks.h"
#include "input/haplo_def.h"
#include "input/log_capture.h"
#include "input/profile_settings.h"
#include "input/settings.h"
#include "support/run_binary.h"

// A sample written one line per sequence and the same sample written with counts give
// the same values in every analysis that reads the distances between its haplotypes:
// molecular diversity and theta(pi), the mismatch distribution with its expansion fits
// and their bootstraps, Tajima's test with its simulations and the theta(pi) of Fu's
// test with its simulations (Fu's Fs itself counts the lines as haplotypes, as K does).
// The lines take the sequences in the order of the counted list, each sequence's first
// line before those of the next, so that the sums add up the same numbers in the same
// order. The random draws start from the same seed.

namespace {

struct Sequence {
  const char* text;
  int count;
};

// The sequence of each line: every sequence as often as its count.
const std::vector<int> kLines = {0, 1, 0, 2, 0, 1, 3, 4, 0, 1, 2, 4};

// Transitions, transversions, a gap, an ambiguity code and missing data among twelve
// gene copies.
const std::vector<Sequence> kDna = {{"ACGTACGTACGTACGTACGTACGT", 4},
                                    {"ACGTACGTACGTACGTACGCACGA", 3},
                                    {"GCGTACG-ACGTACGTACGTACGT", 2},
                                    {"ACGTACGTAC?TACGTACGTRCGT", 1},
                                    {"ACTTACGTACGTACGAACGTACGT", 2}};

const std::vector<Sequence> kRflp = {{"0110100110", 4},
                                     {"0110101110", 3},
                                     {"1110100-10", 2},
                                     {"01101?0110", 1},
                                     {"0010100111", 2}};

// What the analyses leave in the sample, and the lines of Fu's test that do not count
// the haplotypes.
struct Values {
  double pi = 0.0, pi_sd = 0.0, per_site = 0.0, per_site_sd = 0.0;
  double theta_pi = 0.0, theta_pi_sd = 0.0;
  int largest = 0;
  std::vector<long long> mismatch_observed;
  std::vector<double> mismatch_expected;
  std::array<double, 8> mismatch{};
  std::array<double, 38> fits{};
  double tajima_d = 0.0, tajima_d_p = 0.0, tajima_pi = 0.0;
  std::vector<std::string> fu_lines;
};

// The result lines of Fu's test that begin with one of the labels.
std::vector<std::string> fu_lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text.substr(text.find("== Fu's Fs test")));
  std::string line;
  while (std::getline(in, line))
    for (const char* label : {"Theta(Pi)  ", "Mean Theta(Pi)", "S.D. Theta(Pi)", "Mean k ", "S.D. k ", "No. of sim"})
      if (line.rfind(label, 0) == 0) lines.push_back(line);
  return lines;
}

void expect_same(const Values& lines, const Values& counts) {
  EXPECT_EQ(lines.pi, counts.pi);
  EXPECT_EQ(lines.pi_sd, counts.pi_sd);
  EXPECT_EQ(lines.per_site, counts.per_site);
  EXPECT_EQ(lines.per_site_sd, counts.per_site_sd);
  EXPECT_EQ(lines.theta_pi, counts.theta_pi);
  EXPECT_EQ(lines.theta_pi_sd, counts.theta_pi_sd);
  EXPECT_EQ(lines.largest, counts.largest);
  EXPECT_EQ(lines.mismatch_observed, counts.mismatch_observed);
  EXPECT_EQ(lines.mismatch_expected, counts.mismatch_expected);
  EXPECT_EQ(lines.mismatch, counts.mismatch);
  EXPECT_EQ(lines.fits, counts.fits);
  EXPECT_EQ(lines.tajima_d, counts.tajima_d);
  EXPECT_EQ(lines.tajima_d_p, counts.tajima_d_p);
  EXPECT_EQ(lines.tajima_pi, counts.tajima_pi);
  EXPECT_EQ(lines.fu_lines, counts.fu_lines);
  EXPECT_EQ(lines.fu_lines.size(), 6u);
}

class LinesAndCounts : public ::testing::Test {
 protected:
  LinesAndCounts() {
    locus_separator = 0;
    www.NumSimulFuTest = 20;
    www.NumBootExpDem = 5;
    www.MismatchDemogExp = 1;
    www.MismatchSpatialExp = 1;
    www.MismatchSpatialExpNumParams = 3;
    www.ComputeTheta = THETA_PI;
    // The spatial expansion fit keeps a file in the result folder.
    www.ResultDir = dir.path().string() + "/";
  }
  ~LinesAndCounts() override {
    locus_separator = saved_separator_;
    data_type_code = saved_data_type_;
    substitution_site_marks.clear();
  }

  // Runs the analyses on the sample written with counts (`lines` false) or one line per
  // copy, from the same seed.
  template <class Sample>
  Values run(const std::vector<Sequence>& sequences, bool lines, const std::function<void(Sample&, Values&)>& own) {
    Sample sample;
    sample.name = "pop1";
    std::vector<std::unique_ptr<HaploDef>> defs;
    const auto add = [&](const char* text, int count) {
      defs.push_back(std::make_unique<HaploDef>());
      defs.back()->definition = text;
      defs.back()->id = ("h" + std::to_string(defs.size())).c_str();
      sample.hapl_list.add(std::make_unique<HaploFreq>(HaploFreq{defs.back().get(), count}));
      sample.sample_size += count;
    };
    if (lines) {
      for (int s : kLines) add(sequences[static_cast<std::size_t>(s)].text, 1);
    } else {
      for (const Sequence& s : sequences) add(s.text, s.count);
    }
    sample.num_entries = static_cast<int>(sample.hapl_list.count());
    substitution_site_marks.clear();
    std::fstream result(dir.path() / "result.htm", std::ios::in | std::ios::out | std::ios::trunc);
    www.ResultStream = &result;
    www.TaskNumber = TASK_MOLECULAR_DIVERSITY | TASK_MISMATCH | TASK_TAJIMA | TASK_FU_FS;
    long seed = -24680;
    initialize_ran3(&seed);
    sample.test_methods(www);
    result.flush();
    www.ResultStream = nullptr;

    Values v;
    v.pi = sample.mean_pairwise_diff;
    v.pi_sd = sample.mean_pairwise_diff_sd;
    own(sample, v);
    v.theta_pi = sample.theta_pi;
    v.theta_pi_sd = sample.theta_pi_sd;
    v.largest = sample.max_pairwise_distance;
    v.mismatch_observed = sample.mismatch_observed;
    v.mismatch_expected = sample.mismatch_expected;
    v.mismatch = {sample.mismatch_mean, sample.mismatch_variance, sample.mismatch_theta0,
                  sample.mismatch_tau,  sample.mismatch_raggedness, sample.mismatch_chi2,
                  sample.mismatch_chi2_p, static_cast<double>(sample.mismatch_chi2_df)};
    v.fits = sample.mismatch_fit_values;
    v.tajima_d = sample.tajima_d;
    v.tajima_d_p = sample.tajima_d_p;
    v.tajima_pi = sample.tajima_pi;
    v.fu_lines = fu_lines(zeltest::read_file(dir.path() / "result.htm"));
    return v;
  }

  zeltest::TempDir dir;
  zeltest::LogCapture log;
  settings www;

 private:
  char saved_separator_ = locus_separator;
  int saved_data_type_ = data_type_code;
};

}  // namespace

TEST_F(LinesAndCounts, DnaSamplesUnderEveryDistanceMethod) {
  data_type_code = DNA;
  struct Case {
    int method;
    double gamma;
    double missing_level;  // 0.1 leaves the site with '?' out, 0.5 keeps it
    double deletion_weight;
  };
  const Case cases[] = {{0, 0.0, 0.1, 1.0}, {1, 0.0, 0.1, 1.0}, {2, 0.0, 0.1, 1.0}, {3, 0.0, 0.1, 1.0},
                        {4, 0.0, 0.1, 1.0}, {5, 0.0, 0.1, 1.0}, {6, 0.0, 0.1, 1.0}, {0, 0.0, 0.5, 0.0},
                        {1, 0.5, 0.5, 1.0}, {2, 0.5, 0.5, 1.0}, {3, 0.0, 0.5, 1.0}, {6, 0.5, 0.5, 1.0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "method " << c.method << ", gamma " << c.gamma << ", missing level "
                                    << c.missing_level << ", deletion weight " << c.deletion_weight);
    www.DistanceMethod = www.MismatchDistanceMethod = c.method;
    www.GammaAValue = www.MismatchGammaAValue = c.gamma;
    www.AllowedLevelOfMissingData = c.missing_level;
    www.DeletionWeight = c.deletion_weight;
    const std::function<void(PopulDNA&, Values&)> own = [](PopulDNA& s, Values& v) {
      v.per_site = s.nucleotide_diversity;
      v.per_site_sd = s.nucleotide_diversity_sd;
    };
    const Values counts = run<PopulDNA>(kDna, false, own);
    const Values lines = run<PopulDNA>(kDna, true, own);
    expect_same(lines, counts);
    EXPECT_GT(counts.pi, 0.0);
    EXPECT_FALSE(counts.mismatch_observed.empty());
  }
}

TEST_F(LinesAndCounts, RflpSamplesUnderEveryDistanceMethod) {
  data_type_code = RFLP;
  struct Case {
    int method;
    double missing_level;
    double deletion_weight;
  };
  const Case cases[] = {{0, 0.1, 1.0}, {1, 0.1, 1.0}, {0, 0.5, 0.0}, {1, 0.5, 1.0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "method " << c.method << ", missing level " << c.missing_level
                                    << ", deletion weight " << c.deletion_weight);
    www.DistanceMethod = www.MismatchDistanceMethod = c.method;
    www.AllowedLevelOfMissingData = c.missing_level;
    www.DeletionWeight = c.deletion_weight;
    const std::function<void(PopulRFLP&, Values&)> own = [](PopulRFLP& s, Values& v) {
      v.per_site = s.site_diversity;
      v.per_site_sd = s.site_diversity_sd;
    };
    const Values counts = run<PopulRFLP>(kRflp, false, own);
    const Values lines = run<PopulRFLP>(kRflp, true, own);
    expect_same(lines, counts);
    EXPECT_GT(counts.pi, 0.0);
  }
}

// The distance matrix and the minimum spanning tree and network of a sample of one line
// per sequence list every line, as they do from a matrix with a row per line: two lines
// of one sequence at distance 0 with a standard deviation of 0, whatever the method.
TEST_F(LinesAndCounts, MatrixAndNetworkOfTheLinesAreThoseOfAMatrixPerLine) {
  data_type_code = DNA;
  www.PrintHaplDistMat = 1;
  www.PrintMinSpannNetworkPop = 1;
  for (int method : {0, 1, 5}) {
    SCOPED_TRACE(method);
    PopulDNA sample;
    sample.name = "pop1";
    std::vector<std::unique_ptr<HaploDef>> defs;
    for (int s : kLines) {
      defs.push_back(std::make_unique<HaploDef>());
      defs.back()->definition = kDna[static_cast<std::size_t>(s)].text;
      defs.back()->id = ("h" + std::to_string(defs.size())).c_str();
      sample.hapl_list.add(std::make_unique<HaploFreq>(HaploFreq{defs.back().get(), 1}));
      sample.sample_size += 1;
    }
    sample.distance_method = method;
    ASSERT_EQ(sample.identify_haplotypes(www), 1);
    ASSERT_EQ(sample.compute_distance_matrix(nullptr, www, 1), 1);
    ASSERT_TRUE(sample.distance_rows.shared());
    std::ostringstream by_row;
    sample.print_hapl_list_and_mst(by_row, www);

    std::vector<std::string_view> seqs;
    for (const auto& d : defs) seqs.push_back(d->definition.view());
    DnaMatrixInput in;
    in.sequences = seqs;
    in.usable = sample.locus_usable;
    in.method = method;
    in.scale = method != 0 ? sample.num_usable_loci : 1.0;
    in.params.composition = sample.nucl_composition;
    in.params.gc_content = sample.gc_content;
    auto per_line = std::make_unique<RectMat>(static_cast<int>(seqs.size()), static_cast<int>(seqs.size()));
    ASSERT_EQ(fill_dna_distance_matrix(in, *per_line, {}).status, DnaMatrixOutcome::complete);
    sample.distance_matrix = std::move(per_line);
    sample.distance_rows.clear();
    std::ostringstream by_line;
    sample.print_hapl_list_and_mst(by_line, www);
    EXPECT_EQ(by_row.str(), by_line.str());
    EXPECT_NE(by_row.str().find("MINIMUM SPANNING TREE between       12 OTUs"), std::string::npos);
    EXPECT_EQ(by_row.str().find("-0.0000"), std::string::npos);
  }
}
