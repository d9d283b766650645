#include <gtest/gtest.h>

#include <filesystem>
#include <iomanip>
#include <sstream>
#include <string>
#include <vector>

#include "support/run_binary.h"
#include "translator/translator_fixture.h"

namespace {

using zeltest::read_file;
using zeltest::text_from;
using zeltest::translator_data;
using zeltest::TranslatorTest;

// The text after the two header lines and the empty line of the translator.
std::string without_header(const std::string& text) {
  std::size_t pos = 0;
  for (int line = 0; line < 3 && pos != std::string::npos; ++line) pos = text.find('\n', pos) + 1;
  return text.substr(pos);
}

// Two samples of three loci: two- and three-digit genotypes, an individual continued on
// the next line, a genotype of two characters, a name and a title that begin with "pop",
// "pop" and "Pop 2" as separators.
TEST_F(TranslatorTest, GenePopToProjectAndBack) {
  copy_data("two_lakes.gen");
  ASSERT_EQ(convert("Genepop", "Zelmoran", "two_lakes.gen", "lakes.zep", "1\n"), 0) << log();
  const std::string project = read("lakes.zep");
  EXPECT_EQ(project.rfind("#File created by Zelmoran translator on ", 0), 0u) << project;
  EXPECT_NE(project.find("\n#The input file was \"" + path("two_lakes.gen") + "\"  with format GenePop\n\n[Profile]"),
            std::string::npos);
  // The project format's copy ends with one empty line more than the intermediate text.
  EXPECT_EQ(without_header(project), read_file(translator_data("two_lakes.zep")) + "\n");
  EXPECT_TRUE(logged("\tReading  " + path("two_lakes.gen") + " ...\n\tGenotype \"12\""));
  EXPECT_TRUE(logged("read as missing\tdone.\n"));
  EXPECT_TRUE(logged("    Writing  " + path("lakes.zep") + "... done.\n"));

  ASSERT_EQ(convert("Zelmoran", "Genepop", "lakes.zep", "back.gen"), 0) << log();
  EXPECT_EQ(read("back.gen"), read_file(translator_data("two_lakes_back.gen")));
  EXPECT_TRUE(logged("    Writing  " + path("back.gen") + "... done.\n"));
  EXPECT_FALSE(logged("Error during run of"));
}

// A sample is opened by a line without a comma whose first word is "pop" in any case;
// other lines that hold the letters are individuals or their continuation (a third
// genotype of "a", read as missing: "b" has three loci then).
TEST_F(TranslatorTest, GenePopSampleSeparators) {
  struct Case {
    std::string line;
    std::string b;
    int samples;
  };
  const std::string two = "b, 0202 0202";
  const std::string three = "b, 0202 0202 0202";
  const std::vector<Case> cases = {
      {"Pop", two, 2},        {"POP", two, 2},           {"pop", two, 2},           {"  pOp  ", two, 2},
      {"Pop 7", two, 2},      {"Population", three, 1},  {"popova, 0101 0101", two, 1},
      {"ind, 0101 pop", two, 1}, {"xpop", three, 1},
  };
  for (const auto& [line, b, samples] : cases) {
    write("in.gen", "title\nloc\nPOP\na, 0101 0101\n" + line + "\n" + b + "\n");
    ASSERT_EQ(convert("Genepop", "Zelmoran", "in.gen", "out.zep", "1\n"), 0) << line << "\n" << log();
    EXPECT_NE(read("out.zep").find("\t NbSamples=" + std::to_string(samples) + "\n"), std::string::npos) << line;
  }
}

// With the genotypic flag 0 the pairs of codes whose second is missing (as GenePop files
// of haplotypes are written) give one allele each, one line per individual; written
// back, the same.
TEST_F(TranslatorTest, GenePopHaploid) {
  write("in.gen", "haploid\nL1\nL2\nPOP\na, 0100 0300\nb, 0200 0000\n");
  ASSERT_EQ(convert("Genepop", "Zelmoran", "in.gen", "out.zep", "0\n"), 0) << log();
  const std::string project = read("out.zep");
  EXPECT_NE(project.find("\t GenotypicData=0\n"), std::string::npos);
  EXPECT_NE(project.find("SampleData={\n                          a_1   1  1 3 \n"
                         "                          b_2   1  2 ? \n     }\n"),
            std::string::npos)
      << project;
  ASSERT_EQ(convert("Zelmoran", "Genepop", "out.zep", "back.gen"), 0) << log();
  EXPECT_EQ(read("back.gen"), "Title line:\"haploid\"\nLocus_1\nLocus_2\nPOP\na_1 , 0100 0100 \nb_2 , 0200 0000 \n");
}

// The label of an individual's first line: right-aligned in 35 characters.
std::string label(const std::string& name) {
  const std::string text = name + "   1  ";
  return std::string(35 - text.size(), ' ') + text;
}

// Haploid codes of two or three digits, as GenePop takes them with the flag 0: one allele
// each, all zeros missing. A name with a blank keeps it as '_'.
TEST_F(TranslatorTest, GenePopHaploidCodes) {
  struct Case {
    const char* file;
    std::string data;
  };
  const std::vector<Case> cases = {
      {"haploid_two_digits.gen", "SampleData={\n" + label("a1_1") + "1 2 \n" + label("cat_N215_2") +
                                     "2 ? \n     }\n\n\t\t SampleName= \"Population2\"\n"
                                     "\t\t SampleSize=1\n"
                                     "\t\t SampleData={\n" + label("b1_1") + "2 1 \n     }\n\n\n"},
      {"haploid_three_digits.gen", "SampleData={\n" + label("x_1") + "1 12 \n" + label("y_2") + "? 3 \n     }\n\n\n"},
  };
  for (const Case& c : cases) {
    copy_data(c.file);
    ASSERT_EQ(convert("Genepop", "Zelmoran", c.file, "out.zep", "0\n"), 0) << c.file << "\n" << log();
    const std::string project = read("out.zep");
    EXPECT_NE(project.find("\t GenotypicData=0\n"), std::string::npos) << c.file;
    EXPECT_EQ(text_from(project, "SampleData={"), c.data) << c.file;
    if (c.data.find("cat_") != std::string::npos) {
      EXPECT_TRUE(logged("\tName \"cat N215_2\" is written as \"cat_N215_2\"")) << log();
    }
  }
}

// Haploid genotypes that cannot be read refuse the file with their line; so does a file
// whose every genotype is missing, haploid or diploid.
TEST_F(TranslatorTest, GenePopRefusals) {
  struct Case {
    std::string file;
    const char* flag;
    std::string reason;
  };
  const std::vector<Case> cases = {
      {"t\nL1\nL2\nPOP\na, 01 0102\n", "0\n",
       "\tGenotype \"0102\" of individual \"a\" on line 5 holds two alleles, but the data are haploid: not read"},
      {"t\nL1\nL2\nPOP\na, 0102 0300\n", "0\n", "\"0102\" of individual \"a\" on line 5 holds two alleles"},
      {"t\nL1\nPOP\na, 01\n\nb, 001\n", "0\n",
       "\tGenotype \"001\" of individual \"b\" on line 6 has length 3, where the haploid genotypes of this file "
       "have 2 digits: not read"},
      {"t\nL1\nL2\nPOP\nc d, 01\n 1\n", "0\n",
       "\tGenotype \"1\" of individual \"c d\" on line 6 has length 1, where the haploid genotypes of this file "
       "have 2 digits: not read"},
      {"t\nL1\nPOP\na, 12345\n", "0\n", "has length 5, where haploid genotypes have 2 or 3 digits: not read"},
      {"t\nL1\nL2\nPOP\na, 00 00\nb, 00 00\n", "0\n", "\tThe GenePop file holds no genotype that is not missing: not read"},
      {"t\nL1\nL2\nPOP\na1 , 01 02\n", "1\n", "\tThe GenePop file holds no genotype that is not missing"},
      // A sample of no individual would make a project that no run reads.
      {"t\nL1\nPOP\na, 0101\nPop 2\n\nPOP\nb, 0102\n", "1\n",
       "\tSample #2 (the POP line on line 5) holds no individual: not read"},
      {"t\nL1\nPOP\na, 0101\nPOP\n", "1\n", "\tSample #2 (the POP line on line 5) holds no individual: not read"},
  };
  for (const Case& c : cases) {
    write("in.gen", c.file);
    EXPECT_EQ(convert("Genepop", "Zelmoran", "in.gen", "out.zep", c.flag), 1) << c.file;
    EXPECT_TRUE(logged(c.reason)) << c.file << "\n" << log();
    EXPECT_TRUE(logged("\tfailed.\nError during run of ")) << c.file;
    EXPECT_FALSE(std::filesystem::exists(at("out.zep"))) << c.file;
  }
}

// Individuals read with other numbers of genotypes than the file's first one would make
// a project that no run reads (every sample has the same loci): the file is refused,
// naming the individual and its line.
TEST_F(TranslatorTest, GenePopIndividualsWithOtherNumbersOfLociAreRefused) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"t\nL1\nL2\nL3\nPOP\na, 0101 0202 0303\nb, 0101 0202 0303\nPOP\nc, 0101 0202\nd, 0102 0202\n",
       "\tIndividual \"c\" on line 9 has 2 genotypes, where the first individual of the file, \"a\", has 3: not read"},
      {"t\nL1\nL2\nPOP\na, 0101 0202\nb, 0101\n 0202 0303\n",
       "\tIndividual \"b\" on line 6 has 3 genotypes, where the first individual of the file, \"a\", has 2"},
  };
  for (const auto& [file, reason] : cases) {
    write("in.gen", file);
    EXPECT_EQ(convert("Genepop", "Zelmoran", "in.gen", "out.zep", "1\n"), 1) << file;
    EXPECT_TRUE(logged(reason)) << file << "\n" << log();
    EXPECT_FALSE(std::filesystem::exists(at("out.zep"))) << file;
  }
  // Through to another format the conversion fails as well, where it wrote a file before.
  write("in.gen", cases.front().first);
  EXPECT_EQ(convert("Genepop", "Biosys", "in.gen", "out.bio", "1\n"), 1);
  EXPECT_FALSE(std::filesystem::exists(at("out.bio")));
}

// More than 99 alleles at a locus: every code of the file takes three digits.
TEST_F(TranslatorTest, GenePopCodesAbove99TakeThreeDigits) {
  std::string text = "many alleles\nL1\nL2\nPOP\n";
  for (int a = 1; a <= 101; ++a) {
    std::ostringstream line;
    line << "i" << a << ", " << std::setw(3) << std::setfill('0') << a << std::setw(3) << a << " 001001\n";
    text += line.str();
  }
  write("in.gen", text);
  ASSERT_EQ(convert("Genepop", "Zelmoran", "in.gen", "out.zep", "1\n"), 0) << log();
  ASSERT_EQ(convert("Zelmoran", "Genepop", "out.zep", "back.gen"), 0) << log();
  const std::string back = read("back.gen");
  EXPECT_NE(back.find("\ni1_1, 001001 001001 \n"), std::string::npos) << back.substr(0, 200);
  EXPECT_NE(back.find("\ni101_101, 101101 001001 \n"), std::string::npos);
}

// A diploid genotype of 4 characters at a locus of 6-character genotypes (or the other way
// round) has lost its leading zeros: read by its own width it would give alleles that
// no individual carries ("1002" as 10 and 2 where "010002" means 10 and 2 too, but
// "102105" means 102 and 105). It is read as missing, and the log and a comment of the
// project say so. Each sample's size is the number of its individuals.
TEST_F(TranslatorTest, GenePopGenotypeOfAnotherWidthIsMissing) {
  write("in.gen", "t\nL1\nL2\nPOP\na, 102105 0101\nb, 1002 000000\nc, 0000 010102\nPOP\nd, 102102 0102\n");
  ASSERT_EQ(convert("Genepop", "Zelmoran", "in.gen", "out.zep", "1\n"), 0) << log();
  const std::string blanks(35, ' ');
  EXPECT_EQ(text_from(read("out.zep"), "\t\t SampleName="),
            "\t\t SampleName= \"Population1\"\n\t\t SampleSize=3\n\t\t SampleData={\n" + label("a_1") +
                "102 1 \n" + blanks + "105 1 \n# error in definition of allele 1002\n" + label("b_2") + "? ? \n" +
                blanks + "? ? \n# error in definition of allele 010102\n" + label("c_3") + "? ? \n" + blanks +
                "? ? \n     }\n\n\t\t SampleName= \"Population2\"\n\t\t SampleSize=1\n\t\t SampleData={\n" +
                label("d_1") + "102 1 \n" + blanks + "102 2 \n     }\n\n\n");
  EXPECT_TRUE(logged("\tGenotype \"1002\" of individual \"b\" on line 6 has 4 digits, where the genotypes of locus 1 "
                     "have 6: read as missing"))
      << log();
  EXPECT_TRUE(logged("\tGenotype \"010102\" of individual \"c\" on line 7 has 6 digits, where the genotypes of "
                     "locus 2 have 4: read as missing"))
      << log();
}

}  // namespace
