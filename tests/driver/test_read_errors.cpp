#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <utility>

#include "support/run_binary.h"

namespace fs = std::filesystem;

namespace {

void write(const fs::path& p, const std::string& text) { std::ofstream(p, std::ios::binary) << text; }

// Two DNA samples; pop2's SampleData line and what follows it are the case's own.
std::string project(const std::string& profile_tail, const std::string& first_sample_data,
                    const std::string& second_sample) {
  return "[Profile]\n  Title=\"t\"\n  NbSamples=2\n" + profile_tail +
         "  GenotypicData=0\n  LocusSeparator=NONE\n  MissingData='?'\n[Data]\n  [[Samples]]\n"
         "    SampleName=\"pop1\"\n    SampleSize=3\n    SampleData={\n" +
         first_sample_data + "    }\n    SampleName=\"pop2\"\n    SampleSize=2\n" + second_sample;
}

const std::string dna = "  DataType=DNA\n";
const std::string pop1 = "      h1 2 ACGTACGT\n      h2 1 ACGAACGT\n";
const std::string pop2 = "    SampleData={\n      h3 2 TCGAACGT\n    }\n";

}  // namespace

// A project that cannot be read or run says why on standard error, where the user
// looks first, and the log's error line names the sample it is about.
TEST(ReadErrors, TheFailureLineCarriesTheReason) {
  struct Case {
    const char* what;
    std::string project;
    std::string reason;  // the failure line is "zelsumstat: <reason>; the log is p.res/Zelmoran_log.txt"
    std::string logged;  // a text of the log
  };
  const std::string unread = "the project file \"p.zep\" cannot be read: ";
  const std::string impossible = "one of the scheduled tasks is not possible with the data of \"p.zep\": ";
  const std::string no_data = " : a population has no defined data\n";
  std::string many_lines;
  for (int i = 0; i < 500000; ++i) many_lines += "  x\n";
  const Case cases[] = {
      {"no DataType", project("", pop1, pop2), unread + "keyword \"DataType\" not found",
       "\tKeyword \"DataType\" not found. Undefined data type."},
      // Lines 13 and 14: the first sequence is the short one; both are named.
      {"short first sequence", project(dna, "      h1 2 ACGTACG\n      h2 1 ACGAACGT\n", pop2),
       unread + "sample \"pop1\": haplotype \"h2\" on line 14 has 8 loci, the first one, \"h1\" on line 13, has 7",
       "\tThe first haplotype of sample \"pop1\", \"h1\" on line 13, has 7 loci\n"},
      {"empty sample", project(dna, pop1, "    SampleData={\n    }\n"), impossible + "sample \"pop2\" has no data",
       "from function \"Samples::convert_dna_upper() (sample \"pop2\")\"" + no_data},
      {"external file missing", project(dna, pop1, "    SampleData=EXTERN \"nofile.txt\"\n"),
       impossible + "the external file \"nofile.txt\" of sample \"pop2\" cannot be opened",
       "from function \"Samples::verify_data() (sample \"pop2\")\"" + no_data},
      // Group 1 opens on line 24; without its brace it would take pop2 and leave one
      // group of the two.
      {"group without closing brace",
       project(dna, pop1, pop2 + "  [[Structure]]\n    StructureName=\"s\"\n    NbGroups=2\n    Group={\n"
                                 "      \"pop1\"\n    Group={\n      \"pop2\"\n    }\n"),
       unread + "group #1 opened on line 24 has no closing \"}\" before the next group on line 26",
       "\tError: Group #1 opened on line 24 has no closing brace before the next group on line 26."},
      {"too few groups",
       project(dna, pop1, pop2 + "  [[Structure]]\n    StructureName=\"s\"\n    NbGroups=2\n    Group={\n"
                                 "      \"pop1\" \"pop2\"\n    }\n"),
       unread + "\"NbGroups\" is 2 but the [[Structure]] section defines only 1",
       "\tInvalid number of groups defined. 2were expected, while 1 have been found!\n"},
      // Line 500000 is one of the lines that fill the profile.
      {"more lines than are read", project(dna + many_lines, pop1, pop2),
       unread + "it has more than 499999 lines, which a run does not read",
       "\tProject file, Line #500000 : more than 499999 lines in project file. Aborting reading project.\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    zeltest::TempDir dir;
    write(dir.path() / "p.zep", c.project);
    write(dir.path() / "zel_run.zes", "TaskNumber=0\nXMLOutput=0\n");
    write(dir.path() / "ssdefs.txt", "POP_LEVEL\n");
    const auto r = zeltest::run_zelsumstat(dir.path(), {"p.zep", "out.txt", "0", "1"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "zelsumstat: " + c.reason + "; the log is p.res/Zelmoran_log.txt\n");
    const std::string log = zeltest::read_file(dir.path() / "p.res" / "Zelmoran_log.txt");
    EXPECT_NE(log.find(c.logged), std::string::npos) << log;
  }
}

namespace {

// Two microsatellite samples of two loci; the second allele of a2's first gene copy is
// the case's own.
std::string microsat_project(bool genotypic, const std::string& missing, const std::string& allele) {
  const std::string a = genotypic ? "      a1 1 130 150\n           132 152\n      a2 1 130 " + allele +
                                        "\n           130 150\n"
                                  : "      a1 1 130 150\n      a2 1 130 " + allele + "\n";
  const std::string b = genotypic ? "      b1 1 134 150\n           134 150\n" : "      b1 2 134 150\n";
  return "[Profile]\n  Title=\"m\"\n  NbSamples=2\n  DataType=MICROSAT\n  GenotypicData=" +
         std::string(genotypic ? "1\n  GameticPhase=0" : "0") + "\n  LocusSeparator=WHITESPACE\n  MissingData='" +
         missing + "'\n[Data]\n  [[Samples]]\n    SampleName=\"a\"\n    SampleData={\n" + a +
         "    }\n    SampleName=\"b\"\n    SampleData={\n" + b + "    }\n";
}

}  // namespace

// A microsatellite allele is a size, a whole number from 1 to 2147483647, or the
// missing-data character: any other token is refused at reading, with its sample, its
// individual (or haplotype), its locus and the token, and the output file stays as it
// was. For 0 and negative numbers, the habits of other programs for untyped alleles,
// the reason says how to write those.
TEST(ReadErrors, MicrosatelliteAllelesThatAreNoSizes) {
  const std::string no_size = "is no allele size (a whole number from 1 to 2147483647)";
  struct Case {
    bool genotypic;
    const char* allele;
    std::string reason;
  };
  const Case cases[] = {
      {true, "NA", no_size},
      {true, "136,0", no_size},
      {true, "13S", no_size},
      {true, "2147483648", no_size},
      {true, "0", no_size + "; to read 0 as an untyped allele, declare MissingData='0' in the [Profile] section"},
      {true, "-9", no_size + "; write an untyped allele as the missing-data character '?'"},
      {false, "13S", no_size},
      {false, "0", no_size + "; to read 0 as an untyped allele, declare MissingData='0' in the [Profile] section"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.genotypic ? "genotypes, " : "haplotypes, ") + c.allele);
    zeltest::TempDir dir;
    write(dir.path() / "p.zep", microsat_project(c.genotypic, "?", c.allele));
    write(dir.path() / "zel_run.zes", "TaskNumber=1\nXMLOutput=0\n");
    write(dir.path() / "ssdefs.txt", "POP_LEVEL\nALL_K\n");
    write(dir.path() / "out.txt", "before\n");
    const auto r = zeltest::run_zelsumstat(dir.path(), {"p.zep", "out.txt", "0", "1"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, std::string("zelsumstat: the project file \"p.zep\" cannot be read: sample \"a\", ") +
                         (c.genotypic ? "individual" : "haplotype") + " \"a2\", locus 2: the allele \"" + c.allele +
                         "\" " + c.reason + "; the log is p.res/Zelmoran_log.txt\n");
    EXPECT_EQ(zeltest::read_file(dir.path() / "out.txt"), "before\n");
  }
  // The largest size, and 0 declared as the missing-data character, are read: sample a
  // holds two haplotypes, b one.
  for (const auto& [missing, allele] : {std::pair{"?", "2147483647"}, std::pair{"0", "0"}}) {
    SCOPED_TRACE(allele);
    zeltest::TempDir dir;
    write(dir.path() / "p.zep", microsat_project(false, missing, allele));
    write(dir.path() / "zel_run.zes", "TaskNumber=1\nXMLOutput=0\n");
    write(dir.path() / "ssdefs.txt", "POP_LEVEL\nALL_K\n");
    const auto r = zeltest::run_zelsumstat(dir.path(), {"p.zep", "out.txt", "0", "0"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(zeltest::read_file(dir.path() / "out.txt"), "2\t1\t\n");
  }
}
