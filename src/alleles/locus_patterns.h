#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "alleles/allele_name.h"

// An allele of a locus that the allele database keeps without records: what a record
// would hold.
struct PlainAllele {
  AlleleName name;
  double count = 0.0;
  // The sample frequencies, as a record's pop_freqs: absent until the database makes
  // the vectors.
  bool has_freqs = false;
  std::vector<double> freqs;
};

// The contents of the loci kept without records, each distinct list of alleles once:
// the sites of a long sequence where every gene copy holds the same base share a few
// such lists. A list only changes into another one, and each change of a list is
// worked out once.
class LocusPatterns {
 public:
  using Id = std::uint32_t;
  // No list: the change would leave the short lists kept here (more than two alleles,
  // a long name, too many lists), and the locus needs records.
  static constexpr Id none = 0xffffffffu;
  // The list of no allele.
  static constexpr Id empty = 0;

  LocusPatterns();

  const std::vector<PlainAllele>& alleles(Id id) const { return patterns_[id]; }
  std::size_t size() const { return patterns_.size(); }

  // The list after `amount` is entered for the allele named `name` (a new allele
  // appended when none has that name), and the allele's position.
  Id add_name(Id from, std::string_view name, double amount, int& position);
  // The list after n entries of `amount`, one at a time, for the allele whose name
  // begins with c (a new one named c, "" for c 0, holds the first entry), and its
  // position.
  Id add_first_char(Id from, char c, long n, double amount, int& position);
  // The list with the frequency of sample `sample` of the allele at `position` set to f,
  // where the allele has a frequency for that sample (else the same list).
  Id set_frequency(Id from, int position, int sample, double f);

  // Every allele of every list gets n frequencies of 0, or loses them.
  void give_frequencies(long n);
  void drop_frequencies();
  void clear();

 private:
  struct Change {
    Id from;
    std::uint32_t kind;
    std::uint64_t a;
    std::uint64_t b;
    bool operator==(const Change&) const = default;
  };
  struct ChangeHash {
    std::size_t operator()(const Change& c) const;
  };
  // What a change gives: the new list and the allele's position in it.
  struct Outcome {
    Id to;
    int position;
  };
  struct Recent {
    bool used = false;
    Change change{};
    Outcome outcome{};
  };
  // The place of a change in `recent_`: the top bits of a product, which every bit of
  // the change reaches (the amounts and frequencies differ in their high bits).
  static constexpr int recent_bits = 6;
  static std::size_t recent_place(const Change& c) {
    const std::uint64_t h = (static_cast<std::uint64_t>(c.from) << 32 | c.kind) ^ c.a * 0xC2B2AE3D27D4EB4Full ^ c.b;
    return static_cast<std::size_t>((h * 0x9E3779B97F4A7C15ull) >> (64 - recent_bits));
  }
  // A change worked out before, or null; the few changes of a long sequence's sites are
  // met again and again, and are found in `recent_` without a look-up of the map (inline:
  // a site asks for several).
  const Outcome* known(const Change& change) {
    Recent& r = recent_[recent_place(change)];
    if (r.used && r.change == change) return &r.outcome;
    return known_in_map(change, r);
  }
  const Outcome* known_in_map(const Change& change, Recent& r);
  Outcome remember(const Change& change, Outcome outcome);
  // A change of a list, looked up or worked out once by `edit` on a copy of the list.
  template <class Edit>
  Id changed(const Change& change, int& position, Edit edit);

  // The id of a list, added when new; none when no more lists are kept.
  Id intern(std::vector<PlainAllele> alleles);
  static std::string key_of(const std::vector<PlainAllele>& alleles);
  void reindex();

  std::vector<std::vector<PlainAllele>> patterns_;
  std::unordered_map<std::string, Id> ids_;
  std::unordered_map<Change, Outcome, ChangeHash> changes_;
  std::array<Recent, std::size_t{1} << recent_bits> recent_{};
};
