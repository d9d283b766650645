// Entering whole sequences of one character per locus, locus by locus: each locus is
// looked up once for all sequences, a locus where all sequences agree once for all of
// them, and identical sequences once for all their copies.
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

std::vector<AlleleRecords> TAlleleDB::add_first_char_alleles(std::span<const std::string_view> texts, double amount) {
  // The distinct texts in order of first appearance, with their numbers of copies.
  std::vector<std::size_t> first(texts.size());
  std::vector<std::string_view> distinct;
  std::vector<long> copies;
  {
    std::unordered_map<std::string_view, std::size_t> seen;
    for (std::size_t t = 0; t < texts.size(); ++t) {
      const auto [at, fresh] = seen.try_emplace(texts[t], distinct.size());
      if (fresh) {
        distinct.push_back(texts[t]);
        copies.push_back(0);
      }
      first[t] = at->second;
      ++copies[at->second];
    }
  }
  if (distinct.empty()) return {};

  std::size_t longest = 0;
  for (std::string_view t : distinct) longest = std::max(longest, t.size());
  // The loci where every distinct text holds the first one's character.
  const std::string_view lead = distinct.front();
  std::vector<unsigned char> alike(longest, 1);
  for (std::string_view t : distinct) {
    const std::size_t common = std::min(t.size(), lead.size());
    for (std::size_t k = 0; k < common; ++k) alike[k] &= t[k] == lead[k] ? 1 : 0;
    for (std::size_t k = common; k < longest; ++k) alike[k] = 0;
  }

  auto columns = std::make_shared<AlleleColumns>();
  columns->start.reserve(longest + 1);
  std::vector<std::shared_ptr<CodedAlleles>> coded;
  for (std::string_view t : distinct) {
    coded.push_back(std::make_shared<CodedAlleles>());
    coded.back()->codes.assign(t.size(), 0);
  }

  RepeatedSums sums(amount);
  // Per first character at the current locus: the position of its allele (-1: none yet)
  // and its code among the locus's records in `columns` (-1: not met yet).
  std::array<int, 256> position;
  std::array<int, 256> code;
  position.fill(-1);
  code.fill(-1);
  std::vector<unsigned char> used;  // characters to reset after the locus
  std::vector<long> entries;        // entries per allele position of the locus
  for (std::size_t k = 0; k < longest; ++k) {
    columns->start.push_back(static_cast<std::uint32_t>(columns->records.size()));
    TLocus* l = locus_for_index(static_cast<int>(k));
    if (!l) {
      columns->records.push_back(nullptr);
      continue;
    }
    if (alike[k]) {
      int a = l->index_first_char(lead.data() + k);
      long fresh_entries = static_cast<long>(texts.size());
      if (a < 0) {
        my_string name;
        name = lead[k];
        if (l->alleles.add(std::make_unique<TAllele>(name, amount, static_cast<int>(k)))) {
          a = static_cast<int>(l->alleles.count() - 1);
          --fresh_entries;  // the new record holds the first entry already
        }
      }
      TAllele* r = l->allele(a);
      if (r) r->count = sums.after(r->count, fresh_entries);
      columns->records.push_back(r);
      continue;
    }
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
    const std::uint32_t start = columns->start.back();
    for (std::size_t d = 0; d < distinct.size(); ++d) {
      const std::string_view text = distinct[d];
      if (k >= text.size()) continue;
      const auto c = static_cast<unsigned char>(text[k]);
      if (code[c] < 0) {
        // First met at this locus: find or make its record. One that cannot be
        // stored stays null for the character at this locus.
        int a = position[c];
        long fresh_entries = 0;
        if (a < 0) {
          my_string name;
          name = text[k];
          if (l->alleles.add(std::make_unique<TAllele>(name, amount, static_cast<int>(k)))) {
            a = static_cast<int>(l->alleles.count() - 1);
            position[c] = a;
            entries.push_back(0);
            fresh_entries = -1;  // the new record holds the first entry already
          }
          used.push_back(c);
        }
        if (a >= 0) entries[static_cast<std::size_t>(a)] += fresh_entries;
        code[c] = static_cast<int>(columns->records.size() - start);
        columns->records.push_back(l->allele(a));
      }
      if (position[c] >= 0) entries[static_cast<std::size_t>(position[c])] += copies[d];
      coded[d]->codes[k] = static_cast<std::uint8_t>(code[c]);
    }
    for (std::size_t a = 0; a < entries.size(); ++a) {
      if (entries[a] == 0) continue;
      TAllele* r = l->allele(static_cast<long>(a));
      r->count = sums.after(r->count, entries[a]);
    }
    for (unsigned char c : used) position[c] = -1;
    for (unsigned char c : used) code[c] = -1;
    used.clear();
  }
  columns->start.push_back(static_cast<std::uint32_t>(columns->records.size()));

  const std::shared_ptr<const AlleleColumns> shared = std::move(columns);
  for (const auto& c : coded) c->columns = shared;
  std::vector<AlleleRecords> records;
  records.reserve(texts.size());
  for (std::size_t t = 0; t < texts.size(); ++t) records.emplace_back(coded[first[t]]);
  return records;
}
