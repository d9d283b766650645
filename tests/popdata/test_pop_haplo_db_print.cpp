/*
 * Checks the table that TPopHaploDB::print() writes for estimated haplotypes and the listing
 * numbers it leaves on them. Small databases are built by hand from allele records of a TAlleleDB,
 * and the printed text is compared as a whole, so one blank more or less in the layout fails a
 * test. The first test prints the same database twice with different thresholds, so the second set
 * of numbers has to replace the first. The second test calls build_reference_haplotype() before
 * printing, which gives rows of another layout.
 */
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>

#include "alleles/allele_db.h"
#include "popdata/pop_haplo_db.h"

namespace {

const char* const kHead =
    "\n------------------------------------------\n"
    "Maximum-likelihood haplotype frequencies :\n"
    "------------------------------------------\n\n";
const char* const kColumns =
    "---------------------------------------\n"
    "    #   Haplotype     Freq.      s.d.\n"
    "---------------------------------------\n\n";
const char* const kRule = "---------------------------------------\n\n";

// The database takes over the haplotype; the returned pointer stays usable for reading
// listing_number after print(). The allele records are shared between haplotypes, so the TAlleleDB
// has to outlive the database that refers to them.
TPopHaplotype* add(TPopHaploDB& db, const char* name, TAllele* a, TAllele* b, double freq, double sd) {
  auto h = std::make_unique<TPopHaplotype>();
  h->name = name;
  h->add_allele(a);
  h->add_allele(b);
  h->freq = freq;
  h->sd = sd;
  return db.append(std::move(h));
}

TEST(PopHaploDBPrint, SortedTableWithThresholdAndSums) {
  TAlleleDB adb;
  adb.add_allele(0, my_string("A"), 1.0);
  adb.add_allele(0, my_string("G"), 1.0);
  adb.add_allele(1, my_string("C"), 1.0);
  adb.add_allele(1, my_string("T"), 1.0);
  TAlleleDB look_alike;  // the same names in other records
  look_alike.add_allele(0, my_string("A"), 1.0);
  look_alike.add_allele(1, my_string("T"), 1.0);
  auto al = [&](int l, const char* n) { return adb.find_allele(l, my_string(n)); };

  TPopHaploDB db;
  // h5 is appended first but has the names A T in records of look_alike. Its row lands between h3
  // (A C) and h2 (A T), so rows are ordered by allele names and not by record addresses or order
  // of entry.
  TPopHaplotype* h5 = add(db, "h5", look_alike.locus(0)->allele(0), look_alike.locus(1)->allele(0), 0.00002, 0.0);
  TPopHaplotype* h1 = add(db, "h1", al(0, "G"), al(1, "C"), 0.3, 0.01);
  TPopHaplotype* h2 = add(db, "h2", al(0, "A"), al(1, "T"), 0.5, 0.02);
  TPopHaplotype* h3 = add(db, "h3", al(0, "A"), al(1, "C"), 0.2, 0.0);
  TPopHaplotype* h4 = add(db, "h4", al(0, "G"), al(1, "T"), 0.000001, 0.0);

  std::ostringstream out;
  db.print(out, 1, 0.00001);  // no locus selection: the plain layout
  EXPECT_EQ(out.str(), std::string(kHead) +
                           "Total number of possible haplotypes      :              5\n"
                           "Minimum frequency to reach for output    :       1.00e-05\n\n" +
                           kColumns +
                           "    1          h3  0.200000    0.000000\tA C \n"
                           "    2          h5  0.000020    0.000000\tA T \n"
                           "    3          h2  0.500000    0.020000\tA T \n"
                           "    4          h1  0.300000    0.010000\tG C \n" +
                           kRule +
                           "Sum of all 5 haplotype frequencies : 1.000021\n\n"
                           "Sum of 4 listed frequencies : 1.000020\n\n");
  // Listed haplotypes are numbered from 1 in sorted order. h4, with 0.000001 below the threshold
  // of 0.00001, gets the first negative number; its frequency is the difference between the two
  // sums, 1.000021 and 1.000020.
  EXPECT_EQ(h3->listing_number, 1);
  EXPECT_EQ(h5->listing_number, 2);
  EXPECT_EQ(h2->listing_number, 3);
  EXPECT_EQ(h1->listing_number, 4);
  EXPECT_EQ(h4->listing_number, -1);
  // The database order is untouched, and the stream keeps the fixed six decimals.
  EXPECT_EQ(db[0], h5);
  // Emptying the text leaves the format flags of the stream alone, so the next number shows what
  // print() left set.
  out.str("");
  out << 0.5;
  EXPECT_EQ(out.str(), "0.500000");

  std::ostringstream none;
  db.print(none, 0, 0.9);
  EXPECT_EQ(none.str(), std::string(kHead) +
                            "Total number of possible haplotypes      :              5\n"
                            "Minimum frequency to reach for output    :          0.900\n\n" +
                            kColumns + kRule +
                            "Sum of all 5 haplotype frequencies : 1.000021\n\n"
                            "Sum of 0 listed frequencies : 0.000000\n\n");
  // With nothing listed the negative numbers follow the sorted order: h3 is -1 and h4, the last (G
  // T), is -5, although it was -1 after the first print.
  for (long i = 0; i < db.count(); ++i) EXPECT_LT(db[i]->listing_number, 0);
  EXPECT_EQ(h3->listing_number, -1);
  EXPECT_EQ(h4->listing_number, -5);
}

TEST(PopHaploDBPrint, ReferenceLayoutFillsUnselectedLoci) {
  TAlleleDB adb;
  adb.add_allele(0, my_string("A"), 1.0);
  adb.add_allele(0, my_string("G"), 1.0);
  adb.add_allele(1, my_string("C"), 1.0);
  adb.add_allele(2, my_string("x"), 1.0);
  adb.add_allele(2, my_string("y"), 1.0);
  auto al = [&](int l, const char* n) { return adb.find_allele(l, my_string(n)); };

  TPopHaploDB db;
  add(db, "1", al(0, "G"), al(2, "y"), 0.6, 0.1);
  add(db, "2", al(0, "A"), al(2, "x"), 0.4, 0.05);
  // The haplotypes hold alleles of loci 0 and 2 only. The reference supplies locus 1, whose single
  // allele C then appears between the two in both rows.
  db.build_reference_haplotype(adb, '?');
  std::ostringstream out;
  db.print(out, 1, 0.0);
  EXPECT_EQ(out.str(), std::string(kHead) +
                           "Total number of possible haplotypes      :              2\n"
                           "Minimum frequency to reach for output    :           0.00\n\n" +
                           kColumns +
                           "    1           2\t  0.400000  0.050000\tA C x \n"
                           "    2           1\t  0.600000  0.100000\tG C y \n" +
                           kRule +
                           "Sum of all 2 haplotype frequencies : 1.000000\n\n"
                           "Sum of 2 listed frequencies : 1.000000\n\n");
}

}  // namespace
