/*
 * Stores each distinct allele list once and represents a locus's contents by the list's id. An
 * edit is packed into a Change, sought first in recent_, then in changes_, and otherwise worked
 * out on a copy that intern() turns into an id. Ids are positions in patterns_, so the maps and
 * recent_ must be emptied whenever the stored lists are altered in place. An edit that would leave
 * the short lists gives none.
 */
#include "alleles/locus_patterns.h"

#include <bit>
#include <cstring>
#include <utility>

namespace {

// Lists of more alleles, or more lists, are kept as records.
constexpr std::size_t most_alleles = 2;
constexpr std::size_t most_patterns = 1u << 16;
// What an edit of a list gives when the list would hold too many alleles.
constexpr std::size_t alleles_none = static_cast<std::size_t>(-1);

// Comparing bits rather than values lets a NaN match itself and keeps 0.0 apart from -0.0.
std::uint64_t bits_of(double x) { return std::bit_cast<std::uint64_t>(x); }

// A short name in one word: its length, then its bytes.
std::uint64_t name_word(std::string_view name) {
  // The name must fit in the seven bytes behind the length, or the copy would run past the word.
  // On a little-endian machine "A" gives 0x4101.
  std::uint64_t w = name.size();
  std::memcpy(reinterpret_cast<unsigned char*>(&w) + 1, name.data(), name.size());
  return w;
}

enum Kind : std::uint32_t { by_name = 1, by_first_char = 2, frequency = 3 };

}  // namespace

std::size_t LocusPatterns::ChangeHash::operator()(const Change& c) const {
  std::uint64_t h = (static_cast<std::uint64_t>(c.from) << 32 | c.kind) * 0x9E3779B97F4A7C15ull;
  h ^= c.a + 0x632BE59BD9B4E019ull + (h << 6) + (h >> 2);
  h ^= c.b + 0x94D049BB133111EBull + (h << 6) + (h >> 2);
  return static_cast<std::size_t>(h);
}

LocusPatterns::LocusPatterns() { clear(); }

const LocusPatterns::Outcome* LocusPatterns::known_in_map(const Change& change, Recent& r) {
  const auto found = changes_.find(change);
  if (found == changes_.end()) return nullptr;
  // The place takes a copy of the outcome and overwrites whichever change held it before.
  r = {true, change, found->second};
  return &r.outcome;
}

LocusPatterns::Outcome LocusPatterns::remember(const Change& change, Outcome outcome) {
  // Only the map is filled here; the change enters recent_ when it is next looked up.
  changes_.emplace(change, outcome);
  return outcome;
}

void LocusPatterns::clear() {
  patterns_.clear();
  ids_.clear();
  changes_.clear();
  recent_ = {};
  // The list without alleles must go in first, because its id has to be 0, the value of `empty`.
  patterns_.emplace_back();
  ids_.emplace(key_of(patterns_.front()), empty);
}

std::string LocusPatterns::key_of(const std::vector<PlainAllele>& alleles) {
  std::string key;
  const auto put = [&key](std::uint64_t w) { key.append(reinterpret_cast<const char*>(&w), sizeof w); };
  for (const PlainAllele& a : alleles) {
    put(name_word(a.name.view()));
    put(bits_of(a.count));
    // Absent frequencies give 0 and n of them give n + 1, so an absent vector and an empty one
    // have different keys.
    put(a.has_freqs ? a.freqs.size() + 1 : 0);
    for (double f : a.freqs) put(bits_of(f));
  }
  return key;
}

LocusPatterns::Id LocusPatterns::intern(std::vector<PlainAllele> alleles) {
  std::string key = key_of(alleles);
  if (const auto found = ids_.find(key); found != ids_.end()) return found->second;
  // Tested after the search, so a list already stored is still found when the store is full.
  if (patterns_.size() >= most_patterns) return none;
  const auto id = static_cast<Id>(patterns_.size());
  patterns_.push_back(std::move(alleles));
  ids_.emplace(std::move(key), id);
  return id;
}

void LocusPatterns::reindex() {
  ids_.clear();
  changes_.clear();
  recent_ = {};
  // Lists that differed only in their frequencies may now be equal. emplace keeps the first, so
  // the lowest id is given from now on, while the later ids remain valid for the loci that hold
  // them.
  for (std::size_t id = 0; id < patterns_.size(); ++id) ids_.emplace(key_of(patterns_[id]), static_cast<Id>(id));
}

// The list after `edit` changes a copy of list change.from, giving the position of the
// allele entered, or none for a list that would grow past the short ones kept here.
template <class Edit>
LocusPatterns::Id LocusPatterns::changed(const Change& change, int& position, Edit edit) {
  if (const Outcome* found = known(change)) {
    position = found->position;
    return found->to;
  }
  // Other loci may share the list, so the edit works on a copy.
  std::vector<PlainAllele> alleles = patterns_[change.from];
  const std::size_t k = edit(alleles);
  // A refusal is not remembered and leaves `position` as it was.
  if (k == alleles_none) return none;
  const Id to = intern(std::move(alleles));
  if (to == none) return none;
  position = static_cast<int>(k);
  return remember(change, {to, position}).to;
}

LocusPatterns::Id LocusPatterns::add_name(Id from, std::string_view name, double amount, int& position) {
  // Must come before name_word(), which has room for short names only.
  if (name.size() > static_cast<std::size_t>(AlleleName::longest_inline)) return none;
  return changed({from, by_name, name_word(name), bits_of(amount)}, position,
                 [&](std::vector<PlainAllele>& alleles) -> std::size_t {
                   std::size_t k = 0;
                   while (k < alleles.size() && alleles[k].name.view() != name) ++k;
                   if (k == alleles.size()) {
                     if (alleles.size() == most_alleles) return alleles_none;
                     alleles.push_back({AlleleName(name), amount, false, {}});
                   } else {
                     alleles[k].count += amount;
                   }
                   return k;
                 });
}

LocusPatterns::Id LocusPatterns::add_first_char(Id from, char c, long n, double amount, int& position) {
  // The character goes above the low byte, which holds the kind: 'A' (65) gives 65 * 256 + 2 =
  // 16642.
  const Change change{from, by_first_char | static_cast<std::uint32_t>(static_cast<unsigned char>(c)) << 8,
                      static_cast<std::uint64_t>(n), bits_of(amount)};
  return changed(change, position, [&](std::vector<PlainAllele>& alleles) -> std::size_t {
    std::size_t k = 0;
    while (k < alleles.size() && alleles[k].name.c_str()[0] != c) ++k;
    long entries = n;
    if (k == alleles.size()) {
      if (alleles.size() == most_alleles) return alleles_none;
      alleles.push_back({AlleleName(std::string_view(&c, c != '\0' ? 1 : 0)), amount, false, {}});
      --entries;
    }
    // Added one by one because a product can round differently: ten entries of 0.1 give
    // 0.9999999999999999, not 1.
    for (long i = 0; i < entries; ++i) alleles[k].count += amount;
    return k;
  });
}

LocusPatterns::Id LocusPatterns::set_frequency(Id from, int position, int sample, double f) {
  const std::vector<PlainAllele>& now = patterns_[from];
  const auto k = static_cast<std::size_t>(position);
  if (position < 0 || k >= now.size() || !now[k].has_freqs || sample < 0 ||
      static_cast<std::size_t>(sample) >= now[k].freqs.size())
    return from;
  // The position fills the upper half and the sample the lower: position 1, sample 3 gives
  // 0x100000003.
  const Change change{from, frequency, static_cast<std::uint64_t>(position) << 32 | static_cast<std::uint32_t>(sample),
                      bits_of(f)};
  return changed(change, position, [&](std::vector<PlainAllele>& alleles) {
    alleles[k].freqs[static_cast<std::size_t>(sample)] = f;
    return k;
  });
}

void LocusPatterns::give_frequencies(long n) {
  for (std::vector<PlainAllele>& alleles : patterns_)
    for (PlainAllele& a : alleles) {
      a.has_freqs = true;
      a.freqs.assign(static_cast<std::size_t>(n), 0.0);
    }
  // The keys include the frequencies, and the remembered outcomes were worked out from the old
  // contents, so both must be rebuilt or dropped.
  reindex();
}

void LocusPatterns::drop_frequencies() {
  for (std::vector<PlainAllele>& alleles : patterns_)
    for (PlainAllele& a : alleles) {
      a.has_freqs = false;
      a.freqs.clear();
    }
  reindex();
}
