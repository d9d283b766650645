/*
 * Pins down the behaviour of TAlleleDB and its loci and allele records. The tests build small
 * databases through the add_allele forms, then check counts, lookups, working vectors, copies,
 * swaps and the printed table. Most need nothing but a local database; the memory-report test
 * redirects the shared message log, and the randomizing test sets the state of the shared ran3
 * generator. Polymorphism is tested on loose loci outside a database.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <string_view>

#include "alleles/allele_db.h"
#include "alleles/loose_locus.h"
#include "core/message_log.h"
#include "core/ran3.h"
#include "support/run_binary.h"
#include "support/self_assignment.h"

namespace {

using zeltest::read_file;
using zeltest::TempDir;

// The returned value is the allele's index within its locus, so a repeated name gives 0 again and
// adds its amount to the same record: 1.0 + 1.0 = 2.0. The missing locus 0 is made by the first
// call.
TEST(AlleleDB, WholeNameFormCountsAndCreatesOneLocus) {
  TAlleleDB db;
  EXPECT_EQ(db.add_allele(0, my_string("A"), 1.0), 0);
  EXPECT_EQ(db.add_allele(0, my_string("A"), 1.0), 0);
  ASSERT_EQ(db.num_loci(), 1);
  EXPECT_EQ(db.locus(0)->name(), "Locus 0");
  ASSERT_EQ(db.locus(0)->num_alleles(), 1);
  EXPECT_EQ(db.locus(0)->allele(0)->count, 2.0);
  EXPECT_EQ(db.locus(0)->allele(0)->flag(), 1);
  EXPECT_FALSE(db.locus(0)->allele(0)->pop_freqs);
}

// New loci of one allele each, appended at once: the loci, names and counts that one
// add_allele per locus gives; of a short name, kept without records until asked for.
TEST(AlleleDB, LociAppendedAtOnceAreThoseAppendedOneByOne) {
  // One name of a single character and one longer name, because the two are stored differently.
  for (const char* name : {"0", "recessive"}) {
    SCOPED_TRACE(name);
    TAlleleDB at_once, one_by_one;
    // Both databases start with locus 0, so the three new loci get the indexes 1 to 3 in either
    // one.
    for (TAlleleDB* db : {&at_once, &one_by_one}) db->add_allele(0, my_string("x"), 1.0);
    ASSERT_TRUE(at_once.add_to_new_loci(3, name, 0.5));
    for (int k = 1; k <= 3; ++k) ASSERT_EQ(one_by_one.add_allele(k, my_string(name), 0.5), 0);
    ASSERT_EQ(at_once.num_loci(), 4);
    const bool short_name = std::string_view(name).size() == 1;
    for (long k = 1; k <= 3; ++k) {
      EXPECT_EQ(at_once.plain_alleles(k) != nullptr, short_name) << "locus " << k;
      // The new loci share one pattern id instead of holding a list each. These checks come before
      // the calls to locus() below, which ask for records.
      if (short_name) {
        EXPECT_EQ(at_once.plain_pattern(k), at_once.plain_pattern(1));
      }
    }
    for (long k = 0; k < 4; ++k) {
      EXPECT_EQ(at_once.locus(k)->name(), one_by_one.locus(k)->name());
      ASSERT_EQ(at_once.locus(k)->num_alleles(), 1);
      EXPECT_EQ(at_once.locus(k)->allele(0)->name, one_by_one.locus(k)->allele(0)->name);
      EXPECT_EQ(at_once.locus(k)->allele(0)->count, one_by_one.locus(k)->allele(0)->count);
      EXPECT_EQ(at_once.locus(k)->allele(0)->locus, one_by_one.locus(k)->allele(0)->locus);
    }
  }
}

// A locus kept without records takes a list of its database as the entries that made
// that list would leave it, and so does the locus appended next; a locus of records, a
// locus past the next one and a list the database does not hold are refused.
TEST(AlleleDB, APlainLocusTakesAListOfItsDatabase) {
  TAlleleDB db;
  db.add_allele(0, my_string("A"), 2.0);
  db.add_allele(1, my_string("C"), 1.0);
  db.add_allele(2, my_string("long name"), 1.0);  // a locus of records
  // The answers differ by kind of index: a plain locus gives its own pattern, a locus of records
  // gives none, the next free index (3) gives empty, and indexes beyond that or below 0 give none.
  EXPECT_EQ(db.entry_pattern(0), db.plain_pattern(0));
  EXPECT_EQ(db.entry_pattern(2), LocusPatterns::none);
  EXPECT_EQ(db.entry_pattern(3), LocusPatterns::empty);
  EXPECT_EQ(db.entry_pattern(4), LocusPatterns::none);
  EXPECT_EQ(db.entry_pattern(-1), LocusPatterns::none);
  const LocusPatterns::Id a = db.plain_pattern(0);
  EXPECT_TRUE(db.set_plain_pattern(1, a));
  // Index 3 equals the number of loci, so this call appends a locus; afterwards the next free
  // index is 4, which is why 5 is refused below.
  EXPECT_TRUE(db.set_plain_pattern(3, a));
  EXPECT_FALSE(db.set_plain_pattern(2, a));
  EXPECT_FALSE(db.set_plain_pattern(5, a));
  EXPECT_FALSE(db.set_plain_pattern(0, 1000));
  ASSERT_EQ(db.num_loci(), 4);
  for (long k : {1, 3}) {
    ASSERT_NE(db.plain_alleles(k), nullptr);
    EXPECT_EQ((*db.plain_alleles(k))[0].name.view(), "A");
    // The whole list is taken over, counts included: locus 1 held "C" with 1.0 and now holds "A"
    // with 2.0.
    EXPECT_EQ(db.locus(k)->allele(0)->count, 2.0);
  }
  EXPECT_EQ(db.locus(2)->allele(0)->name, my_string("long name"));
}

// The gap is not filled: with two loci present, index 5 appends a single locus at position 2. Its
// name and its allele's `locus` field keep the requested 5, so position and recorded number may
// differ.
TEST(AlleleDB, IndexBeyondLociAppendsOneLocusNamedByTheIndex) {
  TAlleleDB db;
  db.add_allele(0, my_string("x"), 1.0);
  db.add_allele(1, my_string("y"), 1.0);
  EXPECT_EQ(db.add_allele(5, my_string("z"), 0.5), 0);
  ASSERT_EQ(db.num_loci(), 3);
  EXPECT_EQ(db.locus(2)->name(), "Locus 5");
  EXPECT_EQ(db.locus(2)->allele(0)->locus, 5);
  EXPECT_EQ(db.locus(2)->allele(0)->count, 0.5);
}

// The character-pointer forms look at the first character alone. "ACGT" and "AT" both count for
// "A", giving 1.0 + 0.25 = 1.25, while "C" opens a second entry with index 1.
TEST(AlleleDB, FirstCharacterFormsMatchOnTheFirstCharacterOnly) {
  TAlleleDB db;
  const double amount = 0.25;
  EXPECT_EQ(db.add_allele(0, "ACGT", 1.0), 0);
  EXPECT_EQ(db.add_allele(0, "AT", &amount), 0);
  EXPECT_EQ(db.add_allele(0, "C", 1.0), 1);
  TLocus* l = db.locus(0);
  ASSERT_EQ(l->num_alleles(), 2);
  EXPECT_EQ(l->allele(0)->name, "A");
  EXPECT_EQ(l->allele(0)->count, 1.25);
  EXPECT_EQ(l->index_first_char("Cxx"), 1);
  EXPECT_EQ(l->find_first_char("G"), nullptr);
}

// The amount may be passed by address, with the same index as result. With a locus name, an
// unknown locus is appended after those present, here as index 1; the result is still the allele's
// index in that locus, not the locus index.
TEST(AlleleDB, AddressFormOfTheWholeNameAndLocusNameForm) {
  TAlleleDB db;
  const double amount = 0.1;
  EXPECT_EQ(db.add_allele(0, my_string("112"), &amount), 0);
  EXPECT_EQ(db.add_allele(0, my_string("114"), &amount), 1);
  EXPECT_EQ(db.add_allele(0, my_string("112"), &amount), 0);
  EXPECT_DOUBLE_EQ(db.locus(0)->allele(0)->count, 0.2);

  EXPECT_EQ(db.add_allele(my_string("D7S"), my_string("a"), 2.0), 0);
  EXPECT_EQ(db.add_allele(my_string("D7S"), my_string("b"), 1.0), 1);
  EXPECT_EQ(db.add_allele(my_string("D7S"), my_string("a"), 1.0), 0);
  ASSERT_EQ(db.num_loci(), 2);
  EXPECT_EQ(db.locus(1)->name(), "D7S");
  EXPECT_EQ(db.locus(1)->allele(1)->locus, 1);
  EXPECT_EQ(db.find_allele(my_string("D7S"), my_string("a"))->count, 3.0);
}

// The database owns a `not_found` record, but a failed lookup must not hand it out: callers can
// test for null or -1. Unknown names, unknown loci and indexes outside the range, negative ones
// included, are covered.
TEST(AlleleDB, FailedLookupsGiveNullOrMinusOneNeverTheDefaultRecord) {
  TAlleleDB db;
  db.add_allele(0, my_string("A"), 1.0);
  db.add_allele(0, my_string("G"), 1.0);
  EXPECT_EQ(db.not_found.name, "Allele not found");
  EXPECT_EQ(db.find_allele(0, my_string("T")), nullptr);
  EXPECT_EQ(db.find_allele(-1, my_string("A")), nullptr);
  EXPECT_EQ(db.find_allele(1, my_string("A")), nullptr);
  EXPECT_EQ(db.find_allele(my_string("Locus 9"), my_string("A")), nullptr);
  EXPECT_EQ(db.allele_at(my_string("Locus 0"), 2), nullptr);
  EXPECT_EQ(db.allele_at(my_string("Locus 0"), -1), nullptr);
  EXPECT_EQ(db.allele_at(my_string("Locus 0"), 1)->name, "G");
  EXPECT_EQ(db.find_allele(0, my_string("a")), nullptr);  // case counts
  EXPECT_EQ(db.locus(0)->index_name(my_string("T")), -1);
  EXPECT_EQ(db.locus(0)->index_first_char("T"), -1);
  EXPECT_EQ(db.locus(0)->index_of(&db.not_found), -1);
  EXPECT_EQ(db.locus(0)->index_of(db.find_allele(0, my_string("G"))), 1);
  EXPECT_EQ(db.locus(3), nullptr);
  // A negative locus index changes nothing.
  EXPECT_EQ(db.add_allele(-1, my_string("A"), 1.0), -1);
  EXPECT_EQ(db.num_loci(), 1);
}

// A locus as the samples fill it: the blank entry first, then the alleles named.
zeltest::LooseLocus locus_with(std::initializer_list<const char*> names) {
  std::vector<std::pair<const char*, double>> alleles;
  for (const char* n : names) alleles.emplace_back(n, 1.0);
  // The locus points to records held through unique_ptr in the same object, so the result has to
  // stay alive while its locus is used; a temporary lasts to the end of the full expression, which
  // suffices for the checks below.
  return zeltest::LooseLocus(alleles);
}

TEST(AlleleDB, PolymorphismAroundTheMissingDataSymbol) {
  struct Case {
    std::initializer_list<const char*> names;
    int polymorphic;
  };
  // Order matters with three entries: "null", "A", "?" is not polymorphic, yet "null", "?", "A"
  // is.
  const Case cases[] = {
      {{"null"}, 0},
      {{"null", "A"}, 0},
      {{"null", "A", "?"}, 0},
      {{"null", "?", "A"}, 1},
      {{"null", "A", "G"}, 1},
      {{"null", "A", "?", "?"}, 1},  // more than three entries always count
  };
  for (const Case& c : cases) {
    EXPECT_EQ(locus_with(c.names).locus.is_polymorphic('?'), c.polymorphic) << c.names.size();
  }
  // Here the named allele and the missing-data symbol are both set aside: "A" alone remains and
  // gives 0, and adding "G" gives 1. In the third check leaving out "A" leaves just "G", hence 0.
  EXPECT_EQ(locus_with({"null", "A", "?"}).locus.is_polymorphic_excluding('?', my_string("null")), 0);
  EXPECT_EQ(locus_with({"null", "A", "?", "G"}).locus.is_polymorphic_excluding('?', my_string("null")), 1);
  EXPECT_EQ(locus_with({"A", "G"}).locus.is_polymorphic_excluding('?', my_string("A")), 0);
  // An allele left out of the counts (N with ComputeMissDataFreq off) is no second state.
  zeltest::LooseLocus with_n = locus_with({"A", "N"});
  // With N at count 0, "A" is the one state that counts; the "G" added below with count 2.0 is the
  // second.
  with_n.locus.alleles[1]->count = 0.0;
  EXPECT_EQ(with_n.locus.is_polymorphic_excluding('?', my_string("")), 0);
  with_n.add("G", 2.0);
  EXPECT_EQ(with_n.locus.is_polymorphic_excluding('?', my_string("")), 1);
}

// Population and auxiliary vectors have separate lifetimes, and releasing either kind leaves the
// other in place. New population values start at 0, and releasing them a second time or clearing
// an empty database is allowed.
TEST(AlleleDB, WorkingVectorsInAnyOrder) {
  TAlleleDB db;
  db.add_allele(0, my_string("A"), 1.0);
  db.add_allele(0, my_string("G"), 1.0);
  db.add_allele(1, my_string("C"), 1.0);
  db.create_pop_freq_vector(3);
  TAllele* a = db.find_allele(1, my_string("C"));
  ASSERT_TRUE(a->pop_freqs);
  ASSERT_EQ(a->pop_freqs.size(), 3);
  EXPECT_EQ(a->pop_freqs[2], 0.0);
  db.create_aux_freq_vector(2);
  ASSERT_TRUE(a->aux_freqs());
  EXPECT_EQ(a->aux_freqs()->size(), 2);
  db.delete_pop_freq_vector();
  db.free_pop_freq_vector();
  EXPECT_FALSE(a->pop_freqs);
  EXPECT_TRUE(a->aux_freqs());
  db.delete_aux_freq_vector();
  EXPECT_FALSE(a->aux_freqs());
  // A length of 0 still makes a vector: it tests true and has size 0, unlike a released one, which
  // tests false.
  db.create_pop_freq_vector(0);
  EXPECT_TRUE(a->pop_freqs);
  EXPECT_EQ(a->pop_freqs.size(), 0);
  db.clear();
  db.clear();
  EXPECT_EQ(db.num_loci(), 0);
}

// Each new vector set replaces the last; a copied record's vector is its own and
// outlives the database.
TEST(AlleleDB, WorkingVectorsOfCopiedRecordsAreTheirOwn) {
  TAlleleDB db;
  db.add_allele(0, my_string("A"), 1.0);
  db.add_allele(1, my_string("C"), 1.0);
  db.create_pop_freq_vector(2);
  TAllele* a = db.locus(0)->allele(0);
  TAllele* c = db.locus(1)->allele(0);
  // The two records are written at different positions, so storage shared between them would show
  // up in the zero checks that follow.
  a->pop_freqs[1] = 3.0;
  c->pop_freqs[0] = 4.0;
  EXPECT_EQ(a->pop_freqs[0], 0.0);
  EXPECT_EQ(c->pop_freqs[1], 0.0);
  // The copy is taken while the value 3.0 is in place. Making new vectors resets the originals to
  // 0 and clear() then removes them, yet the copy must still read 3.0.
  const TAllele copy(*a);
  db.create_pop_freq_vector(2);
  EXPECT_EQ(a->pop_freqs[1], 0.0);
  EXPECT_EQ(c->pop_freqs[0], 0.0);
  db.clear();
  ASSERT_EQ(copy.pop_freqs.size(), 2);
  EXPECT_EQ(copy.pop_freqs[1], 3.0);
}

// Records keep their addresses while the database grows (others hold pointers to
// them), and move with its contents when two databases swap them.
TEST(AlleleDB, RecordsStayPutAsTheDatabaseGrowsAndMoveWithASwap) {
  TAlleleDB db;
  db.add_allele(0, my_string("A"), 1.0);
  TLocus* first = db.locus(0);
  TAllele* a = first->allele(0);
  // Thousands of loci are appended, and then more alleles to locus 0, to show that growth moves
  // neither the first locus nor its first allele.
  for (int i = 1; i < 5000; ++i) db.add_allele(i, "C", 1.0);
  for (int k = 0; k < 6; ++k) db.add_allele(0, my_string(std::to_string(k)), 1.0);
  ASSERT_EQ(db.num_loci(), 5000);
  EXPECT_EQ(db.locus(0), first);
  EXPECT_EQ(first->allele(0), a);
  EXPECT_EQ(a->name, "A");
  ASSERT_EQ(first->num_alleles(), 7);
  // "A" has index 0 and the six added names "0" to "5" follow it, so index 6 is "5".
  EXPECT_EQ(first->allele(6)->name, "5");
  db.create_pop_freq_vector(2);
  a->pop_freqs[1] = 0.5;

  TAlleleDB other;
  other.add_allele(0, my_string("x"), 1.0);
  other.filled = 1;
  // The swap exchanges the `filled` marks along with the loci, and `a` now belongs to `other`;
  // clearing `db` below must therefore leave `a` valid.
  db.swap(other);
  EXPECT_EQ(db.filled, 1);
  EXPECT_EQ(other.filled, 0);
  ASSERT_EQ(other.num_loci(), 5000);
  EXPECT_EQ(other.locus(0)->allele(0), a);
  ASSERT_EQ(db.num_loci(), 1);
  EXPECT_EQ(db.locus(0)->allele(0)->name, "x");
  db.clear();  // only what was swapped in goes
  EXPECT_EQ(a->pop_freqs[1], 0.5);
  EXPECT_EQ(other.locus(4999)->allele(0)->name, "C");
}

TEST(AlleleDB, NegativeVectorLengthReleasesVectorsAndReportsMemory) {
  TempDir dir;
  const std::string log_name = (dir.path() / "log.txt").string();
  // The expected log text contains the running message numbers, so the counters must start afresh.
  message_log.reset_counters();
  message_log.open(log_name.c_str(), false);
  TAlleleDB db;
  db.add_allele(0, my_string("A"), 1.0);
  db.create_pop_freq_vector(2);
  // The call reports through the log and throws, and the vector of length 2 made before is gone
  // afterwards.
  EXPECT_THROW(db.create_pop_freq_vector(-1), ExceptionType);
  EXPECT_FALSE(db.locus(0)->allele(0)->pop_freqs);
  EXPECT_EQ(read_file(log_name),
            "   1 #[MEMORY # 1] from function \"TAlleleDB::create_pop_freq_vector\" : not enough memory\n");
  // The log object outlives this test, so it is pointed away from this test's file and its
  // counters are reset before leaving.
  message_log.open((dir.path() / "missing" / "log.txt").string().c_str(), false);
  message_log.reset_counters();
}

TEST(AlleleDB, UpdateFrequenciesIsTheEmStep) {
  TAlleleDB db;
  db.add_allele(0, my_string("A"), 1.0);
  db.create_pop_freq_vector(2);
  TAllele* a = db.locus(0)->allele(0);
  // Slot 0 holds the expected count and slot 1 the current frequency, as the results below show.
  a->pop_freqs[0] = 4.0;
  a->pop_freqs[1] = 0.5;
  // A total of zero or NaN cannot be divided by: the result is -1 and the frequency stays at 0.5.
  EXPECT_EQ(db.update_frequencies(0.0), -1.0);
  EXPECT_EQ(db.update_frequencies(std::nan("")), -1.0);
  EXPECT_EQ(a->pop_freqs[1], 0.5);
  // The new frequency is 4 / 10 = 0.4, and the returned 0.1 is how far it moved from 0.5.
  EXPECT_DOUBLE_EQ(db.update_frequencies(10.0), 0.1);
  EXPECT_DOUBLE_EQ(a->freq(), 0.4);
  EXPECT_DOUBLE_EQ(a->pop_freqs[1], 0.4);

  // The accumulated amount is subtracted from the count before the division and set back to 0 by
  // the step. The frequency moves from 0.4 to 0.3, so 0.1 is returned again.
  a->set_accumulated(1.0);
  EXPECT_DOUBLE_EQ(db.update_frequencies(10.0), 0.1);  // (4 - 1) / 10 = 0.3
  EXPECT_DOUBLE_EQ(a->freq(), 0.3);
  EXPECT_EQ(a->accumulated(), 0.0);
}

TEST(AlleleDB, RandomizeFrequenciesDrawsOnceForEveryAlleleInOrder) {
  TAlleleDB db;
  db.add_allele(0, my_string("A"), 1.0);
  db.add_allele(0, my_string("G"), 1.0);
  db.add_allele(1, my_string("C"), 1.0);
  db.add_allele(2, my_string("T"), 1.0);
  db.locus(2)->alleles.clear();  // a locus without alleles is left alone
  // A negative seed restarts ran3, and a positive one continues the sequence. The seeding call
  // itself returns a draw, so the replay below has to make it as well.
  long seed = -77;
  ran3(&seed);
  db.randomize_frequencies();
  long one = 1;
  // The next draw after the call reveals how many were used: it must equal the fourth draw after
  // seeding, one for each of the three remaining alleles before it.
  const double after = ran3(&one);

  long replay = -77;
  ran3(&replay);
  const double u0 = ran3(&replay);
  const double u1 = ran3(&replay);
  ran3(&replay);  // the single allele of locus 1
  EXPECT_EQ(ran3(&replay), after);
  // The draws of a locus are divided by their sum, so its frequencies add up to 1; a single allele
  // gets exactly 1 but still uses up a draw.
  EXPECT_DOUBLE_EQ(db.locus(0)->allele(0)->freq(), u0 / (u0 + u1));
  EXPECT_DOUBLE_EQ(db.locus(0)->allele(1)->freq(), u1 / (u0 + u1));
  EXPECT_DOUBLE_EQ(db.locus(1)->allele(0)->freq(), 1.0);

  db.reset_frequencies();
  EXPECT_EQ(db.locus(0)->allele(1)->freq(), 0.0);
}

TEST(AlleleDB, CopiesAreDeepAndKeepEachVectorsOwnLength) {
  TAlleleDB db;
  db.add_allele(0, my_string("A"), 2.0);
  db.add_allele(1, my_string("T"), 1.0);
  db.filled = 1;
  db.locus(1)->values()[3] = 0.75;
  db.create_pop_freq_vector(3);
  db.locus(0)->allele(0)->pop_freqs[2] = 9.0;
  // Another database makes longer vectors afterwards: the copy must still take 3 values.
  TAlleleDB other;
  other.add_allele(0, my_string("x"), 1.0);
  other.create_pop_freq_vector(50);

  TAlleleDB copy;
  // The target starts with contents of its own, to show that assignment replaces them instead of
  // adding to them.
  copy.add_allele(0, my_string("old"), 1.0);
  copy = db;
  ASSERT_EQ(copy.num_loci(), 2);
  EXPECT_EQ(copy.filled, 1);
  EXPECT_EQ(copy.locus(1)->values()[3], 0.75);
  TAllele* a = copy.locus(0)->allele(0);
  // Equal contents at a different address show that the records were duplicated and not shared.
  EXPECT_NE(a, db.locus(0)->allele(0));
  EXPECT_EQ(a->name, "A");
  EXPECT_EQ(a->count, 2.0);
  ASSERT_EQ(a->pop_freqs.size(), 3);
  EXPECT_EQ(a->pop_freqs[2], 9.0);
  EXPECT_FALSE(a->aux_freqs());
  EXPECT_EQ(copy.not_found.name, "Allele not found");

  // Self-assignment must not rebuild the contents: the allele keeps its address, so pointers to it
  // stay valid.
  zeltest::assign_to_itself(copy);
  EXPECT_EQ(copy.num_loci(), 2);
  EXPECT_EQ(copy.locus(0)->allele(0), a);
}

TEST(AlleleDB, FrequencyTable) {
  TAlleleDB db;
  db.add_allele(0, my_string("A"), 0.25);
  db.add_allele(0, my_string("G"), 0.75);
  db.add_allele(1, my_string("112"), 1.0);
  std::ostringstream out;
  out << db;
  // Loci are columns and alleles are rows, with frequencies as percentages. Locus 1 has one
  // allele, so its cell in the second row is blank but keeps its width.
  EXPECT_EQ(out.str(),
            " A  25%| 112 100%|\n"
            " G  75%|         |\n");

  // A column is as wide as its longest name, wherever that name stands.
  TAlleleDB later;
  later.add_allele(0, my_string("7"), 0.5);
  later.add_allele(0, my_string("1234"), 0.5);
  std::ostringstream wide;
  wide << later;
  // The longest name comes second here, so the width must be known before the first row is
  // written: "7" is padded to four characters to line up with "1234".
  EXPECT_EQ(wide.str(), "    7  50%|\n 1234  50%|\n");

  TAlleleDB empty;
  std::ostringstream none;
  none << empty;
  // Without loci nothing is written, not even a line end.
  EXPECT_EQ(none.str(), "");
}

// Guards the starting state that the other tests build on: no loci and a `filled` mark of 0.
TEST(AlleleDB, ADefaultDatabaseIsEmpty) {
  TAlleleDB fresh;
  EXPECT_EQ(fresh.num_loci(), 0);
  EXPECT_EQ(fresh.filled, 0);
}

}  // namespace
