/*
 * Checks two treatments of haplotypes at distance 0 as one class: print_out_haplo_cl writes the
 * haplotype list and the frequency tables by class, and merge_identical_haplotypes pools the
 * entries of a class within each sample. The printing tests define haplotypes, fill the matrix and
 * add samples, then look at the text, the log or the number of classes. The merging tests need no
 * matrix: they pass a vector that gives, for each list position, the position of the first
 * haplotype of its class.
 */
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "input/dist_mat.h"
#include "input/haplo_db.h"
#include "input/haplo_def.h"
#include "input/log_capture.h"
#include "output/xml_tag.h"
#include "samples/samples.h"

namespace {

// A haplotype list, its distance matrix (indices = list positions) and samples whose
// entries point at the list.
class ClassTables : public ::testing::Test {
 protected:
  // The index is the list's length before the addition, so the first definition gets 0. Define
  // haplotypes in the order of the matrix rows, or the distances belong to the wrong pairs.
  HaploDef* define(const std::string& id, const std::string& text, int count = 0) {
    auto def = std::make_unique<HaploDef>();
    def->id = id;
    def->definition = text;
    def->count = count;
    def->index = static_cast<int>(list.haplotypes.count());
    HaploDef* raw = def.get();
    list.haplotypes.add(std::move(def));
    return raw;
  }
  // Adds up sample_size from the entries but leaves the counts of the definitions alone: a merging
  // test gives those to define() itself, equal to the copies over all its samples.
  Population& sample(const std::string& name, std::vector<std::pair<HaploDef*, int>> entries) {
    auto pop = std::make_unique<Population>();
    pop->name = name;
    for (const auto& [def, count] : entries) {
      pop->hapl_list.add(std::make_unique<HaploFreq>(HaploFreq{def, count}));
      pop->sample_size += count;
    }
    pop->num_entries = static_cast<int>(entries.size());
    Population* raw = pop.get();
    samples.populations.push_back(pop.release());
    return *raw;
  }
  // Lower triangle row by row, diagonal excluded.
  void distances(int n, std::vector<double> below_diagonal) {
    // For n = 3 the values go to (1,0), (2,0) and (2,1), in that order. The vector must hold
    // n(n-1)/2 of them, as its length is not checked.
    matrix.resize(n);
    std::size_t k = 0;
    for (int i = 1; i < n; ++i)
      for (int j = 0; j < i; ++j) matrix(i, j) = below_diagonal[k++];
  }
  bool logged(const std::string& piece) const { return log.text().find(piece) != std::string::npos; }

  zeltest::LogCapture log;
  Haplo_DB list;
  DistMat matrix;
  Samples samples;
};

TEST_F(ClassTables, ListAndFrequencyTablesOfTwoClasses) {
  // Only h1 and h2 are at distance 0: classes {h1, h2} and {hap3}.
  HaploDef* h1 = define("h1", "AAA");
  HaploDef* h2 = define("h2", "AAT");
  HaploDef* h3 = define("hap3", "CCC");
  // h2 is 0 from h1, and hap3 is 2 from h1 and 1 from h2.
  distances(3, {0.0, 2.0, 1.0});
  sample("A", {{h1, 2}, {h2, 1}});
  sample("BB", {{h2, 1}, {h3, 2}});
  std::ostringstream out;
  samples.print_out_haplo_cl(out, matrix, list);

  // Widths: names 2, ids 4, line (2 + 5) * 2 + 4 + 10 = 28.
  const std::string dashes(28, '-');
  const std::string blanks(28, ' ');
  const std::string header = "    Haplotype:      A     BB\n" + std::string(14, ' ') + "    (3)    (3)\n" + dashes + "\n";
  const std::string ten(10, ' ');
  // The first member of a class has its name alone; the last one carries the definition or the
  // numbers of the whole class. Class {h1, h2} has 2 + 1 = 3 copies in A and 1 in BB, so 3/3 = 1
  // and 1/3 = 0.333. Definitions start after 30 characters: 5 + 25 for h2, 7 + 23 for hap3.
  const std::string expected =
      "\n\nHaplotype frequency distribution among the samples:\n" + std::string(51, '=') + "\n\n" +
      "\nHaplotype list\n" + std::string(14, '=') + "\n" +
      "Haplotype id" + std::string(18, ' ') + "Haplotype definition\n" +
      std::string(12, '-') + std::string(18, ' ') + std::string(20, '-') + "\n" +
      "   h1\n" +
      "   h2" + std::string(25, ' ') + "AAT\n" +
      "   hap3" + std::string(23, ' ') + "CCC\n" +
      "\n\n" +
      "\nHaplotype frequencies in populations\n" + std::string(36, '=') + "\n\n" + dashes + "\n" + header +
      "  h1" + ten + "\n" +
      "  h2" + ten + "   3   " + "   1   " + "\n" + blanks + "\n" +
      "hap3" + ten + "   0   " + "   2   " + "\n" + blanks + "\n" +
      "\n\nRelative frequencies:\n\n" + header +
      "  h1" + ten + "\n" +
      "  h2" + ten + "   1   " + "0.333   " + "\n" + blanks + "\n" +
      "hap3" + ten + "   0   " + "0.667   " + "\n" + blanks + "\n";
  EXPECT_EQ(out.str(), expected);
  EXPECT_EQ(samples.nb_distinct_haplotypes, 2);
}

TEST_F(ClassTables, EntriesCountOnceInTheClassOfTheirDefinition) {
  // h1 = h2 and h2 = h3 but h1 != h3: classes {h1, h2} and {h3}; the copies of h2 count
  // in its own class only, so that the sample's column adds up to its 7 copies. A sample
  // without gene copies keeps relative frequencies of 0.
  HaploDef* h1 = define("h1", "A");
  HaploDef* h2 = define("h2", "B");
  HaploDef* h3 = define("h3", "C");
  // h3 is 0 from h2 but 1 from h1, and h1 is the haplotype that opened the class, so h3 does not
  // join it.
  distances(3, {0.0, 1.0, 0.0});
  sample("s", {{h1, 1}, {h2, 4}, {h3, 2}});
  sample("e", {});
  std::ostringstream out;
  // Fixed notation makes the precision visible: the absolute counts come out with the stream's
  // default of six decimals, the relative ones with three.
  out.setf(std::ios::fixed);
  samples.print_out_haplo_cl(out, matrix, list);
  const std::string text = out.str();
  // Absolute counts: class {h1, h2} 1 + 4 = 5; class {h3} 2.
  const std::string ten(10, ' ');
  EXPECT_NE(text.find("h2" + ten + "5.000000   0.000000   \n"), std::string::npos) << text;
  EXPECT_NE(text.find("h3" + ten + "2.000000   0.000000   \n"), std::string::npos) << text;
  // Relative: 5 / 7 and 2 / 7 with the precision of 3 set on the stream.
  EXPECT_NE(text.find("h2" + ten + "0.714   0.000   \n"), std::string::npos) << text;
  EXPECT_NE(text.find("h3" + ten + "0.286   0.000   \n"), std::string::npos) << text;
  EXPECT_EQ(out.precision(), 3);
}

TEST_F(ClassTables, XmlOutputWrapsBothFrequencyTables) {
  HaploDef* h1 = define("h1", "A");
  // One haplotype has no pair below the diagonal, hence no values.
  distances(1, {});
  sample("s", {{h1, 1}});
  std::ostringstream out;
  xml_output = true;
  samples.print_out_haplo_cl(out, matrix, list);
  // Reset before the first assertion, since a failing ASSERT leaves the test at once and the flag
  // would stay on for later tests.
  xml_output = false;
  const std::string text = out.str();
  const auto abs_open = text.find("<absHapFreq samp=\"whatever\"");
  const auto abs_close = text.find("</absHapFreq>");
  const auto rel_open = text.find("<relHapFreq samp=\"whatever\"");
  const auto rel_close = text.find("</relHapFreq>");
  ASSERT_NE(abs_open, std::string::npos) << text;
  EXPECT_LT(text.find("Haplotype frequencies in populations"), abs_open);
  EXPECT_LT(abs_open, abs_close);
  EXPECT_LT(abs_close, text.find("Relative frequencies:"));
  EXPECT_LT(text.find("Relative frequencies:"), rel_open);
  EXPECT_LT(rel_open, rel_close);
  // npos is the largest value of its type, so the comparison above would also pass with no closing
  // tag at all. The other missing tags already fail one of the comparisons.
  EXPECT_NE(rel_close, std::string::npos);
}

TEST_F(ClassTables, MatrixThatDoesNotFitTheListWritesNothing) {
  define("h1", "A");
  define("h2", "B");
  define("h3", "C");
  // Two rows against a list of three haplotypes.
  distances(2, {1.0});
  std::ostringstream out;
  samples.print_out_haplo_cl(out, matrix, list);
  EXPECT_EQ(out.str(), "");
  EXPECT_TRUE(logged("[ERROR # 1] from function \" Samples::print_out_haplo_cl()\" : "
                     "haplotype list incompatible with distance matrix"));
  // A uniform matrix fits a list of any length.
  matrix.uniform = 1;
  // `out` is still empty here, so the text found below comes from this call. With the uniform flag
  // each of the three haplotypes is a class of its own.
  samples.print_out_haplo_cl(out, matrix, list);
  EXPECT_NE(out.str().find("Haplotype list"), std::string::npos);
  EXPECT_EQ(samples.nb_distinct_haplotypes, 3);
}

TEST_F(ClassTables, EmptyListReportsTheSeparatorCount) {
  std::ostringstream out;
  samples.print_out_haplo_cl(out, matrix, list);
  EXPECT_TRUE(logged("\n\tSamples::print_out_haplo_cl():the number of class separator is not right.\n"));
  EXPECT_EQ(samples.nb_distinct_haplotypes, 0);
}

TEST_F(ClassTables, MergingPoolsEntriesOfOneClass) {
  HaploDef* h1 = define("h1", "A", 3);
  HaploDef* h2 = define("h2", "B", 2);
  HaploDef* h3 = define("h3", "C", 4);
  Population& s = sample("s", {{h1, 3}, {h2, 2}, {h3, 4}});
  // h1 and h2 share class 0, and h3 is alone in the class named by its own position, 2.
  const std::vector<int> classes = {0, 0, 2};
  samples.merge_identical_haplotypes(list, classes);
  ASSERT_EQ(s.hapl_list.count(), 2);
  EXPECT_EQ(s.hapl_list[0]->def, h1);
  EXPECT_EQ(s.hapl_list[0]->count, 5);
  EXPECT_EQ(s.hapl_list[1]->def, h3);
  EXPECT_EQ(s.hapl_list[1]->count, 4);
  EXPECT_EQ(h1->count, 5);
  // The copies of h2 have moved to h1 (3 + 2 = 5), so its definition is left with none.
  EXPECT_EQ(h2->count, 0);
  // num_read_hapl keeps the number of entries before merging, num_entries the number after it.
  EXPECT_EQ(s.num_read_hapl, 3);
  EXPECT_EQ(s.num_entries, 2);
}

TEST_F(ClassTables, AClassIsOneHaplotypeOverAllSamples) {
  // h1 = h2 and h3 = h4, each pair written in both samples under two names: both
  // samples end with entries of h1 and h3, whose definitions hold all the copies.
  HaploDef* h1 = define("h1", "A", 3);
  HaploDef* h2 = define("h2", "A", 1);
  HaploDef* h3 = define("h3", "C", 1);
  HaploDef* h4 = define("h4", "C", 3);
  Population& a = sample("a", {{h1, 3}, {h3, 1}});
  // b has no entry of h1 or h3, so its entries must be pointed at definitions that so far were
  // used only in a.
  Population& b = sample("b", {{h4, 3}, {h2, 1}});
  samples.merge_identical_haplotypes(list, std::vector<int>{0, 0, 2, 2});
  ASSERT_EQ(a.hapl_list.count(), 2);
  ASSERT_EQ(b.hapl_list.count(), 2);
  EXPECT_EQ(a.hapl_list[0]->def, h1);
  EXPECT_EQ(a.hapl_list[1]->def, h3);
  // b keeps the order of its entries.
  EXPECT_EQ(b.hapl_list[0]->def, h3);
  EXPECT_EQ(b.hapl_list[0]->count, 3);
  EXPECT_EQ(b.hapl_list[1]->def, h1);
  EXPECT_EQ(b.hapl_list[1]->count, 1);
  // 3 copies from a and 1 from b; h3 likewise gets 1 + 3.
  EXPECT_EQ(h1->count, 4);
  EXPECT_EQ(h2->count, 0);
  EXPECT_EQ(h3->count, 4);
  EXPECT_EQ(h4->count, 0);
  EXPECT_EQ(b.num_read_hapl, 2);
  EXPECT_EQ(b.num_entries, 2);
}

TEST_F(ClassTables, AnEntryOutsideTheClassesStaysAsItIs) {
  HaploDef* h1 = define("h1", "A", 1);
  HaploDef* h2 = define("h2", "A", 1);
  // The vector of classes below has positions 0 and 1 only, so index 7 has no class and the entry
  // must keep its definition.
  h2->index = 7;
  Population& s = sample("s", {{h1, 1}, {h2, 1}});
  samples.merge_identical_haplotypes(list, std::vector<int>{0, 0});
  ASSERT_EQ(s.hapl_list.count(), 2);
  EXPECT_EQ(s.hapl_list[1]->def, h2);
  EXPECT_EQ(h1->count + h2->count, 2);
}

TEST_F(ClassTables, TwoEntriesOfOneDefinitionKeepTheDefinitionCount) {
  HaploDef* h1 = define("h1", "A", 5);
  Population& s = sample("s", {{h1, 3}, {h1, 2}});
  samples.merge_identical_haplotypes(list, std::vector<int>{0});
  ASSERT_EQ(s.hapl_list.count(), 1);
  EXPECT_EQ(s.hapl_list[0]->count, 5);
  // The 5 copies were in the definition's count from the start: pooling the entries must not add
  // the second one's 2 again and make it 7.
  EXPECT_EQ(h1->count, 5);
}

}  // namespace
