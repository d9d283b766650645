/*
 * Exercises a haplotype database and its haplotype records through small two-locus examples whose
 * results can be worked out by hand. Most tests build haplotypes from allele records owned by a
 * shared fixture, put them in a local database, call one operation and then check frequencies,
 * order and look-ups. Haplotypes refer to allele records by pointer, so many checks compare
 * pointers rather than names. The random number generator and the message log are global state, so
 * tests that depend on them set them up first.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "alleles/allele_db.h"
#include "core/message_log.h"
#include "core/ran3.h"
#include "popdata/pop_haplo_db.h"
#include "support/run_binary.h"
#include "support/self_assignment.h"

namespace {

// Two loci, two alleles each: A/G at locus 0, C/T at locus 1.
class PopHaploDBTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* n : {"A", "G"}) adb.add_allele(0, my_string(n), 1.0);
    for (const char* n : {"C", "T"}) adb.add_allele(1, my_string(n), 1.0);
  }
  // Returns the record held by adb itself, so two calls with the same arguments give the same
  // pointer and can be compared with the alleles stored in a haplotype.
  TAllele* al(int locus, const char* name) { return adb.find_allele(locus, my_string(name)); }
  // Builds the haplotype by value. Alleles are added in locus order because the position in the
  // haplotype stands for the locus. The name plays no part in equality, so look-up keys can leave
  // it at the default.
  TPopHaplotype hapl(const char* a0, const char* a1, const char* name = "UNKNOWN") {
    TPopHaplotype h;
    h.name = name;
    h.add_allele(al(0, a0));
    h.add_allele(al(1, a1));
    return h;
  }
  TAlleleDB adb;
};

TEST_F(PopHaploDBTest, IdentityIsByAlleleRecordNotByName) {
  TPopHaploDB db;
  TPopHaplotype* ac = db.add_haplotype(hapl("A", "C", "h1"), 0.5);
  // Adding an equal haplotype returns the stored one and adds the frequency to it: 0.5 + 0.25 =
  // 0.75. The new name is dropped.
  EXPECT_EQ(db.add_haplotype(hapl("A", "C", "other name"), 0.25), ac);
  EXPECT_EQ(db.count(), 1);
  EXPECT_EQ(ac->freq, 0.75);
  EXPECT_EQ(ac->name, "h1");

  // Same names, different records: a different haplotype.
  TAlleleDB second;
  second.add_allele(0, my_string("A"), 1.0);
  second.add_allele(1, my_string("C"), 1.0);
  TPopHaplotype look_alike;
  look_alike.add_allele(second.find_allele(0, my_string("A")));
  look_alike.add_allele(second.find_allele(1, my_string("C")));
  EXPECT_EQ(db.find_haplotype(look_alike), nullptr);
  EXPECT_EQ(look_alike == *ac, 0);
  TPopHaplotype* added = db.add_haplotype(look_alike, 0.1);
  EXPECT_NE(added, ac);
  EXPECT_EQ(db.count(), 2);

  // Fewer loci: not equal; two empty haplotypes are equal.
  TPopHaplotype one_locus;
  one_locus.add_allele(al(0, "A"));
  EXPECT_EQ(db.find_haplotype(one_locus), nullptr);
  EXPECT_EQ(TPopHaplotype() == TPopHaplotype(), 1);
}

TEST_F(PopHaploDBTest, LookupsFollowRemovalsAndChangedAlleles) {
  TPopHaploDB db;
  // Unlike add_haplotype, append keeps duplicates as separate entries, which is how two equal A-C
  // haplotypes can be held here.
  TPopHaplotype* first = db.append(std::make_unique<TPopHaplotype>(hapl("A", "C", "first")));
  TPopHaplotype* twin = db.append(std::make_unique<TPopHaplotype>(hapl("A", "C", "twin")));
  db.append(std::make_unique<TPopHaplotype>(hapl("G", "T", "gt")));
  EXPECT_EQ(db.find_haplotype(hapl("A", "C")), first);  // the first equal one wins
  // Removal shifts the later entries down: twin moves to index 0 and G-T to index 1. The look-up
  // must now fall through to twin instead of the removed entry.
  db.remove(0);
  EXPECT_EQ(db.find_haplotype(hapl("A", "C")), twin);

  // Changing a held haplotype's alleles moves it in the look-ups.
  twin->set_allele(1, al(1, "T"));
  EXPECT_EQ(db.find_haplotype(hapl("A", "C")), nullptr);
  EXPECT_EQ(db.find_haplotype(hapl("A", "T")), twin);
  *db[1] = hapl("G", "C");
  EXPECT_EQ(db.find_haplotype(hapl("G", "C")), db[1]);
  EXPECT_EQ(db.find_haplotype(hapl("G", "T")), nullptr);
  EXPECT_EQ(db[2], nullptr);
  EXPECT_EQ(db[-1], nullptr);
}

TEST_F(PopHaploDBTest, RemoveBelowKeepsOrder) {
  TPopHaploDB db;
  db.add_haplotype(hapl("A", "C"), 0.1);
  db.add_haplotype(hapl("A", "T"), 0.4);
  db.add_haplotype(hapl("G", "C"), 0.05);
  db.add_haplotype(hapl("G", "T"), 0.45);
  db.remove_below(0.0);
  EXPECT_EQ(db.count(), 4);
  db.remove_below(0.1);
  // The bound is strict: 0.1 is not below 0.1 and stays, while 0.05 goes. The survivors close up
  // without changing order, so G-T moves from index 3 to 2.
  ASSERT_EQ(db.count(), 3);
  EXPECT_EQ(db[0]->freq, 0.1);
  EXPECT_EQ(db[1]->freq, 0.4);
  EXPECT_EQ(db[2]->freq, 0.45);
  EXPECT_EQ(db.find_haplotype(hapl("G", "C")), nullptr);
  EXPECT_EQ(db.find_haplotype(hapl("G", "T")), db[2]);
  db.remove_below(2.0);
  EXPECT_EQ(db.count(), 0);
  EXPECT_EQ(db.find_haplotype(hapl("A", "C")), nullptr);
  // Once emptied, the database must accept the same haplotype as a new entry at index 0, with no
  // trace of the removed one.
  TPopHaplotype* again = db.add_haplotype(hapl("A", "C"), 1.0);
  EXPECT_EQ(again, db[0]);
}

TEST_F(PopHaploDBTest, RandomFrequenciesWeights) {
  TPopHaploDB empty;
  // With nothing to take a minimum of, the result stays at the largest finite float value, widened
  // to double.
  EXPECT_EQ(empty.random_frequencies(1000), 3.4028234663852886e38);

  TPopHaploDB db;
  // A fixed haplotype takes the constant weight 1 and uses no random draw; the others get 1 plus a
  // draw scaled by the argument.
  db.add_haplotype(hapl("A", "C"), 0.0)->fixed = 1;
  db.add_haplotype(hapl("A", "T"), 0.0);
  db.add_haplotype(hapl("G", "T"), 0.0);
  // A negative seed restarts ran3, so seeding again with the same value below replays the very
  // draws that random_frequencies consumed.
  long seed = -5;
  ran3(&seed);
  const double smallest = db.random_frequencies(1000);
  long replay = -5;
  ran3(&replay);
  // One draw per haplotype that is not fixed, in order.
  const double w1 = 1.0 + ran3(&replay) * 1000;
  const double w2 = 1.0 + ran3(&replay) * 1000;
  const double sum = 1.0 + w1 + w2;
  EXPECT_DOUBLE_EQ(db[0]->freq, 1.0 / sum);
  EXPECT_DOUBLE_EQ(db[1]->freq, w1 / sum);
  EXPECT_DOUBLE_EQ(db[2]->freq, w2 / sum);
  EXPECT_EQ(db[2]->prev_freq, db[2]->freq);
  // The return value is the smallest frequency after normalising. The fixed entry has it, since no
  // other weight can be less than 1.
  EXPECT_EQ(smallest, db[0]->freq);

  // With all entries fixed, each weighs 1, so the three frequencies come out equal.
  for (long i = 0; i < db.count(); ++i) db[i]->fixed = 1;
  EXPECT_DOUBLE_EQ(db.random_frequencies(1000), 1.0 / 3.0);
  EXPECT_DOUBLE_EQ(db[1]->freq, 1.0 / 3.0);
}

TEST_F(PopHaploDBTest, ConvergedDrawAndSimpleLoops) {
  TPopHaploDB db;
  TPopHaplotype* a = db.add_haplotype(hapl("A", "C"), 0.25);
  TPopHaplotype* b = db.add_haplotype(hapl("G", "T"), 0.75);
  EXPECT_EQ(db.converged(0.5), 0);  // change 1.0
  // Each call also stores the current frequencies as the previous ones, so the next call sees a
  // change of 0.
  EXPECT_EQ(a->prev_freq, 0.25);
  EXPECT_EQ(db.converged(0.0), 0);  // change 0 is not below 0
  EXPECT_EQ(db.converged(1e-8), 1);

  EXPECT_EQ(db.draw_haplotype(0.0), a);
  EXPECT_EQ(db.draw_haplotype(0.2499), a);
  EXPECT_EQ(db.draw_haplotype(0.25), b);  // the running sum must exceed u
  // The frequencies sum to 1.0, which does not exceed u = 1.0, so no haplotype is chosen and
  // callers have to expect null.
  EXPECT_EQ(db.draw_haplotype(1.0), nullptr);

  a->count = 2;
  b->count = 0;
  // Only a contributes: 2 / 0.625 = 3.2. The count of b is 0, so its term vanishes.
  EXPECT_DOUBLE_EQ(db.calc_hwd_term(0.5), 2.0 / (0.75 * 0.5 + 0.25));
  db.reset_counts();
  EXPECT_EQ(db.calc_hwd_term(0.5), 0.0);

  al(0, "A")->set_freq(0.5);
  al(1, "C")->set_freq(0.2);
  al(0, "G")->set_freq(0.5);
  al(1, "T")->set_freq(0.8);
  db.link_equil_hapl_freq();
  // Each frequency is the product of its allele frequencies, 0.5 * 0.2 and 0.5 * 0.8. They are not
  // rescaled: the two sum to 0.5 because the other combinations are not in the database.
  EXPECT_DOUBLE_EQ(a->freq, 0.1);
  EXPECT_DOUBLE_EQ(b->freq, 0.4);
  db.reset_frequencies();
  EXPECT_EQ(b->freq, 0.0);

  TPopHaploDB empty;
  empty.link_equil_hapl_freq();
  empty.reset_frequencies();
  // No haplotypes means a total change of 0, which is below the limit.
  EXPECT_EQ(empty.converged(1e-9), 1);
  EXPECT_EQ(empty.count(), 0);
}

TEST_F(PopHaploDBTest, BootstrapStandardDeviation) {
  TPopHaploDB estimate;
  TPopHaplotype* ac = estimate.add_haplotype(hapl("A", "C"), 0.6);
  TPopHaplotype* gt = estimate.add_haplotype(hapl("G", "T"), 0.4);
  TPopHaplotype* rare = estimate.add_haplotype(hapl("G", "C"), 0.0);
  const double replicate_ac[] = {0.5, 0.7, 0.6};
  for (double f : replicate_ac) {
    TPopHaploDB boot;
    boot.add_haplotype(hapl("A", "C"), f);  // G-T missing from every replicate
    boot.add_haplotype(hapl("G", "C"), 0.1);
    // Every replicate adds its frequency to boot_sum and its square to sd, so sd is only a running
    // sum of squares until bootstrap_sd turns it into a deviation. The threshold is tested against
    // the frequency in estimate: G-C is 0.0 there and is skipped although each replicate has it at
    // 0.1.
    estimate.accumulate_bootstrap(boot, 1e-7);
  }
  EXPECT_DOUBLE_EQ(ac->boot_sum, 1.8);
  EXPECT_EQ(rare->boot_sum, 0.0);  // frequency not above the threshold
  // One replicate gives no sample deviation, so the call leaves the accumulated squares as they
  // are. That is why the call with 3 below can still use them.
  estimate.bootstrap_sd(1);
  EXPECT_DOUBLE_EQ(ac->sd, 0.25 + 0.49 + 0.36);

  // Squares sum to 1.10 and the mean part is 1.8 * 1.8 / 3 = 1.08; the remaining 0.02 divided by 3
  // - 1 is 0.01, whose root is 0.1.
  estimate.bootstrap_sd(3);
  // Sample standard deviation of 0.5, 0.7, 0.6.
  EXPECT_NEAR(ac->sd, 0.1, 1e-12);
  EXPECT_EQ(gt->sd, 0.0);
  EXPECT_EQ(rare->sd, 0.0);
}

TEST_F(PopHaploDBTest, CopiesClearAndSelfAssignment) {
  TPopHaploDB db;
  db.add_haplotype(hapl("A", "C", "h1"), 0.5);
  db.add_haplotype(hapl("G", "T", "h2"), 0.5);
  db.build_reference_haplotype(adb, '?');
  TPopHaploDB copy;
  // Gives the target old content, to show that assignment replaces both the entries and what the
  // look-ups find.
  copy.add_haplotype(hapl("G", "C"), 1.0);
  copy = db;
  ASSERT_EQ(copy.count(), 2);
  // Haplotypes are duplicated, but the copies still point to the same allele records in adb.
  EXPECT_NE(copy[0], db[0]);
  EXPECT_EQ(copy[1]->name, "h2");
  EXPECT_EQ(copy[1]->allele(0), al(0, "G"));
  EXPECT_EQ(copy.find_haplotype(hapl("G", "T")), copy[1]);
  EXPECT_EQ(copy.find_haplotype(hapl("G", "C")), nullptr);
  ASSERT_TRUE(copy.reference);
  EXPECT_NE(copy.reference.get(), db.reference.get());
  EXPECT_EQ(copy.locus_selection, (std::vector<int>{1, 1}));

  zeltest::assign_to_itself(copy);
  EXPECT_EQ(copy.count(), 2);

  // Drops the entries only; the reference survives until clear, which also empties the locus
  // selection.
  copy.clear_haplotypes();
  EXPECT_EQ(copy.count(), 0);
  EXPECT_TRUE(copy.reference);
  copy.clear();
  EXPECT_FALSE(copy.reference);
  EXPECT_TRUE(copy.locus_selection.empty());
}

TEST_F(PopHaploDBTest, ReferenceHaplotypeAndPolymorphicLoci) {
  TAlleleDB three;
  three.add_allele(0, my_string("?"), 1.0);
  three.add_allele(0, my_string("A"), 1.0);
  three.add_allele(0, my_string("G"), 1.0);
  three.add_allele(1, my_string("C"), 1.0);
  three.add_allele(2, my_string("x"), 1.0);
  three.add_allele(2, my_string("y"), 1.0);
  three.add_allele(3, my_string("z"), 1.0);
  three.locus(3)->alleles.clear();  // a locus without any allele

  TPopHaploDB db;
  TPopHaplotype h;
  h.separator = 0;
  for (int l = 0; l < 4; ++l) h.add_allele(three.locus(l)->allele(0));
  db.add_haplotype(h, 1.0);
  db.keep_polymorphic_loci(three, '?');
  EXPECT_EQ(db.locus_selection, (std::vector<int>{1, 0, 1, 0}));
  ASSERT_TRUE(db.reference);
  EXPECT_EQ(db.reference->name, "UNKNOWN");
  EXPECT_EQ(db.reference->separator, 0);
  ASSERT_EQ(db.reference->num_loci(), 4);
  EXPECT_EQ(db.reference->allele(0)->name, "A");  // first allele is the missing-data symbol
  EXPECT_EQ(db.reference->allele(1)->name, "C");
  EXPECT_EQ(db.reference->allele(2)->name, "x");
  EXPECT_EQ(db.reference->allele(3), nullptr);
  ASSERT_EQ(db[0]->num_loci(), 2);
  // The entry keeps its own missing-data symbol; only the reference passes over it in favour of A.
  EXPECT_EQ(db[0]->allele(0)->name, "?");
  EXPECT_EQ(db[0]->allele(1)->name, "x");
  EXPECT_EQ(db.find_haplotype(h), nullptr);
  // The locus without allele is written as nothing.
  std::ostringstream table;
  // Stored haplotypes now have two loci, so printing takes the selected ones from the entry and
  // fills the others from the reference: ? and x are its own, C comes from the reference.
  db.print(table, 1, 0.0);
  EXPECT_NE(table.str().find("    1     UNKNOWN\t  1.000000  0.000000\t?Cx\n"), std::string::npos) << table.str();
  std::ostringstream plain;
  plain << h;
  EXPECT_EQ(plain.str(), "?Cx");

  // Without any polymorphic locus nothing changes.
  TAlleleDB mono;
  mono.add_allele(0, my_string("A"), 1.0);
  TPopHaplotype* kept = db.reference.get();
  db.build_reference_haplotype(mono, '?');
  EXPECT_EQ(db.reference.get(), kept);
  EXPECT_EQ(db.locus_selection.size(), 4u);
}

TEST_F(PopHaploDBTest, HaplotypeCopiesOfLoci) {
  TPopHaplotype source = hapl("G", "T", "src");
  source.freq = 0.3;
  source.sd = 0.01;
  source.fixed = 1;
  source.separator = '/';
  TPopHaplotype pair;
  pair.ld_D = 0.5;
  pair.fixed = 0;
  const int second_only[] = {1, 1};
  // The pair {1, 1} picks locus 1 alone. It is not a mask with one flag per locus, as
  // copy_selected_loci takes below; read that way it would keep both loci. The fixed flag of the
  // target is left alone, while its ld_D is reset.
  pair.copy_loci(second_only, source);
  EXPECT_EQ(pair.name, "src");
  EXPECT_EQ(pair.freq, 0.3);
  EXPECT_EQ(pair.separator, '/');
  EXPECT_EQ(pair.ld_D, 0.0);
  EXPECT_EQ(pair.fixed, 0);
  ASSERT_EQ(pair.num_loci(), 1);
  EXPECT_EQ(pair.allele(0), al(1, "T"));

  const int mask[] = {0, 1};
  TPopHaplotype selected;
  selected.copy_selected_loci(mask, source);
  ASSERT_EQ(selected.num_loci(), 1);
  EXPECT_EQ(selected.allele(0), al(1, "T"));
  EXPECT_EQ(al(1, "T")->position, 1);

  TPopHaplotype reduced = hapl("A", "C");
  const int keep_first[] = {1, 0};
  reduced.remove_unselected_loci(keep_first);
  ASSERT_EQ(reduced.num_loci(), 1);
  EXPECT_EQ(reduced.allele(0), al(0, "A"));

  TPopHaplotype two;
  two.freq = 0.9;
  two.separator = 0;
  two.assign_alleles_pair(17, al(0, "G"), al(1, "C"));
  EXPECT_EQ(two.name, "17");
  EXPECT_EQ(two.freq, 0.0);
  EXPECT_EQ(two.separator, ' ');
  // Equal despite the name "17", since only the alleles are compared.
  EXPECT_EQ(two, hapl("G", "C"));

  std::ostringstream out;
  out << source;
  // The separator follows each allele, the last one included.
  EXPECT_EQ(out.str(), "G/T/");
  // The first locus decides: A sorts before G even though T against C would point the other way.
  EXPECT_EQ(hapl("A", "T") < hapl("G", "C"), 1);
  EXPECT_EQ(hapl("G", "C") < hapl("A", "T"), 0);
  EXPECT_EQ(hapl("A", "C") < hapl("A", "C"), 0);
}

TEST_F(PopHaploDBTest, MergeExplodeAndPermute) {
  TPopHaploDB db;
  db.append(std::make_unique<TPopHaplotype>(hapl("A", "C")))->freq = 1.0;
  db.append(std::make_unique<TPopHaplotype>(hapl("G", "T")))->freq = 2.0;
  db.append(std::make_unique<TPopHaplotype>(hapl("A", "C")))->freq = 3.0;
  EXPECT_EQ(db.merge_identical(), 1);
  ASSERT_EQ(db.count(), 2);
  // The later duplicate is folded into the first one, 1.0 + 3.0, and G-T moves up to index 1.
  EXPECT_EQ(db[0]->freq, 4.0);

  EXPECT_NEAR(db.sum_log_factorials(), std::log(24.0) + std::log(2.0), 1e-9);  // 4! and 2!
  db.explode_base();
  // Frequencies act as counts here: 4 + 2 gives six entries of frequency 1. The originals stay at
  // indexes 0 and 1, the three extra A-C follow at 2 to 4 and the extra G-T at 5.
  ASSERT_EQ(db.count(), 6);
  for (long i = 0; i < db.count(); ++i) EXPECT_EQ(db[i]->freq, 1.0);
  EXPECT_EQ(*db[2], *db[0]);  // copies appended at the end, in order
  EXPECT_EQ(*db[5], *db[1]);

  // Permuting keeps the alleles of every locus, only their owners change.
  long seed = -3;
  ran3(&seed);
  db.permute_alleles(2);
  // Totals per locus are checked instead of positions, so the test holds for whatever order the
  // shuffle produces.
  int a_count = 0;
  int c_count = 0;
  for (long i = 0; i < db.count(); ++i) {
    a_count += db[i]->allele(0) == al(0, "A");
    c_count += db[i]->allele(1) == al(1, "C");
  }
  EXPECT_EQ(a_count, 4);
  EXPECT_EQ(c_count, 4);
}

TEST_F(PopHaploDBTest, LinkageDisequilibriumCoefficients) {
  // f(AC) = 0.4, f(AT) = 0.1, f(GC) = 0.1, f(GT) = 0.4: pA = pC = 0.5.
  TPopHaploDB db;
  TPopHaplotype* ac = db.add_haplotype(hapl("A", "C"), 0.4);
  TPopHaplotype* at = db.add_haplotype(hapl("A", "T"), 0.1);
  db.add_haplotype(hapl("G", "C"), 0.1);
  db.add_haplotype(hapl("G", "T"), 0.4);
  EXPECT_EQ(db.compute_ld_coefficients(), 1);
  // D is the haplotype frequency minus the product of its allele frequencies: 0.4 - 0.5 * 0.5 =
  // 0.15, and 0.15 / 0.25 gives D' = 0.6.
  EXPECT_DOUBLE_EQ(ac->ld_D, 0.15);
  EXPECT_DOUBLE_EQ(ac->ld_Dprime, 0.6);  // Dmax = min(0.25, 0.25)
  EXPECT_DOUBLE_EQ(at->ld_D, -0.15);
  // The sign of D is kept in D': -0.15 / 0.25 = -0.6.
  EXPECT_DOUBLE_EQ(at->ld_Dprime, -0.6);
}

TEST(PopHaploDBLog, ExplodeWarnsAboutRelativeFrequencies) {
  zeltest::TempDir dir;
  const std::string log_name = (dir.path() / "log.txt").string();
  // The log is shared by the whole program; resetting the counters makes the number in the
  // expected warning 1, whatever ran before.
  message_log.reset_counters();
  message_log.open(log_name.c_str(), false);
  TPopHaploDB db;
  db.append(std::make_unique<TPopHaplotype>())->freq = 0.5;
  db.append(std::make_unique<TPopHaplotype>())->freq = 2.00001;
  db.explode_base();
  // 0.5 stays a single entry with its frequency unchanged, and 2.00001 is split into two, giving
  // three.
  EXPECT_EQ(db.count(), 3);
  EXPECT_EQ(db[0]->freq, 0.5);
  // Compares the whole file, so exactly one warning may appear for the call, and it must already
  // be written while the log is still open.
  EXPECT_EQ(zeltest::read_file(log_name),
            "   1 #[WARNING # 1] from function \"TPopHaploDB::explode_base()\" : "
            "haplotype frequencies are not absolute frequencies\n");
  // Points the global log away from the file in the temporary directory, to a path whose parent is
  // not created here, and resets the counters so later tests start afresh.
  message_log.open((dir.path() / "missing" / "log.txt").string().c_str(), false);
  message_log.reset_counters();
}

}  // namespace
