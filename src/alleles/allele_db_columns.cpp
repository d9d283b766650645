// Entering whole sequences of one character per locus: each text is read only where it
// differs from the first, each locus looked up once for all texts, and identical texts
// entered once for all their copies.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "alleles/allele_db.h"
#include "core/byte_scan.h"
#include "core/text_hash.h"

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

// The distinct texts in order of first appearance, with their numbers of copies.
struct DistinctTexts {
  std::vector<std::size_t> first;  // per text, its distinct text
  std::vector<std::string_view> distinct;
  std::vector<long> copies;
  std::size_t longest = 0;
};

DistinctTexts distinct_texts(std::span<const std::string_view> texts) {
  DistinctTexts d;
  d.first.resize(texts.size());
  // Each text is hashed once, its hash kept beside it: a map of the texts alone hashes
  // them again as it grows, and in looking along a bucket, the text after each one.
  std::unordered_map<HashedText, std::size_t, HashedText::Hash> seen;
  seen.reserve(texts.size());
  for (std::size_t t = 0; t < texts.size(); ++t) {
    const auto [at, fresh] = seen.try_emplace(HashedText(texts[t]), d.distinct.size());
    if (fresh) {
      d.distinct.push_back(texts[t]);
      d.copies.push_back(0);
    }
    d.first[t] = at->second;
    ++d.copies[at->second];
  }
  for (std::string_view t : d.distinct) d.longest = std::max(d.longest, t.size());
  return d;
}

constexpr std::uint32_t no_other = 0xffffffffu;

// At each locus the characters are met in the order of the texts. The first text
// (the lead) gives code 0 at its loci; every other character met there is listed
// after it, in a short list per locus, with the copies holding it. Each text is
// read only where it differs from the lead, eight sites at a time elsewhere, and
// its codes other than 0 noted until the coded loci are known.
struct OtherCharacters {
  struct Other {
    std::uint32_t next;
    unsigned char c;
    long entries;
  };
  struct Code {
    std::uint32_t locus;
    std::uint8_t code;
  };
  std::vector<Other> others;
  std::vector<std::uint32_t> first_other;  // per locus
  std::vector<Code> noted;
  std::vector<std::size_t> first_noted;  // per distinct text; one more at the end
};

OtherCharacters other_characters(const DistinctTexts& texts) {
  const std::string_view lead = texts.distinct.front();
  OtherCharacters o;
  o.first_other.assign(texts.longest, no_other);
  for (std::size_t d = 0; d < texts.distinct.size(); ++d) {
    const std::string_view t = texts.distinct[d];
    o.first_noted.push_back(o.noted.size());
    auto enter = [&](std::size_t k) {
      const auto c = static_cast<unsigned char>(t[k]);
      int code = k < lead.size() ? 1 : 0;
      std::uint32_t* link = &o.first_other[k];
      while (*link != no_other && o.others[*link].c != c) {
        link = &o.others[*link].next;
        ++code;
      }
      std::uint32_t at = *link;
      if (at == no_other) {
        at = static_cast<std::uint32_t>(o.others.size());
        *link = at;  // before the list grows: `link` may point into it
        o.others.push_back({no_other, c, 0});
      }
      o.others[at].entries += texts.copies[d];
      if (code) o.noted.push_back({static_cast<std::uint32_t>(k), static_cast<std::uint8_t>(code)});
    };
    const std::size_t common = std::min(t.size(), lead.size());
    for (std::size_t k = next_difference(t, lead, 0); k < common; k = next_difference(t, lead, k + 1)) enter(k);
    for (std::size_t k = common; k < t.size(); ++k) enter(k);
  }
  o.first_noted.push_back(o.noted.size());
  return o;
}

// Each distinct text's codes: one per coded locus it reaches. A code other than 0
// is at a locus of several records, hence coded.
std::vector<AlleleRecords> records_of_texts(const std::shared_ptr<const AlleleColumns>& shared,
                                            const DistinctTexts& texts, const OtherCharacters& o) {
  std::vector<std::shared_ptr<CodedAlleles>> coded;
  for (std::size_t d = 0; d < texts.distinct.size(); ++d) {
    auto c = std::make_shared<CodedAlleles>();
    c->columns = shared;
    c->size = texts.distinct[d].size();
    const auto below = std::partition_point(shared->coded.begin(), shared->coded.end(),
                                            [&](const AlleleColumns::CodedLocus& l) { return l.locus < c->size; });
    c->codes.assign(static_cast<std::size_t>(below - shared->coded.begin()), 0);
    for (std::size_t n = o.first_noted[d]; n < o.first_noted[d + 1]; ++n)
      c->codes[shared->entry[o.noted[n].locus] & ~AlleleColumns::coded_flag] = o.noted[n].code;
    coded.push_back(std::move(c));
  }
  std::vector<AlleleRecords> records;
  records.reserve(texts.first.size());
  for (const std::size_t d : texts.first) records.emplace_back(coded[d]);
  return records;
}

}  // namespace

std::vector<AlleleRecords> TAlleleDB::add_first_char_alleles(std::span<const std::string_view> texts, double amount,
                                                             std::vector<int>* rows) {
  const DistinctTexts texts_in = distinct_texts(texts);
  if (rows) rows->assign(texts_in.first.begin(), texts_in.first.end());
  if (texts_in.distinct.empty()) return {};
  const std::vector<std::string_view>& distinct = texts_in.distinct;
  const std::vector<long>& copies = texts_in.copies;
  const std::size_t longest = texts_in.longest;
  const std::string_view lead = distinct.front();
  const OtherCharacters characters = other_characters(texts_in);
  const std::vector<OtherCharacters::Other>& others = characters.others;
  const std::vector<std::uint32_t>& first_other = characters.first_other;

  // Copies holding each locus at all: the texts longer than the locus.
  std::vector<std::pair<std::size_t, long>> lengths;
  long covering = 0;
  for (std::size_t d = 0; d < distinct.size(); ++d) {
    lengths.emplace_back(distinct[d].size(), copies[d]);
    covering += copies[d];
  }
  std::sort(lengths.begin(), lengths.end());
  std::size_t shorter = 0;

  // Locus by locus, the records of the characters in code order: found by their first
  // character or made, and given their entries (a new record holds its first entry).
  auto columns = std::make_shared<AlleleColumns>();
  columns->entry.reserve(longest);
  columns->records.reserve(lead.size() + others.size());  // the lead's and one per other character
  RepeatedSums sums(amount);
  columns->database = home_;
  for (std::size_t k = 0; k < longest; ++k) {
    while (shorter < lengths.size() && lengths[shorter].first <= k) covering -= lengths[shorter++].second;
    const auto first_record = static_cast<std::uint32_t>(columns->records.size());
    long differing = 0;
    for (std::uint32_t o = first_other[k]; o != no_other; o = others[o].next) differing += others[o].entries;
    // One character at the locus: a locus without records stays so.
    const bool one = k < lead.size() ? first_other[k] == no_other
                                     : first_other[k] != no_other && others[first_other[k]].next == no_other;
    if (one) {
      const char c = k < lead.size() ? lead[k] : static_cast<char>(others[first_other[k]].c);
      const long entries = k < lead.size() ? covering : others[first_other[k]].entries;
      int position = -1;
      if (enter_plain(
              static_cast<int>(k),
              [&](LocusPatterns::Id from, int& at) { return patterns_.add_first_char(from, c, entries, amount, at); },
              position)) {
        columns->entry.push_back(AlleleColumns::plain_flag | static_cast<std::uint32_t>(position));
        continue;
      }
    }
    TLocus* l = locus_for_index(static_cast<int>(k));
    auto enter_record = [&](char c, long entries) {
      if (!l) {
        columns->records.push_back(nullptr);
        return;
      }
      int a = l->index_first_char(&c);
      if (a < 0) {
        // The character 0 names a record "".
        a = enter_allele(*l, -1, std::string_view(&c, c != '\0' ? 1 : 0), amount, static_cast<int>(k));
        if (a >= 0) --entries;
      }
      TAllele* r = l->allele(a);
      if (r) r->count = sums.after(r->count, entries);
      columns->records.push_back(r);
    };
    if (k < lead.size()) enter_record(lead[k], covering - differing);
    for (std::uint32_t o = first_other[k]; o != no_other; o = others[o].next)
      enter_record(static_cast<char>(others[o].c), others[o].entries);
    if (columns->records.size() - first_record > 1) {
      columns->entry.push_back(AlleleColumns::coded_flag | static_cast<std::uint32_t>(columns->coded.size()));
      columns->coded.push_back(
          {static_cast<std::uint32_t>(k), first_record, static_cast<std::uint32_t>(columns->records.size())});
    } else {
      columns->entry.push_back(first_record);
    }
  }

  return records_of_texts(std::move(columns), texts_in, characters);
}
