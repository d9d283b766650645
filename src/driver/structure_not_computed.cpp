/*
 * Takes out of a pass the genetic-structure analyses that cannot run and, when refusals_said is
 * set, reports the reason and the columns left without a value. Each refusal first reads what was
 * asked, reports it, and only then clears task bits or switches, because the reports depend on
 * those same settings. The clearing happens whether or not anything is said. Nothing is restored
 * here: Project::GenStructCalculations puts the settings back when its pass ends.
 */
#include "driver/structure_not_computed.h"

#include <string>
#include <utility>

#include "amova/amova_design.h"
#include "amova/index_warning.h"
#include "core/diagnostics.h"
#include "core/message_log.h"
#include "input/settings.h"
#include "output/sum_stats.h"
#include "samples/samples.h"
#include "samples/structure.h"

namespace {

// The test matters because subtracting a bit that is not set would borrow from higher ones: 1024 -
// 512 leaves 512, which turns one task into another.
void remove_task(long& mask, long bit) {
  if (mask & bit) mask -= bit;
}

}  // namespace

void report_amova_not_computed(const settings& www, const Samples& samples, const Structure& groups,
                               const std::string& reason, bool as_plain_alleles) {
  AmovaDesignFacts facts;
  facts.groups = groups.nb_groups;
  // An empty group list or an empty first slot counts as 0 samples.
  facts.pops_in_first_group =
      groups.groups.empty() || !groups.groups[0] ? 0 : static_cast<int>(groups.groups[0]->count());
  facts.genotypic = samples.profile.GenotypicData != 0;
  facts.phase_known = samples.profile.GameticPhase != 0;
  facts.individual_level = www.IncludeIndividualLevel;
  facts.recessive_alleles = as_plain_alleles ? 0 : www.RecessiveAllelesEM;
  facts.conventional_fst = www.ComputeConventionalFST;
  report_design_not_estimable(www, choose_amova_design(facts), reason);
}

bool refuse_structure_of_recessive_alleles(settings& www, const Samples& samples, const Structure& groups,
                                           std::ostream& out) {
  const std::string reason =
      "not implemented for genotypes with recessive alleles (RecessiveAllelesEM=1; at 0 the recessive allele is "
      "read as an ordinary allele)";
  long& task = www.TaskNumber;
  // Read before the bits are cleared, and outside the block below, so that the caller learns of
  // the refusal even when nothing is said.
  const bool amova = amova_asked(www);
  if (www.pass_options.refusals_said) {
    if (amova) report_amova_not_computed(www, samples, groups, reason, true);
    report_pairwise_not_computed(www, samples, pairwise_families_asked(www), reason);
    out << "\n\nThe computation of AMOVA and PAIRWISE FST is" << "\nnot implemented yet with recessive data, sorry\n"
        << std::endl;
    if (task & TASK_EXACT_DIFFERENTIATION) {
      out << "The exact test of differentiation is\nnot implemented yet with recessive data, sorry\n" << std::endl;
      www.diagnostics().warn_user("the exact test of differentiation is " + reason);
    }
  }
  // The Mantel task is not removed here, so the caller can still go on to it.
  remove_task(task, TASK_AMOVA);
  remove_task(task, TASK_PAIRWISE_FST);
  remove_task(task, TASK_EXACT_DIFFERENTIATION);
  return amova;
}

PairwiseFamilies refuse_conventional_fst_of_unknown_phase(settings& www, const Samples& samples,
                                                          const Structure& groups, std::ostream& out) {
  const std::string reason =
      "conventional F-statistics (ComputeConventionalFST=1) count haplotypes, which genotypes of unknown gametic "
      "phase do not give; ComputeConventionalFST=0 gives the F-statistics of the distances between alleles";
  const char* const notice[] = {"\n\nThe computation of AMOVA with the option \"CONVENTIONAL FST\" is",
                                "\nnot possible with unknown gametic phase data.\n",
                                "SKIPPING COMPUTATION OF F-STATISTICS\n"};
  PairwiseFamilies refused;
  if (www.pass_options.refusals_said) {
    for (std::ostream* stream : {&out, log_stream}) *stream << notice[0] << notice[1] << notice[2] << std::endl;
    message_log.report(WARNING, "GenStructCalculations()",
                       MessageCode::unable_compute_genetic_structure_current_settings);
    if (amova_asked(www)) report_amova_not_computed(www, samples, groups, reason);
    // Must be read before ComputePairwiseFST is set to 0 below, or the request for the FSTs would
    // be lost. When refusals are not said, the result is returned as constructed.
    refused.fst = pairwise_families_asked(www).fst;
    if (refused.fst)
      www.diagnostics().warn_user("pairwise comparisons: the FST of the sample pairs are not computed (N.A.): " +
                                  reason);
  }
  // The pairwise task stays: with the FST switches at 0, the caller can still compute the pairwise
  // differences. The AMOVA report above needed ComputeConventionalFST unchanged to choose its
  // design.
  remove_task(www.TaskNumber, TASK_AMOVA);
  www.ComputeConventionalFST = 0;
  www.ComputePairwiseFST = 0;
  www.PrintFstVals = 0;
  return refused;
}

void refuse_amova_of_one_sample_groups(settings& www, const Samples& samples, const Structure& groups,
                                       std::ostream& out) {
  const std::string reason = "every group holds one sample: no degree of freedom among samples within groups";
  const char* const notice =
      "  An AMOVA analysis was selected, but every group of the genetic structure holds one\n"
      "  sample: no degree of freedom among samples within groups, AMOVA task is skipped.";
  if (www.pass_options.refusals_said) {
    for (std::ostream* stream : {&out, log_stream}) *stream << notice << std::endl;
    report_amova_not_computed(www, samples, groups, reason);
  }
  // Only the AMOVA goes; pairwise comparisons and exact tests do not need several samples per
  // group.
  remove_task(www.TaskNumber, TASK_AMOVA);
}

bool every_group_holds_one_sample(const Structure& groups) {
  // Comparing the totals is enough as long as no group is empty: 3 samples in 3 groups gives true,
  // 4 in 3 gives false. A single group gives false even with one sample.
  return groups.nb_groups > 1 && groups.nb_grouped_samples == groups.nb_groups;
}
