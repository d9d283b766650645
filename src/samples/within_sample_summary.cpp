/*
 * Writes the within-samples (or within-groups) summary to the result stream: a banner, then the
 * tables that the task bits, the data type and the phase allow. outputWithinSampleSummary builds
 * one SummaryTable and one WithinSummary for the call and hands the latter to the table writers in
 * turn, so its row buffers and total_allele_counts are shared between them. open_table and
 * close_element frame a table, with element text only in XML mode.
 */
#include <iomanip>

#include "alleles/allele_db.h"
#include "core/phase_clock.h"
#include "input/profile_settings.h"
#include "input/settings.h"
#include "output/xml_tag.h"
#include "samples/samples.h"
#include "samples/within_summary.h"
#include "stats/pop_genetics.h"

namespace {
// A bit mask tested against TaskNumber: with none of these bits set, outputWithinSampleSummary
// returns before it writes anything.
constexpr long kWithinSampleTasks = 16895;
constexpr long kNeutralityTasks = TASK_TAJIMA | TASK_EWENS_WATTERSON | TASK_CHAKRABORTY | TASK_FU_FS;
}  // namespace

void Samples::add_summary_anchor(int level, settings& www, const my_string& kind, const my_string& title) {
  std::string key = group_level ? "_gr_comp_sum_" : "_comp_sum_";
  key += kind.view();
  www.add_result_link(level, my_string(key), title);
}

// With a null element only the link and the title lines are made: neither a tag nor the blank line
// follows.
void WithinSummary::open_table(const char* kind, const char* title, const char* title_lines, const char* element,
                               const char* attribute_value) {
  samples.add_summary_anchor(2, www, kind, title);
  table.out << title_lines;
  if (!element) return;
  if (xml_output) {
    XmlTag tag(element);
    tag.attribute_name = "samp";
    tag.attribute_value = attribute_value;
    table.out << tag.open_text().view();
  } else {
    table.out << "\n";
  }
}

void WithinSummary::close_element(const char* element) {
  if (xml_output) table.out << xml_close_to_data_text(element).view() << "\n";
}

void Samples::outputWithinSampleSummary(const Haplo_DB& haplotypes, settings& www) {
  const PhaseScope phase(Phase::result_writing);
  if ((www.TaskNumber & kWithinSampleTasks) == 0 || populations.count() == 0 || !www.ResultStream) return;
  std::vector<PopGenetics*> pops;
  // A population that is not a PopGenetics is left out, so the vector holds no null; the empty
  // check that follows is what makes pops.front() valid below.
  for (long i = 0; i < populations.count(); ++i)
    if (auto* p = dynamic_cast<PopGenetics*>(populations[i])) pops.push_back(p);
  if (pops.empty()) return;
  www.add_tree_folder(2, group_level ? "Within-groups summary" : "Within-samples summary");
  std::ostream& out = *www.ResultStream;
  SummaryTable table(out, sample_names(*this));
  const std::string banner(80, '=');
  out << "\n\n" << banner << "\n== Summary of computations done within " << (group_level ? "groups" : "populations")
      << "\n" << banner << "\n";
  // The values are matched to WithinSummary's members by position, so a member added or moved
  // there has to be followed here.
  WithinSummary s{*this,
                  haplotypes,
                  www,
                  table,
                  pops,
                  www.GenotypicData == 0 || www.GameticPhase != 0,
                  static_cast<int>(pops.front()->locus_exp_het.count()),
                  {},
                  {},
                  {}};
  if ((www.TaskNumber & TASK_STANDARD_INDICES) && www.RecessiveAllelesEM == 0) {
    write_basic_indices(s);
    write_heterozygosity_table(s);
    if (data_type_code == MICROSAT || data_type_code == STANDARD) write_theta_h_table(s);
    write_num_alleles_table(s);
    if (data_type_code == MICROSAT) write_microsat_tables(s);
    if (www.ComputeMissDataFreq) {
      www.pooled_alleles().clear();
      for (PopGenetics* p : pops) {
        if (www.GenotypicData == 0)
          p->compute_locus_stats_haplotypic(www);
        else
          p->compute_locus_stats_genotypic(www);
      }
    }
    if (www.ComputeAllAlleleFreqs) outputAllAlleleFreqs(www);
    if (www.ComputePopSFS || www.ComputeJointSFS || www.ComputeMultiSFS) computeAndOutputSFS(www);
  }
  if ((www.TaskNumber & TASK_MOLECULAR_DIVERSITY) && www.RecessiveAllelesEM == 0 && data_type_code != MICROSAT &&
      data_type_code != STANDARD)
    write_molecular_diversity_table(s);
  if (data_type_code != MICROSAT) {
    const bool haplotypic = www.GenotypicData == 0;
    const bool sequences = data_type_code == DNA || data_type_code == RFLP;
    // Haplotypic data get the neutrality table whatever RecessiveAllelesEM is; genotypic data need
    // a known phase and RecessiveAllelesEM at 0.
    if ((www.TaskNumber & kNeutralityTasks) && (haplotypic || (s.phase_known && www.RecessiveAllelesEM == 0)))
      write_neutrality_table(s);
    if ((www.TaskNumber & TASK_MISMATCH) && sequences && s.phase_known) write_mismatch_table(s);
  }
}
