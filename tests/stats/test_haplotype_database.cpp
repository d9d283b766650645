/*
 * Runs calc_hapl_dat_hapl_freq on small haplotype lists and compares the result text, the batch
 * row and the log. Each test enters haplotypes through the fixture, sets the data type and the
 * allele switch, makes the call and then reads the outputs back. Together the cases show what
 * makes two entries one haplotype, how frequencies and their standard deviations are printed, and
 * what remains in the batch row when the allele tables are not completed.
 */
#include <gtest/gtest.h>

#include <iomanip>
#include <memory>
#include <string>

#include "haplotype_sample_fixture.h"
#include "output/batch_streams.h"
#include "stats/frequency_tally.h"
#include "support/batch_rows.h"

namespace {

using zeltest::HaplotypeSampleTest;
using zeltest::read_file;

// The case n = 101 shows the usual divisor: sqrt(0.1 x 0.9) / sqrt(100) = 0.03. For n = 1 or 0 the
// lower limit avoids a division by zero or the root of a negative number.
TEST(FrequencyTally, SdOfAFrequencyDividesBySqrtOfNMinusOneButNeverBelowOne) {
  struct Case { double f, n, sd; };
  // sqrt(0.75 x 0.25) / sqrt(3) = 0.25; with n = 2, 1 or 0 the divisor is 1.
  for (const Case& c : {Case{0.75, 4, 0.25}, Case{0.5, 2, 0.5}, Case{0.5, 1, 0.5}, Case{0.5, 0, 0.5},
                        Case{1.0, 10, 0.0}, Case{0.0, 10, 0.0}, Case{0.1, 101, 0.03}})
    EXPECT_NEAR(frequency_sd(c.f, c.n), c.sd, 1e-12) << c.f << " " << c.n;
}

// Writes the batch file of allele frequencies into the test folder while the test runs.
class HaplotypeDatabaseTest : public HaplotypeSampleTest {
 protected:
  void SetUp() override {
    // Must run first, since the lines below use the folder and settings of the base fixture.
    HaplotypeSampleTest::SetUp();
    batch_name = (dir.path() / "allele_freqs.sum").string();
    www.batch().allele_freqs = std::make_unique<BatchFile>(batch_name, BatchFile::Mode::truncate);
    // The batch output has a switch besides its stream, and the tests set both.
    www.batch().switches.allele_freqs = 1;
    www.current_project_path = "p.res/p.zep";
  }
  std::string batch_text() {
    // The file is closed before it is read, so buffered text is not missed. Call this after the
    // calculation, as the stream is finished afterwards.
    zeltest::write_and_close(www.batch().allele_freqs);
    return read_file(batch_name);
  }
  std::string batch_name;
};

// Common start of the table headers; the last column's title depends on what is listed.
const char* const kHeader = "  No.     Freq.      s.d.";

TEST_F(HaplotypeDatabaseTest, EqualAlleleRecordsMergeIntoOneHaplotypeAndAllelesAreTabulatedPerLocus) {
  // Entries 1 and 3 hold the same records at both loci: 3 of 4 copies (f 0.75, s.d.
  // sqrt(0.75 x 0.25) / sqrt(3) = 0.25); locus 1 is A in all 4 copies; locus 2 B 3, C 1.
  hapl("h1", "AB", {"A", "B"}, 2);
  hapl("h2", "AC", {"A", "C"}, 1);
  // The text differs from h1 but the allele records are equal, so the entries merge, and the row
  // shows AB, the text of the first one.
  hapl("h3", "A-B", {"A", "B"}, 1);
  www.ComputeAllAllelesEM = 1;
  pop.calc_hapl_dat_hapl_freq(www);
  const std::string expected = std::string("\nHaplotype database content:\n\n") + kHeader + "    Haplotype:\n" +
                               "    1  0.750000  0.250000    AB\n" + "    2  0.250000  0.250000    AC\n" +
                               "\nAllele Data base content:\n\n" + "\nAlleles for the locus 0:\n\n" + kHeader +
                               "  Allele:\n" + "    1  1.000000  0.000000   A\n" + "\nAlleles for the locus 1:\n\n" +
                               kHeader + "  Allele:\n" + "    1  0.750000  0.250000   B\n" +
                               "    2  0.250000  0.250000   C\n";
  EXPECT_EQ(result_text(), expected);
  EXPECT_EQ(batch_text(), "\"p.res/p.zep\"\t\tSample \"pop\"\tLocus_1\t1\tLocus_2\t0.75\t0.25\n");
}

TEST_F(HaplotypeDatabaseTest, WithoutAlleleSwitchOnlyTheHaplotypesAreWrittenAndOneCopyKeepsDivisorOne) {
  // Sample size 2, two haplotypes: f 0.5, s.d. sqrt(0.25) / 1 = 0.5.
  hapl("h1", "AB", {"A", "B"}, 1);
  hapl("h2", "AC", {"A", "C"}, 1);
  // The tables follow the precision of the stream: three decimals here instead of six, in columns
  // of the same width.
  result << std::setprecision(3);
  pop.calc_hapl_dat_hapl_freq(www);
  EXPECT_EQ(result_text(), std::string("\nHaplotype database content:\n\n") + kHeader + "    Haplotype:\n" +
                               "    1     0.500     0.500    AB\n" + "    2     0.500     0.500    AC\n");
  // Without allele tables the row holds the project path and the word none.
  EXPECT_EQ(batch_text(), "\"p.res/p.zep\"\tnone\n");
}

TEST_F(HaplotypeDatabaseTest, DnaSitesListTheirStatesOnOneLine) {
  data_type_code = 0;
  hapl("h1", "AC", {"A", "C"}, 3);
  hapl("h2", "AT", {"A", "T"}, 1);
  www.ComputeAllAllelesEM = 1;
  pop.calc_hapl_dat_hapl_freq(www);
  const std::string text = result_text();
  // Skips the haplotype table. If the heading were absent, substr would throw and the test would
  // fail.
  const std::string alleles = text.substr(text.find("\nAllele Data base content:"));
  // Sites are numbered from 1, unlike the loci of the other tables, and the second column is the
  // number of states.
  EXPECT_EQ(alleles, "\nAllele Data base content:\n\nSite#\tStates\tState frequencies\n"
                     "=====\t======\t=================\n"
                     "    1\t1\tA : 1.0000\t\n"
                     "    2\t2\tC : 0.7500\tT : 0.2500\t\n");
}

TEST_F(HaplotypeDatabaseTest, FrequencyDataMergeByIdAndWriteNoPerLocusTable) {
  // For this type the identifier decides: the two x1 entries merge although their records A and C
  // differ.
  data_type_code = 4;
  hapl("x1", "", {"A"}, 1);
  hapl("x2", "", {"B"}, 2);
  hapl("x1", "", {"C"}, 1);
  www.ComputeAllAllelesEM = 1;
  pop.calc_hapl_dat_hapl_freq(www);
  // x1: 2 of 4 copies, s.d. 0.5 / sqrt(3) = 0.288675.
  EXPECT_EQ(result_text(), std::string("\nHaplotype database content:\n\n") + kHeader + "    Ext ID:\n" +
                               "    1  0.500000  0.288675    x1\n" + "    2  0.500000  0.288675    x2\n" +
                               "\nAllele Data base content:\n\n");
  // The row still names the sample but has no locus columns, which tells it apart from a row
  // ending in none.
  EXPECT_EQ(batch_text(), "\"p.res/p.zep\"\t\tSample \"pop\"\n");
}

TEST_F(HaplotypeDatabaseTest, AnEmptyListOrAZeroTotalIsReportedAndWritesNothing) {
  const std::string report = "\"PopGenetics::calc_hapl_dat_hapl_freq()\" : sum of haplotype frequencies is zero";
  pop.calc_hapl_dat_hapl_freq(www);
  EXPECT_EQ(result_text(), "");
  EXPECT_NE(log().find(report), std::string::npos);

  // An entry with count 0 leaves the total at zero, so the list is handled like an empty one.
  hapl("h", "A", {"A"}, 0);
  pop.calc_hapl_dat_hapl_freq(www);
  EXPECT_EQ(result_text(), "");
  // The log keeps the first report, so the search starts just after it to prove that a second one
  // was written.
  EXPECT_NE(log().find(report, log().find(report) + 1), std::string::npos);
}

TEST_F(HaplotypeDatabaseTest, ALocusWithoutAllelesEndsTheTablesAndLeavesABatchRowWithoutFrequencies) {
  // The database knows a third locus that no haplotype carries.
  hapl("h1", "AB", {"A", "B"}, 2);
  // Adds an allele at index 2 to the database, while the haplotype carries records for loci 0 and
  // 1 alone.
  allele(2, "Z");
  www.ComputeAllAllelesEM = 1;
  pop.calc_hapl_dat_hapl_freq(www);
  const std::string text = result_text();
  EXPECT_NE(text.find("\nAlleles for the locus 1:\n"), std::string::npos);
  EXPECT_EQ(text.find("\nAlleles for the locus 2:\n"), std::string::npos);
  EXPECT_NE(log().find("sum of haplotype frequencies is zero"), std::string::npos);
  // Loci 0 and 1 were already tabulated in the result text, yet none of their frequencies reach
  // the batch row.
  EXPECT_EQ(batch_text(), "\"p.res/p.zep\"\tnone\n");
}

TEST_F(HaplotypeDatabaseTest, NoResultStreamWritesNoTableAndEndsTheBatchRow) {
  hapl("h1", "AB", {"A", "B"}, 2);
  // The batch file is a separate stream, so its row is still completed when there is nowhere to
  // write the tables.
  www.ResultStream = nullptr;
  www.ComputeAllAllelesEM = 1;
  pop.calc_hapl_dat_hapl_freq(www);
  EXPECT_EQ(batch_text(), "\"p.res/p.zep\"\tnone\n");
}

}  // namespace
