#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "alleles/allele.h"
#include "alleles/allele_db.h"
#include "core/ran3.h"
#include "phase/em_kernel.h"
#include "popdata/phen_db.h"
#include "popdata/pop_haplo_db.h"
#include "support/log_capture.h"

namespace {

// The next n values of ran3 after seeding it with `seed`, which it is seeded with again:
// the draws that the code then makes.
std::vector<double> ran3_values_ahead(const long seed, std::size_t n) {
  long state = seed;
  ran3(&state);
  std::vector<double> u(n);
  for (double& x : u) x = ran3(&state);
  state = seed;
  ran3(&state);
  return u;
}

// Three loci whose first allele record is the recessive "0", then the alleles named by
// one character: A a X at locus 0, B b at locus 1, C c at locus 2.
class PhenDBOperations : public zeltest::LogCaptureTest {
 protected:
  void SetUp() override {
    LogCaptureTest::SetUp();
    const std::vector<std::string> loci = {"0AaX", "0Bb", "0Cc"};
    for (int l = 0; l < 3; ++l) {
      for (char c : loci[static_cast<std::size_t>(l)]) adb.add_allele(l, my_string(std::string(1, c).c_str()), 1.0);
    }
  }
  TAllele* al(int locus, char name) { return adb.find_allele(locus, my_string(std::string(1, name).c_str())); }
  // A haplotype of one allele per character; the character's position is its locus
  // unless `loci` says otherwise.
  TPopHaplotype hapl(const std::string& names, std::vector<int> loci = {}) {
    TPopHaplotype h;
    for (std::size_t k = 0; k < names.size(); ++k) h.add_allele(al(loci.empty() ? static_cast<int>(k) : loci[k], names[k]));
    return h;
  }
  std::unique_ptr<TPhenotype> phen(const std::string& g1, const std::string& g2, double count = 1.0,
                                   const char* name = "ind") {
    auto p = std::make_unique<TPhenotype>(my_string(name), count);
    p->set_pseudo_hapl(hapl(g1), 0);
    p->set_pseudo_hapl(hapl(g2), 1);
    return p;
  }
  static std::string alleles_of(const TPopHaplotype& h) {
    std::string s;
    for (const TAllele* a : h.alleles()) s += a ? a->name.str() : "-";
    return s;
  }
  static std::string gametes(const TPhenotype& p) { return alleles_of(*p.pseudo_hapl1) + "/" + alleles_of(*p.pseudo_hapl2); }
  bool logged(const std::string& piece) const { return log().find(piece) != std::string::npos; }

  TAlleleDB adb;
};

// ---- restricted copies, merging, expansion ----

TEST_F(PhenDBOperations, RestrictedDatabasesByListAndByMask) {
  TPhenDB source;
  auto p = phen("ABC", "abc", 3.0, "first");
  p->rel_freq = 0.75;
  p->exp_freq = 0.2;
  p->num_het_loci = 3;
  p->num_genotypes = 4;
  p->redundant = 1;
  p->single_genotype = 1;
  p->data1 = "A B C";
  p->data2 = "a b c";
  TPopHaploDB hdb;
  p->genotypes.push_back({hdb.add_haplotype(hapl("ABC"), 1.0), hdb.add_haplotype(hapl("abc"), 1.0), 0.1, 1.0});
  source.phenotypes.add(std::move(p));
  source.phenotypes.add(phen("aBc", "aBC", 1.0, "second"));
  source.log_likelihood = -7.5;

  // The list keeps its own order: locus 2 before locus 0.
  TPhenDB by_list;
  by_list.phenotypes.add(phen("ABC", "ABC"));
  const int list[3] = {2, 2, 0};
  by_list.create_temp_PhenDB(list, source);
  ASSERT_EQ(by_list.phenotypes.count(), 2);
  const TPhenotype& r = *by_list.phenotypes[0];
  EXPECT_EQ(gametes(r), "CA/ca");
  EXPECT_EQ(r.name, "first");
  EXPECT_EQ(r.count, 3.0);
  EXPECT_EQ(r.rel_freq, 0.75);
  EXPECT_EQ(r.exp_freq, 0.2);
  EXPECT_EQ(r.num_het_loci, 3);
  EXPECT_EQ(r.num_genotypes, 0);
  EXPECT_EQ(r.redundant, 0);
  EXPECT_EQ(r.single_genotype, 0);
  EXPECT_TRUE(r.data2.is_empty());  // the lines of every locus stay with the source
  EXPECT_TRUE(r.genotypes.empty());
  EXPECT_EQ(gametes(*by_list.phenotypes[1]), "ca/Ca");
  EXPECT_EQ(by_list.log_likelihood, -7.5);

  // A mask keeps the source's order and counts no heterozygous locus.
  TPhenDB by_mask;
  by_mask.create_temp_PhenDB(std::vector<int>{1, 0, 1}, source);
  ASSERT_EQ(by_mask.phenotypes.count(), 2);
  EXPECT_EQ(gametes(*by_mask.phenotypes[0]), "AC/ac");
  EXPECT_EQ(by_mask.phenotypes[0]->num_het_loci, 0);
  EXPECT_TRUE(by_mask.phenotypes[0]->data1.is_empty());
  EXPECT_EQ(by_mask.log_likelihood, -7.5);

  // An empty source still hands over its log-likelihood.
  TPhenDB empty, target;
  empty.log_likelihood = -1.25;
  target.create_temp_PhenDB(list, empty);
  EXPECT_EQ(target.phenotypes.count(), 0);
  EXPECT_EQ(target.log_likelihood, -1.25);
}

// Each phenotype absorbs the later ones with the same unordered allele pairs, in order;
// the survivors keep their own names and order.
TEST_F(PhenDBOperations, RedundantPhenotypesMergeIntoTheEarliest) {
  TPhenDB db;
  db.phenotypes.add(phen("A", "a", 1.0, "p1"));
  db.phenotypes.add(phen("X", "X", 2.0, "p2"));
  db.phenotypes.add(phen("a", "A", 4.0, "p3"));
  db.phenotypes.add(phen("X", "X", 8.0, "p4"));
  db.phenotypes.add(phen("A", "a", 16.0, "p5"));
  db.phenotypes.add(phen("A", "A", 32.0, "p6"));
  for (long i = 0; i < db.phenotypes.count(); ++i) db.phenotypes[i]->rel_freq = db.phenotypes[i]->count / 63.0;
  db.check_pheno_redundancy();
  ASSERT_EQ(db.phenotypes.count(), 3);
  const std::vector<std::pair<std::string, double>> expected = {{"p1", 21.0}, {"p2", 10.0}, {"p6", 32.0}};
  for (std::size_t i = 0; i < expected.size(); ++i) {
    const TPhenotype& p = *db.phenotypes[static_cast<long>(i)];
    EXPECT_EQ(p.name, expected[i].first.c_str());
    EXPECT_EQ(p.count, expected[i].second);
    EXPECT_NEAR(p.rel_freq, expected[i].second / 63.0, 1e-15);
    EXPECT_EQ(p.redundant, 0);
  }
}

TEST_F(PhenDBOperations, ExplodeBaseSplitsCountsIntoIndividuals) {
  TPhenDB db;
  db.phenotypes.add(phen("A", "a", 3.0, "three"));
  db.phenotypes.add(phen("X", "X", 1.0, "one"));
  db.phenotypes.add(phen("a", "a", 2.99995, "almost"));
  db.phenotypes[0]->rel_freq = 0.6;
  db.phenotypes[1]->rel_freq = 0.2;
  db.phenotypes[2]->rel_freq = 0.3;
  EXPECT_EQ(db.explode_base(), 7);
  const std::vector<std::string> names = {"three", "one", "almost", "three", "three", "almost", "almost"};
  const std::vector<double> rel = {0.2, 0.2, 0.1, 0.2, 0.2, 0.1, 0.1};
  ASSERT_EQ(db.phenotypes.count(), 7);
  for (long i = 0; i < 7; ++i) {
    const TPhenotype& p = *db.phenotypes[i];
    EXPECT_EQ(p.name, names[static_cast<std::size_t>(i)].c_str()) << i;
    EXPECT_EQ(p.count, 1.0);
    EXPECT_NEAR(p.rel_freq, rel[static_cast<std::size_t>(i)], 1e-15);
  }
  EXPECT_EQ(gametes(*db.phenotypes[4]), "A/a");
  EXPECT_NE(db.phenotypes[4]->pseudo_hapl1.get(), db.phenotypes[0]->pseudo_hapl1.get());
  EXPECT_FALSE(logged("explode_base"));

  // A count below 1 stays one phenotype of count 1, which no individual accounts for.
  TPhenDB half;
  half.phenotypes.add(phen("A", "a", 0.5));
  EXPECT_EQ(half.explode_base(), 1);
  EXPECT_EQ(half.phenotypes[0]->count, 1.0);
  EXPECT_TRUE(logged("\"TPhenDB::explode_base()\" : number of phenotypes changed after DB expansion"));
}

// ---- linkage-equilibrium likelihood and degrees of freedom ----

TEST_F(PhenDBOperations, LinkageEquilibriumProbabilityFromRelativeFrequencies) {
  al(0, 'A')->count = 0.3;
  al(0, 'a')->count = 0.7;
  al(1, 'B')->count = 0.5;
  al(1, 'b')->count = 0.5;
  // A/a, B/B: 2 * 0.3 * 0.7 * 0.5 * 0.5.
  EXPECT_NEAR(phen("AB", "aB")->link_equil_pheno_prob(), 0.105, 1e-15);
  EXPECT_EQ(TPhenotype(my_string("none"), 1.0).link_equil_pheno_prob(), 1.0);

  TPhenDB db;
  db.phenotypes.add(phen("AB", "aB", 2.0));
  db.phenotypes.add(phen("AB", "Ab", 1.0));  // 0.3 * 0.3 * 2 * 0.5 * 0.5 = 0.045
  EXPECT_NEAR(db.log_likelihood_link_equil(), 2.0 * std::log(0.105) + std::log(0.045), 1e-12);
  EXPECT_EQ(TPhenDB().log_likelihood_link_equil(), 0.0);

  // An allele of the sample never seen (frequency 0) makes the sample impossible.
  al(0, 'X')->count = 0.0;
  db.phenotypes.add(phen("XB", "AB", 1.0));
  EXPECT_EQ(db.log_likelihood_link_equil(), em_lowest_log_likelihood);

  // A record not selected leaves its factor out (the doubling stays) and is reported.
  al(1, 'b')->set_flag(0);
  EXPECT_NEAR(phen("Ab", "ab")->link_equil_pheno_prob(), 2.0 * 0.3 * 0.7, 1e-15);
  EXPECT_TRUE(logged("\"TPhenotype::link_equil_pheno_prob()\" : attempt to do computation on non-selected alleles"));
}

TEST_F(PhenDBOperations, TwoLocusDegreesOfFreedom) {
  TPhenDB db;
  EXPECT_EQ(db.two_locus_df(), 1);
  db.phenotypes.add(phen("AB", "ab"));
  db.phenotypes.add(phen("Ab", "AB"));
  EXPECT_EQ(db.two_locus_df(), 1);
  db.phenotypes.add(phen("XB", "XB"));
  EXPECT_EQ(db.two_locus_df(), 2);
  db.phenotypes.add(phen("A", "a"));
  EXPECT_EQ(db.two_locus_df(), 1);
}

// ---- random, resampled and permuted databases ----

TEST_F(PhenDBOperations, RandomListDrawsTwoGametesPerIndividual) {
  TPopHaploDB one;
  one.add_haplotype(hapl("AB"), 1.0);
  TPhenDB db;
  db.phenotypes.add(phen("ab", "ab"));
  db.create_random_list(3, one);
  ASSERT_EQ(db.phenotypes.count(), 3);
  for (long i = 0; i < 3; ++i) {
    EXPECT_EQ(db.phenotypes[i]->name, std::to_string(i).c_str());
    EXPECT_EQ(db.phenotypes[i]->count, 1.0);
    EXPECT_EQ(gametes(*db.phenotypes[i]), "AB/AB");
  }

  // Two haplotypes of frequency 0.25 and 0.75: the first draw of each pair picks the
  // first gamete, the second draw the second.
  TPopHaploDB two;
  two.add_haplotype(hapl("AB"), 0.25);
  two.add_haplotype(hapl("ab"), 0.75);
  const std::vector<double> u = ran3_values_ahead(-99, 20);
  db.create_random_list(10, two);
  for (long i = 0; i < 10; ++i) {
    const auto pick = [](double x) { return x < 0.25 ? std::string("AB") : std::string("ab"); };
    EXPECT_EQ(gametes(*db.phenotypes[i]), pick(u[2 * static_cast<std::size_t>(i)]) + "/" + pick(u[2 * static_cast<std::size_t>(i) + 1]));
  }

  // Frequencies that never reach a draw: 101 failures, then an empty list.
  TPopHaploDB none;
  none.add_haplotype(hapl("AB"), 0.0);
  db.create_random_list(2, none);
  EXPECT_EQ(db.phenotypes.count(), 0);
  EXPECT_NE(log().find("[ERROR # 101]"), std::string::npos);
  EXPECT_EQ(log().find("[ERROR # 102]"), std::string::npos);
  EXPECT_TRUE(logged("\"TPhenDB::create_random_list()\" : unable to find specified allele"));
}

// With an inbreeding coefficient F above 0 each individual takes its first gamete, then
// a draw below F makes the second the same, else a draw picks it; F 1 gives only
// homozygotes. Below 0 a second gamete equal to the first stays with probability
// (1 - F) + F / f: at F -1 and f 0.5 never, so every individual is a heterozygote.
TEST_F(PhenDBOperations, RandomListDrawsWithTheInbreedingCoefficient) {
  TPopHaploDB two;
  two.add_haplotype(hapl("AB"), 0.25);
  two.add_haplotype(hapl("ab"), 0.75);
  const auto pick = [](double x) { return x < 0.25 ? std::string("AB") : std::string("ab"); };
  const std::vector<double> u = ran3_values_ahead(-7, 40);
  TPhenDB db;
  db.create_random_list(10, two, 0.6);
  std::size_t next = 0;
  for (long i = 0; i < 10; ++i) {
    const std::string first = pick(u[next++]);
    const std::string second = u[next++] < 0.6 ? first : pick(u[next++]);
    EXPECT_EQ(gametes(*db.phenotypes[i]), first + "/" + second) << i;
  }

  db.create_random_list(50, two, 1.0);
  for (long i = 0; i < 50; ++i) EXPECT_TRUE(gametes(*db.phenotypes[i]) == "AB/AB" || gametes(*db.phenotypes[i]) == "ab/ab");

  TPopHaploDB halves;
  halves.add_haplotype(hapl("AB"), 0.5);
  halves.add_haplotype(hapl("ab"), 0.5);
  db.create_random_list(50, halves, -1.0);
  ASSERT_EQ(db.phenotypes.count(), 50);
  for (long i = 0; i < 50; ++i) EXPECT_TRUE(gametes(*db.phenotypes[i]) == "AB/ab" || gametes(*db.phenotypes[i]) == "ab/AB");
}

// One draw always gives an allele: inside an interval its haplotype, at 0 the first
// haplotype of non-zero frequency, beyond the sum the last one.
TEST_F(PhenDBOperations, ResamplingDrawCoversTheWholeUnitInterval) {
  TPopHaploDB db;
  db.add_haplotype(hapl("0"), 0.0);
  db.add_haplotype(hapl("A"), 0.5);
  db.add_haplotype(hapl("a"), 0.4995);
  db.add_haplotype(hapl("X"), 0.0);
  ResamplingLocus r;
  r.db = &db;
  r.cumulative = {0.0, 0.0, 0.5, 0.9995, 0.9995};
  const std::vector<std::pair<double, char>> cases = {
      {0.0, 'A'}, {1e-12, 'A'}, {0.5, 'A'}, {0.5000001, 'a'}, {0.9995, 'a'}, {0.9997, 'a'}, {0.99999, 'a'}};
  for (const auto& [u, name] : cases) EXPECT_EQ(r.draw(u), al(0, name)) << u;
}

TEST_F(PhenDBOperations, ResamplingMasksRecessiveAllelesAsObserved) {
  // The recessive record "0" and one other allele at each locus, half and half.
  TPopHaploDB first, second;
  first.add_haplotype(hapl("0"), 0.5);
  first.add_haplotype(hapl("A"), 0.5);
  second.add_haplotype(hapl("0", {1}), 0.5);
  second.add_haplotype(hapl("B", {1}), 0.5);
  const int n = 40;
  long seed = -31;
  ran3(&seed);
  std::vector<double> u(4 * n);
  for (double& x : u) x = ran3(&seed);
  seed = -31;
  ran3(&seed);
  TPhenDB db;
  db.resample(n, first, second, adb);
  ASSERT_EQ(db.phenotypes.count(), n);
  int masked = 0;
  for (int k = 0; k < n; ++k) {
    // Draws a1, b1, a2, b2; a gamete with "0" shows the other gamete's allele.
    const auto allele = [&](int d, char other) { return u[static_cast<std::size_t>(4 * k + d)] <= 0.5 ? '0' : other; };
    const char a1 = allele(0, 'A'), b1 = allele(1, 'B'), a2 = allele(2, 'A'), b2 = allele(3, 'B');
    const char A1 = a1 == '0' ? a2 : a1, A2 = a2 == '0' ? A1 : a2;
    const char B1 = b1 == '0' ? b2 : b1, B2 = b2 == '0' ? B1 : b2;
    if (a1 != a2 || b1 != b2) ++masked;
    const TPhenotype& p = *db.phenotypes[k];
    const std::string expected = std::string{A1, B1} + "/" + std::string{A2, B2};
    EXPECT_EQ(gametes(p), expected) << k;
    EXPECT_EQ(p.name, std::to_string(2 * k).c_str());
    EXPECT_EQ(p.pseudo_hapl2->name, std::to_string(2 * k + 1).c_str());
    EXPECT_EQ(p.count, 1.0);
    EXPECT_EQ(p.rel_freq, 1.0 / n);
    EXPECT_EQ(p.num_het_loci, 2);
  }
  EXPECT_GT(masked, 0);

  // Frequencies 0.002 short of 1 leave the database empty; 0.0005 short are accepted.
  first[1]->freq = 0.498;
  db.resample(3, first, second, adb);
  EXPECT_EQ(db.phenotypes.count(), 0);
  first[1]->freq = 0.4995;
  db.resample(3, first, second, adb);
  EXPECT_EQ(db.phenotypes.count(), 3);
}

// The first-locus alleles are shuffled among the gene copies by the classic exchange
// (copy i with copy i + [u (N - i)]); the second locus stays with its individual.
TEST_F(PhenDBOperations, PermutationShufflesOnlyTheFirstLocus) {
  TPhenDB db;
  const std::vector<std::pair<std::string, std::string>> data = {{"AB", "aB"}, {"Ab", "Xb"}, {"aB", "ab"}, {"XB", "Ab"}};
  for (const auto& [g1, g2] : data) db.phenotypes.add(phen(g1, g2));
  std::vector<char> copies;
  for (const auto& [g1, g2] : data) copies.insert(copies.end(), {g1[0], g2[0]});
  long seed = -5;
  ran3(&seed);
  for (std::size_t i = 0; i < copies.size(); ++i) {
    const auto j = static_cast<std::size_t>(ran3(&seed) * static_cast<double>(copies.size() - i) + static_cast<double>(i));
    std::swap(copies[i], copies[j]);
  }
  seed = -5;
  ran3(&seed);
  const int pair[3] = {2, 0, 1};
  db.permute_alleles(pair);
  for (std::size_t p = 0; p < data.size(); ++p) {
    const std::string expected =
        std::string{copies[2 * p], data[p].first[1]} + "/" + std::string{copies[2 * p + 1], data[p].second[1]};
    EXPECT_EQ(gametes(*db.phenotypes[static_cast<long>(p)]), expected);
  }
  EXPECT_FALSE(logged("permute_alleles"));
}

TEST_F(PhenDBOperations, PermutationSelectionsAndMissingGametes) {
  TPhenDB db;
  db.phenotypes.add(phen("AB", "aB"));
  db.phenotypes.add(phen("XB", "Xb"));
  const int three[4] = {3, 0, 1, 2};
  db.permute_alleles(three);  // reported, still permuted
  EXPECT_TRUE(logged("\"TPhenDB::permute_alleles()\" : invalid number of selected loci"));
  std::string first_locus;
  for (long p = 0; p < 2; ++p) first_locus += gametes(*db.phenotypes[p]).substr(0, 1) + gametes(*db.phenotypes[p]).substr(3, 1);
  std::sort(first_locus.begin(), first_locus.end());
  EXPECT_EQ(first_locus, "AXXa");

  const std::string before = gametes(*db.phenotypes[0]) + gametes(*db.phenotypes[1]);
  const int none[1] = {0};
  db.permute_alleles(none);
  EXPECT_EQ(gametes(*db.phenotypes[0]) + gametes(*db.phenotypes[1]), before);

  // A phenotype without its second gamete: its one copy takes part, nothing is read
  // or written beyond the copies found.
  TPhenDB partial;
  partial.phenotypes.add(phen("AB", "aB"));
  auto half = std::make_unique<TPhenotype>(my_string("half"), 1.0);
  half->set_pseudo_hapl(hapl("Xb"), 0);
  partial.phenotypes.add(std::move(half));
  const int one[2] = {1, 0};
  partial.permute_alleles(one);
  EXPECT_TRUE(logged("\"TPhenDB::permute_alleles\" : invalid number of selected loci"));
  EXPECT_FALSE(partial.phenotypes[1]->pseudo_hapl2);
  std::string seen = alleles_of(*partial.phenotypes[0]->pseudo_hapl1).substr(0, 1) +
                     alleles_of(*partial.phenotypes[0]->pseudo_hapl2).substr(0, 1) +
                     alleles_of(*partial.phenotypes[1]->pseudo_hapl1).substr(0, 1);
  std::sort(seen.begin(), seen.end());
  EXPECT_EQ(seen, "AXa");
}

// ---- the maximum-likelihood genotype table ----

// A phenotype of six characters, homozygous for a haplotype of frequency 0.5: one
// genotype of frequency 0.25.
TEST_F(PhenDBOperations, GenotypeTableOfOnePhenotype) {
  TPopHaploDB hdb;
  TPopHaplotype* h = hdb.add_haplotype(hapl("AB"), 0.5);
  h->listing_number = 2;
  auto p = phen("AB", "AB", 1.0, "indv01");
  p->genotypes.push_back({h, h, 0.0, 0.0});
  std::ostringstream o;
  p->print_genotype_table(o, 0, 1e-5);
  EXPECT_EQ(o.str(),
            "\n================\nPhenotype #    1\n================\n"
            "    Name\t  Abs. Freq.\t Exp. Freq.\n"
            "  indv01\t      1\t          0.250000\n\n"
            "List of genotypes (    1)\n-------------------------\n"
            "Gen. #\t  Rel. Freq.\t  Exp. Freq.\t   Hapl. IDs\tHaplotypes\n"
            "    1\t    1.000000\t    0.250000\t           2\tA B \n"
            "     \t            \t            \t           2\tA B \n");
  EXPECT_EQ(p->exp_freq, 0.25);

  // Without genotypes: one sentence, and no expected frequency.
  auto none = phen("AB", "ab");
  none->exp_freq = 0.3;
  std::ostringstream n;
  none->print_genotype_table(n, 4, 0.0);
  EXPECT_EQ(n.str(), "\nGenotypes are undefined for this phenotype...\n");
  EXPECT_EQ(none->exp_freq, 0.0);

  // A name from the data is escaped for the result file; its column is as wide as the
  // name reads.
  auto marked = phen("AB", "AB", 1.0, "i<1");
  marked->genotypes.push_back({h, h, 0.0, 0.0});
  std::ostringstream m;
  marked->print_genotype_table(m, 0, 0.0);
  EXPECT_NE(m.str().find("\n Name\t  Abs. Freq.\t Exp. Freq.\n  i&lt;1\t      1\t"), std::string::npos) << m.str();
}

TEST_F(PhenDBOperations, GenotypeRowLayout) {
  TPopHaplotype h1 = hapl("AB"), h2 = hapl("ab");
  h1.listing_number = 3;
  h2.listing_number = -1;
  const TGenotype g{&h1, &h2, 0.125, 0.0};
  std::ostringstream o;
  g.print_row(o, 0, 0.25);
  EXPECT_EQ(o.str(),
            "    1\t    0.500000\t    0.125000\t           3\tA B \n"
            "     \t            \t            \t          -1\ta b \n");
}

// Pairs (H0, Hx) with f(H0) = 0.5 and f(Hx) = 0.125, 0.25, 0.25, 0.125: frequencies
// 0.125, 0.25, 0.25, 0.125 of 0.75. The earlier of the two largest goes to the top, the
// heapsort of the rest gives (0.25, then the later 0.125, then the earlier), and a share
// equal to the threshold is not listed.
TEST_F(PhenDBOperations, GenotypeTableSortsAndCutsAtTheThreshold) {
  TPopHaploDB hdb;
  const std::vector<std::pair<std::string, double>> haplotypes = {
      {"AB", 0.5}, {"aB", 0.125}, {"Ab", 0.25}, {"ab", 0.25}, {"XB", 0.125}};
  std::vector<TPopHaplotype*> h;
  for (const auto& [names, f] : haplotypes) {
    h.push_back(hdb.add_haplotype(hapl(names), f));
    h.back()->listing_number = static_cast<int>(h.size());
  }
  auto p = phen("AB", "aB", 2.0, "x");
  for (int k = 1; k <= 4; ++k) p->genotypes.push_back({h[0], h[static_cast<std::size_t>(k)], 0.0, 0.0});
  std::ostringstream o;
  p->print_genotype_table(o, 1, 0.125 / 0.75);
  const std::string rows = o.str().substr(o.str().find("Haplotypes\n") + 11);
  EXPECT_EQ(rows,
            "    1\t    0.333333\t    0.250000\t           1\tA B \n"
            "     \t            \t            \t           3\tA b \n"
            "    2\t    0.333333\t    0.250000\t           1\tA B \n"
            "     \t            \t            \t           4\ta b \n");
  ASSERT_EQ(p->genotypes.size(), 4u);
  const std::vector<TPopHaplotype*> order = {h[2], h[3], h[4], h[1]};
  for (std::size_t k = 0; k < 4; ++k) EXPECT_EQ(p->genotypes[k].hapl2, order[k]) << k;
  EXPECT_EQ(p->exp_freq, 0.75);
}

// With an inbreeding coefficient F = 0.5: a haplotype paired with itself (1 - F) f^2 + F f
// = 0.08 + 0.2 = 0.28, two haplotypes 2 (1 - F) f1 f2 = 0.24.
TEST_F(PhenDBOperations, GenotypeFrequenciesWithInbreeding) {
  TPopHaploDB hdb;
  TPopHaplotype* a = hdb.add_haplotype(hapl("AB"), 0.4);
  TPopHaplotype* b = hdb.add_haplotype(hapl("ab"), 0.6);
  auto p = phen("AB", "ab");
  p->genotypes.push_back({a, a, 0.0, 0.0});
  p->genotypes.push_back({a, b, 0.0, 0.0});
  std::ostringstream o;
  p->print_genotype_table(o, 0, 0.0, 0.5);
  EXPECT_NEAR(p->genotypes[0].freq, 0.28, 1e-15);
  EXPECT_NEAR(p->genotypes[1].freq, 0.24, 1e-15);
  EXPECT_NEAR(p->exp_freq, 0.52, 1e-15);
}

TEST_F(PhenDBOperations, GenotypeListingOfTheDatabase) {
  TPopHaploDB hdb;
  TPopHaplotype* h = hdb.add_haplotype(hapl("AB"), 1.0);
  h->listing_number = 1;
  TPhenDB db;
  db.phenotypes.add(phen("ab", "AB"));
  db.phenotypes.add(phen("AB", "AB", 3.0, "p"));
  db.phenotypes[1]->genotypes.push_back({h, h, 0.0, 0.0});
  std::ostringstream o;
  const double threshold = 0.0;
  db.print_ML_genotype_freqs(o, &threshold);
  const std::string text = o.str();
  EXPECT_EQ(text.rfind("\n\n-------------------------------------------\nMaximum-likelihood frequencies of genotypes\n"
                       "-------------------------------------------\n\n"
                       "(Haplotypes that are not listed above have a negative id)\n\n"
                       "\nGenotypes are undefined for this phenotype...\n"
                       "\n================\nPhenotype #    2\n================\n",
                       0),
            0u);
  EXPECT_NE(text.find("  p\t      3\t          1.000000\n\n"), std::string::npos);
}

}  // namespace
