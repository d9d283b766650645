#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "alleles/allele_db.h"
#include "input/haplo_db.h"
#include "input/haplo_def.h"
#include "samples/haplotype_merge.h"

namespace {

// Definitions decoded together, as a project decodes its haplotype list, numbered by
// their position.
class MergeList {
 public:
  MergeList(const std::vector<std::string>& texts, char separator) {
    for (const std::string& text : texts) {
      auto def = std::make_unique<HaploDef>();
      def->id = ("h" + std::to_string(list.haplotypes.count())).c_str();
      def->definition = text;
      def->index = static_cast<int>(list.haplotypes.count());
      defs.push_back(def.get());
      list.haplotypes.add(std::move(def));
    }
    list.decode_alleles(db, separator, 0.1);
  }
  std::vector<std::string> texts() const {
    std::vector<std::string> t;
    for (const HaploDef* d : defs) t.emplace_back(d->definition.view());
    return t;
  }

  TAlleleDB db;
  Haplo_DB list;
  std::vector<HaploDef*> defs;
};

// The classes of the rule itself, sequence against sequence: two sequences match when
// they agree wherever both hold an allele (`missing` for none, a shorter one over its
// own loci), and share a class when they match exactly the same sequences, each other
// included; a class is named by its first sequence.
template <class Sequence>
std::vector<int> classes_by_every_pair(const std::vector<Sequence>& seqs,
                                       const typename Sequence::value_type& missing) {
  const std::size_t n = seqs.size();
  std::vector<std::vector<char>> matches(n, std::vector<char>(n, 1));
  for (std::size_t a = 0; a < n; ++a)
    for (std::size_t b = 0; b < n; ++b)
      for (std::size_t k = 0; k < std::min(seqs[a].size(), seqs[b].size()); ++k)
        if (seqs[a][k] != seqs[b][k] && seqs[a][k] != missing && seqs[b][k] != missing) matches[a][b] = 0;
  std::vector<int> classes(n);
  for (std::size_t p = 0; p < n; ++p) {
    classes[p] = static_cast<int>(p);
    for (std::size_t q = 0; q < p; ++q)
      if (matches[p] == matches[q]) {
        classes[p] = classes[q];
        break;
      }
  }
  return classes;
}

TEST(HaplotypeMerge, DefinitionsMatchWhereBothHoldABaseAtEverySite) {
  struct Case {
    const char* what;
    std::vector<std::string> texts;
    std::vector<int> classes;
  };
  const Case cases[] = {
      {"identical sequences", {"AAAAA", "AAACA", "AAACA", "AAAAA"}, {0, 1, 1, 0}},
      // The '?' of the last matches AAAAA and AAACA, which differ: it could be either.
      {"missing data matching two", {"AAAAA", "AAACA", "AAACA", "AAA?A"}, {0, 1, 1, 3}},
      // Both '?' sequences match only sequences of one class and join it.
      {"missing data matching one", {"A?GTA", "ACGTA", "TCGCA", "ACG?A"}, {0, 0, 2, 0}},
      // N is a character of its own.
      {"N", {"ACGTA", "ACGTN"}, {0, 1}},
      // The middle one matches both others, which differ: it joins neither.
      {"not transitive", {"AAAAA", "AAA?A", "AAACA"}, {0, 1, 2}},
      {"all matching", {"AA?AA", "AAAAA", "A?AAA"}, {0, 0, 0}},
      // A shorter definition is compared over its own loci.
      {"shorter", {"ACGT", "ACG", "TCG"}, {0, 0, 2}},
  };
  for (const Case& c : cases) {
    MergeList m(c.texts, 0);
    EXPECT_EQ(haplotype_merge_classes(m.defs, '?'), c.classes) << c.what;
  }
}

TEST(HaplotypeMerge, ClassesHoldDefinitionIndicesNotPositions) {
  // Definitions at positions 0, 1, 2 with indices 5, 7, 9: a class takes the index of
  // its first position.
  MergeList m({"ACGT", "AC?T", "TCGT"}, 0);
  for (int p = 0; p < 3; ++p) m.defs[static_cast<std::size_t>(p)]->index = 5 + 2 * p;
  EXPECT_EQ(haplotype_merge_classes(m.defs, '?'), (std::vector<int>{5, 5, 9}));
  MergeList later({"TCGT", "AC?T", "ACGT"}, 0);
  for (int p = 0; p < 3; ++p) later.defs[static_cast<std::size_t>(p)]->index = 5 + 2 * p;
  EXPECT_EQ(haplotype_merge_classes(later.defs, '?'), (std::vector<int>{5, 7, 7}));
}

// Random sequences of few variants with scattered missing data: the classes are those
// of the rule itself, sequence against sequence (two share a class when they match
// exactly the same sequences, each other included), whatever the lengths and the
// sites the variants differ at, for definitions decoded together as for others.
TEST(HaplotypeMerge, ClassesAreThoseOfComparingEveryPair) {
  std::mt19937 random(7);
  for (int round = 0; round < 40; ++round) {
    const int sites = 3 + round % 70;
    const int variants = 1 + round % 6;
    const int count = 5 + round % 60;
    std::vector<std::string> bases;
    for (int v = 0; v < variants; ++v) {
      std::string seq(static_cast<std::size_t>(sites), 'A');
      for (char& c : seq) c = "ACGT"[random() % (v == 0 ? 1 : 4)];
      bases.push_back(seq);
    }
    std::vector<std::string> texts;
    for (int k = 0; k < count; ++k) {
      std::string seq = bases[random() % bases.size()];
      for (int m = static_cast<int>(random() % 4); m > 0; --m) seq[random() % seq.size()] = '?';
      if (random() % 9 == 0) seq.pop_back();
      texts.push_back(seq);
    }
    MergeList m(texts, 0);
    const std::vector<int> expected = classes_by_every_pair(texts, '?');
    EXPECT_EQ(haplotype_merge_classes(m.defs, '?'), expected) << round;
    // The same definitions as allele names between separators, read record by record.
    std::vector<std::string> named;
    for (const std::string& t : texts) {
      std::string n;
      for (char c : t) n += (n.empty() ? "" : " ") + std::string(1, c);
      named.push_back(n);
    }
    MergeList by_name(named, ' ');
    ASSERT_EQ(by_name.defs[0]->alleles.coded(), nullptr);
    EXPECT_EQ(haplotype_merge_classes(by_name.defs, '?'), expected) << round;
  }
}

// More distinct definitions than one word of bits holds (decoded together, and read
// record by record), and a locus of more alleles than a byte codes: the same rule.
TEST(HaplotypeMerge, ManyDefinitionsAndManyAllelesAtALocusFollowTheSameRule) {
  std::mt19937 random(11);
  std::vector<std::string> texts;
  for (int k = 0; k < 200; ++k) {
    std::string seq(30, 'A');
    for (char& c : seq) c = "ACGT"[random() % 4 == 0 ? random() % 4 : 0];
    for (int m = static_cast<int>(random() % 6); m > 0; --m) seq[random() % seq.size()] = '?';
    texts.push_back(seq);
  }
  MergeList decoded(texts, 0);
  EXPECT_EQ(haplotype_merge_classes(decoded.defs, '?'), classes_by_every_pair(texts, '?'));

  for (const int alleles : {3, 300}) {
    SCOPED_TRACE(alleles);
    std::vector<std::vector<std::string>> sequences;
    std::vector<std::string> named;
    for (int k = 0; k < 400; ++k) {
      std::vector<std::string> seq = {random() % 10 == 0 ? "?" : "a" + std::to_string(k % alleles)};
      for (int locus = 0; locus < 4; ++locus)
        seq.push_back(random() % 4 == 0 ? "?" : std::to_string(100 + random() % 2));
      std::string text;
      for (const std::string& allele : seq) text += (text.empty() ? "" : " ") + allele;
      sequences.push_back(seq);
      named.push_back(text);
    }
    MergeList by_name(named, ' ');
    EXPECT_EQ(haplotype_merge_classes(by_name.defs, '?'), classes_by_every_pair(sequences, std::string("?")));
  }
}

TEST(HaplotypeMerge, ClassesDoNotDependOnTheOrder) {
  // a = d, c matches a, b and d, b differs from a and d at the last site: {a, d}, {b},
  // {c} in every order of the four.
  std::vector<std::string> texts = {"ACGTACGTAC", "ACGTACGTAA", "ACGTACGTA?", "ACGTACGTAC"};
  std::vector<int> order = {0, 1, 2, 3};
  do {
    std::vector<std::string> ordered;
    for (int k : order) ordered.push_back(texts[static_cast<std::size_t>(k)]);
    MergeList m(ordered, 0);
    const std::vector<int> classes = haplotype_merge_classes(m.defs, '?');
    std::vector<int> class_of(4);
    for (int p = 0; p < 4; ++p) class_of[static_cast<std::size_t>(order[static_cast<std::size_t>(p)])] =
        classes[static_cast<std::size_t>(p)];
    EXPECT_EQ(class_of[0], class_of[3]);
    EXPECT_NE(class_of[0], class_of[1]);
    EXPECT_NE(class_of[0], class_of[2]);
    EXPECT_NE(class_of[1], class_of[2]);
  } while (std::next_permutation(order.begin(), order.end()));
}

TEST(HaplotypeMerge, EveryMemberTakesTheBasesOfTheOthers) {
  MergeList m({"A?GTA", "ACGTA", "TCGCA", "ACG?A", "TCG?A", "AC??A", "AC?TA"}, 0);
  // Those starting with A match each other and nothing else, as do those starting with
  // T: classes {0, 1, 3, 5, 6} (ACGTA) and {2, 4} (TCGCA).
  const std::vector<int> classes = haplotype_merge_classes(m.defs, '?');
  ASSERT_EQ(classes, (std::vector<int>{0, 0, 2, 0, 2, 0, 0}));
  fill_class_sequences(m.defs, classes, '?', 0);
  EXPECT_EQ(m.texts(), (std::vector<std::string>{"ACGTA", "ACGTA", "TCGCA", "ACGTA", "TCGCA", "ACGTA", "ACGTA"}));
  for (std::size_t k = 0; k < 5; ++k) EXPECT_EQ(m.defs[0]->alleles[k], m.defs[1]->alleles[k]) << k;
  EXPECT_EQ(m.defs[4]->alleles[3], m.defs[2]->alleles[3]);

  // A site that no member holds stays missing; a class of one is left alone.
  MergeList lone({"AC?A", "A??A", "G??A"}, 0);
  fill_class_sequences(lone.defs, std::vector<int>{0, 0, 2}, '?', 0);
  EXPECT_EQ(lone.texts(), (std::vector<std::string>{"AC?A", "AC?A", "G??A"}));

  // Alleles between separators: the text is the names joined by the separator.
  MergeList microsat({"102 ? 150", "102 140 ?"}, ' ');
  fill_class_sequences(microsat.defs, std::vector<int>{0, 0}, '?', ' ');
  EXPECT_EQ(microsat.texts(), (std::vector<std::string>{"102 140 150", "102 140 150"}));
  EXPECT_EQ(microsat.defs[0]->alleles[1], microsat.defs[1]->alleles[1]);
  EXPECT_EQ(microsat.defs[1]->alleles[2], microsat.defs[0]->alleles[2]);
}

}  // namespace
