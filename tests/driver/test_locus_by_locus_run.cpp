#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <utility>

#include "support/run_binary.h"

namespace fs = std::filesystem;

namespace {

// Two samples over three sites, one group. Site 1: pop1 A A T, pop2 T T; site 2 is C
// everywhere; site 3: pop1 G G G, pop2 A A. By hand (N = 5, n = (5 - 13/5) / 1 = 2.4):
//   site 1: SSD total 6/5, within 2/3, among 8/15; Vb = (2/3)/3 = 2/9,
//           Va = (8/15 - 2/9)/2.4 = 7/54, FST = 7/19;
//   site 3: SSD among 1.2, within 0; Va = 0.5, Vb = 0, FST = 1;
//   over loci: Va = 17/27, Vb = 6/27, FST = 17/23.
// Without permutations no P-value exists.
TEST(LocusByLocusRun, OneAmovaPerPolymorphicLocusAndTheirAverage) {
  zeltest::TempDir dir;
  fs::copy_file(fs::path(ZEL_TEST_DATA_DIR) / "driver" / "locus_by_locus.zep", dir.path() / "p.zep");
  std::ofstream(dir.path() / "zel_run.zes")
      << "TaskNumber=512\nXMLOutput=0\nLocByLocAMOVA=1\nNumPermutationsAMOVA=0\n"
         "DeletionWeight=1\nTransitionWeight=1\nTranversionWeight=1\n";
  std::ofstream(dir.path() / "ssdefs.txt") << "POP_LEVEL\nGLOBAL_FSTAT\n";
  ASSERT_EQ(zeltest::run_zelsumstat(dir.path(), {"p.zep", "out.txt", "1", "1"}).status, 0);
  const std::string log = zeltest::read_file(dir.path() / "p.res" / "Zelmoran_log.txt");
  EXPECT_NE(log.find("\tEnd of locus-by-locus computations\n"
                     "\tPrinting locus-by_locus AMOVA results in table... done!\n"),
            std::string::npos)
      << log;
  EXPECT_EQ(log.find("#[ERROR"), std::string::npos) << log;

  const std::string result = zeltest::read_file(dir.path() / "p.res" / "p.htm");
  const std::string stars(20, '*');
  const auto head = result.find("\n" + stars + "\nLocus by locus AMOVA:\n" + stars + "\n\n");
  ASSERT_NE(head, std::string::npos) << result;
  const std::string monomorphic =
      "Distance method for locus-by-locus analysis: Pairwise difference\n"
      "List of loci with only one allele:\n" + std::string(34, '-') + "\n\n2 \n";
  EXPECT_NE(result.find(monomorphic, head), std::string::npos) << result;
  const std::string rows =
      "----------------------------------------\nAMOVA Results for polymorphic loci only:"
      "\n----------------------------------------\n\n"
      "       Among populations:                                    Within populations:"
      "                                 Fixation indices:\n"
      "  Locus            SSD   d.f.             Va    % variation            SSD   d.f.             Vb"
      "    % variation       FST   P-value\n"
      "      1        0.53333      1        0.12963       36.84211        0.66667      3        0.22222"
      "       63.15789   0.36842      N.A.\n"
      "      3        1.20000      1        0.50000      100.00000        0.00000      3        0.00000"
      "        0.00000   1.00000      N.A.\n";
  EXPECT_NE(result.find(rows, head), std::string::npos) << result;
  const std::string rule(72, '-');
  const std::string average =
      "AMOVA design and results (average over 2 loci):\n" + std::string(52, '-') + "\n\n" + rule +
      "\n Source of               Sum of           Variance            Percentage\n"
      " variation               squares          components          variation\n" + rule +
      "\n Among\n populations               1.733             0.62963            73.91304\n\n"
      " Within\n populations               0.667             0.22222            26.08696\n" + rule +
      "\n Total                     2.400             0.85185\n" + rule +
      "\n\n\nAverage F-Statistics over all loci\n Fixation Indices\n       FST :      0.73913\n"
      "\nNo permutations were done and significance levels cannot be reported\n";
  EXPECT_NE(result.find(average, head), std::string::npos) << result;
  // The link to the section stands between the list of loci and the per-locus table.
  const auto anchor = result.find("pop_Loc_by_Loc_AMOVA\"></A>\n\n----", head);
  EXPECT_LT(result.find(monomorphic, head), anchor);
  EXPECT_LT(anchor, result.find(rows, head));
  const std::string menu = zeltest::read_file(dir.path() / "p.res" / "p.js");
  EXPECT_NE(menu.find("\"Locus by locus AMOVA\""), std::string::npos) << menu;
  // The averaged FST replaces the global one in the summary line.
  EXPECT_EQ(zeltest::read_file(dir.path() / "out.txt"), "FST\t\n0.73913\t\n");
}

// Genotypic samples of unknown phase over 10 loci, without the individual level; at
// locus 5 an individual of sample "B" lacks one allele, so that B holds an odd number of
// gene copies there: the locus is analysed from its typed gene copies (permuted one by
// one) and takes its part in the average over loci.
TEST(LocusByLocusRun, ALocusWhereAnIndividualLacksOneAlleleIsAnalysed) {
  zeltest::TempDir dir;
  fs::copy_file(fs::path(ZEL_TEST_DATA_DIR) / "driver" / "selection_missing_copy.zep", dir.path() / "p.zep");
  std::ofstream(dir.path() / "zel_run.zes") << "TaskNumber=512\nXMLOutput=0\nLocByLocAMOVA=1\nNumPermutationsAMOVA=0\n";
  std::ofstream(dir.path() / "ssdefs.txt") << "POP_LEVEL\nGLOBAL_FSTAT\n";
  ASSERT_EQ(zeltest::run_zelsumstat(dir.path(), {"p.zep", "out.txt", "1", "1"}).status, 0);
  const std::string result = zeltest::read_file(dir.path() / "p.res" / "p.htm");
  EXPECT_NE(result.find("AMOVA design and results (average over 10 loci):"), std::string::npos) << result;
  EXPECT_NE(result.find("\n      4     "), std::string::npos) << result;
  EXPECT_NE(result.find("\n      5     "), std::string::npos) << result;
}

// Genotypes of unknown phase, 2 loci. Locus 1: p1 A/A A/B B/B B/?, p2 A/A A/A A/B A/A;
// locus 2: p1 A/A A/B ?/? B/?, p2 A/A ?/B A/B B/B. With the individual level an
// individual typed for one allele is left out of that locus, and standard error says how
// many each locus leaves out (the one typed for none is no such individual). By an
// independent AMOVA of the individuals kept: locus 1 FIS 0.316239, FST 0.126322, FIT
// 0.402614; locus 2 FIS 0.351351, FST -0.219780, FIT 0.208791. Without the individual
// level the allele is kept and nothing is said.
TEST(LocusByLocusRun, AnIndividualTypedForOneAlleleIsLeftOutAndSaid) {
  const std::string warning =
      "WARNING: AMOVA locus by locus with the individual level: an individual typed for one allele of two is left out "
      "of that locus: locus 1 leaves out 1 individual; locus 2 leaves out 2 individuals\n";
  for (const int individual_level : {1, 0}) {
    SCOPED_TRACE(individual_level);
    zeltest::TempDir dir;
    fs::copy_file(fs::path(ZEL_TEST_DATA_DIR) / "driver" / "one_allele_individuals.zep", dir.path() / "p.zep");
    std::ofstream(dir.path() / "zel_run.zes") << "TaskNumber=512\nXMLOutput=0\nLocByLocAMOVA=1\nNumPermutationsAMOVA=0\n"
                                              << "IncludeIndividualLevel=" << individual_level << "\n";
    std::ofstream(dir.path() / "ssdefs.txt") << "POP_LEVEL\nGLOBAL_FSTAT\n";
    const zeltest::RunResult r = zeltest::run_zelsumstat(dir.path(), {"p.zep", "out.txt", "0", "0"});
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string result = zeltest::read_file(dir.path() / "p.res" / "p.htm");
    const std::string log = zeltest::read_file(dir.path() / "p.res" / "Zelmoran_log.txt");
    if (individual_level) {
      EXPECT_NE(result.find("   0.31624      N.A.   0.12632      N.A.   0.40261      N.A.\n"), std::string::npos)
          << result;
      EXPECT_NE(result.find("   0.35135      N.A.  -0.21978      N.A.   0.20879      N.A.\n"), std::string::npos)
          << result;
      EXPECT_NE(r.err.find(warning), std::string::npos) << r.err;
      EXPECT_NE(log.find("AMOVA of locus #2: 2 individuals typed for one allele are left out\n"), std::string::npos)
          << log;
    } else {
      EXPECT_EQ(r.err.find("typed for one allele"), std::string::npos) << r.err;
      EXPECT_EQ(log.find("typed for one allele"), std::string::npos) << log;
    }
  }
}

// Each locus from its typed gene copies, checked against an independent AMOVA
// (textbook formulas, a copy missing at a locus left out of that locus):
// - one_allele_missing: genotypes of unknown phase, 2 loci, individual i1 of pop1 typed
//   "A" and "B" at locus 1 but only "B" at locus 2 (5 typed copies there). Locus 1: Va
//   11/90, Vb 4/15; locus 2: Va 0.0524691, Vb 0.225926; average FST 0.261795 (locus 1
//   alone, as when locus 2 was dropped: 0.314286);
// - untyped_sample: p1 AAA x2 BAA, p2 BBB x2 ABA, p3 A?A x2 B?B in one group, p3 typing
//   nothing at locus 2: locus 1 Va -2/27, total 7/27; locus 2 over p1 and p2 Va 1/2,
//   total 1/2; locus 3 Va 1/27, total 7/27; average FST 5/11 (without locus 2: -1/14).
TEST(LocusByLocusRun, EachLocusIsAnalysedFromItsTypedGeneCopies) {
  const std::pair<const char*, const char*> cases[] = {
      {"one_allele_missing.zep", "0.261795\t\n"},
      {"untyped_sample.zep", "0.454545\t\n"},
  };
  for (const auto& [project, line] : cases) {
    SCOPED_TRACE(project);
    zeltest::TempDir dir;
    fs::copy_file(fs::path(ZEL_TEST_DATA_DIR) / "driver" / project, dir.path() / "p.zep");
    std::ofstream(dir.path() / "zel_run.zes") << "TaskNumber=512\nXMLOutput=0\nLocByLocAMOVA=1\nNumPermutationsAMOVA=0\n";
    std::ofstream(dir.path() / "ssdefs.txt") << "POP_LEVEL\nGLOBAL_FSTAT\n";
    std::ofstream(dir.path() / "glbstreams.txt") << "batch files\n_AMOVA_RES_\n";
    const zeltest::RunResult r = zeltest::run_zelsumstat(dir.path(), {"p.zep", "out.txt", "0", "0"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(zeltest::read_file(dir.path() / "out.txt"), line);
    EXPECT_EQ(r.err, "");
    // Every analysed locus has its row of amovares.sum, named.
    const std::string batch = zeltest::read_file(dir.path() / "amovares.sum");
    EXPECT_NE(batch.find("p.res/p.zep\tlocus 1\np.res/p.zep\tlocus 2\n"), std::string::npos) << batch;
  }
}

// Group 2 holds only p3, which typed nothing at locus 2: that locus cannot be
// estimated. Its row says so, the average says it leaves it out, and so does standard
// error.
TEST(LocusByLocusRun, ALocusThatCannotBeEstimatedIsSaid) {
  zeltest::TempDir dir;
  fs::copy_file(fs::path(ZEL_TEST_DATA_DIR) / "driver" / "untyped_group.zep", dir.path() / "p.zep");
  std::ofstream(dir.path() / "zel_run.zes") << "TaskNumber=512\nXMLOutput=0\nLocByLocAMOVA=1\nNumPermutationsAMOVA=0\n";
  std::ofstream(dir.path() / "ssdefs.txt") << "POP_LEVEL\nGLOBAL_FSTAT\n";
  std::ofstream(dir.path() / "glbstreams.txt") << "batch files\n_AMOVA_RES_\n";
  const zeltest::RunResult r = zeltest::run_zelsumstat(dir.path(), {"p.zep", "out.txt", "0", "0"});
  ASSERT_EQ(r.status, 0) << r.err;
  const std::string result = zeltest::read_file(dir.path() / "p.res" / "p.htm");
  EXPECT_NE(result.find("\n      2   not estimated: no sample of group 2 typed a gene copy at it\n      3   "),
            std::string::npos)
      << result;
  EXPECT_NE(result.find("(average over 2 loci):\n" + std::string(52, '-') +
                        "\n\nLocus not estimated, left out of the average: 2\n\n"),
            std::string::npos)
      << result;
  EXPECT_NE(r.err.find("zelsumstat: \"p.zep\": WARNING: AMOVA locus by locus: locus 2 is not estimated (no sample of group 2 "
                       "typed a gene copy at it) and is left out of the average over loci\n"),
            std::string::npos)
      << r.err;
  EXPECT_NE(zeltest::read_file(dir.path() / "amovares.sum").find("\np.res/p.zep\tlocus 2\tnone\n"), std::string::npos);
}

// DNA: site 1 holds A and R only, and R counts no difference with A: the site is
// polymorphic by its names but no two copies differ there. Standard data: locus 2 is
// polymorphic only in the sample outside the structure, and has no ambiguity codes to
// speak of. The row and standard error say so in the words of the data type.
TEST(LocusByLocusRun, ALocusWithoutVariationIsNamed) {
  const std::string standard =
      "[Profile]\n  NbSamples=3\n  DataType=STANDARD\n  GenotypicData=0\n  LocusSeparator=WHITESPACE\n"
      "  MissingData='?'\n[Data]\n  [[Samples]]\n"
      "    SampleName=\"a\"\n    SampleSize=4\n    SampleData={\n      h1 2 A A\n      h2 2 B A\n    }\n"
      "    SampleName=\"b\"\n    SampleSize=4\n    SampleData={\n      h5 4 A B\n    }\n"
      "    SampleName=\"c\"\n    SampleSize=4\n    SampleData={\n      h3 4 B A\n    }\n"
      "  [[Structure]]\n    StructureName=\"one\"\n    NbGroups=1\n    Group={ \"a\" \"c\" }\n";
  struct Case {
    std::string project;
    int locus;
    std::string no_variation;
  };
  const Case cases[] = {
      {zeltest::read_file(fs::path(ZEL_TEST_DATA_DIR) / "driver" / "ambiguity_one_site.zep"), 1,
       "no variation: no two of its gene copies differ, an ambiguity code or a missing character counting no "
       "difference with any base it may stand for"},
      {standard, 2, "no variation: no two of its gene copies differ"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.locus);
    zeltest::TempDir dir;
    zeltest::write_text(dir.path() / "p.zep", c.project);
    std::ofstream(dir.path() / "zel_run.zes") << "TaskNumber=512\nXMLOutput=0\nLocByLocAMOVA=1\nNumPermutationsAMOVA=0\n";
    std::ofstream(dir.path() / "ssdefs.txt") << "POP_LEVEL\nGLOBAL_FSTAT\n";
    const zeltest::RunResult r = zeltest::run_zelsumstat(dir.path(), {"p.zep", "out.txt", "0", "0"});
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string locus = std::to_string(c.locus);
    const std::string result = zeltest::read_file(dir.path() / "p.res" / "p.htm");
    EXPECT_NE(result.find("\n      " + locus + "   N.A.: " + c.no_variation + "\n"), std::string::npos) << result;
    EXPECT_NE(r.err.find("zelsumstat: \"p.zep\": WARNING: AMOVA locus by locus: locus " + locus + " gives no variance components (" +
                         c.no_variation + ")\n"),
              std::string::npos)
        << r.err;
  }
}

// Six sites, pop1 {A, G} and pop2 {R, R}, R counting no difference with A nor G: at each
// site by hand SSD within 1/2, total 1/4, so SSD among -1/4, which no data give, and
// FST is not computed at any site nor over all. The bootstrap over loci and the
// permutation tests of the average have nothing to work on: N.A., not the quotients of
// a stand-in total.
TEST(LocusByLocusRun, AnIndexNotComputedHasNoBootstrapAndNoPValue) {
  zeltest::TempDir dir;
  fs::copy_file(fs::path(ZEL_TEST_DATA_DIR) / "driver" / "ambiguity_six_sites.zep", dir.path() / "p.zep");
  std::ofstream(dir.path() / "zel_run.zes") << "TaskNumber=512\nXMLOutput=0\nLocByLocAMOVA=1\nNumPermutationsAMOVA=100\n";
  std::ofstream(dir.path() / "ssdefs.txt") << "POP_LEVEL\nGLOBAL_FSTAT\n";
  const zeltest::RunResult r = zeltest::run_zelsumstat(dir.path(), {"p.zep", "out.txt", "0", "1"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(zeltest::read_file(dir.path() / "out.txt"), "FST\t\nN.A.\t\n");
  const std::string result = zeltest::read_file(dir.path() / "p.res" / "p.htm");
  const auto bootstrap = result.find("\nFST bootstrap percentile values (over ");
  ASSERT_NE(bootstrap, std::string::npos) << result;
  const auto percentiles = result.find("-\n\n", bootstrap);
  ASSERT_NE(percentiles, std::string::npos);
  const std::string labels[] = {" 0.05 %    : ", " 0.1 %     : ", " 0.25 %    : ", " 0.5 %     : ", " 1 %       : ",
                                " 2.5 %     : ", " 5 %       : ", " 10 %      : ", " 50 %      : ", " 90 %      : ",
                                " 95 %      : ", " 97.5 %    : ", " 99 %      : ", " 99.5 %    : ", " 99.75 %   : ",
                                " 99.9 %    : ", " 99.95 %   : "};
  std::string expected;
  for (const std::string& label : labels) expected += label + "N.A.\n";
  EXPECT_EQ(result.substr(percentiles + 3, expected.size()), expected);
  EXPECT_NE(result.find("Va and FST : P(rand. value > obs. value)  =     N.A."
                        "\n             P(rand. value = obs. value)  =     N.A."
                        "\n                                  P-value =     N.A."),
            std::string::npos)
      << result;
  EXPECT_NE(result.find("\n      1   N.A.: a sum of squares came out negative\n"), std::string::npos) << result;
  EXPECT_NE(r.err.find("zelsumstat: \"p.zep\": WARNING: AMOVA averaged over loci: a sum of squares came out negative at "
                       "loci 1, 2, 3, 4, 5 and 6: the distances between the gene copies are not Euclidean (an ambiguity code or a missing "
                       "character counts no difference with any base it may stand for); the components summed over "
                       "loci and FST are not computed (N.A.)\n"),
            std::string::npos)
      << r.err;
}

// Sample a = AAA x2, ABA, A?A and sample c = BBA x2, BBB x2 in one group. An independent
// AMOVA over all loci (a missing copy counting no difference): Va 3/4, Vb 1/4, FST 0.75;
// locus by locus, each locus from its typed copies: Va 1/2, 11/60, 1/12 and totals 1/2,
// 19/60, 1/4, so the average FST is (47/60) / (16/15) = 0.71875. The summary line holds
// the AMOVA over all loci whenever it runs; the average only without it.
TEST(LocusByLocusRun, GlobalFstatHoldsTheAmovaOverAllLociWheneverItRuns) {
  const std::pair<const char*, const char*> cases[] = {
      {"HaplAMOVA=1\nLocByLocAMOVA=1\n", "0.75\t\n"},
      {"HaplAMOVA=1\nLocByLocAMOVA=0\n", "0.75\t\n"},
      {"HaplAMOVA=0\nLocByLocAMOVA=1\n", "0.71875\t\n"},
  };
  for (const auto& [keys, line] : cases) {
    SCOPED_TRACE(keys);
    zeltest::TempDir dir;
    fs::copy_file(fs::path(ZEL_TEST_DATA_DIR) / "driver" / "one_missing_copy.zep", dir.path() / "p.zep");
    std::ofstream(dir.path() / "zel_run.zes")
        << "TaskNumber=512\nXMLOutput=0\nNumPermutationsAMOVA=0\nAllowedLevelOfMissingData=0.2\n" << keys;
    std::ofstream(dir.path() / "ssdefs.txt") << "POP_LEVEL\nGLOBAL_FSTAT\n";
    const zeltest::RunResult r = zeltest::run_zelsumstat(dir.path(), {"p.zep", "out.txt", "0", "0"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(zeltest::read_file(dir.path() / "out.txt"), line);
  }
}

}  // namespace
