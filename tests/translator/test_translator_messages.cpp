#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "translator/translator_fixture.h"

namespace {

using zeltest::TranslatorTest;

// A project of one sample: nothing is merged.
constexpr const char* kOneSample =
    "[Profile]\n  Title=\"one\"\n  NbSamples=1\n  GenotypicData=0\n  DataType=DNA\n  LocusSeparator=NONE\n"
    "  MissingData='?'\n[Data]\n  [[Samples]]\n    SampleName=\"s\"\n    SampleSize=2\n    SampleData={\n"
    "      h1 2 ACGT\n    }\n";

// What standard error says of a target is said only of a target written: the groups
// that a format does not hold, and the samples that the sequence formats merge into one
// (two samples of 3 and 2 gene copies: 5 sequences). A target that refuses the data (a
// haplotypic project as BIOSYS) says why without a full stop before the log's name, and
// nothing of what it would have left out.
TEST_F(TranslatorTest, WarningsSpeakOfTargetsWritten) {
  copy_data("two_dna_samples.zep");
  write("one.zep", kOneSample);
  const std::string two = path("two_dna_samples.zep");
  const auto groups = [&](const std::string& format) {
    return "WARNING: the 2 groups of the [[Structure]] section of \"" + two + "\" are left out: " + format +
           " files hold no groups of samples";
  };
  const auto merged = [&](const std::string& format) {
    return "WARNING: the 2 samples of \"" + two + "\" are merged into one of 5 sequences: " + format +
           " files hold one population";
  };
  struct Case {
    std::string input;
    std::string target;
    int status;
    std::vector<std::string> warnings;
    std::string failure;
  };
  const std::vector<Case> cases = {
      {"two_dna_samples.zep", "Phylip", 0, {groups("Phylip"), merged("Phylip")}, ""},
      {"two_dna_samples.zep", "Mega", 0, {groups("Mega"), merged("Mega")}, ""},
      {"one.zep", "Phylip", 0, {}, ""},
      {"two_dna_samples.zep", "Biosys", 1, {},
       "the conversion of \"" + two +
           "\" failed: it is not possible to translate Haplotypic data into the BIOSYS format; the log is " +
           path("Zelmoran_log.txt")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.input + " to " + c.target);
    EXPECT_EQ(convert("Zelmoran", c.target, c.input, "out." + c.target), c.status) << log();
    EXPECT_EQ(diagnostics.warning_lines(""), c.warnings);
    EXPECT_EQ(diagnostics.run_failure(), c.failure);
  }
}

}  // namespace
