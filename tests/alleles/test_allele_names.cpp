#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "alleles/allele_db.h"
#include "alleles/allele_names.h"
#include "alleles/loose_locus.h"

namespace {

using Alleles = std::vector<std::pair<const char*, double>>;
using zeltest::LooseLocus;

std::string names_of(TLocus& l) {
  std::string s;
  for (long k = 0; k < l.num_alleles(); ++k) s += l.allele(k)->name.str() + " ";
  return s;
}

TEST(LocusAlleleCounts, PresentAllelesAndAncestralState) {
  const double nan = std::nan("");
  struct Case {
    Alleles alleles;
    int present;
    int lacks_ancestral;
  };
  const Case cases[] = {
      {{}, 0, 1},
      {{{"0", 3}, {"1", 2}}, 2, 0},
      {{{"1", 3}, {"2", 2}}, 2, 1},              // no allele "0"
      {{{"0", 0}, {"1", 5}}, 1, 1},              // "0" listed without copies
      {{{"0", 0.5}, {"1", 5}}, 2, 1},            // a count that truncates to 0
      {{{"0", 2}, {"01", 0}, {"1", 1}}, 2, 1},   // the last name beginning with '0' decides
      {{{"01", 0}, {"0", 2}}, 1, 0},
      {{{"0", 2}, {"1", 1}, {"2", 1}, {"?", 4}}, 3, 0},  // the missing allele is not present
      {{{"0", 2}, {"?x", 1}}, 1, 0},                     // nor any name that begins with it
      {{{"0", nan}, {"1", 1}}, 2, 1},                    // NaN: present, but no copies of "0"
  };
  for (const Case& c : cases) {
    const LooseLocus l(c.alleles);
    EXPECT_EQ(l.locus.count_present_alleles('?'), c.present) << c.alleles.size();
    EXPECT_EQ(l.locus.lacks_ancestral_allele('?'), c.lacks_ancestral) << c.alleles.size();
  }
  // With '0' as the missing-data symbol no allele can be ancestral.
  EXPECT_EQ(LooseLocus({{"0", 3}, {"1", 2}}).locus.lacks_ancestral_allele('0'), 1);
}

TEST(AlleleNames, SortByBytesOfTheNames) {
  struct Case {
    Alleles alleles;
    const char* sorted;
  };
  const Case cases[] = {
      {{{"T", 1}, {"A", 1}, {"C", 1}}, "A C T "},
      {{{"?", 1}, {"1", 1}, {"0", 1}, {"10", 1}, {"2", 1}}, "0 1 10 2 ? "},
      {{{"b", 1}, {"B", 1}, {"\xE9", 1}, {"a", 1}}, "B a b \xE9 "},  // bytes above 127 last
      {{{"x", 1}}, "x "},
      {{}, ""},
  };
  for (const Case& c : cases) {
    LooseLocus l(c.alleles);
    sort_alleles_by_name(l.locus);
    EXPECT_EQ(names_of(l.locus), c.sorted);
  }
}

TEST(AlleleNames, FindByNameAndFrequencyOfASample) {
  LooseLocus loose({{"A", 1}, {"AT", 1}, {"T", 1}});
  TLocus& l = loose.locus;
  EXPECT_EQ(find_allele_by_name(l.alleles.data(), l.num_alleles(), my_string("AT")), 1);
  EXPECT_EQ(find_allele_by_name(l.alleles.data(), l.num_alleles(), my_string("G")), kAlleleNameNotFound);
  EXPECT_EQ(find_allele_by_name(l.alleles.data(), 0, my_string("A")), kAlleleNameNotFound);

  l.allele(1)->pop_freqs.create(2);
  l.allele(1)->pop_freqs[1] = 0.25;
  EXPECT_EQ(frequency_in_sample(&l, my_string("AT"), 1), 0.25);
  // Absent allele, sample without an entry, allele without frequencies, no locus: 0.
  EXPECT_EQ(frequency_in_sample(&l, my_string("G"), 1), 0.0);
  EXPECT_EQ(frequency_in_sample(&l, my_string("AT"), 2), 0.0);
  EXPECT_EQ(frequency_in_sample(&l, my_string("AT"), -1), 0.0);
  EXPECT_EQ(frequency_in_sample(&l, my_string("T"), 0), 0.0);
  EXPECT_EQ(frequency_in_sample(nullptr, my_string("AT"), 1), 0.0);
}

}  // namespace
