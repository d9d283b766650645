#include "datatypes/dna_distances.h"

#include <array>
#include <cmath>

namespace {

constexpr const char* method_locations[dna_method_count] = {
    "PopulDNA::pairdiff_dist()",      "PopulDNA::jk_dist()",
    "PopulDNA::kim2p_dist()",         "PopulDNA::propdiff_dist()",
    "PopulDNA::tajnei_dist(s1, s2)",  "PopulDNA::tamura_dist(s1, s2)",
    "PopulDNA::tamnei_dist(s1,s2)",
};

DnaDistance refused(MessageType level, MessageCode code, int method, bool then_matrix_warning = false) {
  DnaDistance d;
  d.computed = false;
  d.refusal = DnaRefusal{level, code, method_locations[method], then_matrix_warning};
  return d;
}

DnaDistance value(double distance, double variance) {
  DnaDistance d;
  // Adding +0 turns -0 into 0: identical sequences get the logarithm of 1 times a
  // negative factor, which would print as -0.0000.
  d.distance = distance + 0.0;
  d.variance = variance;
  return d;
}

// Weighted difference D and compared length L of the pairwise difference and the
// proportion of difference: each kind of difference adds its weight to both, or 1
// to the length alone when its weight is off.
struct WeightedLength {
  double D = 0.0;
  double L = 0.0;
};

WeightedLength weighted_length(const DnaPairCounts& c, const DnaDistanceParams& p) {
  WeightedLength w;
  auto add_kind = [&w](int k, double weight) {
    if (weight > 0.0) {
      w.D += k * weight;
      w.L += k * weight;
    } else {
      w.L += k;
    }
  };
  const double wts = p.transition_weight;
  const double wtv = p.transversion_weight;
  add_kind(c.transitions(), wts);
  add_kind(c.transversions(), wtv);
  if (wts > 0.0) {
    // A difference that may be either kind weighs as the lighter kind.
    add_kind(c.unknown_kind, wts > wtv ? wtv : wts);
  } else if (wtv > 0.0) {
    w.L += c.unknown_kind * wtv;
  } else {
    w.L += c.unknown_kind;
  }
  add_kind(c.deletion, p.deletion_weight);
  w.L += c.same_gap + c.same_other;
  w.L += c.unscored_clean + c.unscored_gap + c.unscored_missing;
  return w;
}

DnaDistance pairdiff_dist(const DnaPairCounts& c, const DnaDistanceParams& p) {
  const WeightedLength w = weighted_length(c, p);
  if (w.L <= 0.0) return value(w.D, 0.0);
  const double q = w.D / w.L;
  return value(w.D, w.L * q * (1.0 - q));
}

DnaDistance propdiff_dist(const DnaPairCounts& c, const DnaDistanceParams& p) {
  const WeightedLength w = weighted_length(c, p);
  if (w.L <= 0.0) return value(0.0, 0.0);
  const double q = w.D / w.L;
  return value(q, q * (1.0 - q) / w.L);
}

// Compared sites of Jukes and Cantor and Kimura 2P: a gap or missing data against
// another character is compared (without substitution) unless gaps are missing data.
int corrected_length(const DnaPairCounts& c, const DnaDistanceParams& p) {
  int L = c.same_other + c.transitions() + c.transversions() + c.unknown_kind + c.unscored_clean +
          c.unscored_missing;
  if (p.missing != '-') L += c.deletion + c.unscored_gap;
  return L;
}

// A difference that may be either kind counts as the lighter kind, as in the weighted
// difference: a transversion when transitions weigh more, otherwise a transition.
bool unknown_is_transversion(const DnaDistanceParams& p) { return p.transition_weight > p.transversion_weight; }

// The sure differences of each kind that the corrections count: those between bases,
// those that an ambiguity code leaves of one kind, and those of unknown kind as their
// kind; none of a kind whose weight is not positive.
int counted_transitions(const DnaPairCounts& c, const DnaDistanceParams& p) {
  if (p.transition_weight <= 0.0) return 0;
  return c.transitions() + (unknown_is_transversion(p) ? 0 : c.unknown_kind);
}

int counted_transversions(const DnaPairCounts& c, const DnaDistanceParams& p) {
  if (p.transversion_weight <= 0.0) return 0;
  return c.transversions() + (unknown_is_transversion(p) ? c.unknown_kind : 0);
}

double two_kind_variance(double c1, double c3, double P, double Q, double L) {
  const double m = c1 * P + c3 * Q;
  return (c1 * c1 * P + c3 * c3 * Q - m * m) / L;
}

DnaDistance jk_dist(const DnaPairCounts& c, const DnaDistanceParams& p) {
  const int L = corrected_length(c, p);
  if (L == 0) return value(0.0, 0.0);
  const int S = counted_transitions(c, p) + counted_transversions(c, p);
  const double P = static_cast<double>(S) / L;
  if (P >= 0.75) return refused(WARNING, MessageCode::sequences_too_divergent_jukes_cantor_correction, 1);
  const double w = 1.0 - 4.0 * P / 3.0;
  const double a = p.gamma_a;
  if (a == 0.0) return value(-0.75 * std::log(w), P * (1.0 - P) / (L * w * w));
  return value(0.75 * a * (std::pow(w, -1.0 / a) - 1.0),
               P * (1.0 - P) * std::pow(w, -2.0 * (1.0 / a + 1.0)) / L);
}

DnaDistance kim2p_dist(const DnaPairCounts& c, const DnaDistanceParams& p) {
  const int L = corrected_length(c, p);
  if (L == 0) return value(0.0, 0.0);
  const double P = static_cast<double>(counted_transitions(c, p)) / L;
  const double Q = static_cast<double>(counted_transversions(c, p)) / L;
  const double w1 = 1.0 - 2.0 * P - Q;
  const double w2 = 1.0 - 2.0 * Q;
  if (w1 <= 0.0 || w2 <= 0.0) {
    return refused(WARNING, MessageCode::sequences_too_divergent_kimura_2p_correction, 2);
  }
  const double a = p.gamma_a;
  double d, c1, c3;
  if (a == 0.0) {
    d = 0.5 * std::log(1.0 / w1) + 0.25 * std::log(1.0 / w2);
    c1 = 1.0 / w1;
    c3 = (1.0 / w1 + 1.0 / w2) / 2.0;
  } else {
    d = (a / 2.0) * (std::pow(w1, -1.0 / a) + 0.5 * std::pow(w2, -1.0 / a) - 1.5);
    c1 = std::pow(w1, -1.0 / a - 1.0);
    c3 = (std::pow(w1, -1.0 / a - 1.0) + std::pow(w2, -1.0 / a - 1.0)) / 2.0;
  }
  return value(d, two_kind_variance(c1, c3, P, Q, L));
}

DnaDistance tamura_dist(const DnaPairCounts& c, const DnaDistanceParams& p) {
  const int L = c.same_other + c.transitions() + c.transversions() + c.unknown_kind + c.unscored_clean;
  if (L == 0) return value(0.0, 0.0);
  const double P = static_cast<double>(counted_transitions(c, p)) / L;
  const double Q = static_cast<double>(counted_transversions(c, p)) / L;
  const double theta = p.gc_content;
  const double C = 2.0 * theta * (1.0 - theta);
  const MessageCode unbalanced = MessageCode::nucleotide_composition_too_unbalanced_tamura_correction;
  if (C <= 0.0) return refused(ERROR, unbalanced, 5);
  const double w1 = 1.0 - P / C - Q;
  const double w2 = 1.0 - 2.0 * Q;
  if (w1 <= 0.0 || w2 <= 0.0) return refused(ERROR, unbalanced, 5);
  const double d = -C * std::log(w1) - 0.5 * (1.0 - C) * std::log(w2);
  const double c1 = 1.0 / w1;
  const double c3 = C * (1.0 / w1 - 1.0 / w2) + 1.0 / w2;
  return value(d, two_kind_variance(c1, c3, P, Q, L));
}

// Sites compared by Tajima and Nei and by Tamura and Nei: identical characters and
// sure differences.
int base_pair_length(const DnaPairCounts& c) {
  return c.same_other + c.transitions() + c.transversions() + c.unknown_kind;
}

// Differences between each pair of bases, in the order C-T, A-C, A-T, C-G, G-T, A-G
// (that of the cells of the lower triangle of a table of C, T, A, G, row by row): those
// of two bases, and the shares of those an ambiguity code makes, a difference of
// unknown kind among the pairs of the kind it counts as.
std::array<double, 6> pair_differences(const DnaPairCounts& c, const DnaDistanceParams& p) {
  const bool tv = unknown_is_transversion(p);
  const auto quarters = [](int q) { return q / 4.0; };
  return {c.ct + quarters(tv ? 0 : c.unknown_ct),
          c.ac + quarters(c.code_ac + (tv ? c.unknown_ac : 0)),
          c.at + quarters(c.code_at + (tv ? c.unknown_at : 0)),
          c.cg + quarters(c.code_cg + (tv ? c.unknown_cg : 0)),
          c.gt + quarters(c.code_gt + (tv ? c.unknown_gt : 0)),
          c.ag + quarters(tv ? 0 : c.unknown_ag)};
}

DnaDistance tajnei_dist(const DnaPairCounts& c, const DnaDistanceParams& p) {
  const int n = base_pair_length(c);
  const int S = counted_transitions(c, p) + counted_transversions(c, p);
  if (S == 0) return value(0.0, 0.0);
  const auto& g = p.composition;  // C 0, T 1, A 2, G 3
  const MessageCode missing_base = MessageCode::nucleotide_not_found_impossible_apply_tajima;
  for (double gi : g) {
    if (gi <= 0.0) return refused(ERROR, missing_base, 4);
  }
  const std::array<double, 6> cells = pair_differences(c, p);
  const int first[6] = {1, 2, 2, 3, 3, 3};
  const int second[6] = {0, 0, 1, 0, 1, 2};
  double h = 0.0;
  for (int k = 0; k < 6; ++k) {
    const double x = cells[k] / n;
    h += x * x / (g[first[k]] * g[second[k]]);
  }
  h *= 0.5;
  if (h == 0.0) return refused(ERROR, missing_base, 4);
  const double P = static_cast<double>(S) / n;
  double sum_g2 = 0.0;
  for (double gi : g) sum_g2 += gi * gi;
  const double b = 0.5 * (1.0 - sum_g2 + P * P / h);
  if (P / b >= 1.0) return refused(WARNING, MessageCode::sequences_too_divergent_tajima_nei_correction, 4);
  const double w = 1.0 - P / b;
  return value(-b * std::log(w), P * (1.0 - P) / (w * w * n));
}

DnaDistance tamnei_dist(const DnaPairCounts& c, const DnaDistanceParams& p) {
  const int n = base_pair_length(c);
  const bool ts_on = p.transition_weight > 0.0;
  const std::array<double, 6> cells = pair_differences(c, p);
  const double n_p1 = ts_on ? cells[5] : 0.0;  // A-G
  const double n_p2 = ts_on ? cells[0] : 0.0;  // C-T
  const int n_q = counted_transversions(c, p);
  if (n_p1 + n_p2 + n_q == 0.0 || n == 0) return value(0.0, 0.0);
  const double P1 = n_p1 / n;
  const double P2 = n_p2 / n;
  const double Q = static_cast<double>(n_q) / n;
  const double gC = p.composition[0], gT = p.composition[1];
  const double gA = p.composition[2], gG = p.composition[3];
  const MessageCode unbalanced = MessageCode::nucleotide_composition_too_unbalanced_tamura_nei;
  if (gA == 0.0 || gC == 0.0 || gG == 0.0 || gT == 0.0) return refused(WARNING, unbalanced, 6);
  const double R = gA + gG;
  const double Y = gC + gT;
  const double kR = 2.0 * gA * gG / R;
  const double kY = 2.0 * gC * gT / Y;
  const double w1 = 1.0 - P1 / kR - Q / (2.0 * R);
  const double w2 = 1.0 - P2 / kY - Q / (2.0 * Y);
  const double w3 = 1.0 - Q / (2.0 * R * Y);
  const double k3 = 2.0 * R * Y - kR * Y - kY * R;
  const double a = p.gamma_a;
  double d, c1, c2, c3;
  if (a == 0.0) {
    if (w1 <= 0.0 || w2 <= 0.0 || w3 <= 0.0) return refused(WARNING, unbalanced, 6);
    d = -kR * std::log(w1) - kY * std::log(w2) - k3 * std::log(w3);
    const double DR = 2.0 * gA * gG * R - P1 * R * R - gA * gG * Q;
    const double DY = 2.0 * gC * gT * Y - P2 * Y * Y - gC * gT * Q;
    c1 = 2.0 * gA * gG * R / DR;
    c2 = 2.0 * gC * gT * Y / DY;
    c3 = 2.0 * gA * gA * gG * gG / (R * DR) + 2.0 * gC * gC * gT * gT / (Y * DY) +
         ((gC * gC + gT * gT) * R * R + (gA * gA + gG * gG) * Y * Y) / (2.0 * R * R * Y * Y - R * Y * Q);
  } else {
    d = a * (kR * std::pow(w1, -1.0 / a) + kY * std::pow(w2, -1.0 / a) + k3 * std::pow(w3, -1.0 / a) -
             2.0 * (gA * gG + gC * gT + R * Y));
    // Outside the range of a single-precision number, or not a number at all.
    if (!(d >= 1.1754943508222875e-38 && d <= 3.4028234663852886e38)) {
      return refused(WARNING, unbalanced, 6, true);
    }
    const double e = -(1.0 / a + 1.0);
    const double B1 = std::pow(w1, e), B2 = std::pow(w2, e), B3 = std::pow(w3, e);
    c1 = B1;
    c2 = B2;
    c3 = (gA * gG / (R * R)) * B1 + (gC * gT / (Y * Y)) * B2 +
         ((gC * gC + gT * gT) / (2.0 * Y * Y) + (gA * gA + gG * gG) / (2.0 * R * R)) * B3;
  }
  const double m = c1 * P1 + c2 * P2 + c3 * Q;
  return value(d, (c1 * c1 * P1 + c2 * c2 * P2 + c3 * c3 * Q - m * m) / n);
}

using DistanceFormula = DnaDistance (*)(const DnaPairCounts&, const DnaDistanceParams&);

constexpr DistanceFormula formulas[dna_method_count] = {
    pairdiff_dist, jk_dist, kim2p_dist, propdiff_dist, tajnei_dist, tamura_dist, tamnei_dist,
};

}  // namespace

int effective_dna_method(int code) { return code >= 0 && code < dna_method_count ? code : 0; }

bool dna_method_needs_composition(int code) {
  const int m = effective_dna_method(code);
  return m == 4 || m == 5 || m == 6;
}

bool dna_method_sums_sites(int code) {
  const int m = effective_dna_method(code);
  return m == 0 || m == 3;
}

void report_refusal(const DnaRefusal& refusal) {
  message_log.report(refusal.level, refusal.location, refusal.code);
  if (refusal.then_matrix_warning) {
    message_log.report(WARNING, refusal.location, MessageCode::distance_matrix_could_not_computed);
  }
}

DnaDistance dna_distance(int method, const DnaPairCounts& counts, const DnaDistanceParams& params) {
  const int m = effective_dna_method(method);
  DnaDistance d = formulas[m](counts, params);
  if (d.computed && !std::isfinite(d.distance)) {
    return refused(WARNING, MessageCode::distance_matrix_could_not_computed, m);
  }
  return d;
}
