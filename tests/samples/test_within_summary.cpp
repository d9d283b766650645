#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "alleles/allele_db.h"
#include "datatypes/popul_dna.h"
#include "datatypes/substitution_site_marks.h"
#include "driver/project.h"
#include "input/haplo_def.h"
#include "input/profile_settings.h"
#include "input/settings.h"
#include "output/sum_stats.h"
#include "samples/samples.h"
#include "stats/pop_genetics.h"
#include "support/run_binary.h"

namespace {

// Right-aligns s in a cell of w characters. A string of w or more comes back whole, so an expected
// cell is never cut: pad("10", 12) is ten blanks and "10".
std::string pad(const std::string& s, std::size_t w) { return s.size() >= w ? s : std::string(w - s.size(), ' ') + s; }

// A collection of statistics-layer samples whose result members the tests set directly;
// the summary writes into a result file and a tree-menu file of a temporary folder.
class WithinSummaryTest : public ::testing::Test {
 protected:
  // The data type is saved before it is overwritten, so a second SetUp() needs a TearDown() first;
  // otherwise it would save the fixture's own 3 as the value to restore. Defaults are data type 3
  // and task 1; a test that wants others sets them afterwards.
  void SetUp() override {
    saved_type_ = data_type_code;
    data_type_code = 3;
    www.sum_stats().reset();
    result_path_ = (dir_.path() / "result.htm").string();
    result_.open(result_path_, std::ios::out | std::ios::trunc);
    www.ResultStream = &result_;
    www.ResultFileName = result_path_;
    www.TreeScriptFileName = (dir_.path() / "menu.js").string();
    www.RunTimeStamp = "01/02/26at10:00:00";
    www.TaskNumber = 1;
  }
  // Empties the sample list while the definitions in defs_ still exist, since the samples' entries
  // point to them. Switches such as GenotypicData and the contents of project are not reset here.
  void TearDown() override {
    samples.flush_populations();
    data_type_code = saved_type_;
    www.sum_stats().reset();
  }

  // The list holds plain pointers, so release() hands the sample over and the caller keeps a
  // reference. That reference must not be used after flush_populations(). T is PopulDNA where a
  // test needs the members for sites.
  template <class T = PopGenetics>
  T& add_sample(const char* name) {
    auto p = std::make_unique<T>();
    p->name = name;
    T& ref = *p;
    samples.populations.push_back(p.release());
    return ref;
  }
  // Gives each entry a definition of its own, so n entries are n distinct haplotypes. The entry
  // keeps a bare pointer; it stays valid when defs_ grows, because the vector moves the
  // unique_ptrs and not the definitions.
  void add_haplotypes(PopGenetics& p, int n) {
    for (int i = 0; i < n; ++i) {
      defs_.push_back(std::make_unique<HaploDef>());
      auto e = std::make_unique<HaploFreq>();
      e->def = defs_.back().get();
      e->count = 1;
      p.hapl_list.add(std::move(e));
    }
  }
  // Two samples of haplotypes, of 10 and 6 gene copies, with 3 and 1 of the project's 4
  // haplotypes, 1 and 2 polymorphic loci of 2, gene diversities 0.5 and 0.3.
  void two_haplotype_samples() {
    PopGenetics& a = add_sample("pop1");
    PopGenetics& b = add_sample("pop2");
    a.sample_size = 10;
    b.sample_size = 6;
    a.num_loci = b.num_loci = 2;
    a.num_usable_loci = 2;
    b.num_usable_loci = 1;
    a.num_polymorphic_loci = 1;
    b.num_polymorphic_loci = 2;
    a.gene_diversity = 0.5;
    b.gene_diversity = 0.3;
    add_haplotypes(a, 3);
    add_haplotypes(b, 1);
    // The project outlives a hand-made SetUp(), so without this flush a second call in the same
    // test would leave 8 haplotypes instead of 4.
    project.haplo_db.haplotypes.flush();
    for (int i = 0; i < 4; ++i) project.haplo_db.haplotypes.add(std::make_unique<HaploDef>());
  }
  // A sample of genotypes of unknown phase typed at one locus (expected heterozygosity
  // 0.25, two alleles in four gene copies), whose pooled counts are 3 "A", 1 "B" and 2
  // of the missing-data allele.
  PopGenetics& one_locus_genotypes(const char* name) {
    www.GenotypicData = 1;
    www.GameticPhase = 0;
    PopGenetics& a = add_sample(name);
    a.locus_exp_het.resize(1);
    a.locus_exp_het.add(0.25);
    a.locus_num_alleles.resize(1);
    a.locus_num_alleles.add(2);
    a.locus_gene_copies.resize(1);
    a.locus_gene_copies.add(4);
    a.mean_exp_het = 0.25;
    a.mean_num_alleles = 2;
    // The pool lives in www and would otherwise carry the records of an earlier call into this
    // one.
    www.pooled_alleles().clear();
    www.pooled_alleles().add_allele(0, my_string("A"), 3.0);
    www.pooled_alleles().add_allele(0, my_string("B"), 1.0);
    // The two totals treat this record differently. The total K leaves it out and gives 2 alleles,
    // while the total H counts it: the squares 9 + 1 + 4 = 14 are taken over 6 x 6 = 36.
    www.pooled_alleles().add_allele(0, my_string("?"), 2.0);
    return a;
  }
  // Microsatellite loci of a sample: one typed at sizes lo to hi (two alleles in four
  // gene copies, Garza-Williamson index gw), then `untyped` loci without a known allele.
  static void microsat_loci(PopGenetics& p, int lo, int hi, double gw, int untyped) {
    // Each vector gets one value per locus, the typed locus first, so that index k means the same
    // locus in all of them.
    for (auto* v : {&p.locus_min_allele_size, &p.locus_max_allele_size, &p.locus_allele_range, &p.locus_num_alleles,
                    &p.locus_gene_copies})
      v->resize(1 + untyped);
    p.locus_gw_index.resize(1 + untyped);
    p.locus_min_allele_size.add(lo);
    p.locus_max_allele_size.add(hi);
    p.locus_allele_range.add(hi - lo);
    p.locus_num_alleles.add(2);
    p.locus_gene_copies.add(4);
    p.locus_gw_index.add(gw);
    for (int k = 0; k < untyped; ++k) {
      // A locus without alleles has its smallest size above its largest. Subtracting the two would
      // give -4294967294, which a 32-bit integer cannot hold, so the range is given as 0 on its
      // own.
      p.locus_min_allele_size.add(2147483647);
      p.locus_max_allele_size.add(-2147483647);
      p.locus_allele_range.add(0);
      p.locus_num_alleles.add(0);
      p.locus_gene_copies.add(0);
      p.locus_gw_index.add(0.0);
    }
  }
  // The stream state the standard-indices tables leave behind for the later tables.
  void fixed_stream() { result_ << std::fixed << std::showpoint; }
  // Writes the summary once and returns the whole result file. The stream is closed before the
  // file is read, so that buffered text is in it; a further run therefore needs SetUp() to open
  // the stream again.
  std::string run() {
    samples.outputWithinSampleSummary(project.haplo_db, www);
    result_.close();
    std::ifstream in(result_path_);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }

  // Declared before the stream and so destroyed after it: the file is closed by the time the
  // folder object goes.
  zeltest::TempDir dir_;
  std::string result_path_;
  std::fstream result_;
  int saved_type_ = 0;
  // Owns the definitions that the haplotype entries point to. It stands before samples so that it
  // is destroyed later.
  std::vector<std::unique_ptr<HaploDef>> defs_;
  Project project;
  Samples samples;
  settings www;
};

// Checks the first table as one block, so that the order of rows, the cell widths and the rules
// are fixed together, then the values of the S, H and K families.
TEST_F(WithinSummaryTest, BasicIndicesTableAndTheKHSFamilies) {
  two_haplotype_samples();
  for (auto f : {SumStats::MEAN_S, SumStats::MEAN_H, SumStats::SD_H, SumStats::MEAN_K, SumStats::TOT_K})
    www.sum_stats().set(f);

  const std::string text = run();
  // 44 is the label cell of 20 plus the Mean and s.d. cells of 12; two sample columns of 12 make
  // the rule 68 long.
  const std::string dash(2 * 12 + 44, '-');
  // The s.d. divides by n - 1: sizes 10 and 6 have mean 8 and s.d. sqrt((4 + 4) / 1) = 2.828, and
  // values one apart, such as 2 and 1, have sqrt(0.5) = 0.707.
  const std::string expected = "\n----------------\nBasic properties\n" + dash + "\n" + pad("Statistics", 20) +
                               pad("pop1", 12) + pad("pop2", 12) + pad("Mean", 12) + pad("s.d.", 12) + "\n" + dash +
                               "\n" + pad("No. of gene copies", 20) + pad("10", 12) + pad("6", 12) +
                               pad("8.000", 12) + pad("2.828", 12) + "\n" + pad("No. of loci", 20) + pad("2", 12) +
                               pad("2", 12) + pad("2.000", 12) + pad("0.000", 12) + "\n" +
                               pad("No. of usable loci", 20) + pad("2", 12) + pad("1", 12) + pad("1.500", 12) +
                               pad("0.707", 12) + "\n" + pad("No. of polym. loci", 20) + pad("1", 12) + pad("2", 12) +
                               pad("1.500", 12) + pad("0.707", 12) + "\n" + dash + "\n";
  EXPECT_NE(text.find(expected), std::string::npos) << text;
  EXPECT_NE(text.find("\n" + std::string(80, '=') + "\n== Summary of computations done within populations\n"),
            std::string::npos);

  // S takes the numbers of polymorphic loci, 1 and 2, in the order in which the samples were
  // added.
  EXPECT_EQ(www.sum_stats().S.values.count(), 2);
  EXPECT_EQ(www.sum_stats().S.values[1], 2.0);
  EXPECT_DOUBLE_EQ(www.sum_stats().S.mean, 1.5);
  // Haplotypic data: H from the gene diversities, K from the distinct haplotypes and
  // the K total from the project's list.
  EXPECT_EQ(www.sum_stats().H.values[0], 0.5);
  EXPECT_NEAR(www.sum_stats().H.mean, 0.4, 1e-12);
  EXPECT_NEAR(www.sum_stats().H.sd, 0.141421356, 1e-9);
  EXPECT_EQ(www.sum_stats().K.values[0], 3.0);
  // A count of haplotypes has no spread over loci, so its s.d. is 0; with unknown phase this slot
  // holds sd_num_alleles.
  EXPECT_EQ(www.sum_stats().K.sd_values[0], 0.0);
  EXPECT_DOUBLE_EQ(www.sum_stats().K.mean, 2.0);
  EXPECT_EQ(www.sum_stats().K.total, 4.0);
  EXPECT_EQ(samples.nb_distinct_haplotypes, 4);

  std::ifstream menu(www.TreeScriptFileName);
  std::stringstream m;
  m << menu.rdbuf();
  EXPECT_NE(m.str().find("Within-samples summary"), std::string::npos);
  // The link is made from the result file's name and the time stamp, with '/' and ':' turned into
  // '_': "01/02/26at10:00:00" becomes "01_02_26at10_00_00".
  EXPECT_NE(m.str().find("result.htm#01_02_26at10_00_00_comp_sum_Basic"), std::string::npos);
}

// Task 512 alone must write nothing at all. Task 8 opens the section without the basic table, and
// group_level changes "populations" to "groups" in its title.
TEST_F(WithinSummaryTest, TaskMaskGatesTheSection) {
  add_sample("pop1");
  www.TaskNumber = 512;
  EXPECT_TRUE(run().empty());

  // Starts the fixture afresh inside one test: the sample list is emptied and the result file,
  // closed by run(), is opened again and truncated, so the second text holds nothing of the first
  // run.
  WithinSummaryTest::TearDown();
  WithinSummaryTest::SetUp();
  add_sample("pop1");
  www.TaskNumber = 8;
  samples.group_level = true;
  const std::string text = run();
  EXPECT_NE(text.find("== Summary of computations done within groups\n"), std::string::npos);
  EXPECT_EQ(text.find("Basic"), std::string::npos);
}

// A name of 15 characters makes its column 17 wide, two more than the name, while the Mean and
// s.d. columns stay at 12.
TEST_F(WithinSummaryTest, LongNamesWidenTheColumnsAndUnknownPhaseUsesLocusMeans) {
  PopGenetics& a = one_locus_genotypes("a_fifteen_chars");
  a.sd_exp_het = 0.0;
  a.sd_num_alleles = 0.5;
  // A decoy: with unknown phase H must come from the mean over loci, 0.25, and not from this 0.9.
  a.gene_diversity = 0.9;
  www.sum_stats().set(SumStats::TOT_K);
  www.sum_stats().set(SumStats::TOT_H);
  const std::string text = run();
  EXPECT_NE(text.find(pad("Statistics", 20) + pad("a_fifteen_chars", 17) + pad("Mean", 12)), std::string::npos);
  EXPECT_NE(text.find(std::string(17 + 44, '-') + "\n"), std::string::npos);
  EXPECT_EQ(www.sum_stats().H.values[0], 0.25);
  EXPECT_EQ(www.sum_stats().K.values[0], 2.0);
  EXPECT_EQ(www.sum_stats().K.sd_values[0], 0.5);
  // Two alleles once the missing-data record is left out.
  EXPECT_NE(text.find(pad("1", 6) + pad("2", 17) + pad("2.000", 12) + pad("0.000", 12) + pad("2", 12) + "\n"),
            std::string::npos)
      << text;
  // The total is a count of allele names in the pool, "A" and "B", and not the 4 gene copies they
  // cover.
  EXPECT_EQ(www.sum_stats().K.total, 2.0);
  // Pooled counts 3, 1, 2 of 6: (1 - 14/36) x 6/5.
  EXPECT_NEAR(www.sum_stats().H.total, (1.0 - 14.0 / 36.0) * 6.0 / 5.0, 1e-12);
}

TEST_F(WithinSummaryTest, ThetaHCellsAndMicrosatelliteRanges) {
  data_type_code = 2;
  // The stepwise model gives theta = (1 / (1 - H)^2 - 1) / 2. For H = 0.5 that is (4 - 1) / 2 =
  // 1.5; H = 1 would divide by zero, and H = 0 is shown as N.A. too, not as 0.
  const double hs[] = {0.5, 0.0, 1.0};
  PopGenetics& a = add_sample("pop1");
  a.locus_exp_het.resize(3);
  for (double h : hs) a.locus_exp_het.add(h);
  // Set apart from the three locus values, whose mean is 0.5, to reach the 9999 that stands for a
  // mean H of 1.
  a.mean_exp_het = 1.0;
  // Locus 1 spans 100-110 in pop1 and 104-120 in pop2: total range 20.
  PopGenetics& b = add_sample("pop2");
  b.locus_exp_het.resize(3);
  for (double h : hs) b.locus_exp_het.add(h);
  b.mean_exp_het = 0.5;
  // The index is the number of alleles over the range plus one: 2 / (10 + 1) here and 2 / (16 + 1)
  // for pop2.
  microsat_loci(a, 100, 110, 2.0 / 11.0, 2);
  microsat_loci(b, 104, 120, 2.0 / 17.0, 2);
  // Five pooled names whose smallest and largest, 100 and 120, span the same total range as the
  // two samples together.
  for (const char* n : {"100", "104", "110", "118", "120"}) www.pooled_alleles().add_allele(0, my_string(n), 1.0);
  const std::string text = run();
  // Theta(H) under the stepwise model: H 0.5 gives 1.5, H 0 and 1 "N.A." in every cell.
  EXPECT_NE(text.find(pad("1", 6) + pad("1.50000", 12) + pad("1.50000", 12) + pad("1.50000", 12) +
                      pad("0.00000", 12) + "\n"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find(pad("2", 6) + pad("N.A.", 12) + pad("N.A.", 12) + pad("N.A.", 12) + pad("N.A.", 12) + "\n"),
            std::string::npos);
  // Mean H 1 gives 9999; mean H 0.5 gives 1.5.
  EXPECT_NE(text.find("Theta from\nMean H" + pad("9999.00000", 12) + pad("1.50000", 12)), std::string::npos);
  // Ranges 10 and 16, total 20; loci without alleles total 0, not an overflow.
  EXPECT_NE(text.find(pad("1", 6) + pad("10", 12) + pad("16", 12) + pad("13.000", 12) + pad("4.243", 12) +
                      pad("20", 12) + "\n"),
            std::string::npos);
  // Both samples hold the reversed extremes of microsat_loci() at this locus, so a total taken as
  // largest minus smallest would overflow instead of giving 0.
  EXPECT_NE(text.find(pad("2", 6) + pad("0", 12) + pad("0", 12) + pad("0.000", 12) + pad("0.000", 12) +
                      pad("0", 12) + "\n"),
            std::string::npos);
  // GW total: locus 1 holds 5 alleles over a range of 20, the other loci none.
  EXPECT_NEAR(www.sum_stats().GW.total, (5.0 / 21.0) / 3.0, 1e-12);
  // Modified index of pop1 at locus 1: (2 / 11) x 11 / 21; its mean is over that one
  // typed locus.
  EXPECT_NE(text.find(pad("1", 6) + pad("0.09524", 12)), std::string::npos);
  // The two indices divide differently: the GW total is over the 3 loci, counting the empty ones
  // as zero, while this mean is over the single typed locus.
  EXPECT_NEAR(www.sum_stats().NGW.values[0], 2.0 / 21.0, 1e-12);
}

// A private site is one marked as a substitution site and varying in one sample only, whether by
// transition or transversion. Site 5 varies in pop1 alone and site 9 in both, so the counts are 1
// and 0 and their mean 0.5.
TEST_F(WithinSummaryTest, MolecularDiversityPrivateSitesAndPi) {
  data_type_code = 0;
  www.TaskNumber = 2;
  www.ComputeTheta = THETA_S;
  www.sum_stats().set(SumStats::MEAN_PI);
  substitution_site_marks.assign(10, 0);
  substitution_site_marks[5] = substitution_site_marks[9] = 1;
  PopulDNA& a = add_sample<PopulDNA>("pop1");
  PopulDNA& b = add_sample<PopulDNA>("pop2");
  a.site_transition.assign(10, 0);
  a.site_transversion.assign(10, 0);
  b.site_transition.assign(10, 0);
  b.site_transversion.assign(10, 0);
  a.site_transition[5] = 1;  // only pop1
  a.site_transversion[9] = b.site_transversion[9] = 1;
  a.mean_pairwise_diff = 2.0;
  b.mean_pairwise_diff = 3.0;
  a.theta_s = 1.25;
  b.theta_s = -1.0;  // not computed
  // With only the molecular task on, the basic tables do not run to set the number format, so the
  // test sets it; the expected cells need fixed decimals.
  fixed_stream();
  const std::string text = run();
  // The marks are global and TearDown() does not clear them, so they would reach the tests that
  // follow.
  substitution_site_marks.clear();
  EXPECT_EQ(a.num_private_sites, 1);
  EXPECT_EQ(b.num_private_sites, 0);
  EXPECT_NE(text.find(pad("No. private subst. sites", 25) + pad("1", 12) + pad("0", 12) + pad("0.500", 12)),
            std::string::npos)
      << text;
  EXPECT_EQ(www.sum_stats().private_S_values[0], 1.0);
  EXPECT_EQ(www.sum_stats().PI.values[1], 3.0);
  EXPECT_DOUBLE_EQ(www.sum_stats().PI.mean, 2.5);
  // Cells of samples have 3 decimals and the mean and s.d. 5: for 2 and 3 they are 2.5 and
  // sqrt(0.5) = 0.70711.
  EXPECT_NE(text.find(pad("Pi", 25) + pad("2.000", 12) + pad("3.000", 12) + pad("2.50000", 12) + pad("0.70711", 12) +
                      "\n\n"),
            std::string::npos);
  // One value that was not computed makes the mean and s.d. N.A. as well, although pop1 has 1.25.
  EXPECT_NE(text.find(pad("Theta_S", 25) + pad("1.25000", 12) + pad("N.A.", 12) + pad("N.A.", 12) + pad("N.A.", 12)),
            std::string::npos);
}

// The data type decides as well as the task: with type 3 Tajima's D is left out although its task
// is on, and with type 0 it is written. A Slatkin P-value of -1 shows as N.A.
TEST_F(WithinSummaryTest, NeutralityBlocksByDataTypeAndTheirFamilies) {
  www.TaskNumber = TASK_EWENS_WATTERSON | TASK_TAJIMA;
  PopGenetics& a = add_sample("pop1");
  a.sample_size = 8;
  a.slatkin_p = -1.0;
  a.tajima_d = 1.0;
  std::string text = run();
  EXPECT_NE(text.find("Ewens-Watterson test\n" + std::string(20, '-') + "\n"), std::string::npos);
  EXPECT_EQ(text.find("Tajima's D test"), std::string::npos);  // not for standard data
  EXPECT_NE(text.find(pad("Slatkin's exact test P-value", 60) + pad("N.A.", 12) + pad("N.A.", 12) + pad("N.A.", 12)),
            std::string::npos);

  WithinSummaryTest::TearDown();
  WithinSummaryTest::SetUp();
  // Comes after SetUp(), which puts the type back to 3.
  data_type_code = 0;
  www.TaskNumber = TASK_TAJIMA | TASK_FU_FS;
  www.sum_stats().set(SumStats::MEAN_TAJIMAD);
  www.sum_stats().set(SumStats::SD_FUFS);
  PopGenetics& b = add_sample("pop1");
  PopGenetics& c = add_sample("pop2");
  // -1 is a proper value of Tajima's D and must be printed and averaged: (-1 + 2) / 2 = 0.5. In a
  // P-value such as fu_fs_p below, the same number means not computed.
  b.tajima_d = -1.0;
  c.tajima_d = 2.0;
  b.fu_fs = 1.0;
  c.fu_fs = 3.0;
  b.fu_fs_p = -1.0;
  c.fu_fs_p = 0.25;
  fixed_stream();
  text = run();
  EXPECT_EQ(www.sum_stats().TAJIMAD.values.count(), 2);
  EXPECT_DOUBLE_EQ(www.sum_stats().TAJIMAD.mean, 0.5);
  EXPECT_NEAR(www.sum_stats().FUFS.sd, 1.414213562, 1e-9);
  EXPECT_NE(text.find(pad("FS p-value", 60) + pad("N.A.", 12) + pad("0.25000", 12) + pad("N.A.", 12)),
            std::string::npos)
      << text;
  EXPECT_NE(text.find(pad("Tajima's D", 60) + pad("-1.00000", 12) + pad("2.00000", 12) + pad("0.50000", 12)),
            std::string::npos);
}

// Every value the tables hand to the line, family by family.
std::vector<double> handed_values(const SumStats& line) {
  std::vector<double> v;
  auto add = [&v](const my_vector<double>& values) {
    for (long i = 0; i < values.count(); ++i) v.push_back(values[i]);
  };
  // The order is fixed and carries no labels, so two results can be compared place by place; a
  // family that gained or lost a value would shift what follows it.
  for (const SumStatFamily* f :
       {&line.K, &line.H, &line.S, &line.TAJIMAD, &line.FUFS, &line.PI, &line.GW, &line.NGW, &line.RANGE}) {
    v.insert(v.end(), {f->mean, f->sd, f->total});
    add(f->values);
    add(f->sd_values);
  }
  add(line.private_S_values);
  return v;
}

// The tables hand every value they compute, whatever "ssdefs.txt" selects: only the
// composition of the line chooses the columns. Each case runs with no keyword and with
// every keyword selected, and its single values must be there both times (the case of
// genotypes comes last: the settings keep its switches).
TEST_F(WithinSummaryTest, TablesHandEveryValueWhateverTheSelection) {
  using Single = double (*)(const SumStats&);
  struct Case {
    const char* name;
    std::function<void()> data;
    std::vector<std::pair<const char*, Single>> singles;
  };
  // The inputs are chosen so that none of the listed values is zero, as zero is what the check
  // below takes for a value not handed. D of -1 and 2, for example, has mean 0.5; -1 and 1 would
  // cancel out.
  const Case cases[] = {
      {"haplotypes",
       [this] { two_haplotype_samples(); },
       {{"mean_S", [](const SumStats& l) { return l.S.mean; }},
        {"sd_S", [](const SumStats& l) { return l.S.sd; }},
        {"mean_H", [](const SumStats& l) { return l.H.mean; }},
        {"sd_H", [](const SumStats& l) { return l.H.sd; }},
        {"mean_K", [](const SumStats& l) { return l.K.mean; }},
        {"sd_K", [](const SumStats& l) { return l.K.sd; }},
        {"tot_K", [](const SumStats& l) { return l.K.total; }}}},
      {"sequences",
       [this] {
         // Overrides the type and task that SetUp() has just set; the haplotype case relies on
         // those defaults and sets neither.
         data_type_code = DNA;
         www.TaskNumber = TASK_MOLECULAR_DIVERSITY | TASK_TAJIMA | TASK_FU_FS;
         PopulDNA& a = add_sample<PopulDNA>("pop1");
         PopulDNA& b = add_sample<PopulDNA>("pop2");
         a.mean_pairwise_diff = 2.0;
         b.mean_pairwise_diff = 3.0;
         a.tajima_d = -1.0;
         b.tajima_d = 2.0;
         a.fu_fs = 1.0;
         b.fu_fs = 3.0;
       },
       {{"mean_Pi", [](const SumStats& l) { return l.PI.mean; }},
        {"sd_Pi", [](const SumStats& l) { return l.PI.sd; }},
        {"mean_D", [](const SumStats& l) { return l.TAJIMAD.mean; }},
        {"sd_D", [](const SumStats& l) { return l.TAJIMAD.sd; }},
        {"mean_FS", [](const SumStats& l) { return l.FUFS.mean; }},
        {"sd_FS", [](const SumStats& l) { return l.FUFS.sd; }}}},
      {"microsatellites",
       [this] {
         data_type_code = MICROSAT;
         // One locus, typed by both samples: sizes 100-110 and 104-120.
         auto locus = [this](const char* name, int lo, int hi, double gw) {
           PopGenetics& p = add_sample(name);
           p.locus_exp_het.resize(1);
           p.locus_exp_het.add(0.5);
           microsat_loci(p, lo, hi, gw, 0);
           // The mean is set by hand, as nothing here derives it from the locus values; it equals
           // gw because there is one locus.
           p.mean_gw_index = gw;
         };
         locus("pop1", 100, 110, 0.5);
         locus("pop2", 104, 120, 0.25);
       },
       {{"mean_GW", [](const SumStats& l) { return l.GW.mean; }},
        {"sd_GW", [](const SumStats& l) { return l.GW.sd; }},
        {"mean_NGW", [](const SumStats& l) { return l.NGW.mean; }},
        {"sd_NGW", [](const SumStats& l) { return l.NGW.sd; }}}},
      {"unknown phase",
       [this] { one_locus_genotypes("pop1"); },
       {{"tot_H", [](const SumStats& l) { return l.H.total; }},
        {"tot_K", [](const SumStats& l) { return l.K.total; }}}},
  };
  for (const Case& c : cases) {
    std::vector<double> by_selection[2];
    for (const bool select_all : {false, true}) {
      // Each of the two runs starts with empty families and no samples. The order matters: SetUp()
      // sets the type and task, c.data() may then replace them, and the keywords are selected just
      // before the run.
      WithinSummaryTest::TearDown();
      WithinSummaryTest::SetUp();
      www.sum_stats().start_pass();
      c.data();
      // Relies on the keywords of the statistics being numbered from 0 without gaps, with
      // POP_LEVEL after them.
      if (select_all)
        for (int f = 0; f < SumStats::POP_LEVEL; ++f) www.sum_stats().set(static_cast<SumStats::Flag>(f));
      fixed_stream();
      run();
      for (const auto& [name, value] : c.singles)
        EXPECT_NE(value(www.sum_stats()), 0.0) << c.name << ": " << name << (select_all ? " (all)" : " (none)");
      // The bool serves as the index: 0 holds the run without keywords and 1 the run with them.
      by_selection[select_all] = handed_values(www.sum_stats());
    }
    // Compares sizes and exact values. A NaN in either list would fail, as it is unequal to
    // itself.
    EXPECT_EQ(by_selection[0], by_selection[1]) << c.name;
  }
}

// Index 21 is the M of the spatial expansion. 250000 is written in scientific notation in its
// sample cell, while the mean, (250000 + 12.5) / 2 = 125006.25, keeps fixed decimals.
TEST_F(WithinSummaryTest, MismatchRowsAndScientificM) {
  data_type_code = 0;
  www.TaskNumber = TASK_MISMATCH;
  www.MismatchDemogExp = true;
  www.MismatchSpatialExp = true;
  // Without bootstraps the tables hold no quantile or P-value rows, which leaves five rows for the
  // sudden expansion.
  www.NumBootExpDem = 0;
  PopGenetics& a = add_sample("pop1");
  PopGenetics& b = add_sample("pop2");
  a.mismatch_fit_values[21] = 250000.0;
  b.mismatch_fit_values[21] = 12.5;
  fixed_stream();
  const std::string text = run();
  EXPECT_NE(text.find(pad("M", 25) + pad("2.50000e+05", 12) + pad("12.50000", 12) + pad("125006.25000", 12)),
            std::string::npos)
      << text;
  const std::size_t demog = text.find("Demographic expansion");
  const std::size_t spatial = text.find("Spatial expansion");
  ASSERT_NE(demog, std::string::npos);
  ASSERT_NE(spatial, std::string::npos);
  // Cuts out the text from one title to the next, so its line breaks count the rows of the first
  // table alone.
  const std::string block = text.substr(demog, spatial - demog);
  EXPECT_EQ(std::count(block.begin(), block.end(), '\n'), 2 + 5 + 1);  // title, dashes, five rows, blank
  EXPECT_EQ(text.find("qt 2.5%"), std::string::npos);
}

// pop1 has both fits with their bootstraps; pop2's sudden-expansion bootstrap kept no
// replicate and its spatial expansion was not fitted, which the fits leave as -1.
TEST_F(WithinSummaryTest, MismatchValuesNotComputedShowNA) {
  data_type_code = 0;
  www.TaskNumber = TASK_MISMATCH;
  www.MismatchDemogExp = true;
  www.MismatchSpatialExp = true;
  // Any bootstraps at all bring in the quantile and P-value rows that this test looks for.
  www.NumBootExpDem = 50;
  PopGenetics& a = add_sample("pop1");
  PopGenetics& b = add_sample("pop2");
  for (std::size_t k = 0; k < 38; ++k) a.mismatch_fit_values[k] = 0.25;
  // Starts from -1 everywhere, so what is not set below counts as not computed, the whole spatial
  // fit included.
  b.mismatch_fit_values.fill(-1.0);
  b.mismatch_fit_values[0] = 0.75;  // tau, theta0, theta1, SSD and raggedness of the sudden fit
  b.mismatch_fit_values[1] = 0.75;
  b.mismatch_fit_values[2] = 0.75;
  b.mismatch_fit_values[3] = 0.75;
  // Index 4 is passed over on purpose and keeps its -1.
  b.mismatch_fit_values[5] = 0.75;
  fixed_stream();
  const std::string text = run();
  const std::size_t spatial = text.find("Spatial expansion");
  // Must stop the test here: with no title found, the later substr(spatial) would throw
  // std::out_of_range.
  ASSERT_NE(spatial, std::string::npos) << text;
  // Labels such as "SSD" stand in both tables, so each half is searched by itself; otherwise a row
  // of one could satisfy the check meant for the other.
  const std::string demog = text.substr(0, spatial);
  // pop2's N.A. is left out of the mean and s.d., as in the other tables: pop1's 0.25
  // alone.
  const std::string na = pad("0.25000", 12) + pad("N.A.", 12) + pad("0.25000", 12) + pad("0.00000", 12) + "\n";
  for (const char* label : {"Tau qt 2.5%", "Theta1 qt 97.5%", "Model (SSD) p-value", "Raggedness p-value"})
    EXPECT_NE(demog.find(pad(label, 25) + na), std::string::npos) << label << "\n" << demog;
  // The fit's own values are results: of 0.25 and 0.75 the mean is 0.5 and the s.d.
  // sqrt(((0.25 - 0.5)^2 + (0.75 - 0.5)^2) / 1) = 0.35355.
  EXPECT_NE(demog.find(pad("SSD", 25) + pad("0.25000", 12) + pad("0.75000", 12) + pad("0.50000", 12) +
                       pad("0.35355", 12) + "\n"),
            std::string::npos)
      << demog;
  const std::string spatial_block = text.substr(spatial);
  // These rows are N.A. for pop2 even for the fit's own values, as it has no spatial fit. The line
  // break before the label ties the match to the start of a row.
  for (const char* label : {"Tau", "Theta", "M", "M qt 5%", "SSD", "Raggedness index", "Model (SSD) p-value"})
    EXPECT_NE(spatial_block.find("\n" + pad(label, 25) + na), std::string::npos) << label << "\n" << spatial_block;
}

}  // namespace
