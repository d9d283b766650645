#include "datatypes/dna_sites.h"

#include <algorithm>
#include <cstdint>

#include "core/byte_scan.h"
#include "datatypes/dna_site_states.h"
#include "datatypes/site_reference.h"
#include "popdata/dna_pair_class.h"

namespace {

// Adds a transversion seen at a site to its flag (1, or 2 once two different
// unambiguous ones were seen); `remembered` is the first unambiguous one.
void add_transversion(char c, std::uint8_t& flag, char& remembered) {
  if (flag == 0) flag = 1;
  if (is_ambiguity_code(c)) return;
  if (remembered == '\0') {
    remembered = c;
  } else if (c != remembered) {
    flag = 2;
  }
}

// Until the missing data are counted, a site not usable is one the reference skips.
void mark_reference_skips(const DnaSiteInput& in, DnaSiteFlags& f, DnaSiteCounts& n) {
  const bool has_separator = in.separator != '\0';
  for (std::size_t i = 0; i < in.reference.size(); ++i) {
    const char r = in.reference[i];
    if (r == in.missing || (has_separator && r == in.separator)) {
      f.usable[i] = 0;
      if (has_separator && r == in.separator) --n.nucleotide_sites;
    }
  }
}

// The characters at each site that differ from the reference's, as state bits; the
// kinds of difference and the missing fractions go into the flags.
std::vector<std::uint32_t> note_differences(const DnaSiteInput& in, const DnaStateBits& bits, DnaSiteFlags& f) {
  // Sequence by sequence, and only where a sequence differs from the reference: most
  // sites of most sequences are the reference's. The copies are whole numbers, so the
  // missing ones add up alike in any grouping. The missing copies are counted in the
  // fractions' own room.
  const std::size_t L = in.reference.size();
  std::vector<char> remembered(L, '\0');
  std::vector<std::uint32_t> states(L, 0);
  for (std::size_t k = 0; k < in.sequences.size(); ++k) {
    const std::string_view s = in.sequences[k];
    auto differs_at = [&](std::size_t i, char c) {
      if (!f.usable[i]) return;
      if (c == in.missing) {
        f.missing_fraction[i] += in.counts[k];
        return;
      }
      states[i] |= bits[static_cast<unsigned char>(c)];
      switch (classify_pair(in.reference[i], c)) {
        case transition_pair: f.transition[i] = 1; break;
        case transversion_pair: add_transversion(c, f.transversion[i], remembered[i]); break;
        case deletion_pair: f.indel[i] = 1; break;
        case unknown_kind_pair: f.unknown_kind[i] = 1; break;
        default: break;
      }
    };
    const std::size_t common = std::min(L, s.size());
    for (std::size_t i = next_difference(s, in.reference, 0); i < common; i = next_difference(s, in.reference, i + 1))
      differs_at(i, s[i]);
    for (std::size_t i = common; i < L; ++i)
      if (in.missing != in.reference[i]) differs_at(i, in.missing);
  }
  for (std::size_t i = 0; i < L; ++i) {
    if (!f.usable[i]) continue;
    f.missing_fraction[i] = in.sample_size == 0.0 ? 0.0 : f.missing_fraction[i] / in.sample_size;
    if (f.missing_fraction[i] > in.missing_level) f.usable[i] = 0;
  }
  return states;
}

struct SiteScore {
  bool polymorphic = false;
  bool marked = false;  // a substitution site
};

// The events seen between the reference and a copy at site i, by the kinds switched on.
SiteScore score_seen_events(const DnaSiteInput& in, DnaSiteFlags& f, DnaSiteCounts& n, std::size_t i, bool ts_on,
                            bool tv_on) {
  SiteScore score;
  if (in.deletion_weight > 0.0 && f.indel[i]) {
    ++n.sites_with_indels;
    ++n.indels;
    score.polymorphic = true;
  }
  if (ts_on && f.transition[i]) {
    ++n.sites_with_transitions;
    ++n.transitions;
    ++n.sites_with_substitutions;
    ++n.substitutions;
    score.polymorphic = score.marked = true;
  }
  if (tv_on && f.transversion[i]) {
    ++n.sites_with_transversions;
    ++n.transversions;
    ++n.substitutions;
    score.polymorphic = true;
    // Two different transversions at a site also imply a transition between them.
    if (f.transversion[i] == 2 && ts_on) {
      ++n.transitions;
      ++n.substitutions;
    }
    if (f.transition[i] == 0 || !ts_on) {
      ++n.sites_with_substitutions;
      score.marked = true;
    }
  }
  if ((ts_on || tv_on) && f.unknown_kind[i] && !f.transition[i] && !f.transversion[i]) {
    ++n.sites_with_substitutions;
    ++n.substitutions;
    score.polymorphic = score.marked = true;
  }
  return score;
}

// Two copies may differ from each other by a kind switched on and not so from the
// reference: the reference holds no base, or a weight of 0 hides their pair.
void score_hidden_pairs(const DnaSiteInput& in, const DnaStateBits& bits, std::uint32_t states, DnaSiteFlags& f,
                        DnaSiteCounts& n, std::size_t i, bool ts_on, bool tv_on, SiteScore& score) {
  const std::uint32_t set = states | bits[static_cast<unsigned char>(in.reference[i])];
  const SubstitutionKinds kinds =
      (set & (set - 1)) != 0 ? substitution_kinds(set, ts_on, tv_on) : SubstitutionKinds{};
  if (kinds.transition) {
    ++n.sites_with_transitions;
    ++n.transitions;
    ++n.substitutions;
    f.transition[i] = 1;
  }
  if (kinds.transversion) {
    ++n.sites_with_transversions;
    ++n.transversions;
    ++n.substitutions;
    if (f.transversion[i] == 0) f.transversion[i] = 1;
  }
  if (kinds.unknown_kind && !kinds.transition && !kinds.transversion) {
    ++n.substitutions;
    f.unknown_kind[i] = 1;
  }
  if (kinds.any()) {
    ++n.sites_with_substitutions;
    score.polymorphic = score.marked = true;
  }
}

}  // namespace

DnaListCheck check_dna_haplotypes(std::span<const std::int64_t> counts, std::span<const std::size_t> lengths,
                                  double sample_size, int nb_haplotypes, bool genotypic_known_phase,
                                  MessageCode length_warning) {
  DnaListCheck check{sample_size, nb_haplotypes, {}};
  if (counts.empty()) return check;
  double sum = 0.0;
  for (const std::int64_t c : counts) sum += static_cast<double>(c);
  if (check.sample_size <= 0.0) {
    check.sample_size = sum;
  } else if (check.sample_size != sum) {
    check.sample_size = sum;
    check.warnings.push_back(MessageCode::sum_haplotype_frequencies_not_add_up);
  }
  const int entries = static_cast<int>(counts.size());
  if (check.nb_haplotypes == 0) check.nb_haplotypes = entries;
  if (check.nb_haplotypes != entries) {
    if (genotypic_known_phase) {
      check.nb_haplotypes = entries;
    } else {
      check.warnings.push_back(MessageCode::number_haplotypes_not_correspond_initial_value);
    }
  }
  for (std::size_t len : lengths) {
    if (len != lengths.front()) {
      check.warnings.push_back(length_warning);
      break;
    }
  }
  return check;
}

std::string build_reference_haplotype(std::span<const std::string_view> sequences, char missing,
                                      char separator) {
  if (sequences.empty()) return {};
  std::string reference(sequences.front());
  if (sequences.size() == 1) return reference;
  const auto is_base = [missing](char c) { return c != missing && c != '-' && !is_ambiguity_code(c); };
  for (std::size_t i = 0; i < reference.size(); ++i) {
    const char first = reference[i];
    if ((separator != '\0' && first == separator) || is_base(first)) continue;
    reference[i] = reference_character(sequences, i, missing, is_base);
  }
  return reference;
}

DnaSiteClassification classify_dna_sites(const DnaSiteInput& in) {
  DnaSiteClassification out;
  const std::size_t L = in.reference.size();
  DnaSiteFlags& f = out.flags;
  f.transition.assign(L, 0);
  f.transversion.assign(L, 0);
  f.indel.assign(L, 0);
  f.unknown_kind.assign(L, 0);
  f.missing_fraction.assign(L, 0.0);
  f.usable.assign(L, 1);
  f.polymorphic.assign(L, 0);
  DnaSiteCounts& n = out.counts;
  n.nucleotide_sites = static_cast<int>(L);
  mark_reference_skips(in, f, n);
  const DnaStateBits bits = dna_state_bits(in.missing);
  const std::vector<std::uint32_t> states = note_differences(in, bits, f);

  const bool ts_on = in.transition_weight > 0.0;
  const bool tv_on = in.transversion_weight > 0.0;
  for (std::size_t i = 0; i < L; ++i) {
    if (f.usable[i] == 0) continue;
    // Most sites: no copy differs from the reference, and nothing is scored there.
    if (states[i] == 0 && (f.indel[i] | f.transition[i] | f.transversion[i] | f.unknown_kind[i]) == 0) {
      ++out.quiet_sites;
      if (in.reference[i] == '-') {
        --n.nucleotide_sites;
        f.usable[i] = 0;
      } else {
        ++n.usable_sites;
      }
      continue;
    }
    SiteScore score = score_seen_events(in, f, n, i, ts_on, tv_on);
    if (!score.marked && (ts_on || tv_on)) score_hidden_pairs(in, bits, states[i], f, n, i, ts_on, tv_on, score);
    f.polymorphic[i] = score.polymorphic ? 1 : 0;
    if (score.polymorphic) ++n.polymorphic_sites;
    if (score.marked) out.substitution_sites.push_back(static_cast<int>(i));
    if (in.reference[i] == '-' && f.indel[i] == 0) {
      // A gap in every sequence: not a nucleotide site.
      --n.nucleotide_sites;
      f.usable[i] = 0;
    } else {
      ++n.usable_sites;
    }
  }
  return out;
}
