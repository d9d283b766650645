/*
 * Forms the multi-locus AMOVA from per-locus records. A constant layout per design names, through
 * member pointers, the record fields that feed its rows and tests, so the same loops serve the
 * different designs. The summed components go to point_indices for the estimates, while
 * bootstrap_over_loci sums resampled loci and passes them to bootstrap_indices. Kind and layout
 * travel as separate arguments and must belong together: an index that the kind does not define
 * comes out as 0.
 */
#include "amova/locus_average.h"

#include <array>
#include <cmath>
#include <initializer_list>

#include "amova/variance_ratio.h"
#include "core/ran3.h"

namespace {

using R = AMOVA_result;

const AverageLayout one_group{
    {{" Among\n populations", false, &R::ssd_pops, &R::var_a},
     {" Within\n populations", false, &R::ssd_within, &R::var_b}},
    {{"       FST : ", FixationIndex::FST}},
    {FixationIndex::FST},
    {{"Va and FST : P(rand. value > obs. value)  = ", &R::var_a, &R::null_va, true, FixationIndex::FST}}};

// The record's fields change meaning with the design: ssd_within feeds the among-individuals row
// here, but the within-populations row in the one-group layout.
const AverageLayout individuals{
    {{" Among\n individuals", false, &R::ssd_within, &R::var_a},
     {" Within\n individuals", true, &R::ssd_indiv, &R::var_b}},
    {{"       FIS : ", FixationIndex::FIS}},
    {FixationIndex::FIS},
    {{"Va and FIS : P(rand. value > obs. value)  = ", &R::var_a, &R::null_va, true, FixationIndex::FIS}}};

// Vc is tested in the lower tail because FIT grows as the variance within individuals shrinks. The
// order of the bootstrap list differs from that of the index lines and fixes the order of the
// vectors that bootstrap_over_loci returns. Labels with a less-than sign hold it already escaped,
// so escaping them again would garble the text.
const AverageLayout populations_of_individuals{
    {{" Among\n populations", false, &R::ssd_pops, &R::var_a},
     {" Among\n individuals\n within\n populations", false, &R::ssd_within, &R::var_b},
     {" Within\n individuals", false, &R::ssd_indiv, &R::var_c}},
    {{"      FIS : ", FixationIndex::FIS}, {"      FST : ", FixationIndex::FST}, {"      FIT : ", FixationIndex::FIT}},
    {FixationIndex::FIT, FixationIndex::FST, FixationIndex::FIS},
    {{"Vb and FIS : P(rand. value > obs. value)  = ", &R::var_b, &R::null_vb, true, FixationIndex::FIS},
     {"Va and FST : P(rand. value > obs. value)  = ", &R::var_a, &R::null_va, true, FixationIndex::FST},
     {"Vc and FIT : P(rand. value &lt; obs. value)  = ", &R::var_c, &R::null_vc, false, FixationIndex::FIT}}};

// These rows and the tests below are copied into two layouts and must stay above them. Objects in
// one source file are initialized in order, so a layout placed earlier would copy an empty vector.
const std::vector<AverageSource> group_sources{
    {" Among\n groups", false, &R::ssd_groups, &R::var_a},
    {" Among\n populations\n within\n groups", false, &R::ssd_pops, &R::var_b},
    {" Within\n populations", false, &R::ssd_within, &R::var_c}};
const std::vector<AverageTest> group_tests{
    {"Vc and FST : P(rand. value &lt; obs. value)  = ", &R::var_c, &R::null_vc, false, FixationIndex::FST},
    {"Vb and FSC : P(rand. value > obs. value)  = ", &R::var_b, &R::null_vb, true, FixationIndex::FSC},
    {"Va and FCT : P(rand. value > obs. value)  = ", &R::var_a, &R::null_va, true, FixationIndex::FCT}};

const AverageLayout groups{
    group_sources,
    {{"      FSC : ", FixationIndex::FSC}, {"      FST : ", FixationIndex::FST}, {"      FCT : ", FixationIndex::FCT}},
    {FixationIndex::FCT, FixationIndex::FST, FixationIndex::FSC},
    group_tests};

// Differs from the previous layout only in the order of the index lines, with FST before FSC.
const AverageLayout groups_by_individuals{
    group_sources,
    {{"      FST : ", FixationIndex::FST}, {"      FSC : ", FixationIndex::FSC}, {"      FCT : ", FixationIndex::FCT}},
    {FixationIndex::FCT, FixationIndex::FST, FixationIndex::FSC},
    group_tests};

const AverageLayout groups_of_individuals{
    {{" Among\n groups", false, &R::ssd_groups, &R::var_a},
     {" Among\n populations\n within\n groups", false, &R::ssd_pops, &R::var_b},
     {" Among\n individuals\n within\n populations", false, &R::ssd_within, &R::var_c},
     {" Within\n individuals", true, &R::ssd_indiv, &R::var_d}},
    {{"      FIS : ", FixationIndex::FIS},
     {"      FSC : ", FixationIndex::FSC},
     {"      FCT : ", FixationIndex::FCT},
     {"      FIT : ", FixationIndex::FIT}},
    {FixationIndex::FCT, FixationIndex::FIT, FixationIndex::FIS, FixationIndex::FSC},
    {{"Vd and FIT : P(rand. value &lt; obs. value)  = ", &R::var_d, &R::null_vd, false, FixationIndex::FIT},
     {"Vc and FIS:  P(rand. value > obs. value)  = ", &R::var_c, &R::null_vc, true, FixationIndex::FIS},
     {"Vb and FSC : P(rand. value > obs. value)  = ", &R::var_b, &R::null_vb, true, FixationIndex::FSC},
     {"Va and FCT : P(rand. value > obs. value)  = ", &R::var_a, &R::null_va, true, FixationIndex::FCT}}};

// A bootstrap ratio whose denominator is 0 is 0: a NaN would break the percentile sort.
double ratio(double numerator, double denominator) {
  // A NaN denominator also fails this comparison and gives 0. A negative one is divided by as it
  // is.
  return std::fabs(denominator) > 0.0 ? numerator / denominator : 0.0;
}

// Positions are tied to 20000 replicates: 2.5 % is 0.025 x 20000 = 500, and 97.5 % is 19500. The
// highest is 19990, so a run with fewer than 19991 values would be read past its end. Changing the
// number of replicates means recomputing the positions.
constexpr std::array<PercentileLine, 17> percentiles{{
    {" 0.05 %    : ", 10},     {" 0.1 %     : ", 20},     {" 0.25 %    : ", 50},
    {" 0.5 %     : ", 100},    {" 1 %       : ", 200},    {" 2.5 %     : ", 500},
    {" 5 %       : ", 1000},   {" 10 %      : ", 2000},   {" 50 %      : ", 10000},
    {" 90 %      : ", 18000},  {" 95 %      : ", 19000},  {" 97.5 %    : ", 19500},
    {" 99 %      : ", 19800},  {" 99.5 %    : ", 19900},  {" 99.75 %   : ", 19950},
    {" 99.9 %    : ", 19980},  {" 99.95 %   : ", 19990},
}};

}  // namespace

// Two pairs of cases group kinds with equal formulas, 1 with 7 and 3 with 5, but the latter pair
// keeps separate layouts. The result points to a constant object that the caller must not delete.
const AverageLayout* average_layout(int kind) {
  switch (kind) {
    case 1:
    case 7: return &one_group;
    case 6: return &individuals;
    case 2: return &populations_of_individuals;
    case 3: return &groups;
    case 5: return &groups_by_individuals;
    case 4: return &groups_of_individuals;
    default: return nullptr;
  }
}

double IndexValues::get(FixationIndex i) const {
  switch (i) {
    case FixationIndex::FST: return fst;
    case FixationIndex::FIS: return fis;
    case FixationIndex::FIT: return fit;
    case FixationIndex::FSC: return fsc;
    case FixationIndex::FCT: return fct;
  }
  return 0.0;
}

// An index takes as denominator the components from its own level downwards, and the cumulative
// ones take them all. For kind 4 with a=1, b=2, c=3, d=4 this gives FCT 1/10, FSC 2/9, FIS 3/7 and
// FIT 6/10.
IndexValues point_indices(int kind, const ComponentSums& s) {
  IndexValues v;
  // Includes c and d even for kinds with fewer levels, so the records must hold 0 there or the
  // denominator would be too large.
  const std::initializer_list<double> all = {s.a, s.b, s.c, s.d};
  switch (kind) {
    case 1:
    case 7:
      v.fst = variance_ratio(s.a, all);
      break;
    case 6:
      v.fis = variance_ratio(s.a, {s.a, s.b});
      break;
    case 2:
      v.fst = variance_ratio(s.a, all);
      v.fit = variance_ratio(s.a + s.b, all);
      v.fis = variance_ratio(s.b, {s.b, s.c});
      break;
    case 3:
    case 5:
      v.fct = variance_ratio(s.a, all);
      v.fst = variance_ratio(s.a + s.b, all);
      v.fsc = variance_ratio(s.b, {s.b, s.c});
      break;
    case 4:
      v.fct = variance_ratio(s.a, all);
      v.fis = variance_ratio(s.c, {s.c, s.d});
      v.fit = variance_ratio(s.a + s.b + s.c, all);
      v.fsc = variance_ratio(s.b, {s.b, s.c, s.d});
      break;
    default: break;
  }
  return v;
}

IndexValues bootstrap_indices(int kind, const ComponentSums& s) {
  IndexValues v;
  // Written as a negated comparison so that a NaN total also returns zeros.
  if (!(std::fabs(s.total) > 0.0)) return v;
  switch (kind) {
    case 1:
    case 7: v.fst = s.a / s.total; break;
    case 6: v.fis = s.a / s.total; break;
    case 2:
      v.fst = s.a / s.total;
      v.fit = (s.a + s.b) / s.total;
      // The denominator b + c can be 0 while the total is not, for example when all variance lies
      // among populations, so this division needs its own guard.
      v.fis = ratio(s.b, s.b + s.c);
      break;
    case 3:
    case 5:
      v.fct = s.a / s.total;
      v.fst = (s.a + s.b) / s.total;
      v.fsc = ratio(s.b, s.b + s.c);
      break;
    case 4:
      v.fct = s.a / s.total;
      v.fit = (s.a + s.b + s.c) / s.total;
      v.fis = ratio(s.c, s.c + s.d);
      v.fsc = ratio(s.b, s.b + s.c + s.d);
      break;
    default: break;
  }
  return v;
}

// The total is summed from var_total and not from the four components. bootstrap_indices divides
// by it, whereas point_indices uses the components themselves.
ComponentSums sum_components(std::span<const AMOVA_result* const> loci) {
  ComponentSums s;
  for (const AMOVA_result* r : loci) {
    s.a += r->var_a;
    s.b += r->var_b;
    s.c += r->var_c;
    s.d += r->var_d;
    s.total += r->var_total;
  }
  return s;
}

LocusPermutationTest test_mean_component(std::span<const AMOVA_result* const> loci, const AverageTest& test,
                                         long permutations) {
  LocusPermutationTest t;
  // Avoids dividing by zero. The zeros returned here mean that nothing was tested, not that the
  // result is significant.
  if (permutations <= 0 || loci.empty()) return t;
  const double n = static_cast<double>(loci.size());
  double observed = 0.0;
  for (const AMOVA_result* r : loci) observed += r->*test.component;
  observed /= n;
  long extreme = 0, equal = 0;
  for (long p = 0; p < permutations; ++p) {
    double permuted = 0.0;
    for (const AMOVA_result* r : loci) {
      const my_vector<double>& null_values = r->*test.null_values;
      if (null_values.count() > p) permuted += null_values[p];
    }
    permuted /= n;
    // The strict comparison comes first, so a permuted mean just beyond the observed one counts as
    // extreme even within the tolerance. The tolerance catches exact ties and rounding differences
    // on the other side. No permutation is counted twice, so p_value is the sum of both: 30
    // extreme and 5 equal in 1000 give 0.030, 0.005 and 0.035.
    if (test.upper_tail ? permuted > observed : permuted < observed)
      ++extreme;
    else if (std::fabs(permuted - observed) < 1e-10)
      ++equal;
  }
  t.p_extreme = static_cast<double>(extreme) / static_cast<double>(permutations);
  t.p_equal = static_cast<double>(equal) / static_cast<double>(permutations);
  t.p_value = static_cast<double>(extreme + equal) / static_cast<double>(permutations);
  return t;
}

std::span<const PercentileLine> percentile_lines() { return percentiles; }

// A replicate draws as many loci as there are, with replacement, and takes its indices from that
// one set of sums. Without loci the sums stay 0 and so do the values.
std::vector<my_vector<double>> bootstrap_over_loci(int kind, const AverageLayout& layout,
                                                   std::span<const AMOVA_result* const> loci, long replicates) {
  std::vector<my_vector<double>> values;
  values.reserve(layout.bootstrap.size());
  for (std::size_t i = 0; i < layout.bootstrap.size(); ++i) values.emplace_back(replicates, 10);
  const long n = static_cast<long>(loci.size());
  long draw_state = 1;
  for (long rep = 0; rep < replicates; ++rep) {
    ComponentSums s;
    for (long k = 0; k < n; ++k) {
      // Truncation maps the draw to an index: 0.73 with 10 loci is 7.3 and picks locus 7. This
      // relies on ran3 staying at or above 0 and below 1, as a draw of 1 would index past the end.
      const AMOVA_result* r = loci[static_cast<std::size_t>(static_cast<long>(ran3(&draw_state) * n))];
      s.a += r->var_a;
      s.b += r->var_b;
      s.c += r->var_c;
      s.d += r->var_d;
      s.total += r->var_total;
    }
    const IndexValues v = bootstrap_indices(kind, s);
    for (std::size_t i = 0; i < layout.bootstrap.size(); ++i) values[i].add(v.get(layout.bootstrap[i]));
  }
  // Sorted separately, so after this step the same position in two vectors no longer belongs to
  // the same replicate.
  for (auto& vector : values) vector.sort();
  return values;
}
