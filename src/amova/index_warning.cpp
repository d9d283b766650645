#include "amova/index_warning.h"

#include <string>

#include "amova/variance_ratio.h"
#include "core/diagnostics.h"
#include "input/settings.h"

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
