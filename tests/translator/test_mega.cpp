#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "translator/translator_fixture.h"

namespace {

using zeltest::text_from;
using zeltest::TranslatorTest;

// Interleaved blocks, a continuation line, comments between double quotes and a distance
// matrix after two empty lines; written back as MEGA and read again.
TEST_F(TranslatorTest, MegaToProjectAndBack) {
  copy_data("three.meg");
  ASSERT_EQ(convert("Mega", "Zelmoran", "three.meg", "three.zep"), 0) << log();
  const std::string project = read("three.zep");
  EXPECT_NE(project.find("\n\n# A data file tranlated from #mega\n[Profile]\n"), std::string::npos) << project;
  EXPECT_EQ(text_from(project, "[Profile]"),
            "[Profile]\n\t Title=\"three sequences\"\n#!Format DataType=DNA;\n\t NbSamples=1\n"
            "\t GenotypicData=0\n\t DataType=STANDARD\n\t MissingData=\"?\"\n\t LocusSeparator=NONE\n\n"
            "[Data]\n\t\t[[DistanceMatrix]] \n\t\t     MatrixName=\"Generic Distmat\"\n\t\t     MatrixSize=3\n"
            "\t\t     LabelPosition=LINE \n\t\t     MatrixData={ \nA B C \n0.0\n0.100 0.0\n0.200 0.300 0.0\n}\n\n"
            "\t [[Samples]]\n\t\t SampleName=\"_\"\n\t\t SampleSize=3\n\t\t SampleData={\n"
            "A 1 ACGTACGGTT\nB 1 ACGTACGGTA\nC 1 TTGTACCACC\n       }\n\n\n");

  ASSERT_EQ(convert("Zelmoran", "Mega", "three.zep", "back.meg"), 0) << log();
  EXPECT_EQ(read("back.meg"),
            "#mega\nTITLE:three sequences\n\n#A0  ACGTACGGTT\n#B0  ACGTACGGTA\n#C0  TTGTACCACC\n\n\n\n"
            "0.100  \n0.200  0.300  \n");
  ASSERT_EQ(convert("Mega", "Zelmoran", "back.meg", "again.zep"), 0) << log();
  const std::string again = read("again.zep");
  EXPECT_NE(again.find("SampleData={\nA0 1 ACGTACGGTT\nB0 1 ACGTACGGTA\nC0 1 TTGTACCACC\n       }"), std::string::npos)
      << again;
  EXPECT_NE(again.find("MatrixData={ \nA0 B0 C0 \n0.0\n0.100   0.0\n0.200  0.300   0.0\n}"), std::string::npos);
}

// A MEGA file whose format gives an Identical symbol: each is the first sequence's base
// at its site, across interleaved blocks; the title is the text of the !Title command.
TEST_F(TranslatorTest, MegaIdenticalSymbolIsTheFirstSequencesBase) {
  copy_data("woodmouse.meg");
  ASSERT_EQ(convert("Mega", "Zelmoran", "woodmouse.meg", "out.zep"), 0) << log();
  const std::string project = read("out.zep");
  EXPECT_NE(project.find("[Profile]\n\t Title=\"Woodmouse mtDNA, first sites\"\n"), std::string::npos) << project;
  EXPECT_NE(project.find("SampleData={\nNo304 1 ATTCGAAAAACACACC\nNo305 1 ATTCGGAAAACACTCC\n"
                         "No306 1 ATCCGAAAAACACACC\n       }\n"),
            std::string::npos)
      << project;

  // The forms of the key, and the title command in other cases.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"!Title two;\n!Format DataType=DNA Identical=.;\n", "\"two\"\n"},
      {"!TITLE two ;\n!format datatype=dna identical = * ;\n", "\"two\"\n"},
      {"!title two\n!Format MatchChar=.;\n", "\"two\"\n"},
  };
  for (const auto& [header, title] : cases) {
    const char symbol = header.find('*') != std::string::npos ? '*' : '.';
    write("in.meg", "#mega\n" + header + "#A ACGT\n#B " + std::string(1, symbol) + "G" + std::string(2, symbol) + "\n");
    ASSERT_EQ(convert("Mega", "Zelmoran", "in.meg", "out.zep"), 0) << header << log();
    EXPECT_NE(read("out.zep").find("\t Title=" + title), std::string::npos) << header << read("out.zep");
    EXPECT_NE(read("out.zep").find("SampleData={\nA 1 ACGT\nB 1 AGGT\n"), std::string::npos) << header;
  }
}

// An Identical symbol that has no base of the first sequence to stand for refuses the
// file.
TEST_F(TranslatorTest, MegaIdenticalSymbolWithoutABaseIsRefused) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"#A AC.T\n#B ACGT\n",
       "\tThe first sequence of the MEGA file, \"A\", holds \".\", the Identical symbol of its format: not read"},
      {"#A ACGT\n#B ACGT.\n", "\tSequence \"B\" of the MEGA file holds \".\", the Identical symbol of its format, at "
                              "site 5, beyond the end of the first sequence: not read"},
  };
  for (const auto& [section, reason] : cases) {
    write("in.meg", "#mega\n!Title t;\n!Format DataType=DNA Identical=.;\n" + section);
    EXPECT_EQ(convert("Mega", "Zelmoran", "in.meg", "out.zep"), 1) << section;
    EXPECT_TRUE(logged(reason + "\tfailed.\n")) << log();
    EXPECT_FALSE(std::filesystem::exists(at("out.zep")));
  }
}

// The sequence section line by line: what each layout gives. A file without a line
// after its sequences gives the sample the name of an empty one, "_".
TEST_F(TranslatorTest, MegaSequenceSection) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"#A AC\n  GG\n#B TTTT\n", "_\"\n\t\t SampleSize=2\n\t\t SampleData={\nA 1 ACGG\nB 1 TTTT\n"},
      {"#A AC\n\n#A GG\n", "_\"\n\t\t SampleSize=1\n\t\t SampleData={\nA 1 ACGG\n"},
      {"#A A\"c\"C\"d\"G T\n", "_\"\n\t\t SampleSize=1\n\t\t SampleData={\nA 1 ACGT\n"},
      // The line that ends the section names the sample: its blank is no part of a name.
      {"#A AC\n\nNorth lake\n", "North_lake\"\n\t\t SampleSize=1\n\t\t SampleData={\nA 1 AC\n"},
  };
  for (const auto& [section, expected] : cases) {
    write("in.meg", "#mega\nTITLE: t\n" + section);
    ASSERT_EQ(convert("Mega", "Zelmoran", "in.meg", "out.zep"), 0) << section << log();
    EXPECT_NE(read("out.zep").find("SampleName=\"" + expected + "       }\n"), std::string::npos)
        << section << read("out.zep");
  }
}

// A title holding the quote that ends a project value or the '#' that starts a comment
// is written with a blank in their place (one blank where blanks meet, as the project is
// read), so that it reads back as written: the project reads, and written back as MEGA
// it gives that title.
TEST_F(TranslatorTest, MegaTitlesReadBack) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"!Title The \"best\" data;", "The best data"},
      {"!Title Lake #3;", "Lake 3"},
      {"TITLE: it's \"#1\"\t \"two\"", "it's 1 two"},
  };
  for (const auto& [line, title] : cases) {
    write("in.meg", "#mega\n" + line + "\n#A ACGT\n#B ACGA\n");
    ASSERT_EQ(convert("Mega", "Zelmoran", "in.meg", "out.zep"), 0) << line << "\n" << log();
    EXPECT_NE(read("out.zep").find("\t Title=\"" + title + "\"\n"), std::string::npos) << read("out.zep");
    EXPECT_TRUE(logged("is written as \"" + title + "\"")) << log();
    ASSERT_EQ(convert("Zelmoran", "Mega", "out.zep", "back.meg"), 0) << line << "\n" << log();
    EXPECT_TRUE(read("back.meg").starts_with("#mega\nTITLE:" + title + "\n")) << read("back.meg");
  }
}

// Loci separated by blanks (data from GenePop) cannot be MEGA sequences: the target holds
// the two refusal lines, the log says the export failed.
TEST_F(TranslatorTest, MegaRefusesSeparatedLoci) {
  write("in.gen", "t\nL1\nPOP\na, 0102\n");
  EXPECT_EQ(convert("Genepop", "Mega", "in.gen", "out.meg", "1\n"), 1);
  EXPECT_EQ(read("out.meg"),
            "  Impossible to write this data into MEGA format, because each\n"
            "  character is supposed to be a single allele.\n");
  EXPECT_TRUE(logged("    Writing  " + path("out.meg") + "... failed.\nError during run of " + path("in.gen")));
}

// Samples merged into one MEGA set: the notices go to the log, not into the file.
TEST_F(TranslatorTest, MegaFromAProjectOfTwoSamples) {
  copy_data("two_dna_samples.zep");
  ASSERT_EQ(convert("Zelmoran", "Mega", "two_dna_samples.zep", "out.meg"), 0) << log();
  EXPECT_EQ(read("out.meg"),
            "#mega\nTITLE:Two DNA samples\n\n#h10  ACGTACGTAC\n#h11  ACGTACGTAC\n#h20  ACGAACGTAC\n"
            "#h10_1  ACGTACGTAC\n#h30  TCGAACGTTC\n\n\n\n0.100  \n0.300  0.200  \n");
  EXPECT_TRUE(logged("  into MEGA format, original population samples have been merged into \n"));
}

}  // namespace
