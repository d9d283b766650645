#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <string>
#include <vector>

#include "output/sum_stats.h"
#include "support/run_binary.h"

using zeltest::read_file;
using zeltest::TempDir;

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

}  // namespace

TEST(SumStatsDefinitions, KeywordRules) {
  struct Case {
    std::vector<std::string> lines;
    std::vector<SumStats::Flag> on;
    std::vector<SumStats::Flag> off;
  };
  const std::vector<Case> cases = {
      {{"all_k"}, {SumStats::ALL_K}, {SumStats::ALLSD_K}},
      {{"ALL_K # MEAN_K"}, {SumStats::ALL_K}, {SumStats::MEAN_K}},
      {{"#ALL_K"}, {}, {SumStats::ALL_K}},
      {{"ALLSD_H"}, {SumStats::ALLSD_H}, {SumStats::SD_H, SumStats::ALL_H}},
      {{"SD_H ALLSD_H"}, {SumStats::ALLSD_H, SumStats::SD_H}, {}},
      {{"ALLSD_K ALLSD_K"}, {SumStats::ALLSD_K, SumStats::SD_K}, {}},
      {{"ALLSD_K"}, {SumStats::ALLSD_K}, {SumStats::SD_K}},
      {{"xxMEAN_Kyy TOT_H", "pop_level"}, {SumStats::MEAN_K, SumStats::TOT_H, SumStats::POP_LEVEL},
       {SumStats::GROUP_LEVEL}},
      {{"GROUP_LEVEL PAIRWISE_FST GLOBAL_FSTAT"},
       {SumStats::GROUP_LEVEL, SumStats::PAIRWISE_FST, SumStats::GLOBAL_FSTAT},
       {SumStats::FST_PRESENT, SumStats::PAIRWISE_PI}},
      {{"ALL_NGW"}, {SumStats::ALL_NGW}, {SumStats::ALL_GW}},
      {{"MEAN_ALL_DPRIME"}, {SumStats::MEAN_ALL_DPRIME}, {SumStats::ALL_ADJ_DPRIME}},
  };
  for (const auto& c : cases) {
    const SumStats s = parsed(c.lines);
    for (auto f : c.on) EXPECT_TRUE(s.is_set(f)) << c.lines[0] << " flag " << f;
    for (auto f : c.off) EXPECT_FALSE(s.is_set(f)) << c.lines[0] << " flag " << f;
  }
}

TEST(SumStatsDefinitions, ReadingClearsThenSetsAndMissingFileSelectsNothing) {
  TempDir dir;
  const auto defs = dir.path() / "ssdefs.txt";
  std::ofstream(defs) << "POP_LEVEL\r\nmean_h\n# ALL_K\nALL_PI";
  SumStats s;
  s.set(SumStats::ALL_K);
  s.set(SumStats::FIS_PRESENT);
  s.header_line = "old\t\n";
  s.read_definitions(my_string(defs.string()));
  EXPECT_TRUE(s.is_set(SumStats::POP_LEVEL));
  EXPECT_TRUE(s.is_set(SumStats::MEAN_H));
  EXPECT_TRUE(s.is_set(SumStats::ALL_PI));  // the last line has no line end
  EXPECT_FALSE(s.is_set(SumStats::ALL_K));
  EXPECT_FALSE(s.is_set(SumStats::FIS_PRESENT));
  EXPECT_EQ(s.header_line, "");
  EXPECT_EQ(s.definitions_file_name.str(), defs.string());

  s.read_definitions(my_string((dir.path() / "absent.txt").string()));
  for (int f = 0; f < SumStats::FLAG_COUNT; ++f) EXPECT_FALSE(s.is_set(SumStats::Flag(f)));
}

TEST(SumStatsFormat, DefaultDoubleText) {
  const std::vector<std::pair<double, std::string>> cases = {
      {0.5, "0.5"},       {12.25, "12.25"},          {1e-05, "1e-05"},  {1.5e6, "1.5e+06"},
      {0.0001, "0.0001"}, {123456.0, "123456"},      {1234567.0, "1.23457e+06"},
      {-3.0, "-3"},       {2.0 / 3.0, "0.666667"},   {0.0, "0"},
      {std::nan(""), "N.A."},  // a ratio that was not computed
  };
  for (const auto& [value, text] : cases) EXPECT_EQ(format_sum_stat(value), text.c_str());
}

TEST(SumStatsCompose, BothLevelsMakeOneLineGroupPassFirst) {
  SumStats s = parsed({"POP_LEVEL GROUP_LEVEL ALL_K"});
  s.set(SumStats::GROUP_PASS);
  fill(s.K.values, {3});
  s.compose_header(0);
  s.compose_values(0);
  s.set(SumStats::GROUP_PASS, false);
  fill(s.K.values, {2, 5});
  s.compose_header(0);
  s.compose_values(0);
  EXPECT_EQ(s.header_line, "gr_K_1\tK_1\tK_2\t\n");
  EXPECT_EQ(s.values_line, "3\t2\t5\t\n");
}

TEST(SumStatsCompose, GroupLevelAloneEndsItsLine) {
  SumStats s = parsed({"GROUP_LEVEL MEAN_K"});
  s.set(SumStats::GROUP_PASS);
  s.K.mean = 0.5;
  s.compose_header(3);
  s.compose_values(3);
  EXPECT_EQ(s.header_line, "gr_mean_K\t\n");
  EXPECT_EQ(s.values_line, "0.5\t\n");
}

TEST(SumStatsCompose, FieldOrderAndDataTypeGating) {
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
    s.header_line = "";
    s.compose_header(type);
    EXPECT_EQ(s.header_line.str(), text) << "data type " << type;
  }
  s.compose_values(0);
  EXPECT_EQ(s.values_line.str(),
            "1\t2\t0.5\t0.25\t1.5\t0.75\t3\t0.1\t0.1\t"
            "4\t1\t4\t0\t4\t-1.25\t-1.25\t0\t2\t2\t1.5\t1.5\t0\t"
            "0.3\t0.9\t0.125\t1\t\n");
  s.values_line = "";
  s.compose_values(2);
  EXPECT_EQ(s.values_line.str(),
            "1\t2\t0.5\t0.25\t1.5\t0.75\t3\t0.1\t0.1\t"
            "0.8\t0.8\t0.8\t0.6\t0.6\t0.125\t7\t7\t"
            "0.3\t0.9\t0.125\t1\t\n");
}

TEST(SumStatsCompose, NgwMeanAndSdRecomputedForMicrosatellites) {
  SumStats s = parsed({"MEAN_NGW SD_NGW"});
  fill(s.NGW.values, {1, 2, 3, 4});
  s.NGW.mean = 0;
  s.NGW.sd = 0;
  s.compose_values(2);
  // mean 2.5; s.d. sqrt(4/3 * (30/4 - 6.25)) = sqrt(5/3) = 1.2909944
  EXPECT_EQ(s.values_line, "2.5\t1.29099\t\n");
  // Identical values: the bracket rounds to -2.6e-18, and the s.d. is 0, not nan.
  fill(s.NGW.values, {0.1, 0.1, 0.1});
  s.values_line = "";
  s.compose_values(2);
  EXPECT_EQ(s.values_line, "0.1\t0\t\n");
  // No values: the stored doubles stay.
  fill(s.NGW.values, {});
  s.NGW.mean = 7;
  s.NGW.sd = 8;
  s.values_line = "";
  s.compose_values(2);
  EXPECT_EQ(s.values_line, "7\t8\t\n");
}

TEST(SumStatsCompose, PairwiseColumnsFromTriangleAndEmptyFamilies) {
  SumStats s = parsed({"PAIRWISE_FST PAIRWISE_DMUSQR ALL_K MEAN_ALL_DPRIME"});
  fill(s.pairwise_FST_values, {0.1, 0.2, 0.3});
  s.compose_header(3);
  s.compose_values(3);
  EXPECT_EQ(s.header_line, "FST_2_1\tFST_3_1\tFST_3_2\t\n");
  EXPECT_EQ(s.values_line, "0.1\t0.2\t0.3\t\n");

  SumStats none = parsed({"POP_LEVEL ALL_K PAIRWISE_FST"});
  none.compose_header(0);
  none.compose_values(0);
  EXPECT_EQ(none.header_line, "\n");
  EXPECT_EQ(none.values_line, "\n");
}

// The pairwise FST of 800 samples: 319,600 columns, lines of over a million
// characters, each composed whole and ended.
TEST(SumStatsCompose, LinesOfAMillionCharactersAreComposedWhole) {
  SumStats s = parsed({"PAIRWISE_FST"});
  const std::size_t pairs = 800 * 799 / 2;
  s.pairwise_FST_values.cursor = 0;
  s.pairwise_FST_values.resize(0);
  for (std::size_t i = 0; i < pairs; ++i) s.pairwise_FST_values.add(0.25);
  s.compose_header(3);
  s.compose_values(3);
  std::string values;
  for (std::size_t i = 0; i < pairs; ++i) values += "0.25\t";
  // Compared whole, said by length: a failure does not print a million characters.
  EXPECT_EQ(s.values_line.str().size(), values.size() + 1);
  EXPECT_TRUE(s.values_line.str() == values + "\n");
  const std::string header = s.header_line.str();
  EXPECT_EQ(header.rfind("FST_2_1\tFST_3_1\tFST_3_2\t", 0), 0u);
  EXPECT_TRUE(header.ends_with("\tFST_800_799\t\n")) << header.substr(header.size() - 40);
}

// A comparison of three samples asked for and not run: each selected family it was to
// give holds its three columns as N.A.; a family not selected, or not asked, none.
TEST(SumStatsCompose, PairwiseFamiliesNotComputedKeepTheirColumns) {
  SumStats s = parsed({"PAIRWISE_FST PAIRWISE_PI"});
  s.store_pairwise_not_computed(3, true, true, true);
  s.compose_header(2);
  s.compose_values(2);
  EXPECT_EQ(s.header_line, "FST_2_1\tFST_3_1\tFST_3_2\tPI_2_1\tPI_3_1\tPI_3_2\t\n");
  EXPECT_EQ(s.values_line, "N.A.\tN.A.\tN.A.\tN.A.\tN.A.\tN.A.\t\n");

  SumStats fst_only = parsed({"PAIRWISE_FST PAIRWISE_PI"});
  fst_only.store_pairwise_not_computed(2, true, false, false);
  fst_only.store_fixation_index("FSC", 0.5);
  fst_only.compose_header(2);
  fst_only.compose_values(2);
  EXPECT_EQ(fst_only.header_line, "FSC\tFST_2_1\t\n");
  EXPECT_EQ(fst_only.values_line, "0.5\tN.A.\t\n");
}

TEST(SumStatsCompose, PresenceFlagsDecideFixationIndicesWithoutGlobalFstat) {
  SumStats s;
  s.set(SumStats::FIS_PRESENT);
  s.set(SumStats::FIT_PRESENT);
  s.FIS = 0.01;
  s.FIT = 1e-7;
  s.FST = 5;  // not present
  s.compose_header(1);
  s.compose_values(1);
  EXPECT_EQ(s.header_line, "FIS\tFIT\t\n");
  EXPECT_EQ(s.values_line, "0.01\t1e-07\t\n");
}

TEST(SumStatsWrite, ModesAppendAndTruncate) {
  TempDir dir;
  const auto out = dir.path() / "out.txt";
  struct Case {
    int mode;
    unsigned char append;
    std::string expected;
  };
  const std::vector<Case> cases = {
      {0, 1, "old\nv1\tv2\t\n"},
      {1, 1, "old\nh1\th2\t\nv1\tv2\t\n"},
      {2, 1, "old\nh1\th2\t\n"},
      {1, 0, "h1\th2\t\nv1\tv2\t\n"},
      // No text writes over nothing, whatever the append value.
      {7, 0, "old\n"},
      {7, 1, "old\n"},
  };
  for (const auto& c : cases) {
    std::ofstream(out) << "old\n";
    SumStats s;
    s.output_file_name = out.string();
    s.append = c.append;
    s.header_line = "h1\th2\t\n";
    s.values_line = "v1\tv2\t\n";
    EXPECT_EQ(s.write(c.mode).problem, "");
    EXPECT_EQ(read_file(out), c.expected) << "mode " << c.mode << " append " << int(c.append);
  }
}

TEST(SumStatsWrite, UnopenableFileSaysWhy) {
  TempDir dir;
  SumStats s;
  s.output_file_name = (dir.path() / "no_such_dir" / "out.txt").string();
  s.values_line = "1\t\n";
  EXPECT_EQ(s.write(0).problem, "it cannot be opened: No such file or directory");
}
