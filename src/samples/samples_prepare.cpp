/*
 * Prepares loaded samples for a run: it estimates the work behind the progress figures and tidies
 * the data texts. convert_dna_upper and rm_separators both hand a small edit to edit_sample_texts,
 * which walks the samples and stops at the first one without data. estimate_workload stands apart
 * and only sets the progress totals.
 */
#include "alleles/allele_db.h"
#include "core/message_log.h"
#include "core/progress.h"
#include "input/haplo_def.h"
#include "input/settings.h"
#include "samples/samples.h"

namespace {

// Applies `edit` to the data texts of every sample (both chromosomes of every
// phenotype, or the definition of every haplotype entry). A sample without data
// stops the walk with an ERROR from `location`; false then.
template <class Edit>
bool edit_sample_texts(PopulationList& populations, bool genotypic, const char* location, Edit edit) {
  for (long i = 0; i < populations.count(); ++i) {
    Population* pop = populations[i];
    if (!pop) continue;
    const long entries = genotypic ? pop->phen_db.phenotypes.count() : pop->hapl_list.count();
    // Samples before this one have already been edited when the walk stops.
    if (entries == 0) {
      report_sample_without_data(location, *pop, "has no data");
      return false;
    }
    for (long k = 0; k < entries; ++k) {
      if (genotypic) {
        if (TPhenotype* p = pop->phen_db.phenotypes[k]) {
          edit(p->data1);
          edit(p->data2);
        }
      } else if (HaploFreq* h = pop->hapl_list[k]; h && h->def) {
        // An entry whose definition was edited before does no harm: upper-casing and removing
        // blanks give the same text when repeated.
        edit(h->def->definition);
      }
    }
  }
  return true;
}

}  // namespace

void Samples::estimate_workload(const settings& www) {
  // Reset first, as the work of the project-wide tests is added to progress_total at the end.
  progress_total = 0.0;
  progress_done = 0.0;
  for (long i = 0; i < populations.count(); ++i) {
    if (Population* pop = populations[i]) pop->estimate_workload(www);
  }
  const Population* first = populations.count() > 0 ? populations[0] : nullptr;
  const double n = static_cast<double>(populations.count());
  double extra = 0.0;
  if ((www.TaskNumber & TASK_AMOVA) && first) {
    // The first sample's locus count stands for all samples.
    const double loci = first->count_loci();
    const double f = www.IncludeIndividualLevel ? 4.0 : 3.0;
    if (www.HaplAMOVA) extra += static_cast<double>(www.NumPermutationsAMOVA) * f / 100.0;
    // With 10 loci, a factor of 3 and 1000 permutations this adds 300, against 30 for the
    // haplotype AMOVA above.
    if (www.LocByLocAMOVA) extra += loci * f * static_cast<double>(www.NumPermutationsAMOVA) / 100.0;
  }
  // n(n-1)/2 is the number of sample pairs: 4 samples make 6 pairs, so 1000 permutations add 60.
  if (www.TaskNumber & TASK_PAIRWISE_FST) extra += n * (n - 1.0) * 0.5 * static_cast<double>(www.NumPermutationsFST) / 100.0;
  if (www.TaskNumber & TASK_EXACT_DIFFERENTIATION) {
    // For 4 samples the factor is 7. 10000 permutations give 70000 / 500 = 140, and 20000 give
    // 140000 / 1000 = 140 as well.
    const double y = (1.0 + n * (n - 1.0) * 0.5) * static_cast<double>(www.NumPermutPopDiff);
    extra += www.NumPermutPopDiff > 19999 ? y / 1000.0 : y / 500.0;
  }
  if (www.DetectSelectedLoci) {
    // Without a first sample or its allele_db the loci count as 0, and only the simulations add
    // work.
    const double loci = first && first->allele_db ? static_cast<double>(first->allele_db->num_loci()) : 0.0;
    extra += 10.0 * www.NumberOfSimsForFDist2 + 3.0 * loci;
  }
  progress_total += extra;
}

void Samples::convert_dna_upper() {
  if (data_type_code != DNA) return;
  edit_sample_texts(populations, profile.GenotypicData != 0, "Samples::convert_dna_upper()",
                    [](my_string& text) { text.to_upper(); });
}

void Samples::rm_separators() {
  if ((data_type_code == DNA || data_type_code == RFLP) && locus_separator != 0) {
    // On a sample without data the separator keeps its value, since the texts have not all been
    // stripped.
    if (!edit_sample_texts(populations, profile.GenotypicData != 0, "Samples::rm_separators()",
                           [](my_string& text) { text.remove_blanks(); }))
      return;
  }
  locus_separator = 0;
}
