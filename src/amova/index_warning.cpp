#include "amova/index_warning.h"

#include <limits>
#include <string>

#include "amova/amova_design.h"
#include "amova/variance_ratio.h"
#include "core/diagnostics.h"
#include "input/settings.h"
#include "output/sum_stats.h"

void warn_indices_not_computed(const settings& www, const char* analysis, std::span<const NamedIndex> indices) {
  if (www.in_selection_scan) return;
  std::string names;
  int count = 0;
  for (const NamedIndex& index : indices) {
    if (ratio_computed(index.value)) continue;
    if (count > 0) names += ", ";
    names += index.name;
    ++count;
  }
  if (count == 0) return;
  www.diagnostics().warn_user(std::string(analysis) + ": " + names + (count == 1 ? " is" : " are") +
                        " not computed (N.A.): the variance components of " + (count == 1 ? "its" : "their") +
                        " denominator" + (count == 1 ? "" : "s") + " sum to 0 or less");
}

void report_design_not_estimable(const settings& www, int design, const std::string& reason) {
  const std::span<const char* const> indices = amova_design_indices(design);
  if (indices.empty()) return;
  std::string names;
  for (const char* index : indices) {
    if (summary_stats.is_set(SumStats::GLOBAL_FSTAT))
      summary_stats.store_fixation_index(index, std::numeric_limits<double>::quiet_NaN());
    if (!names.empty()) names += ", ";
    names += index;
  }
  if (www.in_selection_scan) return;
  www.diagnostics().warn_user("AMOVA: " + names + (indices.size() == 1 ? " is" : " are") +
                              " not computed (N.A.): " + reason);
}
