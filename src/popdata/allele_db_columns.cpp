// Entering whole sequences of one character per locus, locus by locus: each locus is
// looked up once for all sequences, and identical sequences once for all their copies.
#include <array>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "popdata/allele_db.h"

namespace {

// The value of a count after n further entries of `amount`, added one at a time as the
// entries of single alleles are: remembered per starting value, so that any number of
// copies costs one look-up.
class RepeatedSums {
 public:
  explicit RepeatedSums(double amount) : amount_(amount) {}

  double after(double start, long n) {
    if (n <= 0) return start;
    std::uint64_t key;
    std::memcpy(&key, &start, sizeof key);
    std::vector<double>& sums = tables_[key];
    if (sums.empty()) sums.push_back(start);
    while (static_cast<long>(sums.size()) <= n) sums.push_back(sums.back() + amount_);
    return sums[static_cast<std::size_t>(n)];
  }

 private:
  double amount_;
  std::unordered_map<std::uint64_t, std::vector<double>> tables_;
};

}  // namespace

std::vector<std::vector<TAllele*>> TAlleleDB::add_first_char_alleles(std::span<const std::string_view> texts,
                                                                     double amount) {
  // The distinct texts in order of first appearance, with their numbers of copies.
  std::vector<std::size_t> first(texts.size());
  std::vector<std::size_t> distinct;
  std::vector<long> copies;
  {
    std::unordered_map<std::string_view, std::size_t> seen;
    for (std::size_t t = 0; t < texts.size(); ++t) {
      const auto [at, fresh] = seen.try_emplace(texts[t], distinct.size());
      if (fresh) {
        distinct.push_back(t);
        copies.push_back(0);
      }
      first[t] = at->second;
      ++copies[at->second];
    }
  }

  std::vector<std::vector<TAllele*>> records(texts.size());
  std::size_t longest = 0;
  for (std::size_t d = 0; d < distinct.size(); ++d) {
    const std::size_t n = texts[distinct[d]].size();
    records[distinct[d]].assign(n, nullptr);
    if (n > longest) longest = n;
  }

  RepeatedSums sums(amount);
  std::array<int, 256> position;  // first allele of the locus by first character, -1 for none
  position.fill(-1);
  std::vector<unsigned char> used;  // characters to reset after the locus
  std::vector<long> entries;        // entries per allele position of the locus
  for (std::size_t k = 0; k < longest; ++k) {
    TLocus* l = locus_for_index(static_cast<int>(k));
    if (!l) continue;
    const long existing = l->num_alleles();
    for (long a = 0; a < existing; ++a) {
      const TAllele* r = l->allele(a);
      if (!r) continue;
      const auto c = static_cast<unsigned char>(r->name.c_str()[0]);
      if (position[c] >= 0) continue;
      position[c] = static_cast<int>(a);
      used.push_back(c);
    }
    entries.assign(static_cast<std::size_t>(existing), 0);
    for (std::size_t d = 0; d < distinct.size(); ++d) {
      const std::string_view text = texts[distinct[d]];
      if (k >= text.size()) continue;
      const auto c = static_cast<unsigned char>(text[k]);
      int a = position[c];
      long fresh_entries = copies[d];
      if (a < 0) {
        my_string name;
        name = text[k];
        if (!l->alleles.add(std::make_unique<TAllele>(name, amount, static_cast<int>(k)))) continue;
        a = static_cast<int>(l->alleles.count() - 1);
        position[c] = a;
        used.push_back(c);
        entries.push_back(0);
        --fresh_entries;  // the new record holds the first entry already
      }
      entries[static_cast<std::size_t>(a)] += fresh_entries;
      records[distinct[d]][k] = l->allele(a);
    }
    for (std::size_t a = 0; a < entries.size(); ++a) {
      if (entries[a] == 0) continue;
      TAllele* r = l->allele(static_cast<long>(a));
      r->count = sums.after(r->count, entries[a]);
    }
    for (unsigned char c : used) position[c] = -1;
    used.clear();
  }

  for (std::size_t t = 0; t < texts.size(); ++t) {
    const std::size_t d = distinct[first[t]];
    if (d != t) records[t] = records[d];
  }
  return records;
}
