/*
 * Runs the AMOVA with the individual level on small structures and compares what one run leaves
 * behind: the result record, the values handed to the summary statistics, the printed table, the
 * batch row and the log. A test first sets the structure and the options, then opens the output
 * files, then runs, since the run writes into them. Three designs are worked through in full: one
 * population, populations in one group, and groups of populations. The remaining tests cover
 * refused structures, indices without variance, the link in the tree menu, the stop flag and
 * haplotypic samples.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "amova/individual_design_fixture.h"
#include "support/handed_index.h"

// The designs of the AMOVA with the individual level: their tables, records and
// summaries, the structures and indices they refuse, and how a run ends.
namespace {

using zeltest::IndividualDesign;
using zeltest::Individuals;
using zeltest::read_file;
using zeltest::dashes;
using zeltest::table_head;
using zeltest::west;
using zeltest::east;
using zeltest::mono;
using zeltest::north;
using zeltest::south;

// One population of three individuals: Vb = 1/3 is the sum within individuals over its 3 degrees
// of freedom, and Va = ((4/3) / 2 - 1/3) / 2 = 1/6, halved because an individual has two gene
// copies. FIS is then Va / (Va + Vb) = 1/3.
TEST_F(IndividualDesign, OnePopulationTableRecordAndSummary) {
  structure_of({west}, {{0}});
  www.PopSpecificFIS = 1;
  open_result_file();
  open_batch_file();
  const auto a = run(1);
  // The design number and the kind in the record are separate codes: 2 goes with 6 here, 4 with 2
  // and 6 with 4 in the next two tests.
  EXPECT_EQ(a->design, 2);
  EXPECT_EQ(result.kind, 6);
  EXPECT_EQ(result.df_a, 2);
  EXPECT_EQ(result.df_b, 3);
  // The record's total leaves out the degrees of freedom within individuals, so it is 2 here,
  // while the table prints 2 + 3 = 5.
  EXPECT_EQ(result.df_total, 2);
  EXPECT_DOUBLE_EQ(result.ssd_within, 4.0 / 3);
  EXPECT_DOUBLE_EQ(result.ssd_indiv, 1.0);
  EXPECT_DOUBLE_EQ(result.ssd_total, 7.0 / 3);
  EXPECT_DOUBLE_EQ(result.var_a, 1.0 / 6);
  EXPECT_DOUBLE_EQ(result.var_b, 1.0 / 3);
  EXPECT_DOUBLE_EQ(result.var_total, 0.5);
  EXPECT_DOUBLE_EQ(result.fis, 1.0 / 3);
  ASSERT_EQ(result.pop_fis.count(), 1);
  EXPECT_DOUBLE_EQ(result.pop_fis[0], 1.0 / 3);  // one population: its FIS is the FIS
  EXPECT_TRUE(zeltest::handed(www.sum_stats().amova_over_all_loci, "FIS").has_value());
  EXPECT_DOUBLE_EQ(zeltest::handed_value(www.sum_stats().amova_over_all_loci, "FIS"), 1.0 / 3);

  // The rule of the FIS section is 26 dashes long, apart from the rules of the main table, which
  // come from the fixture.
  const std::string rule(26, '-');
  const std::string expected = table_head +
                               " Among\n"
                               " individuals      2          1.333        0.16667 Va            33.33\n"
                               " Within\n"
                               " individuals      3          1.000        0.33333 Vb            66.67\n" +
                               dashes + "\n Total            5          2.333        0.50000\n" + dashes +
                               "\n Fixation Index     FIS :      0.33333\n" + dashes + "\n" +
                               "<A NAME=\"_amova_POP_AMOVA_FIS\"></A>\n\n-------------------------------\nPopulation specific FIS indices\n" + rule +
                               "\n  Pop#      Name      FIS\n" + rule + "\n     1      pop1   0.33333\n" + rule +
                               "\n\n";
  const std::string text = result_text();
  // Only the end of the output is compared, so whatever the run prints before the table head does
  // not matter here.
  EXPECT_TRUE(text.ends_with(expected)) << text;
  // The row holds four degrees of freedom, four variance components and four indices. Fields the
  // design does not use are 0, and FIS takes the first index field here.
  EXPECT_EQ(batch_text(), "\"p.zep\"\t2\t3\t0\t0\t0.166667\t0.333333\t0\t0\t0.333333\t0\t0\t0\n");
}

// Three populations with 6, 4 and 4 gene copies. From the lowest level up: Vc = 2.5 / 7, Vb =
// ((19/12) / 4 - Vc) / 2 and Va = ((743/84) / 2 - (19/12) / 4) / n with n = (14 - 68/14) / 2 =
// 32/7.
TEST_F(IndividualDesign, PopulationsInOneGroupTableRecordAndSummary) {
  structure_of({west, east, mono}, {{0, 1, 2}});
  www.PopSpecificFIS = 1;
  open_result_file();
  open_batch_file();
  const auto a = run(1);
  EXPECT_EQ(a->design, 4);
  EXPECT_EQ(result.kind, 2);
  EXPECT_EQ(result.df_a, 2);
  EXPECT_EQ(result.df_b, 4);
  EXPECT_EQ(result.df_c, 7);
  EXPECT_EQ(result.df_d, 0);
  EXPECT_EQ(result.df_total, 6);
  // One group has nothing to compare among groups, so this sum is exactly 0 and not merely close
  // to it.
  EXPECT_EQ(result.ssd_groups, 0.0);
  EXPECT_DOUBLE_EQ(result.ssd_pops, 743.0 / 84);
  EXPECT_DOUBLE_EQ(result.ssd_within, 19.0 / 12);
  EXPECT_DOUBLE_EQ(result.ssd_indiv, 2.5);
  EXPECT_DOUBLE_EQ(result.ssd_total, 181.0 / 14);
  EXPECT_DOUBLE_EQ(result.var_a, 451.0 / 512);
  // Vb comes from 19/48 - 5/14, two numbers close to each other; the subtraction loses digits, so
  // it and FIS are compared with a tolerance.
  EXPECT_NEAR(result.var_b, 13.0 / 672, 1e-14);
  EXPECT_DOUBLE_EQ(result.var_c, 5.0 / 14);
  EXPECT_DOUBLE_EQ(result.var_total, 13519.0 / 10752);
  // FST = Va / Vt, FIT = (Va + Vb) / Vt and FIS = Vb / (Vb + Vc).
  EXPECT_DOUBLE_EQ(result.fst, 861.0 / 1229);
  EXPECT_DOUBLE_EQ(result.fit, 9679.0 / 13519);
  EXPECT_NEAR(result.fis, 13.0 / 253, 1e-14);
  // The values follow the order of the populations in the structure. The record keeps the number
  // -9.99999 for the third one, and the table below writes it as N.A.
  ASSERT_EQ(result.pop_fis.count(), 3);
  EXPECT_DOUBLE_EQ(result.pop_fis[0], 1.0 / 3);
  EXPECT_DOUBLE_EQ(result.pop_fis[1], -0.5);
  EXPECT_EQ(result.pop_fis[2], -9.99999);  // a population without variance
  EXPECT_NEAR(zeltest::handed_value(www.sum_stats().amova_over_all_loci, "FIS"), 13.0 / 253, 1e-14);
  EXPECT_DOUBLE_EQ(zeltest::handed_value(www.sum_stats().amova_over_all_loci, "FST"), 861.0 / 1229);
  EXPECT_DOUBLE_EQ(zeltest::handed_value(www.sum_stats().amova_over_all_loci, "FIT"), 9679.0 / 13519);

  const std::string rule(26, '-');
  const std::string expected = table_head +
                               " Among\n"
                               " populations      2          8.845        0.88086 Va            70.06\n\n"
                               " Among\n"
                               " individuals\n"
                               " within\n"
                               " populations      4          1.583        0.01935 Vb             1.54\n\n"
                               " Within\n"
                               " individuals      7          2.500        0.35714 Vc            28.40\n" +
                               dashes + "\n Total           13         12.929        1.25735\n" + dashes +
                               "\n Fixation Indices\n"
                               "      FIS :      0.05138\n"
                               "      FST :      0.70057\n"
                               "      FIT :      0.71596\n" +
                               dashes + "\n" + "<A NAME=\"_amova_POP_AMOVA_FIS\"></A>\n\n-------------------------------\nPopulation specific FIS indices\n" +
                               rule + "\n  Pop#      Name      FIS\n" + rule +
                               "\n     1      pop1   0.33333\n     2      pop2  -0.50000\n     3      pop3      N.A.\n" +
                               rule + "\n\n";
  const std::string text = result_text();
  EXPECT_TRUE(text.ends_with(expected)) << text;
  // The index fields are FIT, FST, FIS and an unused 0 in this design, so a reader of the row must
  // know the design to tell them apart.
  EXPECT_EQ(batch_text(),
            "\"p.zep\"\t2\t4\t7\t0\t0.880859\t0.0193452\t0.357143\t0\t0.715955\t0.70057\t0.0513834\t0\n");
}

// Two groups of 10 gene copies each, with populations of 6, 4 | 4, 6. Four components are solved
// from the lowest level up: Vd = 4 / 10, Vc = (2.5/6 - Vd) / 2, Vb = (1.7/2 - 2.5/6) / n_coef[0]
// and Va = (9.3 - 2.5/6 - n_coef[1] * Vb) / n_coef[2].
TEST_F(IndividualDesign, GroupsOfPopulationsTableRecordAndSummary) {
  structure_of({west, north, east, south}, {{0, 1}, {2, 3}});
  open_result_file();
  open_batch_file();
  const auto a = run(1);
  EXPECT_EQ(a->design, 6);
  EXPECT_EQ(result.kind, 4);
  EXPECT_EQ(result.df_a, 1);
  EXPECT_EQ(result.df_b, 2);
  EXPECT_EQ(result.df_c, 6);
  EXPECT_EQ(result.df_d, 10);
  EXPECT_EQ(result.df_total, 9);
  EXPECT_DOUBLE_EQ(result.ssd_groups, 9.3);
  EXPECT_NEAR(result.ssd_pops, 1.7, 1e-14);
  EXPECT_DOUBLE_EQ(result.ssd_within, 2.5);
  EXPECT_DOUBLE_EQ(result.ssd_indiv, 4.0);
  EXPECT_DOUBLE_EQ(result.ssd_total, 17.5);
  // Each group has squared population sizes adding up to 36 + 16 = 52. Hence (20 - 52/10 - 52/10)
  // / 2 = 24/5, then 104/10 - 104/20 = 26/5, and 20 - 200/20 = 10.
  EXPECT_DOUBLE_EQ(a->n_coef[0], 24.0 / 5);
  EXPECT_DOUBLE_EQ(a->n_coef[1], 26.0 / 5);
  EXPECT_DOUBLE_EQ(a->n_coef[2], 10.0);
  EXPECT_DOUBLE_EQ(result.var_a, 3029.0 / 3600);
  EXPECT_NEAR(result.var_b, 13.0 / 144, 1e-14);
  EXPECT_NEAR(result.var_c, 1.0 / 120, 1e-14);
  EXPECT_DOUBLE_EQ(result.var_d, 0.4);
  EXPECT_DOUBLE_EQ(result.var_total, 1.34);
  // FCT = Va / Vt, FSC = Vb / (Vb + Vc + Vd), FIT = (Va + Vb + Vc) / Vt and FIS = Vc / (Vc + Vd).
  EXPECT_DOUBLE_EQ(result.fct, 3029.0 / 4824);
  EXPECT_NEAR(result.fsc, 65.0 / 359, 1e-14);
  EXPECT_DOUBLE_EQ(result.fit, 47.0 / 67);
  EXPECT_NEAR(result.fis, 1.0 / 49, 1e-14);
  EXPECT_EQ(result.fst, 0.0);
  // Without PopSpecificFIS the record still receives one (zero) value per population.
  EXPECT_EQ(result.pop_fis.count(), 4);
  // Compared without tolerance: the summary statistics must receive the very numbers of the
  // record.
  EXPECT_EQ(zeltest::handed_value(www.sum_stats().amova_over_all_loci, "FIS"), result.fis);
  EXPECT_EQ(zeltest::handed_value(www.sum_stats().amova_over_all_loci, "FSC"), result.fsc);
  EXPECT_EQ(zeltest::handed_value(www.sum_stats().amova_over_all_loci, "FCT"), result.fct);
  EXPECT_EQ(zeltest::handed_value(www.sum_stats().amova_over_all_loci, "FIT"), result.fit);

  const std::string expected = table_head +
                               " Among\n"
                               " groups           1          9.300        0.84139 Va            62.79\n\n"
                               " Among\n"
                               " populations\n"
                               " within\n"
                               " groups           2          1.700        0.09028 Vb             6.74\n\n"
                               " Among\n"
                               " individuals\n"
                               " within\n"
                               " populations      6          2.500        0.00833 Vc             0.62\n"
                               " Within\n"
                               " individuals     10          4.000        0.40000 Vd            29.85\n" +
                               dashes + "\n Total           19         17.500        1.34000\n" + dashes +
                               "\n Fixation Indices\n"
                               "      FIS :      0.02041\n"
                               "      FSC :      0.18106\n"
                               "      FCT :      0.62790\n"
                               "      FIT :      0.70149\n" +
                               dashes + "\n";
  const std::string text = result_text();
  EXPECT_TRUE(text.ends_with(expected)) << text;
  // With groups the index fields are FIT, FCT, FSC and FIS, so FIS stands last.
  EXPECT_EQ(batch_text(),
            "\"p.zep\"\t1\t2\t6\t10\t0.841389\t0.0902778\t0.00833333\t0.4\t0.701493\t0.627902\t0.181058\t0.0204082\n");
}

// A source without degrees of freedom would divide its sum of squares by 0: the design
// stops with a report, prints nothing and ends its batch row, which has no values.
TEST_F(IndividualDesign, StructuresWithoutDegreesOfFreedomAreRefused) {
  // The degrees of freedom that vanish are those among individuals in the first, second and fourth
  // case (1 - 1, 2 - 2, 4 - 4) and those among populations within groups in the third (2 - 2).
  const struct {
    const char* name;
    std::vector<Individuals> pops;
    std::vector<std::vector<int>> groups;
    int kind;
    const char* location;
  } cases[] = {
      {"one individual", {{{0, 1}}}, {{0}}, 6, "Amova::AMOVA_1G_1P_I()"},
      {"one individual per population", {{{0, 1}}, {{2, 5}}}, {{0, 1}}, 2, "Amova::AMOVA_1G_P_I()"},
      {"one population per group", {west, east}, {{0}, {1}}, 4, "Amova::AMOVA_G_P_I()"},
      {"one individual per population in groups", {{{0, 1}}, {{2, 2}}, {{5, 3}}, {{4, 4}}}, {{0, 1}, {2, 3}}, 4,
       "Amova::AMOVA_G_P_I()"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    structure_of(c.pops, c.groups);
    open_result_file();
    open_batch_file();
    // A marker no estimate here would give: finding it again after the run shows that the refused
    // design wrote no component. The kind, in contrast, is set even then.
    result.var_a = -7.0;
    // The log grows over the cases, so only the text added by this run is searched; an earlier
    // report could otherwise satisfy the check.
    const std::size_t before = logged().size();
    run(1);
    EXPECT_EQ(result.var_a, -7.0);
    EXPECT_EQ(result.kind, c.kind);
    EXPECT_EQ(result_text().find("AMOVA design and results"), std::string::npos);
    EXPECT_EQ(batch_text(), "\"p.zep\"\tnone\n");
    const std::string log_text = logged().substr(before);
    EXPECT_NE(log_text.find(std::string("\"") + c.location + "\" : ill-defined genetic structure"),
              std::string::npos)
        << log_text;
  }
}

// Without variance (all copies alike) or without variance inside groups (groups fixed
// for different haplotypes) an index whose variance components sum to 0 is not
// computed: not a number, written "N.A."; an index the design does not give stays 0.
TEST_F(IndividualDesign, IndicesWithoutVarianceAreNotComputed) {
  // Each population holds two individuals, homozygous for the same haplotype, so nothing varies
  // inside it.
  const Individuals xx{{0, 0}, {0, 0}}, yy{{5, 5}, {5, 5}};
  const double na = std::nan("");
  const struct {
    const char* name;
    std::vector<Individuals> pops;
    std::vector<std::vector<int>> groups;
    double fis, fsc, fst, fit, fct;
  } cases[] = {
      {"one population, all alike", {xx}, {{0}}, na, 0.0, 0.0, 0.0, 0.0},
      {"one group, all alike", {xx, xx}, {{0, 1}}, na, 0.0, na, na, 0.0},
      {"groups, all alike", {xx, xx, xx, xx}, {{0, 1}, {2, 3}}, na, na, 0.0, na, na},
      {"populations fixed apart", {xx, yy}, {{0, 1}}, na, 0.0, 1.0, 1.0, 0.0},
      {"groups fixed apart", {xx, xx, yy, yy}, {{0, 1}, {2, 3}}, na, na, 0.0, 1.0, 1.0},
  };
  // Not a number compares unequal even to itself, so an expected one needs its own check.
  const auto expect_index = [](double value, double expected, const char* name) {
    if (std::isnan(expected))
      EXPECT_TRUE(std::isnan(value)) << name << " " << value;
    else
      EXPECT_DOUBLE_EQ(value, expected) << name;
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    structure_of(c.pops, c.groups);
    // A fresh record keeps an index of the previous case from passing as a result of this one.
    result = AMOVA_result{};
    www.PopSpecificFIS = 1;
    open_result_file();
    run(1);
    expect_index(result.fis, c.fis, "FIS");
    expect_index(result.fsc, c.fsc, "FSC");
    expect_index(result.fst, c.fst, "FST");
    expect_index(result.fit, c.fit, "FIT");
    expect_index(result.fct, c.fct, "FCT");
    // FIS is not a number in all five cases, since no case has variance inside a population; the
    // summary statistics receive it as such, while the population values hold -9.99999.
    EXPECT_TRUE(std::isnan(zeltest::handed_value(www.sum_stats().amova_over_all_loci, "FIS")));
    for (long i = 0; i < result.pop_fis.count(); ++i) EXPECT_EQ(result.pop_fis[i], -9.99999);
    const std::string text = result_text();
    EXPECT_EQ(text.find("nan"), std::string::npos) << text;
    EXPECT_NE(text.find("FIS :         N.A.\n"), std::string::npos) << text;
    EXPECT_NE(text.find("      N.A.\n"), std::string::npos) << text;
  }
}

// The menu entry and the anchor in the result file must carry the same name, or the link leads
// nowhere. The name starts with the run's time stamp, with slashes and colons turned into
// underscores.
TEST_F(IndividualDesign, FisSectionIsLinkedInTheTreeMenu) {
  www.TreeScriptFileName = (dir.path() / "p.js").string();
  www.RunTimeStamp = "14/12/26at16:40:32";
  www.PopSpecificFIS = 1;
  for (const bool group_level : {false, true}) {
    SCOPED_TRACE(group_level);
    structure_of({west, east}, {{0, 1}});
    // The flag changes only the names here, POP to GR in the anchor and pop to group in the menu;
    // the structure is the same in both rounds.
    samples.group_level = group_level;
    // Removed before each round, since the comparison below expects the file to hold exactly the
    // one line of this run.
    std::filesystem::remove(www.TreeScriptFileName);
    open_result_file();
    run(1);
    const std::string tag = group_level ? "GR_AMOVA_FIS" : "POP_AMOVA_FIS";
    const std::string anchor = "14_12_26at16_40_32_amova_" + tag;
    EXPECT_NE(result_text().find("<A NAME=\"" + anchor + "\"></A>\n\n-------------------------------\n"
                                 "Population specific FIS indices\n"),
              std::string::npos);
    EXPECT_EQ(read_file(www.TreeScriptFileName),
              std::string("\t\tinsDoc(aux2, gLnk(\"R\", \"") + (group_level ? "FIS per group" : "FIS per pop") +
                  "\", \"result.htm#" + anchor + "\"))\n");
  }
}

// A stop asked before the analysis leaves the one-group design without output; the
// design of groups notices it at its first permutation, after its table.
TEST_F(IndividualDesign, StopFlagEndsTheAnalysis) {
  www.StopFlag = 1;
  // With ten permutations asked for, a count of 1 in the second part shows that the run broke off
  // early.
  www.NumPermutationsAMOVA = 10;
  structure_of({west, east, mono}, {{0, 1, 2}});
  open_result_file();
  open_batch_file();
  run(1);
  EXPECT_EQ(result.kind, 2);
  EXPECT_EQ(result_text().find("AMOVA design and results"), std::string::npos);
  EXPECT_EQ(batch_text(), "\"p.zep\"\tnone\n");

  structure_of({west, north, east, south}, {{0, 1}, {2, 3}});
  open_result_file();
  open_batch_file();
  run(1);
  // The first permutation had already stored its value for Vd when the stop was noticed; the test
  // of Vc had not begun.
  EXPECT_EQ(result.null_vd.count(), 1);
  EXPECT_EQ(result.null_vc.count(), 0);
  const std::string text = result_text();
  EXPECT_NE(text.find(" Fixation Indices\n"), std::string::npos);
  EXPECT_EQ(text.find("Significance tests"), std::string::npos);
  const std::string batch = batch_text();
  // The row ends with FIS, its last index: the observed values are written in full although the
  // tests were cut short.
  EXPECT_TRUE(batch.ends_with("\t0.0204082\n")) << batch;
}

// Haplotypic samples have no individuals: the analysis takes their gene copies and the
// log says the individual level was left out.
TEST_F(IndividualDesign, HaplotypicSamplesAreAnalysedWithoutTheIndividualLevel) {
  samples.profile.GenotypicData = 0;
  const struct {
    std::vector<std::vector<int>> groups;
    int design;
  } cases[] = {{{{0, 1}}, 3}, {{{0}, {1, 2}}, 5}};
  // One group gives design 3 where genotypic data give 4, and two groups give 5 in place of 6.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.design);
    structure_of({west, east, north}, c.groups);
    // The search starts at this position, so the message of the first case cannot stand in for
    // that of the second.
    const std::size_t before = logged().size();
    EXPECT_EQ(run(1)->design, c.design);
    EXPECT_NE(logged().find("the individual level needs genotypic data", before), std::string::npos);
  }
}

}  // namespace
