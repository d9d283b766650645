#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "translator/project_names.h"
#include "translator/translator_fixture.h"

namespace {

using zeltest::TranslatorTest;

// Each character or word that a project reader takes for syntax, and the names it makes.
TEST(ProjectNames, HostileCharactersAndWords) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"plain-name.1", "plain-name.1"},
      {"a#b", "a_b"},
      {"a}b{c", "a_b_c"},
      {"[STRUCTURE]", "_STRUCTURE_"},
      {"\"q\"'s'", "_q__s_"},
      {"x=y", "x_y"},
      {"two words\tand tab", "two_words_and_tab"},
      {"mySampleNameX", "myS_ampleNameX"},
      {"samplenamesamplename", "s_amplenames_amplename"},
      {"EXTERN", "E_XTERN"},
      {"extern", "extern"},  // the copier looks for the capitals only
      {"", "_"},
      {"M\xc3\xbcller", "M\xc3\xbcller"},
  };
  for (const auto& [raw, safe] : cases) EXPECT_EQ(safe_project_name(raw), safe) << raw;
}

// Names equal after the change, or equal already, are told apart by a number.
TEST(ProjectNames, UniqueWithinTheText) {
  ProjectNames names;
  EXPECT_EQ(names.add("a#"), "a_");
  EXPECT_EQ(names.add("a}"), "a__2");
  EXPECT_EQ(names.add("a_"), "a__3");
  EXPECT_EQ(names.add("a__2"), "a__2_2");
  EXPECT_EQ(names.add("b"), "b");
  EXPECT_EQ(names.add("b"), "b_2");
}

// Hostile individual names of a GenePop file: the project reads back in a command-line
// run and in the translator, the log names every changed name, and written back as
// GenePop every individual keeps its genotypes (the alleles 3 and 4 of the second locus
// take the codes 01 and 02 of their places).
TEST_F(TranslatorTest, HostileGenePopNamesRoundTrip) {
  write("in.gen",
        "hostile names\nL1\nL2\nPOP\n"
        "a#b, 0102 0303\n"
        "c}d, 0101 0304\n"
        "\"quoted\", 0202 0303\n"
        "it's {x}, 0102 0404\n"
        "sampleName, 0201 0303\n"
        "EXTERN, 0101 0303\n"
        "[STRUCTURE], 0202 0404\n"
        "averyveryverylongname, 0102 0304\n"
        "POP\n"
        "a}b, 0101 0303\n"
        "x=y, 0202 0303\n");
  ASSERT_EQ(convert("Genepop", "Zelmoran", "in.gen", "p.zep", "1\n"), 0) << log();
  const std::string project = read("p.zep");
  for (const char* name : {"a_b_1", "c_d_2", "_quoted__3", "it_s__x__4", "s_ampleName_5", "E_XTERN_6",
                           "_STRUCTURE__7", "averyveryverylongname_8", "a_b_1_2", "x_y_2"})
    EXPECT_NE(project.find(std::string(" ") + name + "   1  "), std::string::npos) << name << "\n" << project;
  for (const char* change :
       {"\n\tName \"a#b_1\" is written as \"a_b_1\"", "\n\tName \"\"quoted\"_3\" is written as \"_quoted__3\"",
        "\n\tName \"it's {x}_4\" is written as \"it_s__x__4\"", "\n\tName \"a}b_1\" is written as \"a_b_1_2\""})
    EXPECT_TRUE(logged(change)) << change << "\n" << log();
  EXPECT_FALSE(logged("Name \"averyveryverylongname_8\""));

  write("zel_run.zes", "[Setting for Calculations]\nTaskNumber=1\nXMLOutput=0\n");
  write("ssdefs.txt", "POP_LEVEL\nALL_K\n");
  write("glbstreams.txt", "switches\n_GENE_DIVERSITY_ 1\n");
  const auto run = zeltest::run_zelsumstat(dir.path(), {"p.zep", "out.txt", "0", "1"});
  EXPECT_EQ(run.status, 0) << run.err;
  const std::string run_log = read("p.res/Zelmoran_log.txt");
  EXPECT_EQ(run_log.find("ERROR"), std::string::npos) << run_log;
  // 8 and 2 individuals: 16 and 4 gene copies.
  const std::string gen_div = read("gen_div.sum");
  EXPECT_NE(gen_div.find("\t\"Population1\"\t16\t"), std::string::npos) << gen_div;
  EXPECT_NE(gen_div.find("\t\"Population2\"\t4\t"), std::string::npos) << gen_div;

  ASSERT_EQ(convert("Zelmoran", "Genepop", "p.zep", "back.gen"), 0) << log();
  EXPECT_EQ(read("back.gen"),
            "Title line:\"hostile names\"\nLocus_1\nLocus_2\nPOP\n"
            "a_b_1, 0102 0101 \nc_d_2, 0101 0102 \n_quoted__3, 0202 0101 \nit_s__x__4, 0102 0202 \n"
            "s_ampleName_5, 0201 0101 \nE_XTERN_6, 0101 0101 \n_STRUCTURE__7, 0202 0202 \n"
            "averyveryverylongname_8, 0102 0102 \nPOP\na_b_1_2, 0101 0101 \nx_y_2, 0202 0101 \n");
}

}  // namespace
