#include <gtest/gtest.h>

#include <iomanip>
#include <sstream>
#include <string>
#include <vector>

#include "support/run_binary.h"
#include "translator/translator_fixture.h"

namespace {

using zeltest::read_file;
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

// With the genotypic flag 0 each individual keeps its first alleles only, one line each;
// written back, every genotype has its second allele missing.
TEST_F(TranslatorTest, GenePopHaploid) {
  write("in.gen", "haploid\nL1\nL2\nPOP\na, 0102 0304\nb, 0201 0000\n");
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

}  // namespace
