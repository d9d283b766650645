/*
 * Works out from the task bit and the print settings which pairwise columns a summary line
 * expects, then has those columns stored for the number of samples and joins the names of the
 * asked families into one warning with the caller's reason.
 */
#include "comparisons/pairwise_not_computed.h"

#include <string>
#include <utility>

#include "core/diagnostics.h"
#include "input/settings.h"
#include "output/sum_stats.h"
#include "samples/samples.h"

PairwiseFamilies pairwise_families_asked(const settings& www) {
  if (!(www.TaskNumber & TASK_PAIRWISE_FST)) return {};
  // FST needs its print flag and also one of the two settings that make the FST step run;
  // PrintMissIntermatchs alone asks for PiXY but not for FST.
  return {www.PrintFstVals && (www.ComputePairwiseFST || www.PrintMissIntermatchs), www.PrintMissIntermatchs != 0,
          www.ComputeDeltaMuSqr != 0};
}

void report_pairwise_not_computed(const settings& www, const Samples& samples, PairwiseFamilies families,
                                  const std::string& reason) {
  www.sum_stats().store_pairwise_not_computed(static_cast<int>(samples.population_count()), families.fst,
                                            families.pi, families.dmusq);
  std::string names;
  const std::pair<bool, const char*> named[] = {
      {families.fst, "FST"}, {families.pi, "PiXY"}, {families.dmusq, "delta mu-square"}};
  for (const auto& [asked, name] : named) {
    if (!asked) continue;
    if (!names.empty()) names += ", ";
    names += name;
  }
  // With no family asked the list of names stays empty and nothing is warned.
  if (!names.empty())
    www.diagnostics().warn_user("pairwise comparisons: the " + names +
                                " of the sample pairs are not computed (N.A.): " + reason);
}
