#pragma once

#include <cstdint>
#include <vector>

class TGenotIndividual;

// Which haplotypes of a KVD sample hold which value at each site, as bit sets over the
// 2N haplotypes (haplotype 2y + h is haplotype h of individual y), so that the window
// counts test every haplotype against a candidate a site at a time. The values are those
// the window counting compares (sizes of microsatellite data, else codes); the chain only
// exchanges the two values of one individual at a site, so each site's values stay the
// same set and only their owners move.
class HaplotypeIndex {
 public:
  using Word = std::uint64_t;
  static constexpr int word_bits = 64;

  void build(const std::vector<TGenotIndividual>& individuals, int sites);
  // Individual y's two haplotypes exchange their values at site s.
  void exchange(int y, int s);

  int words() const { return words_; }
  // Word `word` of the set of haplotypes that hold haplotype h's value at site s.
  Word same_as(int s, int h, int word) const {
    return sets_[static_cast<std::size_t>(value_of_[at(h, s)] * words_ + word)];
  }
  // Word `word` of the set of haplotypes missing at site s.
  Word missing(int s, int word) const {
    return sets_[static_cast<std::size_t>(missing_set_[static_cast<std::size_t>(s)] * words_ + word)];
  }

 private:
  std::size_t at(int h, int s) const { return static_cast<std::size_t>(h) * static_cast<std::size_t>(sites_) + static_cast<std::size_t>(s); }
  void flip(int set, int h);

  int words_ = 0;
  int sites_ = 0;
  std::vector<int> value_of_;     // by haplotype and site: the set of its value
  std::vector<int> missing_set_;  // by site: the set of the missing value, empty when none is
  std::vector<Word> sets_;        // words_ per set
};
