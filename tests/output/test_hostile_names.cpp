#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "support/markup_check.h"
#include "support/run_binary.h"

namespace fs = std::filesystem;

namespace {

// Sample names, haplotype identifiers, the structure name and the Mantel labels of the
// fixture hold '<', '>', '&' and quotes; these settings run every section that prints them.
const char* const kSettings =
    "TaskNumber=98303\n"
    "DeletionWeight=1.0\nTransitionWeight=1.0\nTranversionWeight=1.0\n"
    "AllowedLevelOfMissingData=0.05\n"
    "HaplAMOVA=1\nLocByLocAMOVA=1\nPopSpecificFST=1\nComputeDistanceMatrixAMOVA=1\nNumPermutationsAMOVA=10\n"
    "ComputePairwiseFST=1\nPrintFstVals=1\nPrintConcestryCoeff=1\nPrintSlatkinsDist=1\n"
    "PrintMissIntermatchs=1\nUnequalPopSizeDiv=1\nNumPermutationsFST=10\n"
    "NumPermutPopDiff=1000\nNumDememoPopDiff=100\nPrintHistoPopDiff=1\n"
    "MarkovChainStepsLD=1000\nMarkovChainDememorisationStepsLD=1000\n"
    "PrintHaplDistMat=1\nPrintMinSpannNetworkPop=1\nEliminateRedondHaplodefs=1\n"
    "PrintDistanceMatrix=1\nPrintMinSpannNetworkGlob=1\n"
    "NumBootExpDem=10\nNumIterationsNeutralityTests=10\nNumSimulFuTest=10\nNumPermMantel=10\n";

// Runs the fixture and gives the result folder.
fs::path run_hostile_project(const zeltest::TempDir& dir, bool xml) {
  fs::copy_file(fs::path(ZEL_TEST_DATA_DIR) / "output" / "hostile_names.zep", dir.path() / "p.zep");
  std::ofstream(dir.path() / "zel_run.zes") << "[Setting for Calculations]\n" << kSettings
                                            << "XMLOutput=" << (xml ? 1 : 0) << "\n";
  std::ofstream(dir.path() / "ssdefs.txt") << "POP_LEVEL\nALL_K\n";
  const auto r = zeltest::run_zelsumstat(dir.path(), {"p.zep", "out.txt", "0", "1"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(zeltest::read_file(dir.path() / "out.txt"), "K_1\tK_2\tK_3\t\n3\t2\t2\t\n");
  return dir.path() / "p.res";
}

void expect_names_escaped_in_every_section(const std::string& result) {
  const char* const escaped[] = {
      "== Sample : \ta&lt;zz&gt;&amp;&#39;1\n",
      "== Standard diversity indices : (c&lt;/data&gt;3)\n",
      "== Fu's Fs test of selective neutrality : (b&gt;&amp;2&#39;)\n",
      // within-samples summary: columns as wide as the names read
      "Statistics    a&lt;zz&gt;&amp;&#39;1       b&gt;&amp;2&#39;   c&lt;/data&gt;3        Mean",
      // structure block
      "StructureName = \"s&lt;zz&gt;&amp;&#39;\"\n",
      "\t\t\"c&lt;/data&gt;3\"\n",
      // haplotype list, distance matrix, spanning tree
      "     h&quot;3 : ACCTACGTAA\n",
      "             h&lt;1     h&amp;2     h&quot;3\n",
      "tree a&lt;zz&gt;&amp;&#39;1_MST = [&amp;U] ((h&lt;1:0, h&quot;3:2.00000):0, h&amp;2:1.00000);",
      // distance matrix and spanning network of the genetic structure
      "Euclidean square distance matrix used for AMOVA computations: Names &lt;zz&gt; &amp; &#39;quotes&#39;\n",
      "Corresponding list of Haplotypes: Names &lt;zz&gt; &amp; &#39;quotes&#39;\n",
      "h&lt;1\t3\tACGTACGTAC\n",
      "     h&lt;1       h&quot;3             2.00000\n",
      "tree MST_AMOVA_MST = [&amp;U] (((h&lt;1:0, h&quot;3:2.00000):0, h&#39;4:1.00000):0, h&amp;2:1.00000);",
      // AMOVA population tables
      "     1   a&lt;zz&gt;&amp;&#39;1   0.",
      "  Locus   Average FST   a&lt;zz&gt;&amp;&#39;1      b&gt;&amp;2&#39;  c&lt;/data&gt;3\n",
      // labels of the pairwise comparisons, the exact test and the Mantel test
      "  2:\tb&gt;&amp;2&#39;\n",
      "  3\tc&lt;/data&gt;3\n",
      "   \"a&lt;zz&gt;&amp;&#39;1\"\n",
  };
  for (const char* text : escaped) EXPECT_NE(result.find(text), std::string::npos) << text;
  for (const char* raw : {"<zz>", "h<1", "h&2", "h\"3", "</data>3", ">&2'"})
    EXPECT_EQ(result.find(raw), std::string::npos) << raw;
}

TEST(HostileNames, XmlResultIsWellFormedWithEveryNameEscaped) {
  zeltest::TempDir dir;
  const fs::path folder = run_hostile_project(dir, true);
  const std::string result = zeltest::read_file(folder / "p.xml");
  EXPECT_EQ(zeltest::xml_well_formedness_error(result), "");
  expect_names_escaped_in_every_section(result);
  EXPECT_NE(result.find("<obsHapFreq pop=\"a&lt;zz&gt;&amp;&#39;1\" time="), std::string::npos);
}

TEST(HostileNames, HtmlResultAndBrowserHoldNoInjectedElement) {
  zeltest::TempDir dir;
  const fs::path folder = run_hostile_project(dir, false);
  const std::string result = zeltest::read_file(folder / "p.htm");
  EXPECT_EQ(zeltest::html_tag_names(result), (std::set<std::string>{"a", "body", "head", "html", "i", "meta", "pre", "style"}));
  expect_names_escaped_in_every_section(result);
  // The tree shows the names as text.
  const std::string menu = zeltest::read_file(folder / "p.js");
  EXPECT_NE(menu.find("gLnk(\"R\", \"a&lt;zz&gt;&amp;&#39;1\", \"p.htm#"), std::string::npos) << menu;
  EXPECT_NE(menu.find("gLnk(\"R\", \"c&lt;/data&gt;3\", \"p.htm#"), std::string::npos) << menu;
  EXPECT_EQ(menu.find("<zz>"), std::string::npos) << menu;
}

// A name holding a control character that no XML file can hold (a form feed, an escape,
// as converters of other formats copy them byte for byte) is refused at reading, with
// its line and the character; one inside a comment is no name, and the XML result file
// of such a project is well-formed.
TEST(HostileNames, ANameWithAControlCharacterIsRefusedWithItsLine) {
  const std::string project =
      "[Profile]\n  NbSamples=2\n  DataType=DNA\n  GenotypicData=0\n  LocusSeparator=NONE\n[Data]\n"
      "  [[Samples]]\n    SampleName=\"pop<1>\"\n    SampleSize=3\n    SampleData={\n      h<2> 2 ACGTACGT\n"
      "      h3 1 ACGAACGT # from a\x0c converter\n    }\n"
      "    SampleName=\"pop2\"\n    SampleSize=2\n    SampleData={\n      h4 2 TCGAACGT\n    }\n";
  struct Case {
    std::string replaced;
    std::string by;
    std::string said;  // empty: the call runs
  };
  const Case cases[] = {
      {"pop<1>", "pop\x0c" "1", "line 8 holds the control character 0x0C"},
      {"h<2>", "h\x1b" "2", "line 11 holds the control character 0x1B"},
      {"", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.said);
    zeltest::TempDir dir;
    std::string text = project;
    if (!c.replaced.empty()) text.replace(text.find(c.replaced), c.replaced.size(), c.by);
    zeltest::write_text(dir.path() / "p.zep", text);
    zeltest::write_text(dir.path() / "zel_run.zes", "TaskNumber=1\nXMLOutput=1\n");
    zeltest::write_text(dir.path() / "ssdefs.txt", "POP_LEVEL\nALL_K\n");
    const auto r = zeltest::run_zelsumstat(dir.path(), {"p.zep", "out.txt", "0", "1"});
    if (c.said.empty()) {
      EXPECT_EQ(r.status, 0) << r.err;
      EXPECT_EQ(zeltest::xml_well_formedness_error(zeltest::read_file(dir.path() / "p.res" / "p.xml")), "");
      continue;
    }
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "zelsumstat: the project file \"p.zep\" cannot be read: " + c.said +
                         ", which no result file can hold; the log is p.res/Zelmoran_log.txt\n");
    EXPECT_FALSE(fs::exists(dir.path() / "out.txt"));
  }
}

// A project saved as UTF-16 (either byte order, with its byte-order mark) is named as
// such, not by the zero byte that its first line holds.
TEST(HostileNames, AProjectInUtf16IsNamedAsSuch) {
  const std::string project =
      "[Profile]\n  NbSamples=1\n  DataType=DNA\n  GenotypicData=0\n  LocusSeparator=NONE\n[Data]\n"
      "  [[Samples]]\n    SampleName=\"pop1\"\n    SampleSize=1\n    SampleData={\n      h1 1 ACGT\n    }\n";
  for (const bool little_endian : {true, false}) {
    SCOPED_TRACE(little_endian);
    std::string text = little_endian ? "\xFF\xFE" : "\xFE\xFF";
    for (const char c : project) {
      if (!little_endian) text += '\0';
      text += c;
      if (little_endian) text += '\0';
    }
    zeltest::TempDir dir;
    zeltest::write_text(dir.path() / "p.zep", text);
    zeltest::write_text(dir.path() / "zel_run.zes", "TaskNumber=1\nXMLOutput=0\n");
    zeltest::write_text(dir.path() / "ssdefs.txt", "POP_LEVEL\nALL_K\n");
    const auto r = zeltest::run_zelsumstat(dir.path(), {"p.zep", "out.txt", "0", "1"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "zelsumstat: the project file \"p.zep\" cannot be read: it is written in UTF-16 (line 1 holds "
                     "zero bytes between its characters): save it as UTF-8; the log is p.res/Zelmoran_log.txt\n");
  }
}

}  // namespace
