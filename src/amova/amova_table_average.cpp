/*
 * Prints the AMOVA averaged over loci: it adds up the records' sums of squares and variance
 * components, forms the indices from those sums rather than from the loci's own indices, and shows
 * them as a table. One layout, chosen by kind, drives the table, the list of indices, the
 * bootstrap over loci and the permutation tests. The indices are also handed to the run's summary
 * statistics. An index that is not computed keeps its lines in the bootstrap and the tests, with
 * NaN passed in place of the figures.
 */
#include <algorithm>
#include <iomanip>
#include <limits>
#include <string>
#include <vector>

#include "amova/amova_table.h"
#include "amova/index_warning.h"
#include "amova/locus_average.h"
#include "amova/variance_ratio.h"
#include "input/settings.h"
#include "output/sum_stats.h"
#include "samples/samples.h"

namespace {

constexpr double kIndexNotComputed = std::numeric_limits<double>::quiet_NaN();

const char* index_name(FixationIndex i) {
  switch (i) {
    case FixationIndex::FST: return "FST";
    case FixationIndex::FSC: return "FSC";
    case FixationIndex::FCT: return "FCT";
    case FixationIndex::FIS: return "FIS";
    case FixationIndex::FIT: return "FIT";
  }
  return "";
}

// Leaves the bracket open; the caller adds the number of replicates and closes it.
std::string bootstrap_title(FixationIndex i) {
  return std::string("\n") + index_name(i) + " bootstrap percentile values (over ";
}

// Picks out the labels whose last line is " groups". Those 7 characters and a width of 25 end the
// sum of squares at column 32, as 6 and 26 do on the Total line. The size test must come first, or
// the unsigned subtraction would wrap around.
bool ends_with_groups(const char* label) {
  const std::string text(label);
  const std::string tail = "\n groups";
  return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

void hand_indices(AmovaIndices& average, const AverageLayout& layout, const IndexValues& v) {
  for (const AverageIndexLine& line : layout.index_lines) average.hand(index_name(line.index), v.get(line.index));
}

}  // namespace

void AMOVA_table::print_table(std::ostream& out, settings& run_settings) {
  const auto list = records();
  if (list.empty()) return;
  const int kind = list.front()->kind;
  const AverageLayout* layout = average_layout(kind);
  SumStats& summary_line = run_settings.sum_stats();
  // Default values are handed over first, so a return before the sums are made leaves these as the
  // last ones handed for this table.
  if (layout) hand_indices(summary_line.amova_locus_average, *layout, IndexValues{});

  const std::string equals(52, '='), dashes(52, '-'), rule(72, '-');
  out << "\n" << equals << "\nGlobal AMOVA results as a weighted average over loci\n" << equals << "\n";
  out << "\n" << dashes << "\nAMOVA design and results (average over " << list.size() << " loci):\n" << dashes
      << "\n\n";
  if (!not_estimated.empty()) {
    out << (not_estimated.size() == 1 ? "Locus" : "Loci") << " not estimated, left out of the average:";
    for (const LocusNote& note : not_estimated) out << " " << note.locus + 1;
    out << "\n\n";
  }
  out << rule << "\n"
      << " Source of               Sum of           Variance            Percentage\n"
      << " variation               squares          components          variation\n"
      << rule << "\n";
  if (kind == 0 || kind > 9) {
    out << "Invalid AMOVA case" << std::endl;
    return;
  }
  // A kind that passes the range test but has no layout ends here, after the heading and with no
  // message.
  if (!layout) return;

  const ComponentSums sums = sum_components(list);
  double ssd_total = 0.0;
  for (const AMOVA_result* r : list) ssd_total += r->ssd_total;
  const IndexValues indices = point_indices(kind, sums);

  out << std::fixed << std::showpoint << std::right;
  for (std::size_t s = 0; s < layout->sources.size(); ++s) {
    const AverageSource& source = layout->sources[s];
    if (s > 0) out << (source.line_before ? "\n" : "\n\n");
    // These are plain sums, so a NaN at one locus makes the source's figure NaN for the whole
    // average.
    double ssd = 0.0, component = 0.0;
    for (const AMOVA_result* r : list) {
      ssd += r->*source.ssd;
      component += r->*source.component;
    }
    const double percentage = 100.0 * variance_ratio(component, {sums.a, sums.b, sums.c, sums.d});
    out << source.label << std::setprecision(3) << std::setw(ends_with_groups(source.label) ? 25 : 20)
        << RatioText{ssd} << std::setprecision(5) << std::setw(20) << RatioText{component} << std::setw(20)
        << RatioText{percentage};
  }
  out << "\n" << rule << "\n" << " Total" << std::setprecision(3) << std::setw(26) << RatioText{ssd_total}
      << std::setprecision(5) << std::setw(20) << RatioText{sums.total} << "\n" << rule << "\n" << "\n\n";

  out << "Average F-Statistics over all loci\n" << " Fixation Indices\n";
  std::vector<NamedIndex> named;
  for (const AverageIndexLine& line : layout->index_lines) {
    out << line.label << std::setprecision(5) << std::setw(12) << RatioText{indices.get(line.index)} << "\n";
    named.push_back({index_name(line.index), indices.get(line.index)});
  }
  std::vector<int> loci_not_euclidean;
  // A locus is listed once, counted from 1, however many of its sums of squares are not computed.
  for (const AMOVA_result* r : list)
    if (std::any_of(layout->sources.begin(), layout->sources.end(),
                    [r](const AverageSource& source) { return !ratio_computed(r->*source.ssd); }))
      loci_not_euclidean.push_back(r->locus + 1);
  warn_average_not_computed(run_settings, loci_not_euclidean, named);
  hand_indices(summary_line.amova_locus_average, *layout, indices);

  // The bootstrap needs six loci or more; with five the output goes straight on to the permutation
  // tests.
  if (list.size() > 5) {
    if (run_settings.current_samples)
      run_settings.current_samples->add_summary_anchor(
          2, run_settings, my_string(summary_line.is_set(SumStats::GROUP_PASS) ? "gr_bootstrap" : "bootstrap"),
          my_string("F-stat bootstraps"));
    // The outer index follows the order of layout->bootstrap, the inner one is the position held
    // by a percentile line.
    const auto values = bootstrap_over_loci(kind, *layout, list, bootstrap_replicates);
    for (std::size_t i = 0; i < layout->bootstrap.size(); ++i) {
      out << bootstrap_title(layout->bootstrap[i]) << bootstrap_replicates << " bootstraps)"
          << "\n-------------------------------------------------------\n\n";
      out << std::setprecision(5);
      // An index that is not computed over all loci has no spread over resampled loci.
      const bool computed = ratio_computed(indices.get(layout->bootstrap[i]));
      for (const PercentileLine& line : percentile_lines())
        out << line.label << RatioText{computed ? values[i][line.position] : kIndexNotComputed} << "\n";
      out << "\n" << std::endl;
    }
  }

  // The count is read from the first record and then used for the tests over the whole list.
  const long permutations = list.front()->null_va.count();
  if (permutations == 0) {
    out << "\nNo permutations were done and significance levels cannot be reported\n" << std::endl;
    return;
  }
  out << "\n------------------" << "\nSignificance tests (" << permutations << " permutations)"
      << "\n------------------\n\n";
  for (std::size_t t = 0; t < layout->tests.size(); ++t) {
    if (t > 0) out << std::endl << std::endl;
    // The test of an index that is not computed has no P-value.
    const bool computed = ratio_computed(indices.get(layout->tests[t].index));
    // The test runs even for an index that is not computed; its three figures are then replaced by
    // NaN, so the lines keep their form.
    const LocusPermutationTest result = test_mean_component(list, layout->tests[t], permutations);
    const auto p = [computed](double value) { return RatioText{computed ? value : kIndexNotComputed}; };
    out << layout->tests[t].label << std::setprecision(5) << std::setw(8) << p(result.p_extreme)
        << "\n             P(rand. value = obs. value)  = " << std::setw(8) << p(result.p_equal)
        << "\n                                  P-value = " << std::setw(8) << p(result.p_value);
  }
  out << "\n\n";
}
