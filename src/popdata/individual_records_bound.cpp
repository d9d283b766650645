/*
 * Tells an analysis whether to refuse a sample with too many individuals, and reports the reason
 * in the same call.
 */
#include "popdata/individual_records_bound.h"

#include "core/diagnostics.h"
#include "input/settings.h"

bool refused_past_records_bound(settings& www, std::int64_t individuals, const std::string& refused,
                                const std::string& expander, std::ostream* result) {
  // The limit itself passes: 100000 individuals are accepted and 100001 refused.
  if (individuals <= expanded_individuals_limit) return false;
  const std::string why = refused + ": the sample has " + std::to_string(individuals) + " individuals, more than the " +
                          std::to_string(expanded_individuals_limit) + " the " + expander + " expands";
  www.diagnostics().warn_user(why);
  if (result) *result << "\n" << why << " (N.A.)\n";
  return true;
}
