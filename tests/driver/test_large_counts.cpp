#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/run_binary.h"

namespace fs = std::filesystem;

namespace {

// A DNA project of one sample with the data lines `data` and SampleSize 3.
std::string one_sample(const std::string& data) {
  return "[Profile]\n  Title=\"large counts\"\n  NbSamples=1\n  DataType=DNA\n  GenotypicData=0\n"
         "  LocusSeparator=NONE\n  MissingData='?'\n[Data]\n  [[Samples]]\n"
         "    SampleName=\"pop1\"\n    SampleSize=3\n    SampleData={\n" +
         data + "    }\n";
}

// A sum of counts past the range of an int is said as it is: 2147483647 + 2.
TEST(LargeCounts, ASumPastTheRangeOfAnIntIsSaidAsItIs) {
  zeltest::TempDir dir;
  zeltest::write_text(dir.path() / "p.zep", one_sample("      h1 2147483647 ACGT\n      h2 2 ACGA\n"));
  zeltest::write_text(dir.path() / "zel_run.zes", "TaskNumber=0\nXMLOutput=0\n");
  zeltest::write_text(dir.path() / "ssdefs.txt", "POP_LEVEL\n");
  const auto r = zeltest::run_zelsumstat(dir.path(), {"p.zep", "out.txt", "0", "0"});
  EXPECT_NE(r.err.find("zelsumstat: \"p.zep\": WARNING: sample \"pop1\": SampleSize=3, but the counts of its data add up to "
                       "2147483649 gene copies: the sample has 2147483649\n"),
            std::string::npos)
      << r.err;
}

// A homozygous individual of 2147483647 gives its haplotype 4294967294 gene copies in its
// sample: the haplotype's count stops at the largest int instead of wrapping round to a
// negative one (2147483647 + 2147483647 is -2 as an int), and the sample's gene copies
// are that count and the 2 of the other individual, 2147483649, not 0.
TEST(LargeCounts, AHomozygoteOfTheLargestCountGivesNoNegativeHaplotypeCount) {
  zeltest::TempDir dir;
  zeltest::write_text(dir.path() / "p.zep",
                      "[Profile]\n  Title=\"large counts\"\n  NbSamples=1\n  GenotypicData=1\n  GameticPhase=0\n"
                      "  RecessiveData=1\n  RecessiveAllele=\"null\"\n  DataType=STANDARD\n  LocusSeparator=WHITESPACE\n"
                      "  MissingData='?'\n[Data]\n  [[Samples]]\n    SampleName=\"s1\"\n    SampleSize=2\n"
                      "    SampleData={\n      i1 2147483647 null null\n                    null null\n"
                      "      i2 1 A B\n           A B\n    }\n");
  zeltest::write_text(dir.path() / "zel_run.zes", "TaskNumber=1\nRecessiveAllelesEM=0\nXMLOutput=0\n");
  zeltest::write_text(dir.path() / "ssdefs.txt", "POP_LEVEL\n");
  const auto r = zeltest::run_zelsumstat(dir.path(), {"p.zep", "out.txt", "0", "0"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(zeltest::read_file(dir.path() / "p.res" / "p.htm").find("No. of gene copies       : 2147483649"),
            std::string::npos);
}

// Tajima's P-value simulates genealogies of all the sample's gene copies: from 5000
// copies on it is N.A., with a WARNING, as Fu's test is; D itself is still given.
TEST(LargeCounts, TajimasPValueIsNotSimulatedFrom5000GeneCopiesOn) {
  for (const int copies : {4999, 5000}) {
    SCOPED_TRACE(copies);
    zeltest::TempDir dir;
    zeltest::write_text(dir.path() / "p.zep", one_sample("      h1 " + std::to_string(copies - 1) +
                                                          " ACGT\n      h2 1 ACGA\n"));
    zeltest::write_text(dir.path() / "zel_run.zes", "TaskNumber=64\nNumSimulFuTest=10\nXMLOutput=0\n");
    zeltest::write_text(dir.path() / "ssdefs.txt", "POP_LEVEL\n");
    const auto r = zeltest::run_zelsumstat(dir.path(), {"p.zep", "out.txt", "0", "0"});
    EXPECT_EQ(r.status, 0) << r.err;
    const std::string result = zeltest::read_file(dir.path() / "p.res" / "p.htm");
    EXPECT_NE(result.find("Tajima's D                            :"), std::string::npos);
    const std::string warning = "zelsumstat: \"p.zep\": WARNING: Tajima's test of sample \"pop1\": its P-value is not computed "
                                "(N.A.): its simulation takes fewer than 5000 gene copies; the sample has 5000 gene "
                                "copies\n";
    const bool beyond = copies == 5000;
    EXPECT_EQ(r.err.find(warning) != std::string::npos, beyond) << r.err;
    EXPECT_EQ(result.find("P(D simul &lt; D obs) is not computed (N.A.)") != std::string::npos, beyond);
    EXPECT_EQ(result.find("No. of simulations") != std::string::npos, !beyond);
  }
}

// Two samples of 1,100,000,001 gene copies each: 2,200,000,002 copies, more than the AMOVA
// permutes (its vector holds the copies, the samples and one more, indexed by int). Its
// FST column stays on the line as N.A., under its name, and a WARNING names the AMOVA
// and the true sum.
TEST(LargeCounts, AnAmovaOfMoreGeneCopiesThanItCanPermuteGivesNA) {
  zeltest::TempDir dir;
  zeltest::write_text(dir.path() / "p.zep",
                      "[Profile]\n  Title=\"large counts\"\n  NbSamples=2\n  DataType=DNA\n  GenotypicData=0\n"
                      "  LocusSeparator=NONE\n  MissingData='?'\n[Data]\n  [[Samples]]\n"
                      "    SampleName=\"pop1\"\n    SampleSize=1100000001\n    SampleData={\n"
                      "      h1 1100000000 ACGT\n      h2 1 ACGA\n    }\n"
                      "    SampleName=\"pop2\"\n    SampleSize=1100000001\n    SampleData={\n"
                      "      h1 1100000000 ACGT\n      h3 1 TCGA\n    }\n"
                      "  [[Structure]]\n    StructureName=\"s\"\n    NbGroups=1\n    Group={\n"
                      "      \"pop1\" \"pop2\"\n    }\n");
  zeltest::write_text(dir.path() / "zel_run.zes",
                      "TaskNumber=512\nHaplAMOVA=1\nNumPermutationsAMOVA=0\nDistanceMethodAMOVA=0\nXMLOutput=0\n");
  zeltest::write_text(dir.path() / "ssdefs.txt", "POP_LEVEL GLOBAL_FSTAT\n");
  const auto r = zeltest::run_zelsumstat(dir.path(), {"p.zep", "out.txt", "0", "1"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(zeltest::read_file(dir.path() / "out.txt"), "FST\t\nN.A.\t\n");
  EXPECT_NE(r.err.find("zelsumstat: \"p.zep\": WARNING: AMOVA: FST is not computed (N.A.): the samples of its structure hold "
                       "2200000002 gene copies, more than the 2147483644 an AMOVA of 2 samples can permute\n"),
            std::string::npos)
      << r.err;
}

}  // namespace
