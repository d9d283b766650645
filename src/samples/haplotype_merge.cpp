#include "samples/haplotype_merge.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <numeric>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "alleles/allele.h"
#include "input/haplo_db.h"
#include "input/haplo_def.h"
#include "samples/samples.h"

namespace {

bool missing_allele(const TAllele* a, char missing) {
  return !a || a->name.view() == std::string_view(&missing, 1);
}

// The columns every definition (null ones aside) was decoded with, or null when they
// were not all decoded together (then each is read record by record).
template <class Def>
const AlleleColumns* common_columns(std::span<Def* const> defs) {
  const AlleleColumns* columns = nullptr;
  for (const HaploDef* def : defs) {
    if (!def) continue;
    const CodedAlleles* coded = def->alleles.coded();
    if (!coded || (columns && coded->columns.get() != columns)) return nullptr;
    columns = coded->columns.get();
  }
  return columns;
}

// The loci where two definitions hold different alleles, with those alleles. With
// common columns, each split locus also has its coded position and, per byte code
// there, the allele's position among its alleles (`no_allele` for missing data).
struct SplitLoci {
  static constexpr std::uint32_t no_allele = 0xFFFFFFFFu;
  std::vector<std::size_t> locus;
  std::vector<std::vector<const TAllele*>> alleles;  // per split locus
  std::size_t widest = 0;                             // the most alleles at one of them
  std::vector<std::uint32_t> coded;                    // per split locus
  std::vector<std::array<std::uint32_t, 256>> by_code;  // per split locus

  void add(std::size_t k, const std::vector<const TAllele*>& held, char missing) {
    std::vector<const TAllele*> kept;
    for (const TAllele* a : held)
      if (!missing_allele(a, missing) && std::find(kept.begin(), kept.end(), a) == kept.end()) kept.push_back(a);
    if (kept.size() < 2) return;
    locus.push_back(k);
    widest = std::max(widest, kept.size());
    alleles.push_back(std::move(kept));
  }
};

SplitLoci split_loci(std::span<const HaploDef* const> defs, char missing) {
  std::size_t loci = 0;
  for (const HaploDef* def : defs) loci = std::max(loci, def->alleles.size());
  std::vector<std::vector<const TAllele*>> held(loci);
  // Definition by definition, each one's loci in turn: the records of a definition lie
  // together. The few records of a locus are told apart from missing data afterwards.
  for (const HaploDef* def : defs) {
    const AlleleRecords& records = def->alleles;
    for (std::size_t k = 0; k < records.size(); ++k) {
      const TAllele* a = records[k];
      std::vector<const TAllele*>& list = held[k];
      if (std::find(list.begin(), list.end(), a) == list.end()) list.push_back(a);
    }
  }
  SplitLoci split;
  for (std::size_t k = 0; k < loci; ++k) split.add(k, held[k], missing);
  return split;
}

// The same from the columns of definitions decoded together: only their coded loci hold
// more than one record. A record of the columns that none of the definitions holds
// lets through only those missing the locus, which every allele lets through: it
// changes no class.
SplitLoci split_coded_loci(const AlleleColumns& columns, char missing) {
  SplitLoci split;
  std::vector<const TAllele*> held;
  for (std::size_t s = 0; s < columns.coded.size(); ++s) {
    const std::size_t k = columns.coded[s].locus;
    std::size_t end = columns.coded[s].end;
    const std::size_t first = columns.coded[s].first;
    if (end - first > 256) end = first + 256;
    held.assign(columns.records.begin() + static_cast<std::ptrdiff_t>(first),
                columns.records.begin() + static_cast<std::ptrdiff_t>(end));
    const std::size_t before = split.locus.size();
    split.add(k, held, missing);
    if (split.locus.size() == before) continue;
    const std::vector<const TAllele*>& alleles = split.alleles.back();
    split.coded.push_back(static_cast<std::uint32_t>(s));
    std::array<std::uint32_t, 256>& by_code = split.by_code.emplace_back();
    by_code.fill(SplitLoci::no_allele);
    for (std::size_t c = 0; c < held.size(); ++c) {
      const auto a = std::find(alleles.begin(), alleles.end(), held[c]);
      if (a != alleles.end()) by_code[c] = static_cast<std::uint32_t>(a - alleles.begin());
    }
  }
  return split;
}

std::size_t hash_ints(std::span<const int> values) {
  std::size_t h = values.size();
  for (int v : values) h = h * 0x9E3779B97F4A7C15ull + static_cast<std::size_t>(v);
  return h;
}

// Whether two rows of n codes agree wherever both hold an allele (a code other than the
// largest): 64 codes at a time, each block without branches, so that the compiler
// compares many at once.
template <class Code>
bool codes_agree(const Code* a, const Code* b, std::size_t n) {
  constexpr Code none = std::numeric_limits<Code>::max();
  for (std::size_t from = 0; from < n; from += 64) {
    const std::size_t to = n - from > 64 ? from + 64 : n;
    Code clash = 0;
    for (std::size_t j = from; j < to; ++j)
      clash |= static_cast<Code>((a[j] != b[j]) & (a[j] != none) & (b[j] != none));
    if (clash) return false;
  }
  return true;
}

// The codes of the distinct definitions at the split loci, a row of `split.locus.size()`
// per definition: the allele's position among the locus's alleles, or the largest code
// for missing data (any other record).
template <class Code>
std::vector<Code> code_rows(std::span<const HaploDef* const> defs, const SplitLoci& split) {
  constexpr Code none = std::numeric_limits<Code>::max();
  const std::size_t d = defs.size();
  const std::size_t loci = split.locus.size();
  std::vector<Code> codes(d * loci);
  for (std::size_t x = 0; x < d; ++x) {
    const AlleleRecords& records = defs[x]->alleles;
    Code* row = codes.data() + x * loci;
    if (!split.by_code.empty()) {
      const std::vector<std::uint8_t>& bytes = records.coded()->codes;
      for (std::size_t j = 0; j < loci; ++j) {
        const std::uint32_t s = split.coded[j];
        const std::uint32_t a = s < bytes.size() ? split.by_code[j][bytes[s]] : SplitLoci::no_allele;
        row[j] = a == SplitLoci::no_allele ? none : static_cast<Code>(a);
      }
      continue;
    }
    for (std::size_t j = 0; j < loci; ++j) {
      const std::size_t k = split.locus[j];
      const std::vector<const TAllele*>& alleles = split.alleles[j];
      const auto a = k < records.size() ? std::find(alleles.begin(), alleles.end(), records[k]) : alleles.end();
      row[j] = a == alleles.end() ? none : static_cast<Code>(a - alleles.begin());
    }
  }
  return codes;
}

// Per split locus, the code of the allele most rows hold there.
template <class Code>
std::vector<Code> most_common_codes(const std::vector<Code>& codes, std::size_t d, const SplitLoci& split) {
  constexpr Code none = std::numeric_limits<Code>::max();
  const std::size_t loci = split.locus.size();
  std::vector<Code> common(loci, 0);
  std::vector<std::size_t> tally;
  for (std::size_t j = 0; j < loci; ++j) {
    tally.assign(split.alleles[j].size(), 0);
    for (std::size_t x = 0; x < d; ++x)
      if (const Code c = codes[x * loci + j]; c != none) ++tally[c];
    common[j] = static_cast<Code>(std::max_element(tally.begin(), tally.end()) - tally.begin());
  }
  return common;
}

// Puts the rows in the order of their codes with missing data read as the most common
// allele of the locus, so that the matches of a definition (mostly copies of one
// sequence, some missing a base) lie together: each definition's place then.
template <class Code>
std::vector<std::size_t> sort_rows(std::vector<Code>& codes, std::size_t d, const SplitLoci& split) {
  constexpr Code none = std::numeric_limits<Code>::max();
  const std::size_t loci = split.locus.size();
  std::vector<std::size_t> order(d);
  {
    const std::vector<Code> common = most_common_codes(codes, d, split);
    std::vector<Code> filled(codes);
    for (std::size_t x = 0; x < d; ++x)
      for (std::size_t j = 0; j < loci; ++j)
        if (filled[x * loci + j] == none) filled[x * loci + j] = common[j];
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
      return std::lexicographical_compare(filled.begin() + static_cast<std::ptrdiff_t>(a * loci),
                                          filled.begin() + static_cast<std::ptrdiff_t>((a + 1) * loci),
                                          filled.begin() + static_cast<std::ptrdiff_t>(b * loci),
                                          filled.begin() + static_cast<std::ptrdiff_t>((b + 1) * loci));
    });
  }
  std::vector<std::size_t> place(d);
  std::vector<Code> sorted(d * loci);
  for (std::size_t at = 0; at < d; ++at) {
    std::copy_n(codes.begin() + static_cast<std::ptrdiff_t>(order[at] * loci), loci,
                sorted.begin() + static_cast<std::ptrdiff_t>(at * loci));
    place[order[at]] = at;
  }
  codes.swap(sorted);
  return place;
}

// Per allele of each split locus, the places (rows) it lets through: its holders and
// those missing the locus, a bit each.
struct Passes {
  std::size_t words = 0;            // per allele, of 64 places each
  std::vector<std::size_t> first;   // per split locus and one past the last: its first allele
  std::vector<std::uint64_t> bits;  // per allele, `words` words
  std::vector<std::size_t> size;    // per allele, the places it lets through

  // The allele `code` of split locus `j`.
  std::size_t allele(std::size_t j, std::size_t code) const { return first[j] + code; }
  std::size_t alleles() const { return first.back(); }
};

template <class Code>
Passes passes_of(const std::vector<Code>& codes, std::size_t d, const SplitLoci& split) {
  constexpr Code none = std::numeric_limits<Code>::max();
  const std::size_t loci = split.locus.size();
  Passes passes;
  passes.words = (d + 63) / 64;
  const std::size_t words = passes.words;
  std::vector<std::size_t>& first = passes.first;
  first.assign(loci + 1, 0);
  for (std::size_t j = 0; j < loci; ++j) first[j + 1] = first[j] + split.alleles[j].size();
  passes.bits.assign(first[loci] * words, 0);
  for (std::size_t x = 0; x < d; ++x) {
    const std::uint64_t bit = std::uint64_t{1} << (x % 64);
    for (std::size_t j = 0; j < loci; ++j) {
      const Code c = codes[x * loci + j];
      const std::size_t from = c == none ? first[j] : first[j] + c;
      const std::size_t to = c == none ? first[j + 1] : from + 1;
      for (std::size_t p = from; p < to; ++p) passes.bits[p * words + x / 64] |= bit;
    }
  }
  passes.size.assign(first[loci], 0);
  for (std::size_t p = 0; p < passes.size.size(); ++p)
    for (std::size_t w = 0; w < words; ++w)
      passes.size[p] += static_cast<std::size_t>(std::popcount(passes.bits[p * words + w]));
  return passes;
}

// The places whose rows agree with `mine` wherever both hold an allele, in order. The
// candidates are those let through by the allele of `mine` that lets through fewest
// (every place where `mine` holds none).
template <class Code>
void find_matches(std::span<const Code> mine, const std::vector<Code>& codes, std::size_t d, const Passes& passes,
                  std::vector<int>& matches) {
  constexpr Code none = std::numeric_limits<Code>::max();
  const std::size_t loci = mine.size();
  const std::size_t everyone = passes.alleles();
  std::size_t narrowest = everyone;
  for (std::size_t j = 0; j < loci; ++j)
    if (mine[j] != none &&
        (narrowest == everyone || passes.size[passes.allele(j, mine[j])] < passes.size[narrowest]))
      narrowest = passes.allele(j, mine[j]);
  matches.clear();
  for (std::size_t w = 0; w < passes.words; ++w) {
    std::uint64_t bits = narrowest == everyone ? ~std::uint64_t{0} : passes.bits[narrowest * passes.words + w];
    while (bits) {
      const std::size_t y = w * 64 + static_cast<std::size_t>(std::countr_zero(bits));
      bits &= bits - 1;
      if (y < d && codes_agree(mine.data(), codes.data() + y * loci, loci)) matches.push_back(static_cast<int>(y));
    }
  }
}

// The classes met so far, each by the places its definitions match.
class ClassesByMatches {
 public:
  // The class of a definition with these matches: that of an earlier definition with
  // the same, or else `index`, which then names a new class.
  int class_of(const std::vector<int>& matches, int index) {
    const std::size_t hash = hash_ints(matches);
    for (auto [it, end] = classes_.equal_range(hash); it != end; ++it)
      if (it->second.first == matches) return it->second.second;
    classes_.emplace(hash, std::make_pair(matches, index));
    return index;
  }

 private:
  std::unordered_multimap<std::size_t, std::pair<std::vector<int>, int>> classes_;
};

// The first definitions of each row of codes met so far.
template <class Code>
class FirstOfCodes {
 public:
  // The first definition before `x` whose row is `mine` (rows by `row_of`), or -1 with
  // `x` kept as the first of its row.
  template <class RowOf>
  std::ptrdiff_t first_before(std::size_t x, std::span<const Code> mine, const RowOf& row_of) {
    const std::size_t hash =
        std::hash<std::string_view>{}(std::string_view(reinterpret_cast<const char*>(mine.data()), mine.size_bytes()));
    for (auto [it, end] = firsts_.equal_range(hash); it != end; ++it) {
      const std::span<const Code> theirs = row_of(it->second);
      if (std::equal(mine.begin(), mine.end(), theirs.begin())) return static_cast<std::ptrdiff_t>(it->second);
    }
    firsts_.emplace(hash, x);
    return -1;
  }

 private:
  std::unordered_multimap<std::size_t, std::size_t> firsts_;
};

// The classes of distinct definitions (named by `index`) from their codes at the split
// loci. Two definitions match when their codes agree wherever both hold one; a
// definition's matches are found among the definitions that hold its rarest allele or
// miss its locus, so that the work follows the matches.
template <class Code>
std::vector<int> classes_by_code(std::span<const HaploDef* const> defs, std::span<const int> index,
                                 const SplitLoci& split) {
  const std::size_t d = defs.size();
  const std::size_t loci = split.locus.size();
  std::vector<Code> codes = code_rows<Code>(defs, split);
  // Definitions are found by their place from here on.
  const std::vector<std::size_t> place = sort_rows(codes, d, split);
  const Passes passes = passes_of(codes, d, split);
  const auto row = [&](std::size_t x) { return std::span<const Code>(codes.data() + place[x] * loci, loci); };

  std::vector<int> classes(d);
  FirstOfCodes<Code> first_of_codes;
  ClassesByMatches by_matches;
  std::vector<int> matches;
  for (std::size_t x = 0; x < d; ++x) {
    const std::span<const Code> mine = row(x);
    // Definitions with the same codes match the same definitions.
    if (const std::ptrdiff_t twin = first_of_codes.first_before(x, mine, row); twin >= 0) {
      classes[x] = classes[static_cast<std::size_t>(twin)];
      continue;
    }
    find_matches(mine, codes, d, passes, matches);
    classes[x] = by_matches.class_of(matches, index[x]);
  }
  return classes;
}

my_string definition_text(const std::vector<TAllele*>& alleles, char missing, char separator) {
  std::string text;
  for (const TAllele* a : alleles) {
    if (separator != 0 && !text.empty()) text += separator;
    if (a)
      text += separator == 0 ? a->name.view().substr(0, 1) : a->name.view();
    else
      text += missing;
  }
  return my_string(text);
}

// The records of `sequence` for every member of `group`, coded in the columns the
// members were decoded with: one copy for the whole class, where a plain list per member
// would take a pointer per locus and member. Null when the members do not share their
// columns or the columns do not hold the sequence.
std::shared_ptr<const CodedAlleles> class_records(const std::vector<HaploDef*>& group,
                                                  const std::vector<TAllele*>& sequence) {
  const CodedAlleles* lead = group.front()->alleles.coded();
  if (!lead) return nullptr;
  for (const HaploDef* def : group) {
    const CodedAlleles* c = def->alleles.coded();
    if (!c || c->columns != lead->columns || c->size != sequence.size()) return nullptr;
  }
  const AlleleColumns& columns = *lead->columns;
  auto coded = std::make_shared<CodedAlleles>();
  coded->columns = lead->columns;
  coded->size = sequence.size();
  coded->codes.assign(lead->codes.size(), 0);
  for (std::size_t s = 0; s < coded->codes.size(); ++s) {
    const auto from = columns.records.begin() + columns.coded[s].first;
    const auto to = columns.records.begin() + std::min<std::size_t>(columns.coded[s].end, columns.coded[s].first + 256);
    const auto found = std::find(from, to, sequence[columns.coded[s].locus]);
    if (found == to) return nullptr;
    coded->codes[s] = static_cast<std::uint8_t>(found - from);
  }
  for (std::size_t k = 0; k < sequence.size(); ++k)
    if (coded->record(k) != sequence[k]) return nullptr;
  return coded;
}

}  // namespace

std::vector<int> haplotype_merge_classes(std::span<HaploDef* const> defs, char missing) {
  // Identical definitions match the same ones: the classes are found among the
  // distinct definitions, which one-line-per-sequence data hold far fewer of.
  std::vector<int> distinct_of(defs.size(), -1);
  std::vector<const HaploDef*> distinct;
  std::vector<int> distinct_index;
  std::unordered_multimap<std::size_t, int> by_hash;
  // Definitions decoded together are told apart by their codes.
  const AlleleColumns* columns = common_columns(defs);
  const auto hash = [columns](const AlleleRecords& records) {
    if (!columns) return AlleleRecordsHash{}(records);
    const std::vector<std::uint8_t>& codes = records.coded()->codes;
    return std::hash<std::string_view>{}(std::string_view(reinterpret_cast<const char*>(codes.data()), codes.size())) ^
           records.size();
  };
  for (std::size_t p = 0; p < defs.size(); ++p) {
    const HaploDef* def = defs[p];
    if (!def) continue;
    const std::size_t h = hash(def->alleles);
    for (auto [it, end] = by_hash.equal_range(h); it != end; ++it) {
      if (distinct[static_cast<std::size_t>(it->second)]->alleles == def->alleles) {
        distinct_of[p] = it->second;
        break;
      }
    }
    if (distinct_of[p] >= 0) continue;
    distinct_of[p] = static_cast<int>(distinct.size());
    by_hash.emplace(h, distinct_of[p]);
    distinct.push_back(def);
    distinct_index.push_back(def->index);
  }

  // Two definitions share a class when they match the same definitions (each other
  // included); the classes take the index of their first definition. Only the loci
  // where two definitions hold different alleles can keep two from matching.
  const SplitLoci split = columns ? split_coded_loci(*columns, missing) : split_loci(distinct, missing);
  std::vector<int> distinct_classes;
  if (split.widest < std::numeric_limits<std::uint8_t>::max())
    distinct_classes = classes_by_code<std::uint8_t>(distinct, distinct_index, split);
  else if (split.widest < std::numeric_limits<std::uint16_t>::max())
    distinct_classes = classes_by_code<std::uint16_t>(distinct, distinct_index, split);
  else
    distinct_classes = classes_by_code<std::uint32_t>(distinct, distinct_index, split);
  std::vector<int> classes(defs.size(), -1);
  for (std::size_t p = 0; p < defs.size(); ++p)
    if (distinct_of[p] >= 0) classes[p] = distinct_classes[static_cast<std::size_t>(distinct_of[p])];
  return classes;
}

int fill_class_sequences(std::span<HaploDef* const> defs, std::span<const int> classes, char missing,
                         char separator) {
  int changed = 0;
  std::unordered_map<int, std::vector<HaploDef*>> members;
  for (std::size_t p = 0; p < defs.size() && p < classes.size(); ++p)
    if (defs[p] && classes[p] >= 0) members[classes[p]].push_back(defs[p]);
  for (auto& [cls, group] : members) {
    if (group.size() < 2) continue;
    std::size_t loci = 0;
    for (const HaploDef* def : group) loci = std::max(loci, def->alleles.size());
    // Per locus, the first allele a member holds there, else the first member's record.
    std::vector<TAllele*> sequence(loci, nullptr);
    std::vector<char> held(loci, 0);
    for (const HaploDef* def : group)
      for (std::size_t k = 0; k < def->alleles.size(); ++k) {
        if (held[k]) continue;
        TAllele* a = def->alleles[k];
        if (!missing_allele(a, missing)) {
          sequence[k] = a;
          held[k] = 1;
        } else if (!sequence[k]) {
          sequence[k] = a;
        }
      }
    const std::shared_ptr<const CodedAlleles> shared = class_records(group, sequence);
    my_string text;
    for (HaploDef* def : group) {
      if (def->alleles.size() != loci) continue;
      // Members in the class's columns compare their codes.
      bool filled = shared && def->alleles.coded()->codes != shared->codes;
      for (std::size_t k = 0; !shared && k < loci && !filled; ++k) filled = def->alleles[k] != sequence[k];
      if (!filled) continue;
      def->alleles = shared ? AlleleRecords(shared) : AlleleRecords(sequence);
      if (text.is_empty()) text = definition_text(sequence, missing, separator);
      def->definition = text;
      ++changed;
    }
  }
  return changed;
}

void Samples::merge_identical_haplotypes(Haplo_DB& list, std::span<const int> classes) {
  const int size = static_cast<int>(classes.size());
  std::vector<HaploDef*> by_index(classes.size(), nullptr);
  for (long p = 0; p < list.haplotypes.count(); ++p) {
    HaploDef* def = list.haplotypes[p];
    if (def && def->index >= 0 && def->index < size) by_index[static_cast<std::size_t>(def->index)] = def;
  }
  // The definition that stands for the class of `def`: the one at the index the class
  // names; null outside the classes.
  const auto class_of = [&](const HaploDef* def) -> HaploDef* {
    if (!def || def->index < 0 || def->index >= size) return nullptr;
    const int c = classes[static_cast<std::size_t>(def->index)];
    return c >= 0 && c < size ? by_index[static_cast<std::size_t>(c)] : nullptr;
  };
  for (long p = 0; p < list.haplotypes.count(); ++p) {
    HaploDef* def = list.haplotypes[p];
    HaploDef* kept = class_of(def);
    if (!kept || kept == def) continue;
    kept->count += def->count;
    def->count = 0;
  }
  for (long s = 0; s < populations.count(); ++s) {
    Population* pop = populations[s];
    if (!pop) continue;
    HaploFreqList& entries = pop->hapl_list;
    const long m = entries.count();
    std::unordered_map<const HaploDef*, HaploFreq*> first_of_class;
    for (long e = 0; e < m; ++e) {
      HaploFreq* entry = entries[e];
      HaploDef* kept = entry ? class_of(entry->def) : nullptr;
      if (!kept) continue;
      entry->def = kept;
      const auto [first, added] = first_of_class.emplace(kept, entry);
      if (added) continue;
      first->second->count += entry->count;
      entry->count = 0;
    }
    pop->num_read_hapl = static_cast<int>(m);
    for (long e = m - 1; e >= 0; --e) {
      const HaploFreq* entry = entries[e];
      if (entry && entry->count == 0) entries.remove(e);
    }
    pop->num_entries = static_cast<int>(entries.count());
    // The gene copies of genotypes, which the AMOVA and the pairwise comparisons read
    // one by one, are of the class too.
    HaploFreqList& copies = pop->gene_copy_list;
    for (long e = 0; e < copies.count(); ++e)
      if (HaploFreq* copy = copies[e]) {
        if (HaploDef* kept = class_of(copy->def)) copy->def = kept;
        if (HaploDef* kept = class_of(copy->second)) copy->second = kept;
      }
  }
}
