/*
 * Works out the memory of a permutation test as runs times bytes per permutation plus one long
 * long per subset, the counters a PermutationTally holds. On false the caller must skip the test;
 * the reason has then gone to the user warning and, if one is open, the result stream.
 */
#include "amova/permutation_memory.h"

#include <cctype>
#include <ostream>

#include "core/diagnostics.h"
#include "core/memory_plan.h"
#include "core/message_log.h"
#include "input/settings.h"

bool permutation_values_fit(const settings& www, const PermutationPlan& plan, std::uint64_t bytes_per_permutation,
                            const std::string& test) {
  const std::uint64_t subsets = plan.subsets > 0 ? static_cast<std::uint64_t>(plan.subsets) : 0;
  const std::uint64_t need = bytes_sum(bytes_of(plan.runs, bytes_per_permutation), bytes_of(subsets, sizeof(long long)));
  if (planned_memory_fits(need)) return true;
  const std::string reason = "its " + std::to_string(plan.runs) + " permutations " + need_beyond_memory(need);
  if (www.ResultStream) {
    std::string sentence = test;
    // toupper is undefined for a negative char, hence the unsigned char.
    if (!sentence.empty()) sentence[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(sentence[0])));
    *www.ResultStream << "\n" << sentence << " is not computed (N.A.): " << reason << "\n\n";
  }
  www.diagnostics().warn_user("AMOVA: " + test + " is not computed (N.A.): " + reason);
  return false;
}
