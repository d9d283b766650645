/*
 * Turns AMOVA results that are not numbers into warnings that name them and give the cause. A
 * negative sum of squares is looked for first, since it spoils the components and indices derived
 * from it; a denominator is blamed when no such sum is found. Designs that cannot be estimated
 * take a separate path, which also marks their indices in the summary statistics.
 */
#include "amova/index_warning.h"

#include <limits>
#include <string>

#include "amova/amova_design.h"
#include "amova/variance_ratio.h"
#include "core/diagnostics.h"
#include "input/settings.h"
#include "output/sum_stats.h"

namespace {

// The names of the values that are not numbers, joined by ", "; their count.
int names_not_computed(std::span<const NamedIndex> values, std::string& names) {
  // With FCT and FST not computed and FSC computed, names becomes "FCT, FST" and 2 is returned.
  // The separator depends on the count, not on the text, so names must come in empty.
  int count = 0;
  for (const NamedIndex& value : values) {
    if (ratio_computed(value.value)) continue;
    if (count > 0) names += ", ";
    names += value.name;
    ++count;
  }
  return count;
}

// "locus 3", "loci 1, 2 and 5": loci numbered from 1, in the order given.
std::string locus_list_text(std::span<const int> loci) {
  std::string text = loci.size() == 1 ? "locus " : "loci ";
  for (std::size_t i = 0; i < loci.size(); ++i) {
    // With two loci the second is already the last, so they are joined by "and" without a comma.
    if (i > 0) text += i + 1 == loci.size() ? " and " : ", ";
    text += std::to_string(loci[i]);
  }
  return text;
}

}  // namespace

void warn_indices_not_computed(const settings& www, const char* analysis, std::span<const NamedIndex> indices) {
  std::string names;
  const int count = names_not_computed(indices, names);
  if (count == 0) return;
  www.diagnostics().warn_user(std::string(analysis) + ": " + names + (count == 1 ? " is" : " are") +
                        " not computed (N.A.): the variance components of " + (count == 1 ? "its" : "their") +
                        " denominator" + (count == 1 ? "" : "s") + " sum to 0 or less");
}

void warn_amova_not_computed(const settings& www, std::initializer_list<NamedIndex> sums,
                             std::initializer_list<NamedIndex> indices) {
  // The span views the caller's list without copying it; the list outlives this call.
  const std::span<const NamedIndex> index_span(indices.begin(), indices.size());
  std::string sum_names;
  if (names_not_computed(std::span<const NamedIndex>(sums.begin(), sums.size()), sum_names) == 0) {
    warn_indices_not_computed(www, "AMOVA", index_span);
    return;
  }
  std::string index_names;
  const int count = names_not_computed(index_span, index_names);
  // The clause on the indices drops out when count is 0, and the sentence still reads.
  www.diagnostics().warn_user("AMOVA: the sum of squares " + sum_names + " came out negative: " +
                              distances_not_euclidean + "; it, the variance components computed from it" +
                              (count > 0 ? " and " + index_names : std::string()) + " are not computed (N.A.)");
}

void warn_average_not_computed(const settings& www, std::span<const int> loci_not_euclidean,
                               std::span<const NamedIndex> indices) {
  const char* const analysis = "AMOVA averaged over loci";
  // Past this test a warning is always sent, even if each index passed in is a number.
  if (loci_not_euclidean.empty()) {
    warn_indices_not_computed(www, analysis, indices);
    return;
  }
  std::string names;
  const int count = names_not_computed(indices, names);
  www.diagnostics().warn_user(std::string(analysis) + ": a sum of squares came out negative at " +
                              locus_list_text(loci_not_euclidean) + ": " +
                              distances_not_euclidean + "; the components summed over loci" +
                              (count > 0 ? " and " + names : std::string()) + " are not computed (N.A.)");
}

void report_design_not_estimable(const settings& www, int design, const std::string& reason) {
  const std::span<const char* const> indices = amova_design_indices(design);
  // A design without indices gets neither summary entries nor a warning.
  if (indices.empty()) return;
  std::string names;
  for (const char* index : indices) {
    // Marking and naming share one loop, so the summary and the warning cover the same indices.
    www.sum_stats().amova_index_not_computed(index);
    if (!names.empty()) names += ", ";
    names += index;
  }
  www.diagnostics().warn_user("AMOVA: " + names + (indices.size() == 1 ? " is" : " are") +
                              " not computed (N.A.): " + reason);
}
