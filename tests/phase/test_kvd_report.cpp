/*
 * Compares the phase sampler's report, phase files and log with what small samples must give. A
 * fixture test builds genotypes with KvdData and takes a sample; writeResults then reports phases
 * set by hand, or performGibbs runs first. The settings carry the phase files: number 0 gets the
 * modal phases with the report, the later ones get one kept sample each during the run. Random
 * draws come from a shared generator, which the tests that write sampled phases seed first.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "input/log_capture.h"
#include "output/xml_tag.h"
#include "phase/kvd_fixture.h"
#include "phase/phase_files.h"

using kvdtest::KvdData;
using kvdtest::phase;
using zeltest::read_file;
namespace fs = std::filesystem;

namespace {

// Holds the global xml_output at false for the length of a test, and gives it settings and a log
// directory that also takes the phase files.
class KvdReport : public ::testing::Test {
 protected:
  // saved_xml_ has a default initializer, so it reads the global before this body clears it.
  // Saving it in the body after the assignment would lose the earlier value.
  KvdReport() { xml_output = false; }
  ~KvdReport() override { xml_output = saved_xml_; }

  // Phase files 0..n in `folder`, as the sample driver names them.
  void phase_files(const fs::path& folder, int n) {
    // Names and streams are parallel lists, entry k of both meaning file k. The call appends, so a
    // second one needs both lists cleared first; n = 3 makes four entries.
    www.GibbsOutputGamPhase = 1;
    for (int k = 0; k <= n; ++k) {
      www.PhaseOutputFileNames.push_back((folder / ("phase" + std::to_string(k) + ".zep")).string());
      www.PhaseOutputStreams.push_back(std::make_unique<settings::PhaseOutputFile>());
    }
  }
  std::string file(int k) const { return read_file(www.PhaseOutputFileNames[static_cast<std::size_t>(k)]); }

  zeltest::LogCapture log;
  settings www;

 private:
  bool saved_xml_ = xml_output;
};

// Head of the report. The tests that compare with it set the number of samples to 2000 and leave
// the other values as they start, so a changed default shows up here.
const char* const kParameters =
    "\n=======================================================\n"
    "Estimation of gametic phase from multi-locus diploid data\n"
    "based on a Gibbs sampling strategy\n"
    "=======================================================\n\n"
    "\nEstimation parameters :\n=======================\n"
    "\n\tBurnin                   : 100000"
    "\n\tSampling interval        : 500"
    "\n\tNum. samples             : 2000"
    "\n\tAve. prior alpha         : 0.0100"
    "\n\tAve. post alpha          : 0.0000"
    "\n\tEpsilon value            : 0.0100"
    "\n\tHet. site influence zone : 5"
    "\n\tWindow size              : 0"
    "\n\tGamma parameter          : 0.0000\n";

// Locus 1 is no site and prints its one allele C. A phase seen in 1900 of 2000 samples
// has frequency 0.950; a homozygous individual shows one haplotype id twice; the
// longest name (14 characters) sets the name column. The list of haplotypes gives the
// gene copies each makes in the estimated phases: GCG once in a_long_name_14 and twice
// in x<y, 3.
TEST_F(KvdReport, TablesAndBestPhases) {
  KvdData data(3, {{"ind1", "ACG", "GCT"}, {"a_long_name_14", "ACT", "GCG"}, {"x<y", "GCG", "GCG"}});
  const auto s = data.sample();
  // Codes cover the two sites only, numbered by first appearance: A = 1, G = 2 at locus 0 and G =
  // 1, T = 2 at locus 2. So {1, 2} prints as A C T, with the C of locus 1 filled in.
  s->estimated = {phase({1, 1}, {2, 2}, 1900), phase({1, 2}, {2, 1}, 1000), phase({2, 1}, {2, 1}, 2000)};
  s->num_ambiguous = 2;
  phase_files(log.dir().path(), 0);
  www.GibbsNumSamples = 2000;
  std::ostringstream out;
  s->writeResults(www, out);
  const std::string expected = std::string(kParameters) +
                               "\nSample properties :\n===================\n"
                               "\nNum. individuals           : 3"
                               "\nNum. ambiguous individuals : 2"
                               "\nNum. loci                  : 3"
                               "\nNum. polymorphic loci      : 2\n"
                               "\nList of estimated haplotype frequencies\n---------------------------------------\n\n"
                               "   [ Hapl. ID]\t Gene copies\tHaplotype definition\n"
                               "   ===========\t===========\t====================\n"
                               "   [     1]\t           1\tA C G \n"
                               "   [     2]\t           1\tG C T \n"
                               "   [     3]\t           1\tA C T \n"
                               "   [     4]\t           3\tG C G \n"
                               "\nEstimated gametic phase of all individuals\n------------------------------------------\n"
                               "  Indiv. name\tPhase freq.\t[ Hapl. ID]\tConstituant haplotypes\n"
                               "  ===========\t===========\t==========\t======================\n"
                               "          ind1\t      0.950\t[     1]\tA C G \n"
                               "              \t           \t[     2]\tG C T \n"
                               "a_long_name_14\t      0.500\t[     3]\tA C T \n"
                               "              \t           \t[     4]\tG C G \n"
                               "        x&lt;y\t      1.000\t[     4]\tG C G \n"
                               "              \t           \t[     4]\tG C G \n"
                               "\n\n";
  // Names are escaped before they are padded: the escaped x<y has 6 characters and takes 8 blanks
  // to fill the 14 columns.
  EXPECT_EQ(out.str(), expected);
  // The phase file keeps the name unescaped, here after 11 blanks, and gives a count of 1 instead
  // of the frequency.
  EXPECT_EQ(file(0),
            "          ind1\t          1\tA C G \n              \t           \tG C T \n"
            "a_long_name_14\t          1\tA C T \n              \t           \tG C G \n"
            "           x<y\t          1\tG C G \n              \t           \tG C G \n");
}

TEST_F(KvdReport, ShortNamesTakeElevenColumns) {
  KvdData data(2, {{"abcdefghij", "AC", "GT"}, {"b", "AT", "GC"}});
  const auto s = data.sample();
  // Counts are out of 4 samples, so 3 prints as 0.750. The haplotypes are numbered AC 1, GT 2, AT
  // 3, GC 4, which is why b starts with 3.
  s->estimated = {phase({1, 1}, {2, 2}, 3), phase({1, 2}, {2, 1}, 4)};
  s->num_ambiguous = 2;
  www.GibbsNumSamples = 4;
  std::ostringstream out;
  s->writeResults(www, out);
  EXPECT_NE(out.str().find("Indiv. name\tPhase freq.\t[ Hapl. ID]\t"), std::string::npos);
  EXPECT_NE(out.str().find("\n abcdefghij\t      0.750\t[     1]\tA C \n"), std::string::npos) << out.str();
  EXPECT_NE(out.str().find("\n          b\t      1.000\t[     3]\tA T \n"), std::string::npos);
}

TEST_F(KvdReport, WithoutAmbiguousIndividualsOnlyTheHead) {
  // Both loci are sites, but a is homozygous and b differs at locus 1 only, so neither has a phase
  // to choose.
  KvdData data(2, {{"a", "AC", "AC"}, {"b", "GT", "GC"}});
  const auto s = data.sample();
  phase_files(log.dir().path(), 2);
  www.GibbsNumSamples = 2000;
  ASSERT_TRUE(s->performGibbs(www));
  std::ostringstream out;
  s->writeResults(www, out);
  EXPECT_EQ(out.str(), std::string(kParameters) +
                           "\nSample properties :\n===================\n"
                           "\nNum. individuals           : 2"
                           "\nNum. ambiguous individuals : 0"
                           "\nNum. loci                  : 2"
                           "\nNum. polymorphic loci      : 2\n"
                           "\n NO AMBIGUOUS INDIVIDUALS IN THIS SAMPLE, PHASE ESTIMATION SKIPPED\n\n");
  // The modal-phase file gets the note too, and the note is the whole file, without a line end.
  for (int k = 0; k <= 2; ++k) EXPECT_EQ(file(k), "#No ambiguous individuals") << k;
}

TEST_F(KvdReport, NoSamplesNoEstimate) {
  KvdData data(2, {{"a", "AC", "GT"}});
  const auto s = data.sample();
  // A phase frequency is a count divided by this number; at 0 the message takes the place of the
  // whole report, head included.
  www.GibbsNumSamples = 0;
  std::ostringstream out;
  s->writeResults(www, out);
  EXPECT_EQ(out.str(), "GAMETIC PHASES NOT ESTIMATED....");
}

// Without kept samples there are no phases to write, and the sample has ambiguous
// individuals: the modal-phase file is left as it is.
TEST_F(KvdReport, NoSamplesLeaveThePhaseFileOfAnAmbiguousSampleEmpty) {
  KvdData data(2, {{"a", "AC", "GT"}, {"b", "AT", "GC"}});
  const auto s = data.sample();
  phase_files(log.dir().path(), 0);
  www.GibbsNumSamples = 0;
  ASSERT_TRUE(s->performGibbs(www));
  EXPECT_EQ(s->num_ambiguous, 2);
  EXPECT_FALSE(fs::exists(www.PhaseOutputFileNames[0]));
}

// Every kept sample gets one phase per individual in its file. "b#1" has one
// heterozygous site, so one phase, written as estimated; names become one word.
TEST_F(KvdReport, SamplePhaseFiles) {
  KvdData data(3, {{"a \"q\"", "ACG", "GTC"}, {"b#1", "ACG", "ATG"}, {"c{}", "GCG", "ATC"}});
  const auto s = data.sample();
  phase_files(log.dir().path(), 3);
  www.GibbsBurnIn = 50;
  www.GibbsSamplingInterval = 2;
  www.GibbsNumSamples = 3;
  kvdtest::seed_ran3(-5);
  ASSERT_TRUE(s->performGibbs(www));
  // Built after the run from its estimate. With one phase possible for b#1, the same two lines
  // must appear in the file of each kept sample.
  const std::string b_lines = "\t\t\tb_1\t1 \t" + s->allele_text(s->estimated[1].hap[0]) + "\n\t\t\t\t           \t" +
                              s->allele_text(s->estimated[1].hap[1]) + "\n";
  for (int k = 1; k <= 3; ++k) {
    const std::string text = file(k);
    EXPECT_EQ(text.rfind("\t\t\ta__q_\t1 \t", 0), 0u) << text;
    EXPECT_NE(text.find(b_lines), std::string::npos) << text;
    EXPECT_NE(text.find("\t\t\tc__\t1 \t"), std::string::npos) << text;
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 6) << text;
  }
  EXPECT_EQ(file(0), "");  // the modal phases come with the report
}

// The draws of the phase files do not depend on whether the files can be written.
TEST_F(KvdReport, UnopenablePhaseFilesAreLoggedOnce) {
  KvdData data(3, {{"a", "ACG", "GTC"}, {"b", "ACG", "ATG"}, {"c", "GCG", "ATC"}});
  www.GibbsBurnIn = 20;
  www.GibbsSamplingInterval = 2;
  www.GibbsNumSamples = 2;
  phase_files(log.dir().path(), 2);
  kvdtest::seed_ran3(-8);
  data.sample()->performGibbs(www);
  // The next draw shows where the run left the generator; a second run using more or fewer draws
  // would leave it elsewhere.
  const double written = kvdtest::next_ran3();

  // phase_files appends, so the writable files of the first run would otherwise stay in front.
  www.PhaseOutputFileNames.clear();
  www.PhaseOutputStreams.clear();
  phase_files(log.dir().path() / "missing", 2);
  kvdtest::seed_ran3(-8);
  data.sample()->performGibbs(www);
  EXPECT_EQ(kvdtest::next_ran3(), written);
  const std::string text = log.text();
  const std::string line = "\tUnable to open the phase file \"" + www.PhaseOutputFileNames[1] + "\"";
  EXPECT_NE(text.find(line), std::string::npos) << text;
  // First and last occurrence coincide: one message, although neither of the two sample files can
  // be opened.
  EXPECT_EQ(text.find("Unable to open"), text.rfind("Unable to open"));
}

// Blanks, tabs, quotes, braces, # and line ends each become one underscore, which keeps the
// length. < and & stay: escaping them is left to the report.
TEST(KvdPhaseFiles, NamesBecomeOneWordOfTheSameLength) {
  const std::pair<const char*, const char*> cases[] = {
      {"ind_1", "ind_1"}, {"a b\tc", "a_b_c"}, {"q\"x\"", "q_x_"}, {"{x}", "_x_"},
      {"#1", "_1"},       {"l1\nl2\r", "l1_l2_"}, {"x<y&z", "x<y&z"},
  };
  for (const auto& [name, word] : cases) EXPECT_EQ(project_word(name), word) << name;
}

}  // namespace
