/*
 * Tests the readers of a sample's data block, gametic (one line a haplotype) and genotypic (two
 * lines an individual), and the helper that extracts the data text of a line. A reader returns 1
 * or 0, fills the population, counts the lines it takes from the stream and leaves the stream
 * behind the closing brace. The fixture's line counter and project list live on between calls in
 * one test, so line numbers in later messages continue from earlier blocks and known haplotypes
 * stay known. Failures are checked by their log text too, since the return value does not tell
 * them apart.
 */
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "popdata/sample_block.h"
#include "population_fixture.h"

namespace {

using zeltest::LogCapture;
using zeltest::PopulationTest;

using GameticReader = PopulationTest;

TEST_F(GameticReader, ReadsCountsDefinitionsAndSizes) {
  pop.sample_size = 8;
  // The count of lines goes on from the caller's value: two data lines and the brace make 23. The
  // line after the brace stays unread for the caller.
  counter = 20;
  ASSERT_EQ(read_gametic("h1 5 ACGT\n  h2\t3\tAC GA   # comment\n}\nSampleName=\"next\"\n"), 1);
  ASSERT_EQ(pop.hapl_list.count(), 2);
  EXPECT_EQ(entry_count(0), 5);
  EXPECT_EQ(entry_def(0), "ACGT");
  EXPECT_EQ(entry_count(1), 3);
  EXPECT_EQ(entry_def(1), "ACGA");
  ASSERT_EQ(list.haplotypes.count(), 2);
  EXPECT_EQ(list.haplotypes[0]->id, "h1");
  EXPECT_EQ(list.haplotypes[1]->count, 3);
  EXPECT_EQ(pop.num_entries, 2);
  EXPECT_DOUBLE_EQ(pop.sample_size, 8.0);
  EXPECT_DOUBLE_EQ(pop.inv_sample_size, 0.125);
  EXPECT_EQ(counter, 23);
  EXPECT_EQ(rest, "SampleName=\"next\"\n");
  EXPECT_FALSE(logged("WARNING"));
  EXPECT_FALSE(logged("ERROR"));
}

TEST_F(GameticReader, BraceAtTheEndOfTheLastDataLineEndsTheBlock) {
  pop.sample_size = 2;
  // The brace is taken off before the definition is read, so ACGA does not gain a character and no
  // further line is needed to end the block.
  ASSERT_EQ(read_gametic("h1 1 ACGT\nh2 1 ACGA }\n[[Structure]]\n"), 1);
  EXPECT_EQ(pop.hapl_list.count(), 2);
  EXPECT_EQ(entry_def(1), "ACGA");
  EXPECT_EQ(rest, "[[Structure]]\n");
}

TEST_F(GameticReader, MissingBraceFailsInTheProjectFileOnly) {
  pop.sample_size = 1;
  EXPECT_EQ(read_gametic("h1 1 ACGT\n"), 0);
  EXPECT_TRUE(logged("\tMissing closing brace for sample \"pop 1\", aborting reading procedure\n"));
  EXPECT_TRUE(logged("from function \"Population::New_read_gametic_data()\" : missing closing brace in Sampledata"));

  Population external;
  external.sample_size = 1;
  std::istringstream is("h1 1 ACGT\n");
  int lines = 0;
  // The 1 marks an external file, where the end of the file may end the data. In the project file
  // the same text fails, as something would be expected to follow the block.
  EXPECT_EQ(external.New_read_gametic_data(is, list, 1, lines, line), 1);
  EXPECT_EQ(external.hapl_list.count(), 1);
}

TEST_F(GameticReader, NewSectionInsideTheBlockFails) {
  // The project list is shared by the three passes, so h1 is defined again each time. A matching
  // redefinition is allowed, so the failure comes from the section line.
  for (const char* section : {"SampleName=\"b\"", "[[Structure]]", "[[Mantel]]"}) {
    Population p;
    p.name = "a";
    std::istringstream is(std::string("h1 1 ACGT\n") + section + "\n");
    int lines = 0;
    EXPECT_EQ(p.New_read_gametic_data(is, list, 0, lines, line), 0) << section;
  }
  EXPECT_TRUE(logged("\tMissing closing brace for sample \"a\". New section found on line 2 before finding "
                     "closing brace.  Aborting reading procedure\n"));
}

TEST_F(GameticReader, RefusesFrequencyTokensThatAreNoCount) {
  // The frequencies are absolute here, so 2.5 is refused like a malformed token. 1e999 is beyond
  // the range of a double, and 3000000000 beyond that of a 32-bit int. A refused line leaves no
  // entry behind.
  for (const char* token : {"5x", "-1", "nan", "inf", "1e999", "2.5", "3000000000"}) {
    Population p;
    Haplo_DB l;
    std::istringstream is(std::string("h1 ") + token + " ACGT\n}\n");
    int lines = 4;
    EXPECT_EQ(p.New_read_gametic_data(is, l, 0, lines, line), 0) << token;
    EXPECT_EQ(p.hapl_list.count(), 0) << token;
  }
  EXPECT_TRUE(logged("\tProblem reading haplotype frequency (\"5x\") on line 5 . Aborting reading file\n"));
  EXPECT_TRUE(logged("unable to read haplotype frequency"));
}

TEST_F(GameticReader, IdentifierWithoutFrequency) {
  EXPECT_EQ(read_gametic("h1   \n}\n"), 0);
  EXPECT_TRUE(logged("\tUnable to read haplotype \"h1\" frequency on line 1, aborting reading procedure\n"));
}

// A share times the declared size gives the count, 0.5 x 10 = 5.
TEST_F(GameticReader, RelativeFrequenciesBecomeCountsOfTheDeclaredSize) {
  pop.profile.Frequency = 1;
  pop.sample_size = 10;
  ASSERT_EQ(read_gametic("h1 0.5 ACGT\nh2 0.5 ACGA\n}\n"), 1);
  EXPECT_EQ(entry_count(0), 5);
  EXPECT_EQ(entry_count(1), 5);
  EXPECT_DOUBLE_EQ(pop.sample_size, 10.0);
  EXPECT_FALSE(logged("WARNING"));

  Population second;
  second.profile.Frequency = 1;
  second.sample_size = 10;
  // The definitions can be left out because the first block put h1 and h2 into the project list.
  // The shares add up to 0.99, which is logged but does not stop the reading; 0.49 x 10 = 4.9
  // becomes 5.
  std::istringstream is("h1 0.5\nh2 0.49\n}\n");
  int lines = 0;
  ASSERT_EQ(second.New_read_gametic_data(is, list, 0, lines, line), 1);
  EXPECT_EQ(second.hapl_list[1]->count, 5);
  EXPECT_TRUE(logged(
      "from function \"Population::New_read_gametic_data() sum of Relative frequencies=0.990000\" : Sum of "
      "elements should be equal to 1"));
}

// Shares can only be turned into counts with a sample size, so its absence is fatal here, while
// absolute counts supply their own sum.
TEST_F(GameticReader, RelativeFrequenciesWithoutDeclaredSizeAreAnError) {
  pop.profile.Frequency = 1;
  EXPECT_EQ(read_gametic("h1 0.5 ACGT\nh2 0.5 ACGA\n}\n"), 0);
  EXPECT_TRUE(logged("sample size is zero"));
}

TEST_F(GameticReader, CountsOtherThanTheDeclaredSizeGiveAWarningAndTheCountedSize) {
  pop.sample_size = 10;
  ASSERT_EQ(read_gametic("h1 7 ACGT\nh2 5 ACGA\n}\n"), 1);
  EXPECT_TRUE(logged("from function \"Population::New_read_gametic_data() (SampleSize=10; Sum. Freq.=12)\" : sum "
                     "of haplotype frequencies do not match"));
  // The data win over the declaration: 7 + 5 = 12 replaces 10.
  EXPECT_DOUBLE_EQ(pop.sample_size, 12.0);
}

// The definition is kept because a later line, or another sample, may name h1 without repeating
// its sequence.
TEST_F(GameticReader, ZeroCountEntersNoEntryButItsDefinition) {
  pop.sample_size = 2;
  ASSERT_EQ(read_gametic("h1 0 ACGT\nh2 2 ACGA\n}\n"), 1);
  ASSERT_EQ(pop.hapl_list.count(), 1);
  EXPECT_EQ(pop.hapl_list[0]->def->id, "h2");
  ASSERT_EQ(list.haplotypes.count(), 2);
  EXPECT_EQ(list.haplotypes[0]->definition, "ACGT");
  EXPECT_EQ(list.haplotypes[0]->count, 0);
}

// A label listed again in one sample names the same haplotype: one entry, counts added,
// in order of first appearance, and one log line for the sample.
TEST_F(GameticReader, RepeatedLabelsMergeIntoTheirFirstEntry) {
  std::string fifty;
  for (int i = 0; i < 50; ++i) fifty += "s 1 ACGTACGTAC\n";
  struct Case {
    std::string block;
    std::vector<std::pair<std::string, int>> entries;
    // Counts the lines merged into an earlier entry, not the labels: fifty lines of one label give
    // 49. A line with count zero makes no entry, so in the last case the second h1 line is the
    // first entry and nothing is merged.
    std::string merged_line;  // empty: no line
    // Set where a repeated line carries its sequence again, which is logged separately from the
    // merging.
    bool redefined;
  } cases[] = {
      {"h1 1 ACGTACGTAC\nh1 3\n}\n", {{"h1", 4}}, "1 entry names", false},
      {"h1 3 ACGT\nh2 1 ACGA\nh1 1\n}\n", {{"h1", 4}, {"h2", 1}}, "1 entry names", false},
      {"h1 1 ACGT\nh1 2 ACGT\nh2 1 ACGA\nh1 1\n}\n", {{"h1", 4}, {"h2", 1}}, "2 entries name", true},
      {fifty + "}\n", {{"s", 50}}, "49 entries name", true},
      {"h1 0 ACGT\nh1 2\nh2 1 ACGA\n}\n", {{"h1", 2}, {"h2", 1}}, "", false},
  };
  for (const Case& c : cases) {
    // Each case has its own log, population and project list, so that a message or count of one
    // case cannot satisfy the next. With an empty project list the count of a definition equals
    // that of its entry.
    const LogCapture own_log;
    Population sample;
    sample.name = "pop 1";
    Haplo_DB haplotypes;
    std::istringstream is(c.block);
    int lines = 0;
    ASSERT_EQ(sample.New_read_gametic_data(is, haplotypes, 0, lines, line), 1) << c.block;
    ASSERT_EQ(sample.hapl_list.count(), static_cast<long>(c.entries.size())) << c.block;
    int total = 0;
    for (std::size_t i = 0; i < c.entries.size(); ++i) {
      EXPECT_EQ(sample.hapl_list[static_cast<long>(i)]->def->id, c.entries[i].first) << c.block;
      EXPECT_EQ(sample.hapl_list[static_cast<long>(i)]->count, c.entries[i].second) << c.block;
      EXPECT_EQ(sample.hapl_list[static_cast<long>(i)]->def->count, c.entries[i].second) << c.block;
      total += c.entries[i].second;
    }
    EXPECT_EQ(sample.num_entries, static_cast<int>(c.entries.size()));
    EXPECT_DOUBLE_EQ(sample.sample_size, total);
    const std::string text = own_log.text();
    const std::string tail = " a haplotype listed before in the sample; counts added to its first entry";
    if (c.merged_line.empty())
      EXPECT_EQ(text.find(tail), std::string::npos) << c.block;
    else
      EXPECT_NE(text.find("\tSample \"pop 1\": " + c.merged_line + tail + "\n"), std::string::npos) << text;
    EXPECT_EQ(text.find("data already defined") != std::string::npos, c.redefined) << c.block;
  }
}

TEST_F(GameticReader, KnownHaplotypeNeedsNoDefinitionUnknownOneDoes) {
  auto known = std::make_unique<HaploDef>();
  known->id = "h1";
  known->definition = "ACGT";
  known->count = 1;
  list.haplotypes.add(std::move(known));
  pop.sample_size = 4;
  ASSERT_EQ(read_gametic("h1 4\n}\n"), 1);
  EXPECT_EQ(entry_count(0), 4);
  // The count of a known definition grows by the copies read, 1 + 4 = 5.
  EXPECT_EQ(list.haplotypes[0]->count, 5);

  EXPECT_EQ(read_gametic("h9 4\n}\n"), 0);
  EXPECT_TRUE(logged("\tHaplotype \"h9\" listed on line 3 is undefined. Aborting reading project.\n"));
  EXPECT_TRUE(logged("unable to read sample data"));
}

// Each allele in the stored text has the separator in front of it. The double blank is kept in the
// text but its empty token is not a locus, so both haplotypes have two loci.
TEST_F(GameticReader, SeparatedLociCountNonEmptyTokens) {
  data_type_code = MICROSAT;
  locus_separator = ' ';
  pop.sample_size = 2;
  ASSERT_EQ(read_gametic("h1 1 112  114\nh2 1 112 116\n}\n"), 1);
  EXPECT_EQ(entry_def(0), " 112  114");
  EXPECT_EQ(entry_def(1), " 112 116");

  EXPECT_EQ(read_gametic("h3 1 1 2\nh4 1 1 2 3\n}\n"), 0);
  EXPECT_TRUE(logged("\tNumber of loci for haplotype \"h4\" is different (3) from that previously defined (2) on "
                     "line 5\n"));
  EXPECT_TRUE(logged("phenotypes have different number of loci"));
}

TEST_F(GameticReader, UnreadableDefinitionEmptiesTheList) {
  data_type_code = RFLP;
  pop.sample_size = 2;
  // The 2 is no valid RFLP state. The error also removes h1, which had been read correctly, so a
  // failed reading leaves no partial list.
  EXPECT_EQ(read_gametic("h1 1 0101\nh2 1 0121\n}\n"), 0);
  EXPECT_EQ(pop.hapl_list.count(), 0);
  EXPECT_TRUE(logged("invalid RFLP data"));
  EXPECT_TRUE(logged("\tUnable to read haplotype definition on line 2, aborting reading procedure\n"));
}

// The same text again is only reported, and the counts are added, 1 + 1 = 2. Another text for a
// known label is fatal, since the label would then stand for two haplotypes, and it empties the
// list.
TEST_F(GameticReader, RedefinitionMustMatch) {
  pop.sample_size = 2;
  ASSERT_EQ(read_gametic("h1 1 ACGT\nh1 1 ACGT\n}\n"), 1);
  EXPECT_TRUE(logged("from function \"Population::New_read_gametic_data(),  h1 : \" : data already defined"));
  EXPECT_TRUE(logged("\tHaplotype h1 defined on line 2 has already been defined previously...\n"));
  EXPECT_FALSE(logged("ERROR"));
  ASSERT_EQ(pop.hapl_list.count(), 1);  // one haplotype, listed twice
  EXPECT_EQ(entry_count(0), 2);

  EXPECT_EQ(read_gametic("h1 1 ACGA\n}\n"), 0);
  EXPECT_EQ(pop.hapl_list.count(), 0);
  EXPECT_TRUE(logged("\tDefinition of haplotype h1 defined on line 4 does not match its previous definition, "
                     "aborting reading project.\n"));
  EXPECT_TRUE(logged("haplotype already defined"));
}

// Haplotypes of this data type are known by their label alone, so lines without a sequence are
// accepted and the definition stays empty.
TEST_F(GameticReader, FrequencyDataHoldIdentifiersAndCountsOnly) {
  data_type_code = FREQUENCY;
  pop.sample_size = 5;
  ASSERT_EQ(read_gametic("a 2\nb 3\n}\n"), 1);
  EXPECT_EQ(pop.hapl_list.count(), 2);
  EXPECT_EQ(entry_def(1), "");
  EXPECT_DOUBLE_EQ(pop.sample_size, 5.0);
}

using GenotypicReader = PopulationTest;

// The declared size is in individuals and is compared with 1 + 2 + 1 = 4. Afterwards sample_size
// is in gene copies, 2 x 4 = 8, and num_entries is twice the number of phenotypes, 2 x 3 = 6. The
// counter holds six data lines and the brace.
TEST_F(GenotypicReader, TwoLinesPerIndividual) {
  pop.sample_size = 4;
  ASSERT_EQ(read_genotypic("ind1 1 ACGT\n     ACGA\nind2 2 AC GT\n\tTCGA\nind3 1 ACGT\n ACGT\n}\n"), 1);
  ASSERT_EQ(pop.phen_db.phenotypes.count(), 3);
  const TPhenotype* second = pop.phen_db.phenotypes[1];
  EXPECT_EQ(second->name, "ind2");
  EXPECT_DOUBLE_EQ(second->count, 2.0);
  EXPECT_EQ(second->data1, "ACGT");
  EXPECT_EQ(second->data2, "TCGA");
  EXPECT_DOUBLE_EQ(pop.sample_size, 8.0);
  EXPECT_DOUBLE_EQ(pop.inv_sample_size, 0.125);
  EXPECT_EQ(pop.num_entries, 6);
  EXPECT_EQ(counter, 7);
  EXPECT_FALSE(logged("WARNING"));
}

TEST_F(GenotypicReader, SeparatedAllelesKeepTheSeparator) {
  data_type_code = MICROSAT;
  locus_separator = ' ';
  pop.sample_size = 3;
  ASSERT_EQ(read_genotypic("ind1 1 112 114\n 112 116\n}\n"), 1);
  EXPECT_EQ(pop.phen_db.phenotypes[0]->data1, " 112 114");
  EXPECT_EQ(pop.phen_db.phenotypes[0]->data2, " 112 116");
  // The warning compares individuals, 3 against 1, while the size set afterwards is the 2 gene
  // copies of the one individual.
  EXPECT_TRUE(logged("from function \"Population::New_read_genotypic_data() (SampleSize=3; Sum. Freq.=1)\" : sum "
                     "of genotype frequencies do not match"));
  EXPECT_DOUBLE_EQ(pop.sample_size, 2.0);
}

// A brace where the second gamete is due must not pass for a normal end of the block, or ind2
// would be kept with half its data.
TEST_F(GenotypicReader, IndividualWhoseSecondLineClosesTheBlockIsAnError) {
  pop.sample_size = 2;
  EXPECT_EQ(read_genotypic("ind1 1 ACGT\n ACGA\nind2 1 ACGT\n}\n"), 0);
  EXPECT_TRUE(logged("\tUnable to read genotype \"ind2\" definition on line 4, aborting reading procedure\n"));
  EXPECT_TRUE(logged("unable to read genotype data"));
}

TEST_F(GenotypicReader, MissingItemsOfTheFirstLine) {
  struct Case {
    const char* text;
    const char* log_line;
    // Null where the failure writes its own log line but no ERROR report.
    const char* report;
  };
  // Trailing blanks decide which item is found missing: "ind1" fails as an identifier, while "ind1
  // " has its identifier and fails at the frequency. The definition has the same two variants
  // after the count.
  const Case cases[] = {
      {"ind1\n", "\tUnable to read genotype ID on line 1, aborting reading procedure\n", nullptr},
      {"ind1  \n", "\tUnable to read read genotype frequency on line 1. Aborting reading project\n",
       "from function \"New_read_genotypic_data()\" : unable to read genotype frequency"},
      {"ind1 1x ACGT\n", "\tProblem reading genotype frequency (\"1x\") on line 1 . Aborting reading project\n",
       "unable to read genotype frequency"},
      {"ind1 1\n", "\tUnable to read genotype \"ind1\" definition on line 1. Aborting reading project\n",
       "unable to read genotype frequency"},
      {"ind1 1  \n", "\tUnable to read phenotype \"ind1\" definition on line 1. Aborting reading project\n",
       "unable to read genotype data"},
  };
  for (const Case& c : cases) {
    zeltest::LogCapture own_log;
    Population p;
    p.profile.GenotypicData = 1;
    // A valid data line follows each case, so a reader that went on to the next line for the
    // missing item would not fail as expected.
    std::istringstream is(std::string(c.text) + "ACGT\n}\n");
    int lines = 0;
    EXPECT_EQ(p.New_read_genotypic_data(is, 0, lines, line), 0) << c.text;
    const std::string text = own_log.text();
    EXPECT_NE(text.find(c.log_line), std::string::npos) << c.text;
    if (c.report)
      EXPECT_NE(text.find(c.report), std::string::npos) << c.text;
    else
      EXPECT_EQ(text.find("ERROR"), std::string::npos) << c.text;
  }
}

TEST_F(GenotypicReader, LociOfBothLinesAreChecked) {
  data_type_code = STANDARD;
  locus_separator = ' ';
  pop.sample_size = 1;
  EXPECT_EQ(read_genotypic("ind1 1 a b\n a b c\n}\n"), 0);
  // The second line of an individual is held to the locus count of the first, so the mismatch
  // shows within one genotype.
  EXPECT_TRUE(logged("\tNumber of loci for genotype \"ind1\" is different (3) from that previously defined (2) on "
                     "line 2\n"));
  // A first line whose loci were counted as tokens ends its message with one more line end.
  EXPECT_EQ(read_genotypic("ind2 1 a b\n a b\nind3 1 a b c\n a b c\n}\n"), 0);
  EXPECT_TRUE(logged("is different (3) from that previously defined (2) on line 5\n\n"));
}

TEST_F(GenotypicReader, ExternalFileMayEndWithoutBrace) {
  pop.sample_size = 1;
  EXPECT_EQ(read_genotypic("ind1 1 ACGT\n ACGA\n", 1), 1);
  EXPECT_EQ(pop.phen_db.phenotypes.count(), 1);
  EXPECT_EQ(read_genotypic("ind1 1 ACGT\n ACGA\n", 0), 0);
}

// The data text of a line: a rest of one word is taken where it stands in the line,
// other rests are joined; both give the same text and count of loci.
TEST(SampleBlockDataText, OneWordIsTheLinesOwnTextOthersAreJoined) {
  // When words are concatenated the separator is ignored and each character is a locus. Otherwise
  // each token gets the separator in front, even a lone one, so "12" has to be built as ";12" and
  // cannot point into the line. An extra blank leaves an extra separator but adds no locus, as in
  // ";12;13;;14" with 3.
  struct Case {
    const char* rest;
    bool concatenate;
    char separator;
    const char* text;
    int loci;
    bool in_line;
  } cases[] = {
      {"  ACGTT", true, 0, "ACGTT", 5, true},
      {"ACG TT", true, ' ', "ACGTT", 5, false},
      {"ACG\tTT ", true, 0, "ACGTT", 5, false},
      {"12 13  14", false, ';', ";12;13;;14", 3, false},
      {"12", false, ';', ";12", 1, false},
      {"1213", false, 0, "1213", 4, true},
      {"", true, 0, "", 0, false},
  };
  for (const Case& c : cases) {
    const std::string line = c.rest;
    sample_block::Cursor cursor(line);
    // Filled beforehand to show that the old content does not leak into the new text. The result
    // may point into this buffer or into `line`, so both have to outlive it.
    std::string joined = "left from the line before";
    const sample_block::DataText data = sample_block::data_text(cursor, c.concatenate, c.separator, joined);
    EXPECT_EQ(data.text, c.text) << c.rest;
    EXPECT_EQ(data.loci, c.loci) << c.rest;
    EXPECT_EQ(data.counted_tokens, !c.concatenate && c.separator != 0) << c.rest;
    // An address within the line shows that the text was not copied; comparing the contents could
    // not tell.
    const bool in_line = data.text.data() >= line.data() && data.text.data() < line.data() + line.size();
    EXPECT_EQ(in_line, c.in_line) << c.rest;
  }
}

}  // namespace
