#include "datatypes/dna_site_difference_sum.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <vector>

#include "alleles/allele.h"
#include "alleles/allele_records.h"
#include "datatypes/dna_site_scan.h"

namespace {

// The copies holding each character at the sites where some sequence holds another
// character than the others (elsewhere every pair holds one character: no difference).
class SiteCounts {
 public:
  // The characters, numbered in the order they are entered.
  void enter(char c) {
    int& k = number_[static_cast<unsigned char>(c)];
    if (k < 0) {
      k = static_cast<int>(chars_.size());
      chars_.push_back(c);
    }
  }
  // Room for `sites` sites once every character is entered.
  void make_room(std::size_t sites) { held_.assign(sites * chars_.size(), 0.0); }
  double& at(std::size_t site, char c) {
    return held_[site * chars_.size() + static_cast<std::size_t>(number_[static_cast<unsigned char>(c)])];
  }

  // Over the sites, the copies of every two characters times what the two add to a pair.
  std::optional<double> sum(const DnaDistanceParams& params) const {
    const std::size_t m = chars_.size();
    std::vector<std::optional<double>> difference(m * m);
    for (std::size_t a = 1; a < m; ++a)
      for (std::size_t b = 0; b < a; ++b) difference[a * m + b] = site_difference(chars_[a], chars_[b], params);
    double total = 0.0;
    for (std::size_t first = 0; first < held_.size(); first += m) {
      const double* at = held_.data() + first;
      for (std::size_t a = 1; a < m; ++a) {
        if (at[a] == 0.0) continue;
        for (std::size_t b = 0; b < a; ++b) {
          if (at[b] == 0.0) continue;
          const std::optional<double>& d = difference[a * m + b];
          if (!d) return std::nullopt;
          total += at[a] * at[b] * *d;
        }
      }
    }
    return total;
  }

 private:
  std::array<int, 256> number_ = [] {
    std::array<int, 256> none;
    none.fill(-1);
    return none;
  }();
  std::vector<char> chars_;
  std::vector<double> held_;
};

// The counts from the texts: every sequence against the first one (the lead), the
// sites where any differs first, then the copies moved from the lead's character.
SiteCounts counts_of_texts(std::span<const std::string_view> sequences, std::span<const double> copies,
                           std::span<const std::uint8_t> usable, std::size_t sites, double total, char missing) {
  const std::string_view lead = sequences.front();
  const auto lead_at = [&](std::size_t k) { return k < lead.size() ? lead[k] : missing; };
  SiteCounts counts;
  std::vector<int> slot(sites, -1);
  std::vector<std::size_t> slot_site;
  for (std::size_t e = 1; e < sequences.size(); ++e)
    each_difference(sequences[e], lead, sites, usable, missing, [&](std::size_t k, char c) {
      counts.enter(c);
      if (slot[k] >= 0) return;
      counts.enter(lead_at(k));
      slot[k] = static_cast<int>(slot_site.size());
      slot_site.push_back(k);
    });
  counts.make_room(slot_site.size());
  for (std::size_t s = 0; s < slot_site.size(); ++s) counts.at(s, lead_at(slot_site[s])) = total;
  for (std::size_t e = 1; e < sequences.size(); ++e) {
    const double c = copies[e];
    each_difference(sequences[e], lead, sites, usable, missing, [&](std::size_t k, char ch) {
      const auto s = static_cast<std::size_t>(slot[k]);
      counts.at(s, ch) += c;
      counts.at(s, lead_at(k)) -= c;
    });
  }
  return counts;
}

// The counts from the alleles the sequences were decoded into, where all of them were
// decoded together (one set of columns, one length, that of the texts): only the coded
// loci, where the definitions hold several records, are read, one code per sequence.
// Each record is named by its site's character. Nothing when the sequences were not
// decoded so.
std::optional<SiteCounts> counts_of_codes(std::span<const std::string_view> sequences,
                                          std::span<const AlleleRecords* const> decoded, std::span<const double> copies,
                                          std::span<const std::uint8_t> usable) {
  if (decoded.size() != sequences.size()) return std::nullopt;
  const CodedAlleles* lead = decoded.front() ? decoded.front()->coded() : nullptr;
  if (!lead) return std::nullopt;
  for (std::size_t e = 0; e < decoded.size(); ++e) {
    const CodedAlleles* c = decoded[e] ? decoded[e]->coded() : nullptr;
    if (!c || c->columns != lead->columns || c->size != lead->size || sequences[e].size() != c->size)
      return std::nullopt;
  }
  const AlleleColumns& columns = *lead->columns;
  const std::size_t coded = lead->codes.size();
  const auto read = [&](std::size_t s) {
    const std::size_t k = columns.coded[s].locus;
    return usable.empty() || (k < usable.size() && usable[k]);
  };
  // The character of each record of the coded loci read.
  SiteCounts counts;
  std::vector<char> record_char(columns.records.size(), '\0');
  for (std::size_t s = 0; s < coded; ++s) {
    if (!read(s)) continue;
    for (std::size_t r = columns.coded[s].first; r < columns.coded[s].end; ++r) {
      const TAllele* record = columns.records[r];
      if (!record || record->name.view().size() > 1) return std::nullopt;
      record_char[r] = record->name.view().empty() ? '\0' : record->name.view().front();
      counts.enter(record_char[r]);
    }
  }
  // All copies hold code 0 (the first text's record), moved to the records the other
  // codes name; the codes are read eight at a time where they are all 0.
  std::vector<std::size_t> slot(coded);
  std::size_t slots = 0;
  for (std::size_t s = 0; s < coded; ++s) slot[s] = read(s) ? slots++ : coded;
  counts.make_room(slots);
  double total = 0.0;
  for (std::size_t e = 0; e < decoded.size(); ++e) total += copies[e];
  for (std::size_t s = 0; s < coded; ++s)
    if (slot[s] != coded) counts.at(slot[s], record_char[columns.coded[s].first]) = total;
  for (std::size_t e = 0; e < decoded.size(); ++e) {
    const std::vector<std::uint8_t>& codes = decoded[e]->coded()->codes;
    for (std::size_t s = 0; s < coded; ++s) {
      if (s + 8 <= coded) {
        std::uint64_t eight;
        std::memcpy(&eight, codes.data() + s, 8);
        if (eight == 0) {
          s += 7;
          continue;
        }
      }
      if (codes[s] == 0 || slot[s] == coded) continue;
      const std::size_t first = columns.coded[s].first;
      counts.at(slot[s], record_char[first + codes[s]]) += copies[e];
      counts.at(slot[s], record_char[first]) -= copies[e];
    }
  }
  return counts;
}

}  // namespace

std::optional<double> site_difference_sum(std::span<const std::string_view> sequences,
                                          std::span<const AlleleRecords* const> decoded,
                                          std::span<const double> copies, std::span<const std::uint8_t> usable,
                                          const DnaDistanceParams& params) {
  if (!whole_weights(params)) return std::nullopt;
  const std::size_t n = std::min(sequences.size(), copies.size());
  std::size_t longest = 0;
  double total = 0.0;
  for (std::size_t e = 0; e < n; ++e) {
    if (!whole_weight(copies[e]) || copies[e] < 0.0) return std::nullopt;
    longest = std::max(longest, sequences[e].size());
    total += copies[e];
  }
  if (n == 0) return 0.0;
  const std::size_t sites = usable.empty() ? longest : usable.size();
  // Every term is a whole number, and so is every partial sum, below this bound: the
  // products of the copies of two characters add up to at most total^2 / 2 a site.
  const double largest_weight = std::max({1.0, std::fabs(params.transition_weight),
                                          std::fabs(params.transversion_weight), std::fabs(params.deletion_weight)});
  if (0.5 * total * total * static_cast<double>(sites) * largest_weight >= 9.0e15) return std::nullopt;

  const std::span<const std::string_view> entries = sequences.first(n);
  if (std::optional<SiteCounts> by_codes = counts_of_codes(entries, decoded.first(std::min(n, decoded.size())),
                                                           copies, usable))
    return by_codes->sum(params);
  return counts_of_texts(entries, copies, usable, sites, total, params.missing).sum(params);
}
