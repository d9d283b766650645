/*
 * Runs RFLP samples through test_methods and compares the result text, the log and the sample's
 * fields with figures worked out by hand. The fixture supplies the settings www, the sample rflp
 * and run(), which takes a task mask and returns the text written. Settings have to be in www
 * before the run that is to use them. Where a test needs further samples it builds its own
 * PopulRFLP, empties the result file by reopening it, calls test_methods directly and flushes
 * before reading the file back. Refused sections are checked too, by their messages and by the
 * values they leave in the sample.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <regex>
#include <string>

#include "datatypes/rflp_driver_fixture.h"
#include "output/batch_file.h"
#include "output/batch_streams.h"
#include "support/batch_rows.h"

namespace {

// A line end and a label right-aligned in 20 characters, as the theta lines begin.
std::string theta_label(const std::string& label) {
  // The label may have at most 20 characters, because the padding is an unsigned difference.
  // "Theta(Hom) : " has 13, so 7 spaces go before it.
  std::string text = "\n";
  text.append(20 - label.size(), ' ');
  return text + label;
}

}  // namespace

// The hand values follow from six copies in groups of 3, 2 and 1, which give 3 + 1 + 0 = 4
// identical pairs out of 15. Gene diversity is 6/5 * (1 - 14/36) = 0.7333, and theta(S) is 2 / (1
// + 1/2 + 1/3 + 1/4 + 1/5) = 0.875912.
TEST_F(RflpDriverTest, DiversitySectionsWithHandValues) {
  add_standard_sample();
  www.ComputeTheta = THETA_HOM | THETA_S | THETA_K | THETA_PI;
  const std::string text = run(TASK_STANDARD_INDICES | TASK_MOLECULAR_DIVERSITY);
  const std::string rule(79, '=');
  EXPECT_TRUE(has(text, "\n" + rule + "\n== Sample : \tpop1\n" + rule + "\n\n"));
  EXPECT_TRUE(has(text, section_banner(31, "== Standard diversity indices : (pop1)\n")));
  EXPECT_TRUE(has(text, "No. of gene copies       : 6\nNo. haplotypes           : 3\n"));
  EXPECT_TRUE(has(text, "\nNo. of usable loci       : 7 loci with at most  0.00 % missing data"
                        "\nNo. of polymorphic sites : 2\n"));
  EXPECT_TRUE(has(text, "\nGene diversity           :  0.7333 +/- "));

  // The sample size takes the notation the standard indices left on the stream.
  EXPECT_TRUE(has(text, section_banner(32, "== Molecular diversity indices : (pop1)\n")));
  // The mean is 13 differences over 15 pairs, 0.866667; divided by the 7 usable loci it gives the
  // 0.123810 per locus.
  EXPECT_TRUE(has(text, "Sample size                                  : 6.0000\n"
                        "No. of haplotypes                            : 3\n"
                        "\nAllowed level of missing data                : 0.0000 %"
                        "\nNumber of observed indels                    : 0"
                        "\nNumber of polymorphic sites                  : 2"
                        "\nNumber of usable nucleotide sites            : 7\n\n"
                        "\nDistance method : Pairwise difference"
                        "\nMean number of pairwise differences           :     0.866667 +/-     0.700793\n"
                        "\nAverage gene diversity over loci              :     0.123810 +/-     0.115601\n\n"
                        "(Standard deviations are for both sampling and stochastic processes)\n"));
  // Transition weights and base composition belong to DNA sequences, so neither may turn up in the
  // section for RFLP data.
  EXPECT_FALSE(has(text, "Transition weight"));
  EXPECT_FALSE(has(text, "Nucleotide composition"));
  EXPECT_TRUE(has(text, theta_label("Theta(Hom) : ") + "    2.122354\n"));
  EXPECT_TRUE(has(text, theta_label("Theta(k) : ") + "    1.695769"));
  // The limits are matched by form alone, two fields of ten characters. The pattern starts with
  // the line end that closes the theta(k) line, which is why the check before it stops at the
  // value.
  EXPECT_TRUE(std::regex_search(
      text, std::regex(R"(\n95 % confidence interval limits for theta\(k\) : \[ [ 0-9.]{10}, [ 0-9.]{10} \]\n)")));
  EXPECT_TRUE(has(text, theta_label("Theta(S) : ") + "    0.875912\n"));
  EXPECT_TRUE(has(text, theta_label("Theta(Pi) : ") + "    0.866667\n"));

  // The 13 is the sum of differences over all pairs, 9 * 1 + 2 * 2, and 105 is 15 pairs times 7
  // loci. The field keeps full precision, so the tolerance can be far tighter than for the printed
  // figure.
  EXPECT_NEAR(rflp.site_diversity, 13.0 / 105.0, 1e-12);
  EXPECT_NEAR(rflp.theta_hom, 2.122354, 1e-6);
  EXPECT_NEAR(rflp.theta_k, 1.695769, 1e-6);
  const std::string log_text = log.text();
  EXPECT_TRUE(has(log_text, "\tComputing molecular diversity...\n"));
  EXPECT_TRUE(has(log_text, "\t\t\tComputing BMat ...\n\t\t\tdone ! ("));
  EXPECT_FALSE(has(log_text, "Computing molecular diversity indices"));
  // Fu's test not selected: no Fs.
  EXPECT_EQ(rflp.fu_fs, 0.0);
  EXPECT_EQ(rflp.fu_fs_p, -1.0);
}

TEST_F(RflpDriverTest, AllCopiesDifferentWritesOneThetaLine) {
  // Three copies, three haplotypes, 2 segregating sites: theta(S) = 2 / (1 + 1/2).
  add("01", 1);
  add("11", 1);
  add("00", 1);
  // The refusal for theta(Hom) and theta(k) has to appear even when no estimator is asked for,
  // while the theta(S) line depends on its own bit.
  for (int bits : {0, static_cast<int>(THETA_S)}) {
    www.ComputeTheta = bits;
    const std::string text = run(TASK_MOLECULAR_DIVERSITY);
    EXPECT_TRUE(has(text, "\nUnable to compute theta(Hom) and theta(k) when all gene copies are different\n")) << bits;
    EXPECT_EQ(has(text, "Theta(S) :     1.333333\n"), bits == THETA_S) << bits;
    EXPECT_FALSE(has(text, "Theta(Hom) :")) << bits;
  }
}

TEST_F(RflpDriverTest, DistanceMethodNamesAndTheDeletionSwitch) {
  // 0110 x2, 0-10 x1, 0111 x1: with deletions counting, pi = (2 + 2 + 2) / 6 = 1;
  // without, the '-' site differs nowhere and pi = (2 + 1) / 6 = 0.5.
  struct Case {
    int method;
    double deletion_weight;
    const char* name;
    double pi;
  };
  // Methods 2 and -3 fall back to pairwise differences, and a negative weight acts like 0. The
  // weight 0.5 still gives pi = 1, as a deletion counts in full or not at all; scaled by 0.5 it
  // would be (1 + 2 + 1.5) / 6 = 0.75. Under method 1 pi also stays a number of differences, not
  // 1/4 for the four sites.
  const Case cases[] = {{0, 1.0, "Pairwise difference", 1.0},      {1, 0.5, "Proportion of difference", 1.0},
                        {2, 0.0, "Pairwise difference", 0.5},      {-3, -1.0, "Pairwise difference", 0.5}};
  for (const Case& c : cases) {
    // A new sample for each case keeps values computed under the previous settings out of this
    // one.
    PopulRFLP sample;
    sample.name = "pop1";
    add(sample, "0110", 2);
    add(sample, "0-10", 1);
    add(sample, "0111", 1);
    www.DistanceMethod = c.method;
    www.DeletionWeight = c.deletion_weight;
    www.TaskNumber = TASK_MOLECULAR_DIVERSITY;
    // Reopening with trunc drops the text of the previous case; otherwise a line left from it
    // could satisfy the checks below.
    result.close();
    result.open(dir.path() / "result.htm", std::ios::in | std::ios::out | std::ios::trunc);
    sample.test_methods(www);
    // The file is read back by its path, so text still held in the stream's buffer has to be
    // written out first.
    result.flush();
    const std::string text = zeltest::read_file(dir.path() / "result.htm");
    // Including the start of the next line pins the whole method name, so a longer name with the
    // same beginning would not pass.
    EXPECT_TRUE(has(text, std::string("\nDistance method : ") + c.name + "\nMean number")) << c.method;
    // The indel and polymorphic sites follow the same switch.
    const char* sites = c.deletion_weight > 0.0 ? "\nNumber of observed indels                    : 1"
                                                  "\nNumber of polymorphic sites                  : 2\n"
                                                : "\nNumber of observed indels                    : 0"
                                                  "\nNumber of polymorphic sites                  : 1\n";
    EXPECT_TRUE(has(text, sites)) << c.method;
    EXPECT_DOUBLE_EQ(sample.mean_pairwise_diff, c.pi) << c.method;
  }
}

TEST_F(RflpDriverTest, MismatchTable) {
  // Pairs of the six copies: 4 at distance 0, 9 at 1, 2 at 2.
  add_standard_sample();
  std::string text = run(TASK_MISMATCH);
  EXPECT_TRUE(has(text, section_banner(26, "== Mismatch distribution : (pop1)\n")));
  EXPECT_TRUE(has(text, "Distance method : Pairwise difference\n\n"
                        "  #Diff.   Count  Exp. Count\n"
                        "  ------   -----  ----------\n"));
  // Observed counts are exact, but the expected ones are matched only as numbers with three
  // decimals. The three rows must follow one another directly.
  EXPECT_TRUE(std::regex_search(text, std::regex(R"(\n       0       4 +[0-9]+\.[0-9]{3}\n       1       9 +[0-9]+\.[0-9]{3}\n       2       2 +[0-9]+\.[0-9]{3}\n)")));
  // The index is the number of differences, so entry 1 holds the 9 pairs that differ at one site.
  EXPECT_EQ(rflp.mismatch_observed.at(1), 9);

  // One haplotype: one row with the 10 pairs of 5 copies; the variance is too small
  // for the sudden expansion fit.
  PopulRFLP single;
  single.name = "pop2";
  add(single, "0101", 5);
  // Asks for the sudden expansion section, whose heading, mean and variance are still written
  // before the message that replaces the fit.
  www.MismatchDemogExp = true;
  www.TaskNumber = TASK_MISMATCH;
  result.close();
  result.open(dir.path() / "result.htm", std::ios::in | std::ios::out | std::ios::trunc);
  single.test_methods(www);
  result.flush();
  text = zeltest::read_file(dir.path() / "result.htm");
  const std::string dashes(53, '-');
  // 5 * 4 / 2 = 10 pairs, all at distance 0. The expected column of this single row is a bare 0
  // without decimals.
  EXPECT_TRUE(has(text, std::string("  ------   -----  ----------\n       0      10       0\n"
                                    "\n\nEstimated parameters from the sudden expansion model:\n") +
                            dashes +
                            "\n\nMismatch observed mean              :        0.000"
                        "\nMismatch observed variance          :        0.000"
                        "\n\n    The variance of the mismatch distribution is to small,\n"));
}

TEST_F(RflpDriverTest, DistanceTaskAloneWritesNothing) {
  add_standard_sample();
  // Differs from both AMOVA methods tried below, so the check on distance_method shows that the
  // matrix follows DistanceMethodAMOVA and not this setting.
  www.DistanceMethod = 0;
  for (int method : {1, 2}) {
    www.DistanceMethodAMOVA = method;
    EXPECT_EQ(run(TASK_PAIRWISE_DISTANCES), "");
    // Stops the test here on a null pointer, as the last check dereferences it.
    ASSERT_NE(rflp.distance_matrix, nullptr);
    EXPECT_EQ(rflp.distance_method, method);
    // Scaled back to numbers of differences for proportions; differences stay as they are.
    EXPECT_DOUBLE_EQ((*rflp.distance_matrix)(2, 1), 2.0) << method;
  }
}

TEST_F(RflpDriverTest, UnknownPhaseRefusals) {
  add_standard_sample();
  www.GenotypicData = 1;
  www.GameticPhase = 0;
  // Values from a supposed earlier run: the refusal has to put back 0 and -1, not just leave the
  // fields alone.
  rflp.fu_fs = 3.0;
  rflp.fu_fs_p = 0.5;
  const std::string text = run(TASK_MISMATCH | TASK_TAJIMA | TASK_EWENS_WATTERSON | TASK_CHAKRABORTY | TASK_FU_FS);
  for (const char* first : {"Mismatch distribution cannot be computed \n", "Tajima's test cannot be computed \n",
                            "Ewens-Watterson test cannot be computed \n", "Chakraborty's test cannot be computed \n",
                            "Fu's Fs test cannot be computed \n"})
    EXPECT_TRUE(has(text, std::string(first) + "in case of genotypic data with unknown gametic phase\n\n"
                                                "We hope to change it in a future release...\n\n"))
        << first;
  EXPECT_EQ(rflp.fu_fs, 0.0);
  EXPECT_EQ(rflp.fu_fs_p, -1.0);
}

TEST_F(RflpDriverTest, RecessiveDataRefuseTheDiversitySections) {
  add_standard_sample();
  www.RecessiveAllelesEM = 1;
  const std::string text = run(TASK_STANDARD_INDICES | TASK_MOLECULAR_DIVERSITY);
  EXPECT_FALSE(has(text, "Standard diversity indices"));
  // The two sections refuse differently: the standard indices leave out their heading without a
  // word, while molecular diversity writes a message.
  EXPECT_TRUE(has(text, "Molecular diversity indices cannot be computed \nfor recessive data\n\n"));
  // The leading "==" tells the section heading from the refusal, which contains the same words.
  EXPECT_FALSE(has(text, "== Molecular diversity indices"));
}

TEST_F(RflpDriverTest, GeneDiversityRowWithoutKnownPhase) {
  // Without known phase there are no haplotypes: the gen_div.sum row has N.A. for their
  // number and diversity, and the section leaves the sample's value unset.
  add_standard_sample();
  www.GenotypicData = 1;
  www.GameticPhase = 0;
  const std::filesystem::path file = dir.path() / "gen_div.sum";
  // Both the switch and the open file have to be in place before the run, which writes the row.
  www.batch().switches.gene_diversity = 1;
  www.batch().gen_div = std::make_unique<BatchFile>(file.string(), BatchFile::Mode::truncate);
  run(TASK_STANDARD_INDICES);
  // The row has to reach the disk before the file is read by its path.
  zeltest::write_and_close(www.batch().gen_div);
  const std::string row = zeltest::read_file(file);
  // Compares from the sample name to the end of the file, so nothing may follow the row. If the
  // name is not found, substr throws and the test fails. The 6 copies, 7 usable loci and 2
  // polymorphic sites stay known without the phase.
  EXPECT_EQ(row.substr(row.find("\"pop1\"")), "\"pop1\"\t6\tN.A.\t0\t7\t2\tN.A.\n");
  EXPECT_EQ(rflp.gene_diversity, -1.0);
}
