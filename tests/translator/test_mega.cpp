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
  EXPECT_NE(project.find("\n\n# A data file translated from #mega\n[Profile]\n"), std::string::npos) << project;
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
  EXPECT_NE(again.find("MatrixData={ \nA0 B0 C0 \n0.0\n0.100 0.0\n0.200 0.300 0.0\n}"), std::string::npos);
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
      {"!Title: two;\n!Format DataType=DNA Identical=.;\n", "\"two\"\n"},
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
// The matrix between haplotypes follows with one row per sequence written (a gene copy
// takes its haplotype's distances), and the file reads back.
TEST_F(TranslatorTest, MegaFromAProjectOfTwoSamples) {
  copy_data("two_dna_samples.zep");
  ASSERT_EQ(convert("Zelmoran", "Mega", "two_dna_samples.zep", "out.meg"), 0) << log();
  EXPECT_EQ(read("out.meg"),
            "#mega\nTITLE:Two DNA samples\n\n#h10  ACGTACGTAC\n#h11  ACGTACGTAC\n#h20  ACGAACGTAC\n"
            "#h10_1  ACGTACGTAC\n#h30  TCGAACGTTC\n\n\n\n0.000  \n0.100  0.100  \n0.000  0.000  0.100  \n"
            "0.300  0.300  0.200  0.300  \n");
  EXPECT_TRUE(logged("  into MEGA format, original population samples have been merged into \n"));
  ASSERT_EQ(convert("Mega", "Zelmoran", "out.meg", "back.zep"), 0) << log();
  EXPECT_NE(read("back.zep").find("MatrixSize=5\n\t\t     LabelPosition=LINE \n\t\t     MatrixData={ \n"
                                  "h10 h11 h20 h10_1 h30 \n0.0\n0.000 0.0\n0.100 0.100 0.0\n0.000 0.000 0.100 0.0\n"
                                  "0.300 0.300 0.200 0.300 0.0\n}"),
            std::string::npos)
      << read("back.zep");
}

// A matrix that cannot follow the sequences, one row each, is left out and said: the
// rows of genotypic data would be gene copies of individuals.
TEST_F(TranslatorTest, MegaLeavesOutAMatrixItsSequencesHaveNoRowsIn) {
  write("g.zep",
        "[Profile]\n  Title=\"g\"\n  NbSamples=1\n  GenotypicData=1\n  GameticPhase=1\n  DataType=DNA\n"
        "  LocusSeparator=NONE\n  MissingData='?'\n[Data]\n  [[DistanceMatrix]]\n    MatrixName=\"dm\"\n"
        "    MatrixSize=2\n    LabelPosition=LINE\n    MatrixData={\n      h1 h2\n      0\n      0.5 0\n    }\n"
        "  [[Samples]]\n    SampleName=\"s\"\n    SampleSize=1\n    SampleData={\n      i1 1 AC\n           AG\n    }\n");
  ASSERT_EQ(convert("Zelmoran", "Mega", "g.zep", "g.meg"), 0) << log();
  EXPECT_EQ(read("g.meg"), "#mega\nTITLE:g\n\n#i100  AC\n#i101  AG\n\n\n");
  EXPECT_EQ(diagnostics.warning_lines(""),
            std::vector<std::string>{"WARNING: the distance matrix of \"" + path("g.zep") +
                                     "\" is left out of the MEGA file: its rows are haplotypes, and the sequences "
                                     "of genotypic data are the gene copies of individuals"});
}

// The matrix as MEGA prints it: lower-left, with or without its diagonal, rows with or
// without their labels "[k]" under a line of column numbers, after the sequences;
// a file of taxa and distances only gives the haplotypes of the matrix. A line that is
// no number names the sample.
TEST_F(TranslatorTest, MegaMatricesAsMegaPrintsThem) {
  const std::string three = "#A ACGT\n#B ACGA\n#C TCGA\n";
  const std::string sample = "\t [[Samples]]\n\t\t SampleName=\"";
  const std::string without = "A B C \n0.0\n0.25 0.0\n0.5 0.75 0.0\n}\n\n" + sample;
  const std::vector<std::pair<std::string, std::string>> cases = {
      {three + "\n0.25\n0.5 0.75\n", without + "_\""},
      {three + "\n0\n0.25 0\n0.5 0.75 0\n", "A B C \n0\n0.25 0\n0.5 0.75 0\n}\n\n" + sample + "_\""},
      {three + "\n[     1     2     3 ]\n[1]\n[2]   0.25\n[3]   0.5   0.75\n", without + "_\""},
      {three + "\nNorth lake\n\n0.25\n0.5 0.75\n", without + "North_lake\""},
      {"!Format DataType=distance DataFormat=LowerLeft NTaxa=3;\n\n[1] #A\n[2] #B\n[3] #C\n\n[ 1 2 3 ]\n[1]\n"
       "[2] 0.25\n[3] 0.5 0.75\n",
       without + "_\"\n\t\t SampleSize=3\n\t\t SampleData={\nA 1 \nB 1 \nC 1 \n"},
  };
  for (const auto& [body, expected] : cases) {
    SCOPED_TRACE(body);
    write("in.meg", "#mega\n!Title: t;\n" + body);
    ASSERT_EQ(convert("Mega", "Zelmoran", "in.meg", "out.zep"), 0) << log();
    EXPECT_NE(read("out.zep").find("MatrixSize=3\n\t\t     LabelPosition=LINE \n\t\t     MatrixData={ \n" + expected),
              std::string::npos)
        << read("out.zep");
    EXPECT_EQ(read("out.zep").find("DataType=FREQUENCY") != std::string::npos, body.starts_with("!Format"));
  }
}

// Lines after the sequences that make no lower-left matrix of them refuse the file,
// named by their lines in it.
TEST_F(TranslatorTest, MegaMatrixFaultsNameTheLinesOfTheFile) {
  const std::string three = "#mega\n!Title t;\n#A ACGT\n#B ACGA\n#C TCGA\n\n";
  const std::string file = "\"" + path("in.meg") + "\"";
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"0.25 1\n0.5 0.75\n",
       "line 7 of " + file + " holds 2 distances, where the row of values number 1 of a lower-left matrix holds 1"},
      {"0\n0.25 0 7 7\n0.5 0.75 0\n",
       "line 8 of " + file + " holds 4 distances, where the row of values number 2 of a lower-left matrix holds 2"},
      {"0.25\n",
       "the distance matrix of " + file + " has 1 rows, where its 3 sequences need 2 (a lower-left matrix without "
       "the diagonal) or 3 (with it)"},
      {"0.25\n0.5 x\n", "line 8 of " + file + " is no row of the distance matrix: its rows hold numbers only (after "
                         "their label \"[k]\")"},
  };
  for (const auto& [rows, reason] : cases) {
    SCOPED_TRACE(rows);
    write("in.meg", three + rows);
    EXPECT_EQ(convert("Mega", "Zelmoran", "in.meg", "out.zep"), 1);
    EXPECT_EQ(diagnostics.run_failure(), "the conversion of " + file + " failed: the MEGA file cannot be read: " +
                                             reason + "; the log is " + path("Zelmoran_log.txt"));
    EXPECT_FALSE(std::filesystem::exists(at("out.zep")));
  }
}

}  // namespace

namespace {

// A file of taxa and distances only reads back as it was written: the haplotypes of the
// matrix, written as MEGA's taxa (a name, no sequence) and their rows.
TEST_F(TranslatorTest, MegaDistancesOnlyRoundTrip) {
  write("in.meg", "#mega\n!Title: d;\n\n[1] #A\n[2] #B\n[3] #C\n\n[ 1 2 3 ]\n[1]\n[2] 0.25\n[3] 0.5 0.75\n");
  ASSERT_EQ(convert("Mega", "Zelmoran", "in.meg", "out.zep"), 0) << log();
  ASSERT_EQ(convert("Zelmoran", "Mega", "out.zep", "back.meg"), 0) << log();
  EXPECT_EQ(read("back.meg"), "#mega\nTITLE:d\n\n#A0\n#B0\n#C0\n\n\n\n0.250  \n0.500  0.750  \n");
  ASSERT_EQ(convert("Mega", "Zelmoran", "back.meg", "again.zep"), 0) << log();
  EXPECT_NE(read("again.zep").find("MatrixData={ \nA0 B0 C0 \n0.0\n0.250 0.0\n0.500 0.750 0.0\n}"), std::string::npos)
      << read("again.zep");
}

}  // namespace
