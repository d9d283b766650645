#include "amova/permutation_memory.h"

#include <cctype>
#include <ostream>

#include "core/diagnostics.h"
#include "core/memory_plan.h"
#include "core/message_log.h"
#include "core/process_memory.h"
#include "input/settings.h"

bool permutation_values_fit(const settings& www, const PermutationPlan& plan, std::uint64_t bytes_per_permutation,
                            const std::string& test) {
  const std::uint64_t count = plan.count > 0 ? static_cast<std::uint64_t>(plan.count) : 0;
  const std::uint64_t subsets = plan.subsets > 0 ? static_cast<std::uint64_t>(plan.subsets) : 0;
  std::uint64_t need = bytes_of(count, bytes_per_permutation);
  const std::uint64_t tally = bytes_of(subsets, sizeof(long long));
  need = need > UINT64_MAX - tally ? UINT64_MAX : need + tally;
  if (planned_memory_fits(need)) return true;
  const std::string reason = "its " + std::to_string(plan.count) + " permutations need " + std::to_string(need) +
                             " bytes, more than the memory available allows (" +
                             std::to_string(memory_available()) + " bytes)";
  if (www.ResultStream) {
    std::string sentence = test;
    if (!sentence.empty()) sentence[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(sentence[0])));
    *www.ResultStream << "\n" << sentence << " is not computed (N.A.): " << reason << "\n\n";
  }
  www.diagnostics().warn_user("AMOVA: " + test + " is not computed (N.A.): " + reason);
  return false;
}
