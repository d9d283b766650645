#include "datatypes/dna_diversity.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <vector>

#include "alleles/allele_records.h"
#include "core/byte_scan.h"
#include "core/rect_mat.h"

namespace {

// Positions of C, T, A and G in the counts; 4 for any other character.
constexpr std::array<unsigned char, 256> base_index = [] {
  std::array<unsigned char, 256> base{};
  base.fill(4);
  base['C'] = 0;
  base['T'] = 1;
  base['A'] = 2;
  base['G'] = 3;
  return base;
}();

// The numbers of C, T, A and G in `s`: four sums in bytes over blocks of 255 characters,
// which the compiler takes many characters at a time.
std::array<long long, 4> base_counts(std::string_view s) {
  std::array<long long, 4> n{};
  for (std::size_t i = 0; i < s.size();) {
    const std::size_t block = std::min<std::size_t>(s.size() - i, 255);
    unsigned char nc = 0, nt = 0, na = 0, ng = 0;
    for (std::size_t j = i; j < i + block; ++j) {
      const char c = s[j];
      nc += c == 'C';
      nt += c == 'T';
      na += c == 'A';
      ng += c == 'G';
    }
    n[0] += nc;
    n[1] += nt;
    n[2] += na;
    n[3] += ng;
    i += block;
  }
  return n;
}

// The codes of each sequence, where all of them were decoded together (one set of
// columns, one length, that of the texts); nothing otherwise.
std::optional<std::vector<const CodedAlleles*>> decoded_together(std::span<const std::string_view> sequences,
                                                                  std::span<const AlleleRecords* const> decoded) {
  if (decoded.empty() || decoded.size() != sequences.size()) return std::nullopt;
  std::vector<const CodedAlleles*> coded;
  for (std::size_t e = 0; e < decoded.size(); ++e) {
    const CodedAlleles* c = decoded[e] ? decoded[e]->coded() : nullptr;
    if (!c || (e > 0 && c->columns != coded.front()->columns) || c->size != sequences[e].size() ||
        c->size != sequences.front().size())
      return std::nullopt;
    coded.push_back(c);
  }
  return coded;
}

// A text of the codes, for next_difference.
std::string_view code_text(const CodedAlleles& c) {
  return {reinterpret_cast<const char*>(c.codes.data()), c.codes.size()};
}

}  // namespace

NucleotideComposition nucleotide_composition(std::span<const std::string_view> sequences,
                                             std::span<const std::int64_t> counts,
                                             std::span<const AlleleRecords* const> decoded) {
  NucleotideComposition comp;
  double total = 0.0;
  // The counts are whole numbers: below 2^53 they add up exactly in any order, so each
  // sequence's bases are counted first and entered once, weighted by its count.
  double bound = 0.0;
  for (std::size_t k = 0; k < sequences.size(); ++k)
    bound += std::fabs(static_cast<double>(counts[k])) * static_cast<double>(sequences[k].size());
  const bool exact = bound < 4.0e15;
  // The sequences of a sample differ at a few sites: each is counted as the first one,
  // changed where it differs from it. Sequences decoded together differ only at the
  // coded loci, where their codes differ; others are compared whole.
  const std::string_view lead = sequences.empty() ? std::string_view() : sequences.front();
  std::array<long long, 4> lead_counts{};
  std::optional<std::vector<const CodedAlleles*>> coded;
  if (exact) {
    lead_counts = base_counts(lead);
    comp.characters_read += lead.size();
    coded = decoded_together(sequences, decoded);
  }
  for (std::size_t k = 0; k < sequences.size(); ++k) {
    const double count = counts[k];
    const std::string_view s = sequences[k];
    if (exact) {
      std::array<long long, 4> n = lead_counts;
      const std::size_t common = std::min(s.size(), lead.size());
      const auto count_change = [&](std::size_t i) {
        const unsigned char now = base_index[static_cast<unsigned char>(s[i])];
        const unsigned char was = base_index[static_cast<unsigned char>(lead[i])];
        if (now < 4) ++n[now];
        if (was < 4) --n[was];
        ++comp.characters_read;
      };
      if (coded) {
        const std::string_view codes = code_text(*(*coded)[k]), lead_codes = code_text(*coded->front());
        const AlleleColumns& columns = *coded->front()->columns;
        for (std::size_t c = next_difference(codes, lead_codes, 0); c < codes.size();
             c = next_difference(codes, lead_codes, c + 1))
          count_change(columns.coded[c].locus);
      } else {
        for (std::size_t i = next_difference(s, lead, 0); i < common; i = next_difference(s, lead, i + 1))
          count_change(i);
      }
      // Where the lengths differ, the longer one's own bases.
      const std::array<long long, 4> beyond_s = base_counts(s.substr(common));
      const std::array<long long, 4> beyond_lead = base_counts(lead.substr(common));
      comp.characters_read += s.size() - common + lead.size() - common;
      for (int b = 0; b < 4; ++b) {
        const auto at = static_cast<std::size_t>(b);
        n[at] += beyond_s[at] - beyond_lead[at];
        comp.freq[at] += count * static_cast<double>(n[at]);
      }
    } else {
      for (char c : s) {
        const unsigned char b = base_index[static_cast<unsigned char>(c)];
        if (b < 4) comp.freq[b] += count;
      }
    }
    total += static_cast<double>(s.size()) * count;
  }
  if (total > 0.0) {
    double sum = 0.0;
    for (double& f : comp.freq) {
      f /= total;
      sum += f;
    }
    if (sum > 0.0) {
      for (double& f : comp.freq) f /= sum;
    }
  } else {
    comp.freq.fill(0.0);
  }
  comp.gc_content = comp.freq[0] + comp.freq[3];
  return comp;
}

MolecularDiversity molecular_diversity(double S, double n, int L) {
  MolecularDiversity d;
  if (n <= 1.0 || L == 0) return d;
  const double pi = S / (n * (n - 1.0) / 2.0);
  d.mean_pairwise_differences = pi;
  const double var_pi =
      (3.0 * n * (n + 1.0) * pi + 2.0 * (n * n + n + 3.0) * pi * pi) / (11.0 * n * n - 7.0 * n + 6.0);
  d.mean_pairwise_differences_sd = var_pi > 0.0 ? std::sqrt(var_pi) : 0.0;
  const double pl = pi / L;
  d.nucleotide_diversity = pl;
  const double var_pl =
      (n + 1.0) * pl / (3.0 * (n - 1.0) * L) + 2.0 * (n * n + n + 3.0) * pl * pl / (9.0 * n * (n - 1.0));
  d.nucleotide_diversity_sd = var_pl > 0.0 ? std::sqrt(var_pl) : 0.0;
  return d;
}

double pairwise_difference_sum(RectMat& matrix, std::span<const double> counts) {
  const int n = std::min(static_cast<int>(counts.size()), std::min(matrix.nrows(), matrix.ncols()));
  double S = 0.0;
  for (int i = 0; i < n; ++i) {
    for (int j = 0; j < i; ++j)
      S += counts[static_cast<std::size_t>(i)] * counts[static_cast<std::size_t>(j)] * matrix(i, j);
  }
  return S;
}
