// The KVD sample: construction from a phenotype database, phases and their lists.
#include "phase/genot_sample.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <map>
#include <numeric>
#include <utility>

#include "alleles/allele_db.h"
#include "core/my_vector.h"
#include "core/ran3.h"
#include "input/profile_settings.h"
#include "input/settings.h"
#include "popdata/phen_db.h"

namespace {

bool begins_with(const AlleleName& name, char c) { return !name.is_empty() && name[0] == c; }

// A microsatellite allele name read as a decimal number (0 when it holds none).
int allele_size(const AlleleName& name) {
  // Reading stops at the first character that is no digit, so "120b" gives 120. The clamp comes
  // before the cast because long can be wider than int.
  const long value = std::strtol(name.c_str(), nullptr, 10);
  return static_cast<int>(std::clamp<long>(value, INT_MIN, INT_MAX));
}

}  // namespace

int kvd_num_samples(const settings& www) { return std::clamp(www.GibbsNumSamples, 0, kvd_max_samples); }

TGenotSample::TGenotSample(TPhenDB& phenotypes, TAlleleDB& alleles, char missing_char, int data_type)
    : N(static_cast<int>(phenotypes.phenotypes.count())),
      num_loci(phenotypes.num_loci()),
      missing(missing_char),
      microsat(data_type == MICROSAT) {
  // This call reads `missing`, so it has to follow the initialisers, and it must precede the loop,
  // which needs the number of sites and the site flags.
  num_sites = constructReferenceHaplotype(alleles);
  current.resize(static_cast<std::size_t>(N));
  estimated.resize(static_cast<std::size_t>(N));
  names.resize(static_cast<std::size_t>(N));
  untyped_non_sites.resize(static_cast<std::size_t>(N));
  for (int i = 0; i < N; ++i) {
    TGenotIndividual& ind = current[static_cast<std::size_t>(i)];
    ind.init(num_sites, microsat);
    const TPhenotype* p = phenotypes.phenotypes[i];
    // An empty slot keeps its place with an empty name and an individual just initialised, so that
    // indices still match those of the phenotype database.
    if (!p) continue;
    names[static_cast<std::size_t>(i)] = p->name.str();
    const TPopHaplotype* gametes[2] = {p->pseudo_hapl1.get(), p->pseudo_hapl2.get()};
    int s = 0;
    for (int l = 0; l < num_loci; ++l) {
      if (!is_site(l)) {
        for (int h = 0; h < 2; ++h) {
          const TAllele* a = gametes[h] ? gametes[h]->allele(l) : nullptr;
          // Loci are appended in ascending order, which allele_text needs. Only an allele carrying
          // the missing-data character is noted; an absent gamete or allele is not.
          if (a && begins_with(a->name, missing)) untyped_non_sites[static_cast<std::size_t>(i)][h].push_back(l);
        }
        continue;
      }
      if (s >= num_sites) continue;
      for (int h = 0; h < 2; ++h) {
        const TAllele* a = gametes[h] ? gametes[h]->allele(l) : nullptr;
        if (!a || begins_with(a->name, missing)) continue;  // stays missing (-1)
        TLocus* locus = alleles.locus(l);
        ind.hap[h].alleles[static_cast<std::size_t>(s)] = locus ? locus->index_name(a->name.view()) : -1;
        if (microsat) ind.hap[h].sizes[static_cast<std::size_t>(s)] = allele_size(a->name);
      }
      // The site index moves on even when both alleles are missing. With sites at loci 0 and 2,
      // locus 2 is always stored at position 1.
      ++s;
    }
  }
}

int TGenotSample::constructReferenceHaplotype(TAlleleDB& alleles) {
  const long loci = alleles.num_loci();
  std::vector<int> real(static_cast<std::size_t>(std::max(loci, 0L)), 0);
  bool any_site = false;
  for (long l = 0; l < loci; ++l) {
    TLocus* locus = alleles.locus(l);
    if (!locus) continue;
    for (long k = 0; k < locus->num_alleles(); ++k) {
      const TAllele* a = locus->allele(k);
      if (a && !begins_with(a->name, missing)) ++real[static_cast<std::size_t>(l)];
    }
    // Position 0 of a genotypic locus is the recessive placeholder: two real alleles
    // besides it make a site.
    if (real[static_cast<std::size_t>(l)] >= 3) any_site = true;
  }
  // Without a site the flags and the reference stay empty, so is_site is false for every locus and
  // allele_text prints the missing-data character throughout.
  if (!any_site) return 0;
  site_flags.assign(real.size(), 0);
  reference.assign(real.size(), std::string(1, missing));
  int sites = 0;
  for (long l = 0; l < loci; ++l) {
    TLocus* locus = alleles.locus(l);
    if (!locus) continue;
    // A non-site prints its one allele: the first real allele after the placeholder,
    // or the missing-data character for a locus without one.
    for (long k = 1; k < locus->num_alleles(); ++k) {
      const TAllele* a = locus->allele(k);
      if (a && !begins_with(a->name, missing)) {
        reference[static_cast<std::size_t>(l)] = a->name.str();
        break;
      }
    }
    // The count includes the placeholder: with alleles A and B beside it a locus reaches 3 and is
    // a site, with A alone it reaches 2 and is not.
    if (real[static_cast<std::size_t>(l)] < 3) continue;
    site_flags[static_cast<std::size_t>(l)] = 1;
    ++sites;
    // Every allele is listed, the placeholder and missing ones included, since allele_text uses an
    // allele's code as its position here; skipping one would shift the names after it.
    std::vector<std::string> by_code;
    for (long k = 0; k < locus->num_alleles(); ++k) {
      const TAllele* a = locus->allele(k);
      by_code.push_back(a ? a->name.str() : std::string(1, missing));
    }
    site_allele_names.push_back(std::move(by_code));
  }
  return sites;
}

bool TGenotSample::is_site(int locus) const {
  return locus >= 0 && static_cast<std::size_t>(locus) < site_flags.size() && site_flags[static_cast<std::size_t>(locus)];
}

// `untyped` must be ascending and without repeats, because a single cursor walks through it. With
// '?' for missing data, sites at loci 0 and 2 holding allele B and -1, and locus 1 untyped, the
// text is "B ? ? ", trailing space included.
std::string TGenotSample::allele_text(const TGenotHaplotype& h, std::span<const int> untyped) const {
  std::string text;
  std::size_t s = 0;
  std::size_t next_untyped = 0;
  for (int l = 0; l < num_loci; ++l) {
    if (next_untyped < untyped.size() && untyped[next_untyped] == l) {
      ++next_untyped;
      text += missing;
    } else if (is_site(l)) {
      const int code = s < h.alleles.size() ? h.alleles[s] : -1;
      const std::vector<std::string>* by_code = s < site_allele_names.size() ? &site_allele_names[s] : nullptr;
      ++s;
      if (code >= 0 && by_code && static_cast<std::size_t>(code) < by_code->size())
        text += (*by_code)[static_cast<std::size_t>(code)];
      else
        text += missing;
    } else if (static_cast<std::size_t>(l) < reference.size()) {
      text += reference[static_cast<std::size_t>(l)];
    } else {
      text += missing;
    }
    text += ' ';
  }
  return text;
}

// Haplotypes are told apart by their allele codes alone and numbered in order of first appearance.
// Every gamete counts, so the phases X/Y and X/X give X id 0 with count 3 and Y id 1 with count 1.
void TGenotSample::buildHaplotypeList() {
  haplotypes.clear();
  std::map<std::vector<int>, int> position;
  for (TGenotPhase& phase : estimated) {
    for (TGenotHaplotype& h : phase.hap) {
      const auto [it, added] = position.try_emplace(h.alleles, static_cast<int>(haplotypes.size()));
      h.id = it->second;
      if (added) {
        h.count = 1;
        haplotypes.push_back(h);
      } else {
        ++haplotypes[static_cast<std::size_t>(it->second)].count;
      }
    }
  }
}

// One orientation has to fit at all sites together: 1-1/2-2 against 1-2/2-1 gives 0 although each
// site holds the same pair. Sites missing in this phase are skipped, but one missing only in
// `other` counts as a mismatch, so the result can depend on which phase is asked.
int TGenotPhase::samePhase(const TGenotPhase& other) const {
  const std::vector<int>& a0 = hap[0].alleles;
  const std::vector<int>& a1 = hap[1].alleles;
  const std::vector<int>& b0 = other.hap[0].alleles;
  const std::vector<int>& b1 = other.hap[1].alleles;
  if (a0.size() != b0.size() || a1.size() != b1.size() || a0.size() != a1.size()) return 0;
  const auto same = [&](const std::vector<int>& first, const std::vector<int>& second) {
    for (std::size_t s = 0; s < a0.size(); ++s) {
      if (a0[s] == -1 || a1[s] == -1) continue;
      if (a0[s] != first[s] || a1[s] != second[s]) return false;
    }
    return true;
  };
  return same(b0, b1) || same(b1, b0) ? 1 : 0;
}

int TGenotPhase::switchDistance(const TGenotPhase& other) const {
  const std::vector<int>& a0 = hap[0].alleles;
  const std::vector<int>& a1 = hap[1].alleles;
  const std::vector<int>& b0 = other.hap[0].alleles;
  const std::vector<int>& b1 = other.hap[1].alleles;
  const std::size_t n = std::min({a0.size(), a1.size(), b0.size(), b1.size()});
  const auto compared = [&](std::size_t s) { return a0[s] != -1 && a1[s] != -1 && b0[s] != -1 && b1[s] != -1; };
  int differing = 0;
  for (std::size_t s = 0; s < n; ++s) {
    if (!compared(s)) continue;
    const bool same_pair = (a0[s] == b0[s] && a1[s] == b1[s]) || (a0[s] == b1[s] && a1[s] == b0[s]);
    if (!same_pair) ++differing;
  }
  // A negative result is the number of sites whose allele pairs differ; zero or more is the number
  // of switches. Leaving here also ensures that every compared site below holds the same pair in
  // both phases.
  if (differing) return -differing;
  int switches = 0;
  int orientation = -1;
  for (std::size_t s = 0; s < n; ++s) {
    // A homozygous site fits either orientation and says nothing about phase. Switches are
    // therefore counted between successive heterozygous sites: 1-1/2-2 against 1-2/2-1 gives one.
    if (!compared(s) || a0[s] == a1[s]) continue;
    const int o = a0[s] == b0[s] ? 0 : 1;
    if (orientation != -1 && o != orientation) ++switches;
    orientation = o;
  }
  return switches;
}

void TGenotPhase::exchange(int s) {
  const auto i = static_cast<std::size_t>(s);
  std::swap(hap[0].alleles[i], hap[1].alleles[i]);
  // Sizes exist only for microsatellites and must move with their alleles. Testing the first
  // haplotype is enough as long as both are filled alike.
  if (!hap[0].sizes.empty()) std::swap(hap[0].sizes[i], hap[1].sizes[i]);
}

void sortByCount(std::vector<TGenotPhase>& list) {
  if (list.empty()) return;
  std::size_t largest = 0;
  for (std::size_t i = 1; i < list.size(); ++i) {
    if (list[i].count > list[largest].count) largest = i;
  }
  // The sort below covers positions 1 to n - 1 only, so the largest count is put at position 0
  // beforehand. Indices are sorted instead of phases, and each phase is then moved just once.
  std::swap(list[0], list[largest]);
  std::vector<std::size_t> order(list.size());
  std::iota(order.begin(), order.end(), std::size_t{0});
  heapsort_1based(static_cast<long>(list.size()) - 1, order.data(),
                  [&](std::size_t a, std::size_t b) { return list[a].count > list[b].count; });
  std::vector<TGenotPhase> sorted;
  sorted.reserve(list.size());
  for (std::size_t k : order) sorted.push_back(std::move(list[k]));
  list = std::move(sorted);
}

// Picks a phase with probability count / num_samples by running through the cumulative sum. For
// counts 60, 30 and 10 of 100 samples, a draw of 0.75 passes 0.6, stops at 0.9 and returns 1.
std::size_t drawPhase(const std::vector<TGenotPhase>& list, int num_samples) {
  long seed = 1;
  const double u = ran3(&seed);
  double sum = 0.0;
  for (std::size_t k = 0; k < list.size(); ++k) {
    sum += static_cast<double>(list[k].count) / num_samples;
    if (sum >= u) return k;
  }
  // Reached when the shares add up to less than the draw, through rounding for instance, and also
  // for an empty list, so a caller must make sure there is an entry before using the index.
  return 0;
}
