/*
 * Checks that filling a whole distance matrix at once gives the same numbers as comparing
 * sequences pair by pair. Random samples are drawn, pair counts from the bit planes are held
 * against count_pair_sites, and finished cells against either the site-by-site references here or
 * dna_distance. In the matrices, distances lie below the diagonal and their standard deviations
 * above it. Further tests cover scaling, refusals, stop requests, a single sequence, and matrices
 * where identical sequences share a row. The random generators have fixed seeds, so adding or
 * moving a draw changes every sample drawn after it.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "core/text_hash.h"
#include "datatypes/dna_distance_matrix.h"
#include "datatypes/dna_diversity.h"
#include "datatypes/dna_site_planes.h"
#include "popdata/dna_pair_class.h"
#include "stats/distance_rows.h"

namespace {

// Sequences mutated from one ancestor with gaps, missing data, ambiguity and digit
// codes, some shorter than the rest (unless `shorter` is false), and some entries
// repeated; `rate` scales the share of changed sites.
std::vector<std::string> random_sample(std::mt19937& rng, int n, int length, double rate = 1.0, bool shorter = true) {
  const std::string bases = "ACGT";
  // The gap appears twice, so it is drawn twice as often as the other codes.
  const std::string odd = "--?NRYKSB0123a";
  std::uniform_int_distribution<int> pick_base(0, 3), pick_odd(0, static_cast<int>(odd.size()) - 1);
  std::uniform_real_distribution<double> u(0.0, 1.0);
  std::string ancestor;
  for (int i = 0; i < length; ++i) ancestor += bases[pick_base(rng)];
  std::vector<std::string> seqs;
  for (int k = 0; k < n; ++k) {
    // The first three entries are always mutated afresh; later ones copy an earlier entry about
    // one time in five.
    if (k > 2 && u(rng) < 0.2) {
      seqs.push_back(seqs[std::uniform_int_distribution<int>(0, k - 1)(rng)]);
      continue;
    }
    std::string s = ancestor;
    for (char& c : s) {
      const double x = u(rng);
      // The base drawn may equal the ancestor's, so about a quarter of these draws change nothing.
      // At rate 1, 4% of sites are redrawn as bases and another 3% become odd codes.
      if (x < 0.04 * rate) c = bases[pick_base(rng)];
      else if (x < 0.07 * rate) c = odd[pick_odd(rng)];
    }
    // The length must be at least 7. The cut leaves trailing sites that the comparisons read as
    // missing data.
    if (shorter && u(rng) < 0.15) s.resize(length - 7);
    seqs.push_back(s);
  }
  return seqs;
}

// The weighted difference and compared length of the pairwise difference, site by site.
struct Plain {
  double D = 0.0, L = 0.0;
};

// Reference for methods 0 and 3. The number of sites comes from the flags, so `usable` must hold
// one flag per site; an empty vector would compare nothing here.
Plain plain_pairwise(std::string_view s1, std::string_view s2, const std::vector<std::uint8_t>& usable,
                     const DnaDistanceParams& p) {
  Plain r;
  for (std::size_t i = 0; i < usable.size(); ++i) {
    if (!usable[i]) continue;
    // A sequence that ends early reads as missing data up to the last site.
    const char c1 = i < s1.size() ? s1[i] : p.missing;
    const char c2 = i < s2.size() ? s2[i] : p.missing;
    // A kind of difference with weight zero still counts as one compared site, so it lowers the
    // proportion without adding to the difference.
    auto weigh = [&r](double w) {
      if (w > 0) { r.D += w; r.L += w; } else { r.L += 1; }
    };
    if (c1 == c2) {
      // Two gaps count as a compared site unless the gap is itself the missing character; two
      // missing characters never count.
      if (c1 != p.missing) r.L += 1;
      continue;
    }
    switch (classify_pair(c1, c2)) {
      case 1: weigh(p.transition_weight); break;
      case 2: weigh(p.transversion_weight); break;
      case 3: weigh(p.deletion_weight); break;
      case 4:
        if (p.transition_weight > 0) {
          // The lighter weight applies: with transitions at 2 and transversions at 1, both sums
          // grow by 1. With transitions at 0 and transversions at 2, the branch below adds 2 to
          // the length and nothing to the difference.
          const double w = p.transition_weight > p.transversion_weight ? p.transversion_weight
                                                                       : p.transition_weight;
          r.D += w;
          r.L += w;
        } else if (p.transversion_weight > 0) {
          r.L += p.transversion_weight;
        } else {
          r.L += 1;
        }
        break;
      default: r.L += 1; break;
    }
  }
  return r;
}

// Jukes and Cantor's compared sites and substitutions, site by site.
Plain plain_jukes_cantor(std::string_view s1, std::string_view s2, const std::vector<std::uint8_t>& usable,
                         const DnaDistanceParams& p) {
  Plain r;  // D: substitutions
  const char m = p.missing;
  for (std::size_t i = 0; i < usable.size(); ++i) {
    if (!usable[i]) continue;
    const char c1 = i < s1.size() ? s1[i] : m;
    const char c2 = i < s2.size() ? s2[i] : m;
    if (c1 == c2) {
      // Unlike the pairwise reference, a pair of gaps is not a compared site here, whichever
      // character means missing.
      if (c1 != m && c1 != '-') r.L += 1;
      continue;
    }
    const int cls = classify_pair(c1, c2);
    if (cls == 1 || cls == 2 || cls == 4) {
      r.L += 1;
      // Weights only switch a kind on or off: a transition of weight 2 is still one substitution.
      // Class 4 follows the transition weight alone, and a kind switched off stays in the compared
      // length.
      if ((cls == 1 && p.transition_weight > 0) || (cls == 2 && p.transversion_weight > 0) ||
          (cls == 4 && p.transition_weight > 0)) {
        r.D += 1;
      }
    } else if (!(m == '-' && (c1 == '-' || c2 == '-'))) {
      // A base against a gap lengthens the comparison unless gaps mean missing data. For AAAAGA
      // against AAAA-G, p is 1/6 when '?' is missing and 1/5 when '-' is.
      r.L += 1;
    }
  }
  return r;
}

}  // namespace

// Both forms of the pair counts: many differences per sequence (bit planes) and few
// (lists of differences, the last round).
TEST(DnaDistanceMatrix, FastPathEqualsThePerSiteLoop) {
  std::mt19937 rng(20261214);
  for (char missing : {'?', '-'}) {
    for (int round = 0; round < 4; ++round) {
      // Lengths are 150, 187 and 224, then 3000 for the sparse round, whose rate of 0.01 leaves
      // about two changed sites per sequence.
      const int length = round < 3 ? 150 + 37 * round : 3000;
      const std::vector<std::string> owned =
          round < 3 ? random_sample(rng, 24, length) : random_sample(rng, 40, length, 0.01, false);
      const std::vector<std::string_view> seqs(owned.begin(), owned.end());
      std::vector<std::uint8_t> usable(length);
      for (std::uint8_t& f : usable) f = std::uniform_real_distribution<double>(0, 1)(rng) < 0.9;

      const DnaSitePlanes planes(seqs, usable, missing);
      for (int a = 0; a < static_cast<int>(seqs.size()); ++a) {
        // Both orders are compared, since some codes are classified differently when the two
        // sequences are swapped.
        for (int b = 0; b < static_cast<int>(seqs.size()); ++b) {
          ASSERT_EQ(planes.count(a, b), count_pair_sites(seqs[a], seqs[b], usable, missing)) << a << " " << b;
        }
      }

      std::vector<std::int64_t> counts(seqs.size(), 1);
      const NucleotideComposition comp = nucleotide_composition(seqs, counts);
      for (double wts : {2.0, 0.0}) {
        DnaMatrixInput in;
        in.sequences = seqs;
        in.usable = usable;
        in.params.missing = missing;
        in.params.transition_weight = wts;
        in.params.deletion_weight = 0.5;
        in.params.composition = comp.freq;
        in.params.gc_content = comp.gc_content;
        const int n = static_cast<int>(seqs.size());
        for (int method = 0; method <= 6; ++method) {
          in.method = method;
          RectMat m(n, n);
          const DnaMatrixOutcome out = fill_dna_distance_matrix(in, m, {});
          ASSERT_EQ(out.status, DnaMatrixOutcome::complete) << method;
          int largest = 0;
          for (int i = 0; i < n; ++i) {
            EXPECT_EQ(m(i, i), 0.0);
            for (int j = 0; j < i; ++j) {
              double d, var;
              // With a transition weight of zero, method 1 is checked through dna_distance, like
              // the methods that have no site-by-site reference here.
              if (method == 0 || method == 3 || (method == 1 && wts > 0)) {
                if (method == 1) {
                  const Plain c = plain_jukes_cantor(seqs[i], seqs[j], usable, in.params);
                  const double p = c.D / c.L;
                  // For one substitution in eight sites, p is 0.125 and the distance is -0.75
                  // ln(5/6), about 0.1367.
                  d = -0.75 * std::log(1 - 4 * p / 3);
                  var = p * (1 - p) / (c.L * (1 - 4 * p / 3) * (1 - 4 * p / 3));
                } else {
                  const Plain c = plain_pairwise(seqs[i], seqs[j], usable, in.params);
                  const double q = c.D / c.L;
                  d = method == 0 ? c.D : q;
                  // With D = 2 and L = 7, method 0 has variance 10/7, and method 3 divides that by
                  // 49.
                  var = method == 0 ? c.L * q * (1 - q) : q * (1 - q) / c.L;
                }
              } else {
                const DnaDistance r =
                    dna_distance(method, count_pair_sites(seqs[i], seqs[j], usable, missing), in.params);
                d = r.distance;
                var = r.variance;
              }
              EXPECT_DOUBLE_EQ(m(i, j), d) << method << " " << i << " " << j;
              // A variance that is zero, negative or not a number is expected as a standard
              // deviation of 0.
              EXPECT_DOUBLE_EQ(m(j, i), var > 0 ? std::sqrt(var) : 0.0) << method << " " << i << " " << j;
              // The largest distance is reported truncated to a whole number, so 3.7 gives 3 and a
              // matrix of proportions below 1 gives 0.
              if (d > largest) largest = static_cast<int>(d);
            }
          }
          EXPECT_EQ(out.largest, largest) << method;
        }
      }
    }
  }
}

// Sites where every sequence holds the same character, whatever it is (a base, a gap,
// an ambiguity code, missing data, or missing data past the end of every sequence
// but one that holds it), add to every pair as they do site by site; so do sites whose
// most common character is a gap or missing data.
TEST(DnaDistanceMatrix, SitesAlikeInAllSequencesCountAsSiteBySite) {
  // Only site 6 has two different bases. The third sequence ends after five sites, and the last
  // site is held by the fourth sequence alone.
  const std::vector<std::string_view> seqs = {"AC-N?GT?-", "AC-N?GA?-", "AC-N?", "AC-N?GT??T"};
  using Flags = std::vector<std::uint8_t>;
  for (char missing : {'?', '-'}) {
    // Empty flags mean that every site is used; the second set leaves out site 6, the one where T
    // meets A.
    for (const Flags& usable : {Flags{}, Flags{1, 1, 1, 1, 1, 1, 0, 1, 1, 1}}) {
      const DnaSitePlanes planes(seqs, usable, missing);
      for (int a = 0; a < static_cast<int>(seqs.size()); ++a)
        for (int b = 0; b < static_cast<int>(seqs.size()); ++b)
          EXPECT_EQ(planes.count(a, b), count_pair_sites(seqs[a], seqs[b], usable, missing)) << a << " " << b;
    }
  }
}

TEST(DnaDistanceMatrix, ScaleRefusalStopAndSingleHaplotype) {
  const std::vector<std::string_view> seqs{"AAAAAAAA", "GAAAAAAA", "GCAAAAAA"};
  DnaMatrixInput in;
  in.sequences = seqs;
  in.method = 1;
  in.scale = 200.0;
  RectMat m(3, 3);
  DnaMatrixOutcome out = fill_dna_distance_matrix(in, m, {});
  ASSERT_EQ(out.status, DnaMatrixOutcome::complete);
  // The first sequence differs from the second at one site of eight and from the third at two.
  const double p = 1.0 / 8, q = 2.0 / 8;
  EXPECT_DOUBLE_EQ(m(1, 0), 200 * -0.75 * std::log(1 - 4 * p / 3));
  EXPECT_DOUBLE_EQ(m(0, 1), 200 * std::sqrt(p * (1 - p) / (8 * std::pow(1 - 4 * p / 3, 2))));
  EXPECT_DOUBLE_EQ(m(2, 0), 200 * -0.75 * std::log(1 - 4 * q / 3));
  // The scale is applied before truncation: 200 times 0.3041 is about 60.8, so 60 is expected.
  // Truncating first would give 0.
  EXPECT_EQ(out.largest, static_cast<int>(200 * -0.75 * std::log(1 - 4 * q / 3)));

  // A refused pair ends the filling with its reason.
  const std::vector<std::string_view> far{"AAAA", "AAAC", "CCCA", "AAAA"};
  in.sequences = far;
  in.scale = 1.0;
  RectMat f(4, 4);
  out = fill_dna_distance_matrix(in, f, {});
  EXPECT_EQ(out.status, DnaMatrixOutcome::refused);
  EXPECT_EQ(out.refusal.code, MessageCode::sequences_too_divergent_jukes_cantor_correction);

  // A stop request after the first row.
  int rows = 0;
  // The sample still holds the refused pair, so a stopped status shows that the request took
  // effect before that pair was reached. The count of 1 shows that the callback is not asked
  // again.
  out = fill_dna_distance_matrix(in, f, [&rows] { return ++rows == 1; });
  EXPECT_EQ(out.status, DnaMatrixOutcome::stopped);
  EXPECT_EQ(rows, 1);

  // With no pair to compare, the matrix is complete and its one cell is zero.
  const std::vector<std::string_view> one{"ACGT"};
  in.sequences = one;
  RectMat s(1, 1);
  out = fill_dna_distance_matrix(in, s, {});
  EXPECT_EQ(out.status, DnaMatrixOutcome::complete);
  EXPECT_EQ(out.largest, 0);
  EXPECT_EQ(s(0, 0), 0.0);
}

// Entries of one sequence sharing a row: every cell of a matrix with a row per entry is
// found in the rows, to the sign of a zero, whatever the method; so are the largest
// distance and the refusal met first.
TEST(DnaDistanceMatrix, RowsOfIdenticalSequencesHoldTheCellsOfEveryEntry) {
  std::mt19937 rng(81);
  for (int round = 0; round < 3; ++round) {
    std::vector<std::string> owned = random_sample(rng, 30, 120 + 40 * round, 0.5);
    // Digit codes against gaps read differently in the two orders: such samples keep a
    // row per entry.
    ASSERT_FALSE(dna_rows_can_be_shared(std::vector<std::string_view>(owned.begin(), owned.end())));
    for (std::string& s : owned)
      for (char& c : s)
        if (c >= '0' && c <= '3') c = 'N';
    // Ten entries are repeated after the digits are replaced, so the 40 entries have at most 30
    // distinct texts even if the random sample has no repeats.
    for (int k = 0; k < 30; k += 3) owned.push_back(owned[static_cast<std::size_t>(k)]);
    const std::vector<std::string_view> seqs(owned.begin(), owned.end());
    ASSERT_TRUE(dna_rows_can_be_shared(seqs));
    const std::vector<int> rows = rows_of_texts(seqs);
    const int n = static_cast<int>(seqs.size());
    const int k = static_cast<int>(first_entries(rows).size());
    ASSERT_LT(k, n);
    std::vector<std::int64_t> counts(seqs.size(), 1);
    const NucleotideComposition comp = nucleotide_composition(seqs, counts);
    for (int method = 0; method <= 6; ++method) {
      for (double gamma : {0.0, 0.7}) {
        DnaMatrixInput in;
        in.sequences = seqs;
        in.method = method;
        in.scale = 3.0;
        in.params.gamma_a = gamma;
        in.params.composition = comp.freq;
        in.params.gc_content = comp.gc_content;
        RectMat by_entry(n, n);
        // `in.rows` is still empty here, which gives one row per entry; it is set only afterwards
        // for the shared matrix.
        const DnaMatrixOutcome entries = fill_dna_distance_matrix(in, by_entry, {});
        in.rows = rows;
        RectMat by_row(k, k);
        DnaMatrixOutcome shared = fill_dna_distance_matrix(in, by_row, {});
        ASSERT_EQ(shared.status, entries.status) << method << " " << gamma;
        // A refusal ends the filling early, so the cells are not compared, only the reason and its
        // level.
        if (entries.status != DnaMatrixOutcome::complete) {
          EXPECT_EQ(shared.refusal.code, entries.refusal.code) << method << " " << gamma;
          EXPECT_EQ(shared.refusal.level, entries.refusal.level) << method << " " << gamma;
          continue;
        }
        EXPECT_EQ(shared.largest, entries.largest) << method << " " << gamma;
        const DistanceRows distance_rows{rows};
        for (int i = 0; i < n; ++i)
          for (int j = 0; j < n; ++j) {
            const double cell = entry_distance(by_row, distance_rows, i, j);
            EXPECT_EQ(cell, by_entry(i, j)) << method << " " << gamma << " " << i << " " << j;
            // 0.0 and -0.0 compare equal, so the sign needs its own check.
            EXPECT_EQ(std::signbit(cell), std::signbit(by_entry(i, j))) << method << " " << gamma << " " << i << " " << j;
          }
      }
    }
  }

  // The first refusal of a matrix per entry: the pair met first, row by row.
  const std::vector<std::string_view> far{"AAAA", "AAAA", "CCCA", "AAAC", "CCCA"};
  DnaMatrixInput in;
  in.sequences = far;
  in.method = 1;
  const std::vector<int> rows = rows_of_texts(far);
  in.rows = rows;
  // Five entries hold three distinct texts, so the matrix needs three rows.
  RectMat m(3, 3);
  const DnaMatrixOutcome out = fill_dna_distance_matrix(in, m, {});
  EXPECT_EQ(out.status, DnaMatrixOutcome::refused);
  EXPECT_EQ(out.refusal.code, MessageCode::sequences_too_divergent_jukes_cantor_correction);
}
