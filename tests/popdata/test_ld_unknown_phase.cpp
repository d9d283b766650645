#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <string>
#include <vector>

#include "alleles/allele.h"
#include "alleles/allele_db.h"
#include "core/ran3.h"
#include "core/tri_mat.h"
#include "input/haplo_def.h"
#include "input/settings.h"
#include "popdata/ld_pair_test.h"
#include "popdata/population_fixture.h"

namespace {

using zeltest::read_file;

// Two sites of ten individuals of unknown phase. At the maximum (AC, AT, GC, GT) =
// (0.4, 0.2, 0.2, 0.2) (a double heterozygote is AC/GT with probability 2/3, which
// gives these frequencies back): ln L = 5 ln 0.16 + 2 ln 0.08 + 3 ln 0.24 = -18.4957137.
// Both sites have allele frequencies 0.6 and 0.4, so under linkage equilibrium
// ln L = ln 0.1296 + 4 ln 0.1728 + 2 ln 0.0768 + 3 ln 0.2304 = -18.6027005; G = -0.2139737
// and the chi-square P with one degree of freedom is erfc(sqrt(0.2139737 / 2)) = 0.6436705.
const char* const kTwoSites =
    "i1 1 AC\n AC\n i2 2 AC\n AT\n i3 2 AC\n GC\n i4 1 AT\n GT\n i5 1 GC\n GT\n i6 3 AC\n GT\n}\n";

// Three alleles at the first site. An EM of its own (20 random starts, run to a change
// below 1e-14) gives ln L = -26.2211993, linkage equilibrium -27.2230096: chi-square
// 2.0036207 with (3 - 1)(2 - 1) = 2 degrees of freedom, P = exp(-2.0036207 / 2) = 0.3672141.
const char* const kThreeAlleles =
    "j1 2 AC\n GT\n j2 1 AC\n TC\n j3 2 GT\n TT\n j4 1 AC\n AC\n j5 1 GC\n TT\n j6 2 TC\n GC\n j7 1 AT\n GT\n}\n";

class LdUnknownPhase : public zeltest::PopulationTest {
 protected:
  LdUnknownPhase() {
    www.InitialCondEMLD = 3;
    www.EpsilonValue = 1e-12;
    www.LdDistFileName = (log.dir().path() / "ld_dis.xl").string();
  }
  void read(const std::string& block) {
    read_unknown_phase(block, alleles);
    long seed = -2024;
    ran3(&seed);
  }
  // The section, and the significance table the settings write into the same stream.
  std::string section(long permutations) {
    const auto path = log.dir().path() / "result.txt";
    {
      std::fstream result(path, std::ios::out | std::ios::trunc);
      www.ResultStream = &result;
      pop.calc_all_link_des(result, pop.phen_db, www, 0, permutations, 10000, 1e-12);
      www.ResultStream = nullptr;
    }
    return read_file(path);
  }
  double pair_test(int k, int j, LdPairStatistics& s, long permutations) {
    const int pair[3] = {2, k, j};
    return www.RecessiveAllelesEM ? pop.calc_link_dis_recess(pair, pop.phen_db, www, s, permutations, 10000, 1e-12)
                                  : pop.calc_link_dis_prob(pair, pop.phen_db, www, s, permutations, 10000, 1e-12);
  }
  TAllele* allele(int locus, const char* name) { return alleles.find_allele(locus, my_string(name)); }

  TAlleleDB alleles;
  settings www;
};

std::string histogram(const std::string& loci, const std::string& counts) {
  const std::string rule(69, '-');
  return "\n\nHistogram of the number of linked loci per locus\n\n" + rule + "\nLocus: " + loci + "\n" + rule +
         "\n       " + counts + "\n" + rule + "\n\n\n";
}

TEST_F(LdUnknownPhase, AlleleFrequenciesOfTheSample) {
  read(kTwoSites);
  pop.update_allele_freq();
  EXPECT_DOUBLE_EQ(allele(0, "A")->count, 0.6);
  EXPECT_DOUBLE_EQ(allele(0, "G")->count, 0.4);
  EXPECT_DOUBLE_EQ(allele(1, "C")->count, 0.6);
  EXPECT_DOUBLE_EQ(allele(1, "T")->count, 0.4);

  // Known phase: the haplotype list, each entry with its gene copies.
  HaploDef ac, gt;
  ac.alleles = {allele(0, "A"), allele(1, "C")};
  gt.alleles = {allele(0, "G"), allele(1, "T")};
  pop.profile.GameticPhase = 1;
  pop.hapl_list.add(std::make_unique<HaploFreq>(HaploFreq{&ac, 3}));
  pop.hapl_list.add(std::make_unique<HaploFreq>(HaploFreq{&gt, 1}));
  pop.update_allele_freq();
  EXPECT_DOUBLE_EQ(allele(0, "A")->count, 0.75);
  EXPECT_DOUBLE_EQ(allele(1, "T")->count, 0.25);

  // Nothing to weigh: reported, the frequencies stay.
  pop.hapl_list.flush();
  pop.update_allele_freq();
  EXPECT_DOUBLE_EQ(allele(0, "A")->count, 0.75);
  EXPECT_TRUE(logged("\"Population::update_allele_freq()\" : sum of allele frequencies is zero"));
}

// Without permutations the pair is not tested (P 1, s.d. 0), its likelihoods and the
// chi-square approximation still are.
TEST_F(LdUnknownPhase, HandWorkedPairWithoutPermutations) {
  read(kTwoSites);
  www.MakeExactTestLD = 1;
  www.PrintFlagHistogramLD = 2;
  const std::string text = section(0);
  const std::string rule(53, '-');
  const std::string indent(10, ' ');
  const std::string expected =
      "\n\nTest of linkage disequilibrium for all pairs of loci:\n" + rule + "\n\n" +
      "\nPermutation test using the EM algorithm" + "\nNumber of permutations               : 0" +
      "\nNumber of initial conditions for EM  : 3\n\n" +
      "\nThe permutation test is not possible without permutations\n" + "Pair(0, 1)\n" + indent +
      "LnLHood LD :  -18.49571" + indent + "LnLHood LE :  -18.60270\n" + indent +
      "Exact P=  1.00000  +-   0.00000 (0 permutations done)   " +
      "  Chi-square test value= 0.21397 (P =  0.64367,  1 d.f.)\n" + histogram("    0    1", "    0    0") +
      "\nTable of significant linkage disequilibrium (significance level=0.0500):\n\n" + "          --------\n" +
      "Locus  # |  0|  1|\n" + "          --------\n" + "       0 |  *   - \n" + "       1 |  -   * \n";
  EXPECT_EQ(text, expected);
  EXPECT_EQ(pop.chi2_df, 1);
  EXPECT_EQ(www.LdAuxFlag, 1);
  EXPECT_NE(log.text().find("No permutation asked"), std::string::npos);
}

// Without the exact test lines each pair is still named before its chi-square line.
TEST_F(LdUnknownPhase, ThreeAllelesWithoutTheExactTestLines) {
  read(kThreeAlleles);
  LdPairStatistics s;
  EXPECT_EQ(pair_test(0, 1, s, 0), 1.0);
  EXPECT_NEAR(s.lnL_LD, -26.2211992587, 1e-7);
  EXPECT_NEAR(s.lnL_LE, -27.2230096145, 1e-9);
  EXPECT_NEAR(s.chi2, 2.0036207115, 2e-7);
  EXPECT_EQ(pop.chi2_df, 2);

  www.MakeExactTestLD = 0;
  const std::string text = section(0);
  EXPECT_EQ(text.find("LnLHood"), std::string::npos);
  EXPECT_NE(text.find("\nNumber of initial conditions for EM  : 3\n\n\nThe permutation test is not possible without "
                      "permutations\nPair(0, 1)\n  Chi-square test value= 2.00362 (P =  0.36721,  2 d.f.)\n\n\n"
                      "Histogram"),
            std::string::npos)
      << text;
}

// Two loci in complete disequilibrium: only AC and GT. No permutation of the first
// site keeps that association, so P is near 0; N = 100 gives B = 10 batches of 11.
TEST_F(LdUnknownPhase, CompleteDisequilibriumIsSignificant) {
  read("a 6 AC\n AC\n b 8 AC\n GT\n c 6 GT\n GT\n}\n");
  www.MakeExactTestLD = 1;
  www.PrintFlagHistogramLD = 2;
  const std::string text = section(100);
  EXPECT_NE(text.find("(110 permutations done)"), std::string::npos) << text;
  EXPECT_LT(www.LdAuxReal, 0.02);
  EXPECT_NE(text.find(histogram("    0    1", "    1    1")), std::string::npos);
  EXPECT_NE(text.find("       0 |  *   + \n"), std::string::npos);
}

// Four individuals: first site A/A, A/G, A/T, A/G; second C/T, C/T, C/C, T/T. Of the 168
// arrangements of the first site's gene copies (A 5, G 2, T 1), an EM of its own run to a
// change below 1e-15 gives the observed statistic 2.9739439 to 48 (the observed one
// among them), larger ones to 76: P = 124 / 168 = 0.738095 with the ties. Fits that stop
// at a change of 1e-7 leave equal statistics some 1e-7 apart, and a test that let those
// ties fall either way gave anything from 76 / 168 = 0.452 up. 1023 replicates: s.d.
// 0.014, checked over several seeds.
TEST_F(LdUnknownPhase, PermutationPCountsTiesAsTies) {
  read("i1 1 AC\n AT\n i2 1 AC\n GT\n i3 1 AC\n TC\n i4 1 AT\n GT\n}\n");
  const int pair[3] = {2, 0, 1};
  for (long seed : {-1L, -7L, -31L, -404L, -9999L}) {
    SCOPED_TRACE(seed);
    ran3(&seed);
    LdPairStatistics s;
    const double P = pop.calc_link_dis_prob(pair, pop.phen_db, www, s, 1000, 1000, 1e-7);
    EXPECT_EQ(s.replicates, 1023);
    EXPECT_NEAR(s.chi2, 2.9739439, 1e-5);
    EXPECT_NEAR(P, 0.738095, 0.06);
  }
}

// Six unlinked sites of 40 individuals drawn in Hardy-Weinberg and linkage equilibrium
// (allele frequencies 0.5): the fifteen P-values spread over (0, 1).
TEST_F(LdUnknownPhase, UnlinkedLociGiveSpreadPValues) {
  std::string block;
  long seed = -77;
  ran3(&seed);
  for (int i = 0; i < 40; ++i) {
    std::string g1, g2;
    for (int l = 0; l < 6; ++l) {
      g1 += ran3(&seed) < 0.5 ? 'A' : 'G';
      g2 += ran3(&seed) < 0.5 ? 'A' : 'G';
    }
    block.append("i").append(std::to_string(i)).append(" 1 ").append(g1).append("\n ").append(g2).append("\n");
  }
  read(block + "}\n");
  www.InitialCondEMLD = 2;
  std::vector<double> p;
  for (int j = 1; j < 6; ++j) {
    for (int k = 0; k < j; ++k) {
      LdPairStatistics s;
      p.push_back(pair_test(k, j, s, 50));
      EXPECT_EQ(s.replicates, 56);  // B = 7 batches of 8
    }
  }
  double mean = 0.0;
  int small = 0, below_half = 0;
  for (double x : p) {
    EXPECT_GT(x, 0.0);
    EXPECT_LE(x, 1.0);
    mean += x / static_cast<double>(p.size());
    if (x < 0.05) ++small;
    if (x < 0.5) ++below_half;
  }
  EXPECT_GT(mean, 0.25);
  EXPECT_LT(mean, 0.75);
  EXPECT_LE(small, 2);
  EXPECT_GT(below_half, 2);
  EXPECT_LT(below_half, 13);
}

// A monomorphic locus: the permutation test gives P 1 and nothing else; so does the
// resampling test, which says why: the second site shows one allele among the
// individuals typed at both, so no two-locus frequency departs from equilibrium (a
// recessive allele hidden behind it would have a frequency of 0 at the maximum).
TEST_F(LdUnknownPhase, MonomorphicLocusAndWrongSelections) {
  read("i1 2 AC\n GC\n i2 3 AC\n AC\n i3 1 GC\n GC\n}\n");  // the second site all C
  pop.chi2_df = 5;
  www.LdAuxReal = 0.3;
  LdPairStatistics s;
  s.chi2 = 9.0;
  EXPECT_EQ(pair_test(0, 1, s, 100), 1.0);
  EXPECT_EQ(www.LdAuxReal, 1.0);
  EXPECT_EQ(www.PrecisionOnPValueLD, 0.0);
  EXPECT_EQ(s.replicates, 0);
  EXPECT_EQ(s.chi2, 0.0);
  EXPECT_EQ(s.lnL_LD, 0.0);
  EXPECT_EQ(pop.chi2_df, 0);

  www.RecessiveAllelesEM = 1;
  www.LdAuxReal = 0.3;
  EXPECT_EQ(pair_test(0, 1, s, 10), 1.0);
  EXPECT_EQ(www.LdAuxReal, 1.0);
  EXPECT_EQ(s.replicates, 0);
  EXPECT_FALSE(s.one_allele[0]);
  EXPECT_TRUE(s.one_allele[1]);
  EXPECT_EQ(pop.chi2_df, 0);
  pop.phen_db.flush();
  read("i1 2 AC\n AC\n}\n");
  www.LdAuxReal = 0.3;
  EXPECT_EQ(pair_test(0, 1, s, 10), 1.0);
  EXPECT_EQ(www.LdAuxReal, 0.3);
  EXPECT_EQ(s.replicates, 0);

  const int single[2] = {1, 0};
  EXPECT_EQ(pop.calc_link_dis_prob(single, pop.phen_db, www, s, 10, 100, 1e-7), 0.0);
  EXPECT_EQ(pop.calc_link_dis_recess(single, pop.phen_db, www, s, 10, 100, 1e-7), 0.0);
  EXPECT_TRUE(logged("\"Population::calc_link_dis_prob()\" : invalid number of selected loci"));
}

// Site 1 is monomorphic: the pairs with it are not tested and not listed, the section
// says how many loci it leaves out, and the significance table has the loci of the
// pairs listed; the histogram still counts every locus. The pair (0, 2) is the
// hand-worked pair of kTwoSites. With recessive alleles only a pair of two monomorphic
// loci is left out.
TEST_F(LdUnknownPhase, PairsWithAMonomorphicLocusAreLeftOut) {
  read("i1 1 AGC\n AGC\n i2 2 AGC\n AGT\n i3 2 AGC\n GGC\n i4 1 AGT\n GGT\n i5 1 GGC\n GGT\n i6 3 AGC\n GGT\n}\n");
  www.MakeExactTestLD = 1;
  www.PrintFlagHistogramLD = 2;
  const std::string indent(10, ' ');
  std::string text = section(0);
  EXPECT_NE(text.find("\nThe permutation test is not possible without permutations\n"
                      "Only pairs of polymorphic loci are tested; monomorphic loci left out: 1\n\n"
                      "Pair(0, 2)\n" +
                      indent + "LnLHood LD :  -18.49571" + indent + "LnLHood LE :  -18.60270\n" + indent +
                      "Exact P=  1.00000  +-   0.00000 (0 permutations done)   " +
                      "  Chi-square test value= 0.21397 (P =  0.64367,  1 d.f.)\n" +
                      histogram("    0    1    2", "    0    0    0") +
                      "\nTable of significant linkage disequilibrium (significance level=0.0500):\n\n" +
                      "          --------\n" + "Locus  # |  0|  2|\n" + "          --------\n" +
                      "       0 |  *   - \n" + "       2 |  -   * \n"),
            std::string::npos)
      << text;
  EXPECT_EQ(text.find("Pair(0, 1)"), std::string::npos) << text;
  EXPECT_EQ(text.find("Pair(1, 2)"), std::string::npos) << text;
  EXPECT_EQ(text.find("-1.00000"), std::string::npos) << text;

  // Sites 1 and 2 monomorphic.
  pop.phen_db.flush();
  read("i1 2 AGC\n GGC\n i2 3 AGC\n AGC\n i3 1 GGC\n GGC\n}\n");
  www.RecessiveAllelesEM = 1;
  pop.recessive_em = 1;
  text = section(0);
  EXPECT_NE(text.find("Only pairs with a polymorphic locus are tested; monomorphic loci paired with each other left "
                      "out: 2\n\nPair(0, 1)\n"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("Pair(0, 2)\n"), std::string::npos) << text;
  EXPECT_EQ(text.find("Pair(1, 2)"), std::string::npos) << text;
  EXPECT_NE(text.find("Locus  # |  0|  1|  2|\n"), std::string::npos) << text;
}

// N = 10: B = 3 batches of 4. Replicates 1, 2 and 5 count: batch proportions 1/2, 1/4
// and 0, P = 1/4, s.d. = sqrt((1/16 + 0 + 1/16) / 6).
TEST_F(LdUnknownPhase, BatchesOfReplicates) {
  LdPairStatistics s;
  int calls = 0;
  const auto pattern = [&calls] {
    ++calls;
    return calls == 1 || calls == 2 || calls == 5;
  };
  EXPECT_DOUBLE_EQ(ld_batched_p_value(10, www, s, pattern), 0.25);
  EXPECT_EQ(calls, 12);
  EXPECT_EQ(s.replicates, 12);
  EXPECT_DOUBLE_EQ(www.LdAuxReal, 0.25);
  EXPECT_DOUBLE_EQ(www.PrecisionOnPValueLD, std::sqrt(0.125 / 6.0));

  struct Case {
    long N;
    long replicates;
  };
  for (const Case c : {Case{1000, 1023}, Case{1, 2}, Case{3, 4}, Case{0, 0}, Case{-5, 0}}) {
    calls = 0;
    const double P = ld_batched_p_value(c.N, www, s, [&calls] { return ++calls % 2 == 0; });
    EXPECT_EQ(s.replicates, c.replicates) << c.N;
    EXPECT_EQ(calls, c.replicates) << c.N;
    if (c.replicates == 0) {
      EXPECT_EQ(P, 1.0);
      EXPECT_EQ(www.PrecisionOnPValueLD, 0.0);
    }
  }
  EXPECT_EQ(www.PrecisionOnPValueLD, 0.0);

  // A stop after the third replicate: no P-value, no replicate counted.
  calls = 0;
  EXPECT_EQ(ld_batched_p_value(100, www, s, [&] { return ++calls == 3 ? (www.StopFlag = 1, true) : false; }), -1000.0);
  EXPECT_EQ(calls, 3);
  EXPECT_EQ(s.replicates, 0);
}

TEST_F(LdUnknownPhase, SectionsWithoutPairs) {
  // One locus: the sentence, one count.
  read("a 1 A\n G\n b 2 A\n A\n}\n");
  std::string text = section(10);
  EXPECT_NE(text.find("\nThe permutation test is not possible with only 1 locus\n" + histogram("    0", "    0")),
            std::string::npos)
      << text;
  EXPECT_EQ(text.find("Chi-square"), std::string::npos);

  // Nothing asked: no test, zero counts.
  www.LdAuxFlag = 0;
  www.MakeExactTestLD = 0;
  pop.phen_db.flush();
  read(kTwoSites);
  text = section(10);
  EXPECT_EQ(text.rfind(histogram("    0    1", "    0    0"), 0), 0u) << text;

  // No phenotype: no locus, no number.
  pop.phen_db.flush();
  www.LdAuxFlag = 1;
  text = section(10);
  EXPECT_NE(text.find(histogram("", "")), std::string::npos) << text;
}

// The histogram file gets every sample's block, at the default PrintFlagHistogramLD 0
// too (the first sample's was left out), and the setting stays as given.
TEST_F(LdUnknownPhase, HistogramFileHoldsEverySample) {
  const char* const linked = "a 6 AC\n AC\n b 8 AC\n GT\n c 6 GT\n GT\n}\n";
  read(linked);
  pop.name = "first";
  section(10);
  EXPECT_EQ(www.PrintFlagHistogramLD, 0);
  const std::string first = read_file(www.LdDistFileName);
  EXPECT_EQ(first.rfind("Histogram for population : first\n\n", 0), 0u) << first;
  pop.name = "second";
  pop.phen_db.flush();
  read("a 6 AC\n AC\n b 8 AC\n GC\n c 6 GC\n GC\n}\n");  // the second site all C
  section(10);
  EXPECT_EQ(read_file(www.LdDistFileName),
            first + "Histogram for population : second\n\nLoci \t  Number of linked loci\t Polymorphic Locus\n"
                    "0\t0\t1\n1\t0\t0\n\n\n");
  www.PrintFlagHistogramLD = 3;
  pop.phen_db.flush();
  read(linked);
  section(100);
  EXPECT_EQ(www.PrintFlagHistogramLD, 3);
  EXPECT_NE(read_file(www.LdDistFileName).find("0\t1\t1\n1\t1\t1\n\n\n"), std::string::npos);
}

// Recessive data: the null distribution comes from resampled phenotypes.
TEST_F(LdUnknownPhase, RecessiveDataAreResampled) {
  read("a 5 AC\n AC\n b 4 AC\n GT\n c 3 GT\n GT\n d 2 AT\n AT\n}\n");
  pop.recessive_em = 1;
  www.RecessiveAllelesEM = 1;
  www.MakeExactTestLD = 1;
  const std::string text = section(20);
  EXPECT_NE(text.find("\nResampling test using the EM algorithm (recessive data)\nNumber of permutations               : 20"),
            std::string::npos);
  EXPECT_NE(text.find(" (24 permutations done)   "), std::string::npos) << text;
  EXPECT_GE(www.LdAuxReal, 0.0);
  EXPECT_LE(www.LdAuxReal, 1.0);
}

// G and T are the recessive alleles (the first of their sites), so every individual
// looks homozygous at both sites. Only GT and AC seen together: complete disequilibrium,
// no resampled sample comes near it. The four combinations three times each: the
// phenotypes are exactly as independent as they can be, nearly every resampled sample
// is further from equilibrium. The single-site fits must hide each site's own recessive
// allele behind its homozygotes: hiding the other site's one made the second sample
// look linked (P about 0.01).
TEST_F(LdUnknownPhase, RecessiveResamplingSeparatesLinkedFromIndependentSites) {
  pop.recessive_em = 1;
  www.RecessiveAllelesEM = 1;
  struct Case {
    const char* block;
    bool linked;
  };
  for (const Case c : {Case{"r 8 GT\n GT\n d 12 AC\n AC\n}\n", true},
                       Case{"r 3 GT\n GT\n d 3 AC\n AC\n e 3 GC\n GC\n f 3 AT\n AT\n}\n", false}}) {
    TAlleleDB own;  // each sample's recessive alleles are its sites' first ones
    read_unknown_phase(c.block, own);
    LdPairStatistics s;
    const double P = pair_test(0, 1, s, 100);
    EXPECT_EQ(s.replicates, 110);
    if (c.linked)
      EXPECT_LT(P, 0.05) << c.block;
    else
      EXPECT_GT(P, 0.5) << c.block;
    pop.phen_db.flush();
    pop.allele_db = &alleles;
  }
}

// Individuals missing an allele at either site take no part in the pair: the allele
// frequencies, both likelihoods, the degrees of freedom and the permutations are those
// of the seven typed individuals (reference/ld_typed_pair.py). The entry of count 0
// carries no gene copy: left out, said once in the log.
TEST_F(LdUnknownPhase, PairUsesTheIndividualsTypedAtBothSites) {
  pop.profile.MissingData = '?';
  read("i1 2 AC\n GT\n i2 1 AC\n AC\n i3 2 AT\n GC\n i4 1 GT\n GT\n i5 1 A?\n GT\n i6 2 ?C\n ?T\n i7 1 AC\n GC\n"
       "z 0 AC\n GT\n}\n");
  LdPairStatistics s;
  pair_test(0, 1, s, 0);
  EXPECT_NEAR(s.lnL_LE, -13.0264493686, 1e-9);
  EXPECT_NEAR(s.lnL_LD, -9.1091388531, 1e-7);
  EXPECT_NEAR(s.chi2, 7.8346210311, 2e-7);
  EXPECT_EQ(s.left_out, 3);
  EXPECT_EQ(pop.chi2_df, 1);

  // 10 permutations: B = 3 batches of 4, each an exploded sample of 7 individuals.
  www.MakeExactTestLD = 1;
  const std::string text = section(10);
  EXPECT_NE(text.find("LnLHood LE :  -13.02645\n"), std::string::npos) << text;
  EXPECT_NE(text.find("(12 permutations done)"), std::string::npos) << text;
  EXPECT_NE(text.find(" d.f.)\n          Individuals not typed at both loci, left out: 3\n"), std::string::npos) << text;
  const std::string lines = log.text();
  const std::string once = "\t\tEntries of count 0 left out of the linkage disequilibrium test, as they carry no "
                           "gene copy: 1\n";
  EXPECT_NE(lines.find(once), std::string::npos) << lines;
  EXPECT_EQ(lines.find(once), lines.rfind(once)) << lines;
  EXPECT_EQ(lines.find("number of phenotypes changed"), std::string::npos) << lines;

  // Recessive data (A and C, the first alleles of the sites, recessive): the resampled
  // samples have the typed individuals' size, and linkage equilibrium is of the same
  // model, each site at its own maximum. Site 1 has 5 A/G, 1 A/A and 1 showing G (G/G
  // or G/A): 7 ln p + 6 ln(1 - p) + ln(1 + p) + 5 ln 2, largest at p(A) = 0.550735;
  // site 2 has 4 C/T, 2 C/C and 1 showing T: 8 ln p + 5 ln(1 - p) + ln(1 + p) + 4 ln 2,
  // largest at p(C) = 0.626452 (golden-section search).
  www.RecessiveAllelesEM = 1;
  pop.recessive_em = 1;
  pair_test(0, 1, s, 3);
  EXPECT_NEAR(s.lnL_LE, -5.0718999793 - 5.4060191552, 1e-7);
  EXPECT_EQ(s.left_out, 3);
}

// Nobody typed at both sites: nothing to test, P 1.
TEST_F(LdUnknownPhase, PairWithoutTypedIndividual) {
  pop.profile.MissingData = '?';
  read("a 2 A?\n GT\n b 1 ?C\n GT\n}\n");
  LdPairStatistics s;
  www.LdAuxReal = 0.3;
  EXPECT_EQ(pair_test(0, 1, s, 10), 1.0);
  EXPECT_EQ(www.LdAuxReal, 1.0);
  EXPECT_EQ(s.replicates, 0);
  EXPECT_EQ(s.left_out, 3);
  EXPECT_EQ(s.lnL_LE, 0.0);
  EXPECT_EQ(pop.chi2_df, 0);
}

// A pair that its individuals typed at both loci cannot test (no degree of freedom)
// says so in place of its test, never with a negative P-value, and counts as not
// significant. Site 2 varies only in c, who misses site 1: among a and b it shows C
// alone; nobody typed at both gives the other sentence.
TEST_F(LdUnknownPhase, PairThatItsTypedIndividualsCannotTestSaysSo) {
  pop.profile.MissingData = '?';
  www.MakeExactTestLD = 1;
  const std::string indent(10, ' ');
  struct Case {
    const char* block;
    std::string said;
  } cases[] = {
      {"a 2 AC\n GC\n b 1 AC\n AC\n c 1 ?T\n ?C\n}\n",
       "Pair(0, 1)\n" + indent +
           "Locus 1 (locus 2 of the per-locus tables) has one allele among the individuals typed at both loci: no "
           "test done.\n" +
           indent + "Individuals not typed at both loci, left out: 1\n"},
      {"a 2 A?\n GT\n b 1 ?C\n GT\n}\n",
       "Pair(0, 1)\n" + indent + "No individual is typed at both loci: no test done.\n" + indent +
           "Individuals not typed at both loci, left out: 3\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.block);
    read(c.block);
    const std::string text = section(100);
    EXPECT_NE(text.find(c.said + histogram("    0    1", "    0    0")), std::string::npos) << text;
    EXPECT_EQ(text.find("Chi-square"), std::string::npos) << text;
    pop.phen_db.flush();
  }
}

}  // namespace

// Sites 1 and 2 typed in no individual: each pair with them says so in place of its test
// (with or without the lines of the exact test) and counts as not significant.
TEST_F(LdUnknownPhase, PairWithALocusTypedInNoIndividual) {
  pop.profile.MissingData = '?';
  read("a 2 A??\n G??\n b 1 A??\n A??\n c 1 G??\n G??\n}\n");
  const std::string indent(10, ' ');
  for (const int exact_test : {1, 0}) {
    www.MakeExactTestLD = exact_test;
    www.LdAuxFlag = 1;
    const std::string pair_01 = "Pair(0, 1)\n";
    const std::string pair_02 = "Pair(0, 2)\n";
    const std::string pair_12 = "Pair(1, 2)\n";
    const std::string text = section(10);
    EXPECT_NE(text.find("Number of initial conditions for EM  : 3\n\n" + pair_01 + indent +
                        "Locus 1 (locus 2 of the per-locus tables) is not typed in any individual: no test "
                        "done.\n" +
                        pair_02 + indent +
                        "Locus 2 (locus 3 of the per-locus tables) is not typed in any individual: no test "
                        "done.\n" +
                        pair_12 + indent +
                        "Loci 1 and 2 (loci 2 and 3 of the per-locus tables) are not typed in any individual: no "
                        "test done.\n" +
                        histogram("    0    1    2", "    0    0    0")),
              std::string::npos)
        << text;
    EXPECT_EQ(text.find("Chi-square"), std::string::npos) << text;
  }
}
