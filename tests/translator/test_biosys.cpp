#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "translator/translator_fixture.h"

namespace {

using zeltest::text_from;
using zeltest::TranslatorTest;

// Individual genotypes (DATYP 1) to a project, to GenePop, and written back as BIOSYS:
// NALL counts the alleles of every locus once. The sample names read back without the
// number and the padding that the written name lines hold.
TEST_F(TranslatorTest, BiosysIndividualsToProjectAndBack) {
  copy_data("two_lakes.bio");
  ASSERT_EQ(convert("Biosys", "Zelmoran", "two_lakes.bio", "lakes.zep"), 0) << log();
  const std::string project = read("lakes.zep");
  EXPECT_NE(project.find("[Profile]\n\t Title=\"Two lakes\"\n\t NbSamples=2\n\t GenotypicData=1\n"
                         "\t GameticPhase=0\n\t DataType=STANDARD\n\t MissingData=\"?\"\n"
                         "\t LocusSeparator=WHITESPACE\n\n#The locus listing of the BIOSYS file has been commented out\n"
                         "#(2(1X,A7))\n#LOCI00 LOCI01 \n#\n#STEP DATA:\n#\n#\n#Number of lines=1\n"
                         "#Name field has length 7 followed by 3 blanks\n#There are 2 loci, \n"
                         "#\tformat of line number 0 : 2 loci, (1X, A1, A1)\n"
                         "#The given number of loci is compatible with the actual number of loci\n\n\n"),
            std::string::npos)
      << project;
  EXPECT_EQ(text_from(project, "[Data]"),
            "[Data]\n\t [[Samples]]\n\t\t SampleName=\"north\"\n"
            "\t\t SampleSize=2\n\t\t SampleData={\n"
            "ind1    1 1 3 \n\t\t 2 3 \nind2    1 2 3 \n\t\t 2 4 \n}\n"
            "\t\t SampleName=\"south\"\n"
            "\t\t SampleSize=1\n\t\t SampleData={\n"
            "ind3    1 1 4 \n\t\t 1 4 \n}\n\n");

  ASSERT_EQ(convert("Zelmoran", "Genepop", "lakes.zep", "lakes.gen"), 0) << log();
  EXPECT_EQ(read("lakes.gen"), "Title line:\"Two lakes\"\nLocus_1\nLocus_2\nPOP\nind1, 0102 0101 \n"
                               "ind2, 0202 0102 \nPOP\nind3, 0101 0202 \n");

  ASSERT_EQ(convert("Zelmoran", "Biosys", "lakes.zep", "back.bio"), 0) << log();
  EXPECT_EQ(read("back.bio"),
            "Two lakes\nNOTU=2, NLOC=2, NALL=4, CRT;\n(2(1X,A7))\nLOCI00 LOCI01 \n\nSTEP DATA:\nDATYP=1,ALPHA\n"
            "(A7,3X,2(1X,A1,A1))\n0   north           \nind1       12 33\nind2       22 34\nNEXT\n"
            "1   south           \nind3       11 44\nNEXT\nEND;\n");
  ASSERT_EQ(convert("Biosys", "Zelmoran", "back.bio", "again.zep"), 0) << log();
  const std::string again = read("again.zep");
  EXPECT_NE(again.find("\t\t SampleName=\"north\"\n"), std::string::npos) << again;
  EXPECT_NE(again.find("\t\t SampleName=\"south\"\n"), std::string::npos) << again;
  // The title does not grow by the blanks around it at each round.
  ASSERT_EQ(convert("Biosys", "Genepop", "back.bio", "again.gen"), 0) << log();
  EXPECT_EQ(read("again.gen"), "Title line:\"Two lakes\"\nLocus_1\nLocus_2\nPOP\nind1, 0102 0101 \n"
                               "ind2, 0202 0102 \nPOP\nind3, 0101 0202 \n");
}

// Genotype counts (DATYP 2): the fields of the first locus make the individuals in
// order, those of the second give them their alleles in the same order.
TEST_F(TranslatorTest, BiosysGenotypeCounts) {
  write("in.bio", "counts\nNOTU=1, NLOC=2, CRT;\nSTEP DATA:\nDATYP=2\n(3X,2(1X,A1,A1,1X,I3))\none lake\n"
                  "    AA   3 AB   2\n    CC   4 CD   1\n");
  ASSERT_EQ(convert("Biosys", "Zelmoran", "in.bio", "out.zep"), 0) << log();
  EXPECT_EQ(text_from(read("out.zep"), "[Data]"),
            "[Data]\n\t [[Samples]]\n\t\t SampleName=\"one lake\"\n\t\t SampleSize=5\n\t\t SampleData={\n"
            "ind1   1   A C\n             A C\nind2   1   A C\n             A C\nind3   1   A C\n             A C\n"
            "ind4   1   A C\n             B C\nind5   1   A C\n             B D\n}\n\n\n");
}

// Genotype frequencies (DATYP 3) of a sample of N give the nearest whole number of
// individuals: 0.333 and 0.667 of 3 are 1 and 2.
TEST_F(TranslatorTest, BiosysFrequenciesRoundToWholeIndividuals) {
  write("in.bio", "freqs\nNOTU=1, NLOC=1\nSTEP DATA:\nDATYP=3\n(3X,2(1X,A1,A1,1X,I4))\nlake\nN=      3\n"
                  "    AA 0333 AB 0667\n");
  ASSERT_EQ(convert("Biosys", "Zelmoran", "in.bio", "out.zep"), 0) << log();
  EXPECT_EQ(text_from(read("out.zep"), "[Data]"),
            "[Data]\n\t [[Samples]]\n\t\t SampleName=\"lake\"\n\t\t SampleSize=3\n\t\t SampleData={\n"
            "ind1   1   A\n             A\nind2   1   A\n             B\nind3   1   A\n             B\n}\n\n\n");
}

// Files the reader cannot make sense of are refused with a message.
TEST_F(TranslatorTest, BiosysRefusals) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"t\nNOTU=1, NLOC=2\nSTEP DATA:\nDATYP=2\n(3X,1(1X,A1,A1,1X,I3))\nlake\n    AA   1\n    CC   2\n",
       "Locus 2 of OTU \"lake\" counts more individuals"},
      {"t\nNOTU=1, NLOC=1\nSTEP DATA:\nDATYP=1\n(3X,1(1X,A1,A1))\nlake\nNEXT\n", "format line \"(3X,1(1X,A1,A1))\""},
      {"t\nNOTU=2, NLOC=1\nSTEP DATA:\nDATYP=1\n(A3,1X,1(1X,A1,A1))\nlake\nab   12\nNEXT\n",
       "holds 1 OTUs where NOTU gives 2"},
      {"t\nNOTU=1, NLOC=1\nSTEP DATA:\nDATYP=1\n(A3,1X,1(1X,A1,A1))\nlake\nab   12\n", "ends without its line NEXT"},
      {"t\nNOTU=1, NLOC=1\nno step\n", "no line STEP DATA"},
      {"t\nNOTU=1, NLOC=1\nSTEP DATA:\nDATYP=4\n(A3)\n", "DATYP=4 cannot be read"},
  };
  for (const auto& [text, reason] : cases) {
    std::filesystem::remove(at("out.zep"));
    write("in.bio", text);
    EXPECT_EQ(convert("Biosys", "Zelmoran", "in.bio", "out.zep"), 1) << reason;
    EXPECT_TRUE(logged(reason)) << reason << "\n" << log();
    EXPECT_FALSE(std::filesystem::exists(at("out.zep")));
  }
}

// Haplotypic data cannot be written as BIOSYS: the target holds the notice only.
TEST_F(TranslatorTest, BiosysRefusesHaplotypes) {
  copy_data("two_dna_samples.zep");
  EXPECT_EQ(convert("Zelmoran", "Biosys", "two_dna_samples.zep", "out.bio"), 1);
  EXPECT_EQ(read("out.bio"), "  It is not possible to translate Haplotypic data into the\n  BIOSYS format.\n");
  EXPECT_TRUE(logged("... failed.\nError during run of "));
}

// The locus names of a project with twelve loci.
TEST_F(TranslatorTest, BiosysLocusNames) {
  write("in.gen", "t\nL\nPOP\na, 0101 0101 0101 0101 0101 0101 0101 0101 0101 0101 0101 0102\n");
  ASSERT_EQ(convert("Genepop", "Biosys", "in.gen", "out.bio", "1\n"), 0) << log();
  EXPECT_NE(read("out.bio").find("NOTU=1, NLOC=12, NALL=13, CRT;\n(12(1X,A7))\nLOCI00 LOCI01 LOCI02 LOCI03 LOCI04 "
                                 "LOCI05 LOCI06 LOCI07 LOCI08 LOCI09 LOCI10 LOCI11 \n\n"),
            std::string::npos)
      << read("out.bio");
}

// Individual names are cut to 7 characters: two that the cut makes one get a number,
// as sequence names do, and the log says so; a name is cut by characters, not bytes.
TEST_F(TranslatorTest, BiosysCutNamesStayApart) {
  write("in.gen", "t\nL\nPOP\nind_north_0001, 0101\nind_north_0002, 0102\nPOP\nlakeé_south, 0202\n");
  ASSERT_EQ(convert("Genepop", "Biosys", "in.gen", "out.bio", "1\n"), 0) << log();
  EXPECT_EQ(text_from(read("out.bio"), "0   Population1"),
            "0   Population1     \nind_nor    11\nind_n_1    12\nNEXT\n1   Population2     \nlakeé_s    22\nNEXT\nEND;\n");
  EXPECT_TRUE(logged("\t\tIndividual name \"ind_nor\" is used already in the file: written as \"ind_n_1\"\n")) << log();
}

}  // namespace
