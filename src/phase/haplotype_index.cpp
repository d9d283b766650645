/*
 * Gives each distinct value of a site its own bit set and records, per haplotype and site, the
 * number of the set it belongs to. build must come first; exchange then keeps sets and numbers in
 * step without a recount. Both go through flip, which toggles one haplotype's bit.
 */
#include "phase/haplotype_index.h"

#include <algorithm>

#include "phase/genot_sample.h"

void HaplotypeIndex::build(const std::vector<TGenotIndividual>& individuals, int sites) {
  const int haplotypes = 2 * static_cast<int>(individuals.size());
  sites_ = std::max(sites, 0);
  // Rounds up: 50 individuals give 100 haplotypes, hence 2 words.
  words_ = (haplotypes + word_bits - 1) / word_bits;
  value_of_.assign(static_cast<std::size_t>(haplotypes) * static_cast<std::size_t>(sites_), 0);
  missing_set_.assign(static_cast<std::size_t>(sites_), -1);
  sets_.clear();
  int num_sets = 0;
  std::vector<int> values;  // of the current site: missing first, the others in order of appearance
  for (int s = 0; s < sites_; ++s) {
    // Every site has a set of missing haplotypes, if empty, so that reading it takes no test.
    values.assign(1, -1);
    const int first = num_sets;
    missing_set_[static_cast<std::size_t>(s)] = num_sets++;
    sets_.resize(sets_.size() + static_cast<std::size_t>(words_), 0);
    for (int h = 0; h < haplotypes; ++h) {
      const int v = individuals[static_cast<std::size_t>(h / 2)].hap[static_cast<std::size_t>(h % 2)]
                        .comparison()[static_cast<std::size_t>(s)];
      auto found = std::find(values.begin(), values.end(), v);
      if (found == values.end()) {
        values.push_back(v);
        found = values.end() - 1;
        sets_.resize(sets_.size() + static_cast<std::size_t>(words_), 0);
        ++num_sets;
      }
      // A site's sets are numbered consecutively, so a value's position in `values` is its offset
      // from `first`.
      const int set = first + static_cast<int>(found - values.begin());
      value_of_[at(h, s)] = set;
      flip(set, h);
    }
  }
}

void HaplotypeIndex::flip(int set, int h) {
  sets_[static_cast<std::size_t>(set * words_ + h / word_bits)] ^= Word{1} << (h % word_bits);
}

void HaplotypeIndex::exchange(int y, int s) {
  int& a = value_of_[at(2 * y, s)];
  int& b = value_of_[at(2 * y + 1, s)];
  if (a == b) return;
  // Each of the two different sets holds exactly one of the pair, so toggling both bits moves the
  // membership over.
  for (const int set : {a, b}) {
    flip(set, 2 * y);
    flip(set, 2 * y + 1);
  }
  std::swap(a, b);
}
