/*
 * Sorts haplotypes into zero-distance classes in three steps: positions are reduced to distinct
 * allele lists (keys), keys are joined into classes, and each key's class is copied back to its
 * positions. UsedAlleles gives these steps one view of a definition, in which an unused locus and
 * a missing allele both read as null. Alleles are compared by address, so equal alleles match only
 * where the definitions share the same TAllele object.
 */
#include "samples/equal_haplotypes.h"

#include <algorithm>
#include <cstddef>
#include <functional>
#include <string_view>
#include <unordered_map>

#include "alleles/allele.h"
#include "input/haplo_def.h"

namespace {

// The alleles of definitions over the used loci.
class UsedAlleles {
 public:
  UsedAlleles(std::size_t num_loci, std::span<const std::uint8_t> usable, char missing)
      : num_loci_(num_loci), usable_(usable), missing_(missing) {}

  // The allele of `d` at locus l, or null where it has none or the locus is unused.
  const TAllele* at(const HaploDef* d, std::size_t l) const {
    if (!d || l >= d->alleles.size() || (l < usable_.size() && !usable_[l])) return nullptr;
    const TAllele* a = d->alleles[l];
    // The whole name is compared, so a longer name that merely contains the missing character
    // still counts as an allele.
    return a && a->name.view() != std::string_view(&missing_, 1) ? a : nullptr;
  }
  // Built on at(), as same() is, so that lists equal under same() always get equal hashes.
  std::size_t hash(const HaploDef* d) const {
    std::size_t h = 0;
    for (std::size_t l = 0; l < num_loci_; ++l)
      h = h * 1000003u ^ std::hash<const TAllele*>{}(at(d, l));
    return h;
  }
  bool same(const HaploDef* a, const HaploDef* b) const {
    for (std::size_t l = 0; l < num_loci_; ++l)
      if (at(a, l) != at(b, l)) return false;
    return true;
  }
  // No used locus where both hold an allele and the two differ.
  bool at_distance_zero(const HaploDef* a, const HaploDef* b) const {
    for (std::size_t l = 0; l < num_loci_; ++l) {
      const TAllele* x = at(a, l);
      const TAllele* y = at(b, l);
      if (x && y && x != y) return false;
    }
    return true;
  }
  // The flag is tested again here because a null from at() may also mean an unused locus, which is
  // no lack.
  bool lacks_an_allele(const HaploDef* d) const {
    for (std::size_t l = 0; l < num_loci_; ++l)
      if ((l >= usable_.size() || usable_[l]) && !at(d, l)) return true;
    return false;
  }

 private:
  std::size_t num_loci_;
  std::span<const std::uint8_t> usable_;
  char missing_;
};

}  // namespace

std::vector<int> zero_distance_classes(std::span<const HaploDef* const> defs, std::span<const int> rows,
                                       int num_loci, std::span<const std::uint8_t> usable, char missing) {
  const UsedAlleles alleles(static_cast<std::size_t>(std::max(num_loci, 0)), usable, missing);
  const std::size_t n = defs.size();
  const auto row_of = [&rows](std::size_t p) { return rows.empty() ? p : static_cast<std::size_t>(rows[p]); };

  // The distinct allele lists (keys), in order of their first position.
  std::vector<int> key_of_row;
  // Positions are visited in rising order, so key order is also the order of first positions; the
  // class openers below depend on it.
  std::vector<int> first;  // per key, its first position
  std::unordered_map<std::size_t, std::vector<int>> by_hash;
  std::vector<int> key_of(n);
  for (std::size_t p = 0; p < n; ++p) {
    const std::size_t r = row_of(p);
    if (r >= key_of_row.size()) key_of_row.resize(r + 1, -1);
    // Only the first position of a row is hashed and the others take over its key, so positions
    // with one row number must hold the same alleles.
    if (key_of_row[r] < 0) {
      std::vector<int>& same_hash = by_hash[alleles.hash(defs[p])];
      // Different lists can share a hash, so same() decides among the keys of the bucket.
      const auto found = std::find_if(same_hash.begin(), same_hash.end(), [&](int k) {
        return alleles.same(defs[static_cast<std::size_t>(first[static_cast<std::size_t>(k)])], defs[p]);
      });
      if (found != same_hash.end()) {
        key_of_row[r] = *found;
      } else {
        key_of_row[r] = static_cast<int>(first.size());
        same_hash.push_back(key_of_row[r]);
        first.push_back(static_cast<int>(p));
      }
    }
    key_of[p] = key_of_row[r];
  }

  // Keys without a missing allele are at distance 0 from no other such key.
  const std::size_t K = first.size();
  const auto def_of = [&](std::size_t k) { return defs[static_cast<std::size_t>(first[k])]; };
  std::vector<std::size_t> lacking;
  // Filled in rising order, which the binary searches below require.
  for (std::size_t k = 0; k < K; ++k)
    if (alleles.lacks_an_allele(def_of(k))) lacking.push_back(k);
  std::vector<int> class_of_key(K, -1);
  const auto join = [&](std::size_t opener, std::size_t k) {
    if (class_of_key[k] < 0 && alleles.at_distance_zero(def_of(opener), def_of(k))) class_of_key[k] = first[opener];
  };
  // Distance 0 is not transitive, so keys are compared with the opener only. With one locus and
  // the keys 1, missing, 2, the first class takes 1 and missing, and 2 opens its own; were missing
  // first, it would take both others.
  for (std::size_t k = 0; k < K; ++k) {
    if (class_of_key[k] >= 0) continue;
    class_of_key[k] = first[k];
    if (std::binary_search(lacking.begin(), lacking.end(), k)) {
      for (std::size_t m = k + 1; m < K; ++m) join(k, m);
    } else {
      // Starting after k is enough: an earlier key that opened a class and lacks an allele has
      // already been tried against k.
      for (auto m = std::upper_bound(lacking.begin(), lacking.end(), k); m != lacking.end(); ++m) join(k, *m);
    }
  }
  std::vector<int> classes(n);
  for (std::size_t p = 0; p < n; ++p) classes[p] = class_of_key[static_cast<std::size_t>(key_of[p])];
  return classes;
}
