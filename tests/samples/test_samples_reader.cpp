/*
 * Checks the reader of the samples section by feeding it small project texts and looking at the
 * samples, the haplotype list and the log messages that result. A sample is a name, an optional
 * size and a data block, given inline or in an external file; the name is used up by its block,
 * whereas the size carries over to later samples. Some problems only give a warning and the
 * reading still returns 1, while others fail the section with 0, and the tests fix which is which.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>

#include "datatypes/popul_dna.h"
#include "datatypes/popul_microsat.h"
#include "datatypes/popul_rflp.h"
#include "datatypes/popul_standard.h"
#include "samples/samples_fixture.h"

namespace {

using zeltest::dna_profile;
using zeltest::sample_block;
using zeltest::SamplesTest;
using SamplesReader = SamplesTest;

TEST_F(SamplesReader, SamplesInFileOrderWithTheirNumbersSizesAndLogLines) {
  ASSERT_EQ(read_text(dna_profile(2) + "[[Samples]]\n" + sample_block("pop1", "h1 2 ACGT\nh2 1 ACGA\n", "3") +
                      sample_block("pop2", "h3 2 TCGA\n", "2")),
            1)
      << text();
  ASSERT_EQ(samples().populations.count(), 2);
  EXPECT_EQ(sample(0).name, "pop1");
  EXPECT_EQ(sample(0).number, 0);
  EXPECT_EQ(sample(0).sample_size, 3.0);
  EXPECT_EQ(sample(1).name, "pop2");
  EXPECT_EQ(sample(1).number, 1);
  EXPECT_EQ(sample(1).hapl_list.count(), 1);
  // The elapsed time differs from run to run, so the checks stop before the number and resume
  // after it.
  EXPECT_TRUE(logged("\tReading pop1 ... \n\tdone ! ("));
  EXPECT_TRUE(logged(" ms)\n\n\tReading pop2 ... \n"));
  // Numbered messages begin with "#[", so its absence shows that the reading raised none.
  EXPECT_EQ(text().find("#["), std::string::npos) << text();
}

// The type in the profile decides the class for the whole collection, so two samples are read and
// both are tested. FREQUENCY has no class of its own here and shares the one of STANDARD.
TEST_F(SamplesReader, TheDataTypeChoosesTheClassOfEverySample) {
  struct Case {
    const char* type;
    bool (*is_class)(Population*);
  };
  const Case cases[] = {
      {"DNA", [](Population* p) { return dynamic_cast<PopulDNA*>(p) != nullptr; }},
      {"RFLP", [](Population* p) { return dynamic_cast<PopulRFLP*>(p) != nullptr; }},
      {"MICROSAT", [](Population* p) { return dynamic_cast<PopulMicrosat*>(p) != nullptr; }},
      {"STANDARD", [](Population* p) { return dynamic_cast<PopulStandard*>(p) != nullptr; }},
      {"FREQUENCY", [](Population* p) { return dynamic_cast<PopulStandard*>(p) != nullptr; }},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(read_text(std::string("[Profile]\nNbSamples=2\nDataType=") + c.type +
                        "\nGenotypicData=0\nLocusSeparator=NONE\nMissingData='?'\n[Data]\n[[Samples]]\n" +
                        sample_block("a", "s1 1 1\n", "1") + sample_block("b", "s2 1 1\n", "1")),
              1)
        << c.type << text();
    ASSERT_EQ(samples().populations.count(), 2) << c.type;
    EXPECT_TRUE(c.is_class(samples().populations[0])) << c.type;
    EXPECT_TRUE(c.is_class(samples().populations[1])) << c.type;
  }
}

// Digits are appended one at a time until the name is free, with a warning for each. The second
// "A" becomes "A0" in one step; the third finds "A0" taken and goes on to "A01" in two, which
// makes three warnings for two renamed samples.
TEST_F(SamplesReader, RepeatedNamesGetDigitsAppendedOneWarningPerStep) {
  ASSERT_EQ(read_text(dna_profile(3) + "[[Samples]]\n" + sample_block("A", "h 1 A\n") + sample_block("A", "h 1 A\n") +
                      sample_block("A", "h 1 A\n")),
            1);
  ASSERT_EQ(samples().populations.count(), 3);
  EXPECT_EQ(sample(0).name, "A");
  EXPECT_EQ(sample(1).name, "A0");
  EXPECT_EQ(sample(2).name, "A01");
  EXPECT_EQ(count_logged("from function \"Samples::NewRead()\" : two samples have the same name: renaming second "
                         "sample\n"),
            3);
}

TEST_F(SamplesReader, ManySamplesFindTheHaplotypesOfEarlierOnesByIdentifier) {
  // Every sample names a haplotype of the first sample and one that the sample before
  // it defined, and defines one of its own: each identifier is one definition of the
  // project's list, whose count gathers every copy.
  const int n = 120;
  std::string text = dna_profile(n) + "[[Samples]]\n";
  for (int s = 0; s < n; ++s) {
    const std::string own = "own" + std::to_string(s) + " 1 TTTT\n";
    // From the second sample on, earlier haplotypes are given by identifier and count without a
    // sequence, so their definition has to come from the project's list. The counts add up to 4 in
    // each block: 1 + 2 + 1.
    const std::string earlier = s == 0 ? "h1 1 ACGT\nh2 2 ACGA\n" : "h1 1\nown" + std::to_string(s - 1) + " 2\n";
    text += sample_block("pop" + std::to_string(s), earlier + own, "4");
  }
  ASSERT_EQ(read_text(text), 1) << this->text();
  ASSERT_EQ(samples().populations.count(), n);
  const Haplo_DB& list = project->haplo_db;
  // The 120 haplotypes of the samples' own, plus h1 and h2 from the first sample.
  ASSERT_EQ(list.haplotypes.count(), n + 2);
  const HaploDef* h1 = sample(0).hapl_list[0]->def;
  // One copy in each sample, so the total equals the number of samples.
  EXPECT_EQ(h1->count, n);
  for (int s = 1; s < n; ++s) {
    ASSERT_EQ(sample(s).hapl_list.count(), 3) << s;
    EXPECT_EQ(sample(s).hapl_list[0]->def, h1) << s;
    // A block writes its own haplotype last, so it is entry 2 of the sample before and entry 1 of
    // this one. Its count is 3: one copy where it is defined and two in the next sample.
    const HaploDef* before = sample(s - 1).hapl_list[2]->def;
    EXPECT_EQ(sample(s).hapl_list[1]->def, before) << s;
    EXPECT_EQ(before->id, "own" + std::to_string(s - 1));
    EXPECT_EQ(before->count, 3) << s;
    EXPECT_EQ(sample(s).sample_size, 4.0) << s;
  }
  EXPECT_FALSE(logged("WARNING")) << this->text();
  EXPECT_FALSE(logged("ERROR"));
}

TEST_F(SamplesReader, FewerSamplesThanNbSamplesBeforeTheStructure) {
  // Cleared first, so that the blank found after the reading must come from this profile and not
  // from an earlier test.
  locus_separator = 0;
  ASSERT_EQ(read_text("[Profile]\nNbSamples=3\nDataType=DNA\nGenotypicData=0\nLocusSeparator=WHITESPACE\n"
                      "MissingData='?'\n[Data]\n[[Samples]]\n" +
                      sample_block("a", "h1 1 A\n") + sample_block("b", "h2 1 A\n") +
                      "[[Structure]]\nStructureName=\"s\"\nNbGroups=1\nGroup={\"a\" \"b\"}\n"),
            1)
      << text();
  EXPECT_TRUE(logged("from function \"Samples::NewRead()\" : invalid value for \"NbSamples\"\n"
                     "Warning: 2 samples are actually listed in project file, while 3 are defined in the "
                     "[[Profile]] section\n\n"))
      << text();
  // When the structure section follows, the mismatch is only reported and the declared number
  // stays. At the end of the file, as the next test shows, the number is adjusted instead.
  EXPECT_EQ(samples().profile.NbSamples, 3);
  EXPECT_EQ(locus_separator, ' ');  // kept: the counts differ
  EXPECT_EQ(structure().nb_groups, 1);
}

TEST_F(SamplesReader, FewerSamplesThanNbSamplesAtTheEndOfTheFile) {
  ASSERT_EQ(read_text("[Profile]\nNbSamples=3\nDataType=DNA\nGenotypicData=0\nLocusSeparator=WHITESPACE\n"
                      "MissingData='?'\n[Data]\n[[Samples]]\n" +
                      sample_block("a", "h1 1 A\n") + sample_block("b", "h2 1 A\n")),
            1)
      << text();
  EXPECT_TRUE(logged("Warning: 2 samples are actually listed in project file, while \n3 are defined in the "
                     "[[Profile]] section. Adjusting no. of samples...\n\n"));
  // The declared number is brought down to the two samples read, and the separator is then removed
  // as for a complete section.
  EXPECT_EQ(samples().profile.NbSamples, 2);
  EXPECT_EQ(locus_separator, 0);
}

// The block of "a" has used up its name, so the second block has none and the section fails. The
// message counts from 1 and therefore speaks of population #2.
TEST_F(SamplesReader, SampleDataWithoutAPendingName) {
  EXPECT_EQ(read_text(dna_profile(2) + "[[Samples]]\n" + sample_block("a", "h 1 A\n") + "SampleData={\nh 1 A\n}\n"),
            0);
  EXPECT_TRUE(logged("from function \"Samples::NewRead()\" : \"SampleName\" keyword not found\n"
                     "Warning: Keyword \"SampleName\" not found while data is defined for population #2\n"))
      << text();
  EXPECT_EQ(samples().populations.count(), 1);  // kept until the clean-up
}

// Keywords are found whatever their case and even inside a longer word, as in "mySampleName".
TEST_F(SamplesReader, KeywordsInAnyCaseTwoNamesForOneBlockAndAFailingBlock) {
  // Two names before one data block: both count, the second is used, numbered 1.
  ASSERT_EQ(read_text(dna_profile(2) + "[[Samples]]\nsamplename=\"x\"\n  mySampleName = \"y\"\nsampledata={\nh 1 A\n}\n"),
            1)
      << text();
  ASSERT_EQ(samples().populations.count(), 1);
  EXPECT_EQ(sample(0).name, "y");
  // The number follows the names met, not the samples stored: "x" took 0 although it never got any
  // data.
  EXPECT_EQ(sample(0).number, 1);
  // Two names satisfy a declared number of 2, so no mismatch is reported even though a single
  // sample was read.
  EXPECT_FALSE(logged("NbSamples"));

  // A block without its closing brace fails in the sample reader.
  zeltest::LogCapture second;
  EXPECT_EQ(read_text(dna_profile(1) + "[[Samples]]\n" + "SampleName=\"a\"\nSampleData={\nh 1 A\n"), 0);
  EXPECT_NE(second.text().find("from function \"Samples::NewRead()\" : unable to read sample data"),
            std::string::npos)
      << second.text();
}

TEST_F(SamplesReader, SizeBeforeAnySampleSizeLineIsZeroAndCarriesOverAfterwards) {
  ASSERT_EQ(read_text(dna_profile(3) + "[[Samples]]\n" + sample_block("a", "h 3 A\n") +
                      sample_block("b", "h 4 A\n", "4") + sample_block("c", "h 5 A\n")),
            1);
  // The first sample declares no size (0); the third takes the second's 4.
  EXPECT_TRUE(logged("(SampleSize=0; Sum. Freq.=3)")) << text();
  EXPECT_FALSE(logged("(SampleSize=4; Sum. Freq.=4)"));
  EXPECT_TRUE(logged("(SampleSize=4; Sum. Freq.=5)"));
  // The sum of the frequencies replaces a size that disagrees with it: 3 instead of 0, and 5
  // instead of the carried 4.
  EXPECT_EQ(sample(0).sample_size, 3.0);
  EXPECT_EQ(sample(2).sample_size, 5.0);
}

// A size that cannot be read fails the section: the samples from there on would be lost.
TEST_F(SamplesReader, UnreadableSampleSizeFailsTheSection) {
  // "3 4" shows that the whole value must be a number, not just its beginning; 1e300 is a number
  // but exceeds the largest size allowed.
  const std::pair<const char*, const char*> cases[] = {
      {"abc", "is not a whole number"},
      {"3 4", "is not a whole number"},
      {"1e300", "is too large: a sample size is at most 2147483647"},
  };
  for (const auto& [value, reason] : cases) {
    ASSERT_EQ(read_text(dna_profile(2) + "[[Samples]]\n" + sample_block("a", "h 1 A\n", "1") +
                        "SampleName=\"b\"\nSampleSize=" + value + "\nSampleData={\nh 1 A\n}\n"),
              0)
        << value;
    EXPECT_TRUE(logged("from function \"Samples::NewRead()\" : invalid value assigned to \"SampleSize\"")) << value;
    // The line is counted from the top of the whole project text, profile included, and the
    // offending value is quoted as written.
    EXPECT_TRUE(logged(std::string("\tError: SampleSize=") + value + " on line 15 " + reason + "\n")) << text();
  }
}

// A relative name is looked up from the run's directory and an absolute one is used as it is. The
// external files hold bare data lines, without braces, and EXTERN may follow the equals sign with
// or without a blank.
TEST_F(SamplesReader, ExternalSampleData) {
  const auto dir = log.dir().path();
  std::filesystem::create_directories(dir / "sub");
  zeltest::write_text(dir / "sub" / "a.txt", "h1 2 ACGT\nh2 1 ACGA\n");
  zeltest::write_text(dir / "b.txt", "h1 1 ACGT\n");
  ASSERT_EQ(read_in_run(dna_profile(2) + "[[Samples]]\nSampleName=\"a\"\nSampleSize=3\nSampleData= EXTERN \"sub/a.txt\"\n" +
                      "SampleName=\"b\"\nSampleSize=1\nSampleData=EXTERN \"" + (dir / "b.txt").string() + "\"\n"),
            1)
      << text();
  ASSERT_EQ(samples().populations.count(), 2);
  EXPECT_EQ(sample(0).hapl_list.count(), 2);
  EXPECT_EQ(sample(1).hapl_list.count(), 1);
  EXPECT_TRUE(logged("#[INFO # 1] from function \"Samples::NewRead()\" : reading sample data in external file\n"
                     "\tReading sample data for population \"a\" in external file\"sub/a.txt\"\n"
                     "\tReading a ... \n"))
      << text();
}

// A file that cannot be opened does not fail the reading: the sample is kept without entries, and
// the later data check is what rejects it.
TEST_F(SamplesReader, ExternalFileThatCannotBeOpenedGivesAnEmptySample) {
  ASSERT_EQ(read_text(dna_profile(1) + "[[Samples]]\nSampleName=\"a\"\nSampleData=EXTERN \"none.txt\"\n"), 1) << text();
  EXPECT_TRUE(logged("\tWarning: External file \"none.txt\" listed on line 10 cannot be open. Check that it "
                     "exists...\n\n"))
      << text();
  ASSERT_EQ(samples().populations.count(), 1);
  EXPECT_EQ(sample(0).hapl_list.count(), 0);
  // The checks refuse it.
  EXPECT_EQ(samples().verify_data(), 0);
}

// Without quotes there is no file name to try, so the section fails at once, unlike a quoted name
// whose file cannot be opened.
TEST_F(SamplesReader, ExternalWithoutAFileNameFailsTheSection) {
  EXPECT_EQ(read_text(dna_profile(1) + "[[Samples]]\nSampleName=\"a\"\nSampleData=EXTERN none.txt\n"), 0);
  EXPECT_TRUE(logged("No open quote after keyword 'Extern sample data'")) << text();
  EXPECT_TRUE(logged("#[ERROR # 1] from function \"Samples::NewRead()\" : unable to read sample data"));
}

TEST_F(SamplesReader, ExternalNamePrefersTheCleanedCopyOfTheRun) {
  const auto dir = log.dir().path();
  std::filesystem::create_directories(dir / "run.res" / "input_copies");
  zeltest::write_text(dir / "a.txt", "h1 1 ACGT\n");
  // The copy has two haplotypes and the file itself one, so the number of entries tells which of
  // them was read. The copy is found through the results directory, under the same name with
  // ".copy" added.
  zeltest::write_text(dir / "run.res" / "input_copies" / "a.txt.copy", "h1 1 ACGT\nh2 1 TTTT\n");
  ASSERT_EQ(read_in_run(dna_profile(1) + "[[Samples]]\nSampleName=\"a\"\nSampleData=EXTERN \"a.txt\"\n",
                        (dir / "run.res").string() + "/"),
            1)
      << text();
  EXPECT_EQ(sample(0).hapl_list.count(), 2);
}

TEST_F(SamplesReader, ANewReadEmptiesTheCollection) {
  ASSERT_EQ(read_text(dna_profile(2) + "[[Samples]]\n" + sample_block("a", "h 1 A\n") + sample_block("b", "h 1 A\n")),
            1);
  const std::filesystem::path file = log.dir().path() / "again.zep";
  zeltest::write_text(file, sample_block("c", "h 1 A\n"));
  ReadFile is(file.string());
  int n = 0;
  my_string l;
  bool f1 = false, f2 = false, f3 = false;
  // Called directly on a file holding a bare sample block, with the profile and haplotype list of
  // the first read passed in again. "c" must end up at index 0, with neither "a" nor "b" left
  // before it.
  ASSERT_EQ(samples().NewRead(is, project->profile, project->haplo_db, n, l, f1, f2, f3), 1);
  ASSERT_EQ(samples().populations.count(), 1);
  EXPECT_EQ(sample(0).name, "c");
  EXPECT_TRUE(f1 && f3);
  EXPECT_FALSE(f2);
}

}  // namespace
