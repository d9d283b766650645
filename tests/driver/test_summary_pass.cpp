#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "driver/summary_pass.h"
#include "input/settings.h"
#include "output/sum_stats.h"

namespace {

void fill(my_vector<double>& v, std::initializer_list<double> values) {
  v.cursor = 0;
  v.resize(0);
  for (double x : values) v.add(x);
}

SumStats parsed(const std::vector<std::string>& lines) {
  SumStats s;
  for (const auto& l : lines) s.parse_line(my_string(l));
  return s;
}

// Settings that ask for the AMOVA over all loci and every pairwise family.
void ask_everything(settings& www) {
  www.TaskNumber = TASK_AMOVA | TASK_PAIRWISE_FST;
  www.HaplAMOVA = 1;
  www.PrintFstVals = 1;
  www.ComputePairwiseFST = 1;
  www.PrintMissIntermatchs = 1;
  www.ComputeDeltaMuSqr = 1;
}

// The header and values lines as the output file gets them.
std::string header(const SumStats& s) { return s.output_text(2); }
std::string values(const SumStats& s) { return s.output_text(0); }

void compose(SumStats& s, int data_type, bool with_header, const settings& www) {
  compose_summary_pass(s, www, data_type, with_header);
}

void compose(SumStats& s, int data_type, bool with_header) {
  settings www;
  ask_everything(www);
  compose(s, data_type, with_header, www);
}

}  // namespace

TEST(SummaryPass, BothLevelsMakeOneLineGroupPassFirst) {
  SumStats s = parsed({"POP_LEVEL GROUP_LEVEL ALL_K"});
  s.set(SumStats::GROUP_PASS);
  fill(s.K.values, {3});
  compose(s, 0, true);
  s.set(SumStats::GROUP_PASS, false);
  fill(s.K.values, {2, 5});
  compose(s, 0, true);
  EXPECT_EQ(header(s), "gr_K_1\tK_1\tK_2\t\n");
  EXPECT_EQ(values(s), "3\t2\t5\t\n");
}

TEST(SummaryPass, GroupLevelAloneEndsItsLine) {
  SumStats s = parsed({"GROUP_LEVEL MEAN_K"});
  s.set(SumStats::GROUP_PASS);
  s.K.mean = 0.5;
  compose(s, 3, true);
  EXPECT_EQ(header(s), "gr_mean_K\t\n");
  EXPECT_EQ(values(s), "0.5\t\n");
}

TEST(SummaryPass, FieldOrderAndDataTypeGating) {
  // Every family selected; each data type keeps only its own columns.
  SumStats s = parsed({"ALL_K ALLSD_K MEAN_K SD_K TOT_K ALL_H MEAN_H", "ALL_S PRIVATE_S MEAN_S SD_S TOT_S",
                       "ALL_TAJIMAD MEAN_TAJIMAD SD_TAJIMAD TOT_TAJIMAD ALL_FUFS MEAN_FUFS ALL_PI MEAN_PI SD_PI",
                       "ALL_GW MEAN_GW TOT_GW ALL_NGW MEAN_NGW SD_NGW ALL_RANGE TOT_RANGE",
                       "MEAN_ALL_R2 FLANK_DPRIME PAIRWISE_PI"});
  fill(s.K.values, {1, 2});
  fill(s.K.sd_values, {0.5, 0.25});
  s.K.mean = 1.5;
  s.K.sd = 0.75;
  s.K.total = 3;
  fill(s.H.values, {0.1});
  s.H.mean = 0.1;
  fill(s.S.values, {4});
  fill(s.private_S_values, {1});
  s.S.mean = 4;
  s.S.sd = 0;
  s.S.total = 4;
  fill(s.TAJIMAD.values, {-1.25});
  s.TAJIMAD.mean = -1.25;
  s.TAJIMAD.sd = 0;
  fill(s.FUFS.values, {2});
  s.FUFS.mean = 2;
  fill(s.PI.values, {1.5});
  s.PI.mean = 1.5;
  s.PI.sd = 0;
  fill(s.GW.values, {0.8});
  s.GW.mean = 0.8;
  s.GW.total = 0.8;
  fill(s.NGW.values, {0.6});
  s.NGW.mean = 9;  // recomputed from the one value
  s.NGW.sd = 0.125;
  fill(s.RANGE.values, {7});
  s.RANGE.total = 7;
  fill(s.mean_all_r2_values, {0.3});
  fill(s.flank_dprime_values, {0.9});
  s.set(SumStats::FST_PRESENT);
  s.FST = 0.125;
  fill(s.pairwise_PI_values, {1});

  const std::string common_head = "K_1\tK_2\tKsd_1\tKsd_2\tmean_K\tsd_K\ttot_K\tH_1\tmean_H\t";
  const std::string common_tail = "mean_R2_1\tflank_D'_1\tFST\tPI_2_1\t\n";
  const std::string dna_part =
      "S_1\tprS_1\tmean_S\tsd_S\ttot_S\tD_1\tmean_D\tsd_D\tFS_1\tmean_FS\tPi_1\tmean_Pi\tsd_Pi\t";
  const std::string msat_part = "GW_1\tmean_GW\ttot_GW\tNGW_1\tmean_NGW\tsd_NGW\tR_1\ttot_R\t";
  const std::vector<std::pair<int, std::string>> headers = {
      {0, common_head + dna_part + common_tail},
      {1, common_head + "S_1\tmean_S\tsd_S\ttot_S\tD_1\tmean_D\tsd_D\tFS_1\tmean_FS\tPi_1\tmean_Pi\tsd_Pi\t" +
              common_tail},
      {2, common_head + msat_part + common_tail},
      {3, common_head + common_tail},
      {4, common_head + common_tail},
  };
  for (const auto& [type, text] : headers) {
    s.take_back({});
    compose(s, type, true);
    EXPECT_EQ(header(s), text) << "data type " << type;
  }
  s.take_back({});
  compose(s, 0, false);
  EXPECT_EQ(values(s),
            "1\t2\t0.5\t0.25\t1.5\t0.75\t3\t0.1\t0.1\t"
            "4\t1\t4\t0\t4\t-1.25\t-1.25\t0\t2\t2\t1.5\t1.5\t0\t"
            "0.3\t0.9\t0.125\t1\t\n");
  s.take_back({});
  compose(s, 2, false);
  EXPECT_EQ(values(s),
            "1\t2\t0.5\t0.25\t1.5\t0.75\t3\t0.1\t0.1\t"
            "0.8\t0.8\t0.8\t0.6\t0.6\t0.125\t7\t7\t"
            "0.3\t0.9\t0.125\t1\t\n");
}

TEST(SummaryPass, NgwMeanAndSdRecomputedForMicrosatellites) {
  SumStats s = parsed({"MEAN_NGW SD_NGW"});
  fill(s.NGW.values, {1, 2, 3, 4});
  s.NGW.mean = 0;
  s.NGW.sd = 0;
  compose(s, 2, false);
  // mean 2.5; s.d. sqrt(4/3 * (30/4 - 6.25)) = sqrt(5/3) = 1.2909944
  EXPECT_EQ(values(s), "2.5\t1.29099\t\n");
  // Identical values: the bracket rounds to -2.6e-18, and the s.d. is 0, not nan.
  fill(s.NGW.values, {0.1, 0.1, 0.1});
  s.take_back({});
  compose(s, 2, false);
  EXPECT_EQ(values(s), "0.1\t0\t\n");
  // No values: the stored doubles stay.
  fill(s.NGW.values, {});
  s.NGW.mean = 7;
  s.NGW.sd = 8;
  s.take_back({});
  compose(s, 2, false);
  EXPECT_EQ(values(s), "7\t8\t\n");
}

TEST(SummaryPass, PairwiseColumnsFromTriangleAndEmptyFamilies) {
  SumStats s = parsed({"PAIRWISE_FST PAIRWISE_DMUSQR ALL_K MEAN_ALL_DPRIME"});
  fill(s.pairwise_FST_values, {0.1, 0.2, 0.3});
  compose(s, 3, true);
  EXPECT_EQ(header(s), "FST_2_1\tFST_3_1\tFST_3_2\t\n");
  EXPECT_EQ(values(s), "0.1\t0.2\t0.3\t\n");

  SumStats none = parsed({"POP_LEVEL ALL_K PAIRWISE_FST"});
  compose(none, 0, true);
  EXPECT_EQ(header(none), "\n");
  EXPECT_EQ(values(none), "\n");
}

// The pairwise FST of 800 samples: 319,600 columns, lines of over a million
// characters. The line keeps the family as its values, not as text, and the output file
// gets every column, each line ended.
TEST(SummaryPass, APairwiseFamilyIsKeptAsItsValuesAndWrittenWhole) {
  SumStats s = parsed({"PAIRWISE_FST MEAN_K"});
  const std::size_t pairs = 800 * 799 / 2;
  s.pairwise_FST_values.cursor = 0;
  s.pairwise_FST_values.resize(0);
  for (std::size_t i = 0; i < pairs; ++i) s.pairwise_FST_values.add(0.25);
  s.K.mean = 3;
  compose(s, 3, true);
  EXPECT_EQ(s.header_line, "mean_K\t\n");
  EXPECT_EQ(s.values_line, "3\t\n");
  ASSERT_EQ(s.pair_columns.size(), 1u);
  EXPECT_EQ(s.pair_columns[0].values.size(), pairs);
  std::string expected = "3\t";
  for (std::size_t i = 0; i < pairs; ++i) expected += "0.25\t";
  // Compared whole, said by length: a failure does not print a million characters.
  const std::string written = values(s);
  EXPECT_EQ(written.size(), expected.size() + 1);
  EXPECT_TRUE(written == expected + "\n");
  const std::string names = header(s);
  EXPECT_EQ(names.rfind("mean_K\tFST_2_1\tFST_3_1\tFST_3_2\t", 0), 0u);
  EXPECT_TRUE(names.ends_with("\tFST_800_799\t\n")) << names.substr(names.size() - 40);
  EXPECT_EQ(s.output_text(1), names + written);
}

// With both levels the group pass's families and the population pass's take their
// places in one line each; a project taken back takes its families with it.
TEST(SummaryPass, PairwiseFamiliesOfBothPassesTakeTheirPlaces) {
  SumStats s = parsed({"POP_LEVEL GROUP_LEVEL MEAN_K PAIRWISE_FST PAIRWISE_PI"});
  s.set(SumStats::GROUP_PASS);
  fill(s.pairwise_FST_values, {0.5});
  fill(s.pairwise_PI_values, {2});
  s.K.mean = 1;
  compose(s, 2, true);
  s.set(SumStats::GROUP_PASS, false);
  fill(s.pairwise_FST_values, {0.1, 0.2, 0.3});
  fill(s.pairwise_PI_values, {});
  s.K.mean = 4;
  compose(s, 2, true);
  EXPECT_EQ(header(s), "gr_mean_K\tgr_FST_2_1\tgr_PI_2_1\tmean_K\tFST_2_1\tFST_3_1\tFST_3_2\t\n");
  EXPECT_EQ(values(s), "1\t0.5\t2\t4\t0.1\t0.2\t0.3\t\n");

  const SumStats::LineMarks marks = s.line_marks();
  s.start_pass();
  fill(s.pairwise_FST_values, {0.7});
  compose(s, 2, false);
  EXPECT_EQ(values(s), "1\t0.5\t2\t4\t0.1\t0.2\t0.3\t\n0\t0.7\t\n");
  s.take_back(marks);
  EXPECT_EQ(values(s), "1\t0.5\t2\t4\t0.1\t0.2\t0.3\t\n");
  EXPECT_EQ(s.pair_columns.size(), 3u);
}

// A comparison of three samples asked for and not run: each selected family it was to
// give holds its three columns as N.A.; a family not selected, or not asked, none.
TEST(SummaryPass, PairwiseFamiliesNotComputedKeepTheirColumns) {
  SumStats s = parsed({"PAIRWISE_FST PAIRWISE_PI"});
  s.store_pairwise_not_computed(3, true, true, true);
  // No value is held for them, however many the samples.
  EXPECT_EQ(s.pairwise_FST_values.count(), 0);
  compose(s, 2, true);
  ASSERT_EQ(s.pair_columns.size(), 2u);
  EXPECT_TRUE(s.pair_columns[0].values.empty());
  EXPECT_EQ(s.pair_columns[0].samples, 3);
  EXPECT_EQ(header(s), "FST_2_1\tFST_3_1\tFST_3_2\tPI_2_1\tPI_3_1\tPI_3_2\t\n");
  EXPECT_EQ(values(s), "N.A.\tN.A.\tN.A.\tN.A.\tN.A.\tN.A.\t\n");

  SumStats fst_only = parsed({"PAIRWISE_FST PAIRWISE_PI"});
  fst_only.store_pairwise_not_computed(2, true, false, false);
  fst_only.store_fixation_index("FSC", 0.5);
  compose(fst_only, 2, true);
  EXPECT_EQ(header(fst_only), "FSC\tFST_2_1\t\n");
  EXPECT_EQ(values(fst_only), "0.5\tN.A.\t\n");
}

TEST(SummaryPass, PresenceFlagsDecideFixationIndicesWithoutGlobalFstat) {
  SumStats s;
  s.set(SumStats::FIS_PRESENT);
  s.set(SumStats::FIT_PRESENT);
  s.FIS = 0.01;
  s.FIT = 1e-7;
  s.FST = 5;  // not present
  compose(s, 1, true);
  EXPECT_EQ(header(s), "FIS\tFIT\t\n");
  EXPECT_EQ(values(s), "0.01\t1e-07\t\n");
}


// GLOBAL_FSTAT takes the indices of the AMOVA over all loci where HaplAMOVA=1 runs it, and
// those of the average over loci otherwise, whatever the other handed; an index the
// structure's AMOVA cannot give is N.A. either way.
TEST(SummaryPass, GlobalFstatTakesTheAmovaOverAllLociWhereItRunsElseTheAverage) {
  struct Case {
    bool hapl_amova;
    bool selected;
    const char* header;
    const char* values;
  };
  const Case cases[] = {
      {true, true, "FST\tFCT\tFSC\t\n", "0.25\t0.125\tN.A.\t\n"},
      {false, true, "FIS\tFST\tFSC\t\n", "0.5\t0.75\tN.A.\t\n"},
      {true, false, "\n", "\n"},
  };
  for (const Case& c : cases) {
    SumStats s = parsed({c.selected ? "GLOBAL_FSTAT" : "ALL_K"});
    s.amova_over_all_loci.hand("FST", 0.25);
    s.amova_over_all_loci.hand("FCT", 0.125);
    s.amova_locus_average.hand("FIS", 0.5);
    s.amova_locus_average.hand("FST", 0.75);
    s.amova_index_not_computed("FSC");
    settings www;
    ask_everything(www);
    www.HaplAMOVA = c.hapl_amova ? 1 : 0;
    www.LocByLocAMOVA = 1;
    compose(s, 3, true, www);
    EXPECT_EQ(header(s), c.header) << c.hapl_amova << c.selected;
    EXPECT_EQ(values(s), c.values) << c.hapl_amova << c.selected;
  }
}

// A new pass starts with no index handed: the columns stay (the header is the first
// pass's), each 0.
TEST(SummaryPass, APassWithoutAnAmovaKeepsTheColumnsAtZero) {
  SumStats s = parsed({"GLOBAL_FSTAT"});
  s.amova_over_all_loci.hand("FST", 0.25);
  compose(s, 3, true);
  s.start_pass();
  compose(s, 3, false);
  EXPECT_EQ(header(s), "FST\t\n");
  EXPECT_EQ(values(s), "0.25\t\n0\t\n");
}

// Each pairwise family needs bit 1024 and its own switch: FST_i_j PrintFstVals (with
// ComputePairwiseFST or PrintMissIntermatchs), PI_i_j PrintMissIntermatchs, DMUSQ_i_j
// ComputeDeltaMuSqr. Values handed without them (the Mantel test's FSTs) make no column.
TEST(SummaryPass, EachPairwiseFamilyNeedsBit1024AndItsOwnSwitch) {
  struct Case {
    const char* what;
    void (*unset)(settings&);
    const char* header;
  };
  const Case cases[] = {
      {"all asked", [](settings&) {}, "FST_2_1\tPI_2_1\tDMUSQ_2_1\t\n"},
      {"no bit 1024", [](settings& w) { w.TaskNumber = TASK_AMOVA | TASK_MANTEL; }, "\n"},
      {"no PrintFstVals", [](settings& w) { w.PrintFstVals = 0; }, "PI_2_1\tDMUSQ_2_1\t\n"},
      {"FSTs not computed",
       [](settings& w) {
         w.ComputePairwiseFST = 0;
         w.PrintMissIntermatchs = 0;
       },
       "DMUSQ_2_1\t\n"},
      {"no PrintMissIntermatchs", [](settings& w) { w.PrintMissIntermatchs = 0; }, "FST_2_1\tDMUSQ_2_1\t\n"},
      {"no ComputeDeltaMuSqr", [](settings& w) { w.ComputeDeltaMuSqr = 0; }, "FST_2_1\tPI_2_1\t\n"},
  };
  for (const Case& c : cases) {
    SumStats s = parsed({"PAIRWISE_FST PAIRWISE_PI PAIRWISE_DMUSQR"});
    fill(s.pairwise_FST_values, {0.5});
    fill(s.pairwise_PI_values, {2});
    fill(s.pairwise_DMUSQ_values, {4});
    settings www;
    ask_everything(www);
    c.unset(www);
    compose(s, 2, true, www);
    EXPECT_EQ(header(s), c.header) << c.what;
  }
}

TEST(SummaryPass, LinkageTablesCollectTheFamiliesOfTheKeywordsSelected) {
  using R = settings::LinkageRequest;
  const auto only = [](bool R::*family) {
    R r;
    r.*family = true;
    return r;
  };
  const struct {
    const char* keywords;
    R asked;
  } cases[] = {
      {"POP_LEVEL ALL_K MEAN_H PAIRWISE_FST", R{}},
      {"ALL_ADJ_DPRIME", only(&R::adjacent_dprime)},
      {"MEAN_ADJ_DPRIME", only(&R::adjacent_dprime)},
      {"ALL_ADJ_R2", only(&R::adjacent_r2)},
      {"MEAN_ADJ_R2", only(&R::adjacent_r2)},
      {"MEAN_ALL_DPRIME", only(&R::all_pairs_dprime)},
      {"MEAN_ALL_R2", only(&R::all_pairs_r2)},
      {"FLANK_DPRIME", only(&R::flanking_dprime)},
      {"FLANK_R2", only(&R::flanking_r2)},
      {"MEAN_ALL_DPRIME MEAN_ALL_R2 ALL_ADJ_DPRIME ALL_ADJ_R2 FLANK_DPRIME FLANK_R2",
       R{true, true, true, true, true, true}},
  };
  for (const auto& c : cases) EXPECT_TRUE(linkage_families_asked(parsed({c.keywords})) == c.asked) << c.keywords;
}
