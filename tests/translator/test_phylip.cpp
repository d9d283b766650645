#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "translator/sequence_export.h"
#include "translator/translator_fixture.h"

namespace {

using zeltest::TranslatorTest;

// The SampleData lines of a project text written by the translator.
std::string sample_data(const std::string& project) {
  const std::size_t start = project.find("SampleData={\n");
  if (start == std::string::npos) return std::string();
  const std::size_t from = start + 13;
  return project.substr(from, project.find('}', from) - from);
}

// The sequences of a PHYLIP file (the text after each 10-character name), sorted.
std::vector<std::string> phylip_sequences(const std::string& text) {
  std::istringstream in(text);
  std::string line;
  std::getline(in, line);
  std::vector<std::string> sequences;
  while (std::getline(in, line)) sequences.push_back(line.substr(std::min<std::size_t>(10, line.size())));
  std::sort(sequences.begin(), sequences.end());
  return sequences;
}

// Each layout a PHYLIP file may come in, with the sample lines and the locus separator
// of its project text.
TEST_F(TranslatorTest, PhylipLayouts) {
  struct Case {
    const char* what;
    std::string file;
    std::string separator;
    std::string data;
  };
  const std::vector<Case> cases = {
      {"sequential", "\n3 5\nseq1      ACGTA\nseq2      ACGTT\nseq3      TCGTA\n\n", "NONE",
       "seq1       1 ACGTA\nseq2       1 ACGTT\nseq3       1 TCGTA\n"},
      // Blanks are not data where the header counts the characters.
      {"blanks in the data", "2 5\nseq1      ACG TA\nseq2      ACG TT\n", "NONE",
       "seq1       1 ACGTA\nseq2       1 ACGTT\n"},
      {"interleaved", "2 8\nseq1      ACGT\nseq2      TTGT\n\nACCA\nGGTT\n", "NONE",
       "seq1       1 ACGTACCA\nseq2       1 TTGTGGTT\n"},
      {"interleaved with blanks", "2 8\nseq1      AC GT\nseq2      TT GT\n\nAC CA\nGG TT\n", "NONE",
       "seq1       1 ACGTACCA\nseq2       1 TTGTGGTT\n"},
      {"sequential over lines", "2 8\nseq1      ACGTA\nCCA\nseq2      TTG\nTGGTT\n", "NONE",
       "seq1       1 ACGTACCA\nseq2       1 TTGTGGTT\n"},
      {"names with blanks", "2 3\nHomo sapieACG\nPan t     ACT\n", "NONE",
       "Homo_sapie 1 ACG\nPan_t      1 ACT\n"},
      // Loci of several characters (as PHYLIP files of this program's microsatellite
      // haplotypes hold them): the header counts loci.
      {"loci of two characters", "2 3\nh10       12 14 16\nh20       12 15 16\n", "WHITESPACE",
       "h10        1 12 14 16\nh20        1 12 15 16\n"},
      // A header that counts the loci of one line but the characters of another fits
      // neither reading.
      {"loci and characters mixed", "2 3\nh10       12 14 16\nh20       ACG\n", "", ""},
  };
  for (const Case& c : cases) {
    write("in.phy", c.file);
    if (c.data.empty()) {
      EXPECT_EQ(convert("Phylip", "Zelmoran", "in.phy", "out.zep"), 1) << c.what;
      continue;
    }
    ASSERT_EQ(convert("Phylip", "Zelmoran", "in.phy", "out.zep"), 0) << c.what << "\n" << log();
    const std::string project = read("out.zep");
    EXPECT_NE(project.find("\t LocusSeparator=" + c.separator + "\n"), std::string::npos) << c.what;
    EXPECT_NE(project.find("\t\t SampleSize= " + std::to_string(std::count(c.data.begin(), c.data.end(), '\n')) + "\n"),
              std::string::npos)
        << c.what;
    EXPECT_EQ(sample_data(project), c.data) << c.what;
  }
}

// Files as ape's write.dna makes them: a blank after every 10 bases, and in the
// interleaved layout later blocks indented by 10 blanks. Each base is a site.
TEST_F(TranslatorTest, PhylipWithABlankEveryTenBases) {
  const std::string a = "ACGTACGTAC GGTTAACCGG TTTTAAAACC GGA";
  const std::string b = "TCGTACGTAC GGTTAACCGG TTTTAAAACC GGT";
  const std::vector<std::pair<const char*, std::string>> cases = {
      {"sequential", "2 33\nseq1      " + a + "\nseq2      " + b + "\n"},
      {"interleaved", "2 33\nseq1      " + a.substr(0, 21) + "\nseq2      " + b.substr(0, 21) + "\n\n          " +
                          a.substr(22) + "\n          " + b.substr(22) + "\n"},
  };
  for (const auto& [what, file] : cases) {
    write("in.phy", file);
    ASSERT_EQ(convert("Phylip", "Zelmoran", "in.phy", "out.zep"), 0) << what << "\n" << log();
    const std::string project = read("out.zep");
    EXPECT_NE(project.find("\t LocusSeparator=NONE\n"), std::string::npos) << what;
    EXPECT_EQ(sample_data(project), "seq1       1 ACGTACGTACGGTTAACCGGTTTTAAAACCGGA\n"
                                    "seq2       1 TCGTACGTACGGTTAACCGGTTTTAAAACCGGT\n")
        << what;
  }
}

// Lines that make neither the declared sequential nor interleaved sequences are refused.
TEST_F(TranslatorTest, PhylipThatDoesNotAddUpIsRefused) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"2 10\nseq1      ACGTA\nseq2      ACGTA\nseq3      AC\n", "make neither"},
      {"2 4\nseq1      ACGT\n", "make neither"},
      // One line per sequence, each shorter than the header says.
      {"2 10\nseq1      ACGTA\nseq2      ACGTA\n", "make neither"},
      {"\n\n", "holds no header line"},
      {"\n\n  \n", "gives no number of sequences"},
      {"x y\nseq1      ACGT\n", "gives no number of sequences"},
      {"2\nseq1      ACGT\nseq2      ACGT\n", "gives no number of characters"},
  };
  for (const auto& [text, reason] : cases) {
    write("in.phy", text);
    EXPECT_EQ(convert("Phylip", "Zelmoran", "in.phy", "out.zep"), 1) << text;
    EXPECT_TRUE(logged(reason)) << text << log();
    EXPECT_TRUE(logged("\tfailed.\nError during run of ")) << log();
    EXPECT_FALSE(std::filesystem::exists(at("out.zep"))) << text;
  }
  write("in.phy", "2 10\nseq1      ACGTA\nseq2      ACGTA\nseq3      AC\n");
  convert("Phylip", "Zelmoran", "in.phy", "out.zep");
  EXPECT_TRUE(logged("\tThe PHYLIP file holds 3 data lines, which make neither 2 sequential nor 2 interleaved "
                     "sequences of 10 characters: not read"));
}

// Files that put one blank after a name shorter than 10 characters, as R's ape package
// writes them (plain, with a blank every 10 bases, interleaved): read with 10-character
// names they do not give the declared lengths, and the log shows why.
TEST_F(TranslatorTest, PhylipWithShortNamesIsRefusedWithTheReason) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"relaxed_sequential.phy", "3 data lines, which make neither 3 sequential nor 3 interleaved sequences of 20 "
                                 "characters: not read\n\tNames must fill exactly 10 characters (padded with blanks): "
                                 "read so, the first data line gives the name \"a acgtacgt\" and 12 characters of data"},
      {"relaxed_blocks.phy", "3 data lines, which make neither 3 sequential nor 3 interleaved sequences of 20 "
                             "characters: not read\n\tNames must fill exactly 10 characters (padded with blanks): "
                             "read so, the first data line gives the name \"a acgtacgt\" and 12 characters of data"},
      {"relaxed_interleaved.phy",
       "6 data lines, which make neither 3 sequential nor 3 interleaved sequences of 70 characters: not read\n"
       "\tNames must fill exactly 10 characters (padded with blanks): read so, the first data line gives the name "
       "\"a acgtacgt\" and 52 characters of data"},
  };
  for (const auto& [file, reason] : cases) {
    copy_data(file);
    EXPECT_EQ(convert("Phylip", "Zelmoran", file, "out.zep"), 1) << file;
    EXPECT_TRUE(logged("\tThe PHYLIP file holds " + reason + "\tfailed.\n")) << file << "\n" << log();
    EXPECT_FALSE(std::filesystem::exists(at("out.zep"))) << file;
  }
}

// Two samples are merged into one set of sequences, one per gene copy; the notices go to
// the log, the file starts with its header line. Read back, the same sequences.
TEST_F(TranslatorTest, PhylipFromAProjectAndBack) {
  copy_data("two_dna_samples.zep");
  ASSERT_EQ(convert("Zelmoran", "Phylip", "two_dna_samples.zep", "out.phy"), 0) << log();
  const std::string phylip = read("out.phy");
  EXPECT_EQ(phylip,
            "5     10\nh10       ACGTACGTAC\nh11       ACGTACGTAC\nh20       ACGAACGTAC\n"
            "h10_1     ACGTACGTAC\nh30       TCGAACGTTC\n");
  EXPECT_TRUE(logged("  As it is not possible to convert files containing more than one population\n"
                     "  into PHYLIP format, original population samples have been merged into \n"
                     "  a single population.\n\t\tSequence name \"h10\" is used already in the file: written as "
                     "\"h10_1\"\n    Writing  "));

  ASSERT_EQ(convert("Phylip", "Zelmoran", "out.phy", "back.zep"), 0) << log();
  ASSERT_EQ(convert("Zelmoran", "Phylip", "back.zep", "again.phy"), 0) << log();
  EXPECT_EQ(phylip_sequences(read("again.phy")), phylip_sequences(phylip));
}

// Genotypic data: two dummy haplotypes per individual, the raw data lines.
TEST_F(TranslatorTest, PhylipFromGenotypes) {
  write("in.gen", "t\nL1\nL2\nPOP\nalpha, 0102 0101\nb, 0102 0101\nPOP\nc, 0202 0102\n");
  ASSERT_EQ(convert("Genepop", "Phylip", "in.gen", "out.phy", "1\n"), 0) << log();
  // The raw data lines of the project keep the blank before each allele.
  EXPECT_EQ(read("out.phy"), "6     2\nalpha_100  1 1\nalpha_101  2 1\nb_200      1 1\nb_201      2 1\n"
                             "c_100      2 1\nc_101      2 2\n");
  EXPECT_TRUE(logged("  The original data was of genotypic type and PHYLIP accepts only\n"
                     "  haplotypic data. We have therefore made two dummy haplotypes with each\n  genotype.\n"));
}

// Sequence names built from ids and copy numbers that are used already in the file get a
// number of their own (within 10 characters for PHYLIP); read back, every sequence is
// there.
TEST_F(TranslatorTest, CollidingSequenceNamesRoundTrip) {
  write("ids.zep",
        "[Profile]\n  Title=\"colliding ids\"\n  NbSamples=1\n  GenotypicData=0\n  DataType=DNA\n"
        "  LocusSeparator=NONE\n  MissingData='?'\n[Data]\n  [[Samples]]\n    SampleName=\"s\"\n"
        "    SampleSize=14\n    SampleData={\n      h1 11 ACGT\n      h11 1 TTTT\n      sample1 1 AAAA\n"
        "      sample2 1 CCCC\n    }\n");
  struct Case {
    const char* format;
    const char* file;
    std::string expected;
  };
  const std::vector<Case> cases = {
      {"Phylip", "ids.phy",
       "14     4\nh10       ACGT\nh11       ACGT\nh12       ACGT\nh13       ACGT\nh14       ACGT\n"
       "h15       ACGT\nh16       ACGT\nh17       ACGT\nh18       ACGT\nh19       ACGT\nh110      ACGT\n"
       "h110_1    TTTT\nsample10  AAAA\nsample20  CCCC\n"},
      {"Mega", "ids.meg",
       "#mega\nTITLE:colliding ids\n\n#h10  ACGT\n#h11  ACGT\n#h12  ACGT\n#h13  ACGT\n#h14  ACGT\n#h15  ACGT\n"
       "#h16  ACGT\n#h17  ACGT\n#h18  ACGT\n#h19  ACGT\n#h110  ACGT\n#h110_1  TTTT\n#sample10  AAAA\n"
       "#sample20  CCCC\n\n\n"},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(convert("Zelmoran", c.format, "ids.zep", c.file), 0) << log();
    EXPECT_EQ(read(c.file), c.expected) << c.format;
    EXPECT_TRUE(logged("\t\tSequence name \"h110\" is used already in the file: written as \"h110_1\"\n")) << log();
    ASSERT_EQ(convert(c.format, "Zelmoran", c.file, "back.zep"), 0) << log();
    std::vector<std::string> sequences;
    std::istringstream data(sample_data(read("back.zep")));
    for (std::string name, count, sequence; data >> name >> count >> sequence;) {
      EXPECT_EQ(count, "1") << name;
      sequences.push_back(sequence);
    }
    std::sort(sequences.begin(), sequences.end());
    std::vector<std::string> expected = {"AAAA", "CCCC", "TTTT"};
    expected.insert(expected.end(), 11, "ACGT");
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(sequences, expected) << c.format;
  }
}

// A renamed name keeps within the limit: the number replaces its last characters.
TEST(SequenceNames, RenamedWithinTheLimit) {
  SequenceNames names(10);
  EXPECT_EQ(names.unique("abcdef1000"), "abcdef1000");
  EXPECT_EQ(names.unique("abcdef1000"), "abcdef10_1");
  // Characters, not bytes: "é" is two bytes.
  EXPECT_EQ(names.unique("abcdeéf100"), "abcdeéf100");
  EXPECT_EQ(names.unique("abcdeéf100"), "abcdeéf1_1");
  EXPECT_EQ(names.unique("abcdef10_1"), "abcdef10_2");
  EXPECT_EQ(names.unique("abcdef1000"), "abcdef10_3");
}

// A name is cut by characters, not bytes: a cut never leaves half a character (the
// file stays UTF-8), and the name field is 10 characters wide.
TEST_F(TranslatorTest, PhylipNamesAreCutByCharacters) {
  write("u.zep",
        "[Profile]\n  Title=\"u\"\n  NbSamples=1\n  GenotypicData=0\n  DataType=DNA\n  LocusSeparator=NONE\n"
        "  MissingData='?'\n[Data]\n  [[Samples]]\n    SampleName=\"s\"\n    SampleSize=3\n    SampleData={\n"
        "      abcdefghéxy 2 ACGT\n      zzz 1 TTTT\n    }\n");
  ASSERT_EQ(convert("Zelmoran", "Phylip", "u.zep", "u.phy"), 0) << log();
  EXPECT_EQ(read("u.phy"), "3     4\nabcdefghé0ACGT\nabcdefghé1ACGT\nzzz0      TTTT\n");
}

// A PHYLIP name keeps as much of the haplotype's name as leaves room for the copy number
// within 10 characters: accessions of 8 characters stay whole (no two of them made one).
TEST_F(TranslatorTest, PhylipNamesKeepWhatFitsInTenCharacters) {
  write("acc.zep",
        "[Profile]\n  Title=\"acc\"\n  NbSamples=1\n  GenotypicData=0\n  DataType=DNA\n  LocusSeparator=NONE\n"
        "  MissingData='?'\n[Data]\n  [[Samples]]\n    SampleName=\"s\"\n    SampleSize=15\n    SampleData={\n"
        "      GQ368601 1 ACGT\n      GQ368602 1 ACGA\n      zyxwvutsrq 1 ACTT\n      abcdefghi 12 AGTT\n    }\n");
  ASSERT_EQ(convert("Zelmoran", "Phylip", "acc.zep", "acc.phy"), 0) << log();
  const std::vector<std::string> names = {"GQ3686010",  "GQ3686020",  "zyxwvutsr0", "abcdefghi0", "abcdefghi1",
                                          "abcdefghi2", "abcdefghi3", "abcdefghi4", "abcdefghi5", "abcdefghi6",
                                          "abcdefghi7", "abcdefghi8", "abcdefghi9", "abcdefgh10", "abcdefgh11"};
  std::string expected = "15     4\n";
  const std::vector<std::string> data = {"ACGT", "ACGA", "ACTT"};
  for (std::size_t k = 0; k < names.size(); ++k)
    expected += names[k] + std::string(10 - names[k].size(), ' ') + (k < data.size() ? data[k] : "AGTT") + "\n";
  EXPECT_EQ(read("acc.phy"), expected);
}

}  // namespace
