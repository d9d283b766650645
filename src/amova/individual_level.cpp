/*
 * Computes the within-populations sum of squares of an arrangement and carries the
 * population-specific FIS test from permutation to report. State passes between the steps through
 * the Amova object: the count step compares fresh values with pop_fis_values and adds to
 * pop_work_values, and the finishing step turns those counts into P-values in place before the
 * table is written. The observed values must therefore be in pop_fis_values before counting
 * starts, and finishing comes once, after the last permutation.
 */
#include "amova/individual_level.h"

#include <ostream>

#include "amova/amova.h"
#include "amova/individual_amova.h"
#include "amova/individual_report.h"
#include "amova/one_group_report.h"
#include "input/settings.h"
#include "popdata/population.h"
#include "samples/samples.h"
#include "samples/structure.h"

double rebuilt_within_populations_ssd(Amova& a) {
  a.set_up_vectors_after_permutation();
  double ssd = 0.0;
  for (Population* p : a.pops_by_index) ssd += a.mean_within_pop_ssd(*p);
  return ssd;
}

void population_fis_values(Amova& a, std::vector<double>& out) {
  out.resize(a.pops_by_index.size());
  for (std::size_t i = 0; i < a.pops_by_index.size(); ++i) {
    const Population& p = *a.pops_by_index[i];
    out[i] = population_fis(p.ssd_within, p.sample_size, p.ssd_within_indiv);
  }
}

void count_population_fis(Amova& a) {
  // An empty pop_work_values means nothing is counted. pop_fis_values is read without its own
  // check, so it must be at least as long as pop_work_values.
  for (std::size_t i = 0; i < a.pops_by_index.size() && i < a.pop_work_values.size(); ++i) {
    const Population& p = *a.pops_by_index[i];
    const double fis = population_fis(p.ssd_within, p.sample_size, p.ssd_within_indiv);
    // A tie counts as reaching the observed value. The unavailable marker is excluded first, so it
    // can never pass as an index.
    if (fis != fis_not_available && fis >= a.pop_fis_values[i]) a.pop_work_values[i] += 1.0;
  }
}

void write_population_fis_section(Amova& a, bool with_tests) {
  std::ostream* out = a.www.ResultStream;
  if (!out) return;
  const bool groups = a.samples.group_level;
  Amova::add_section_link(2, a.www, my_string(groups ? "GR_AMOVA_FIS" : "POP_AMOVA_FIS"),
                          my_string(groups ? "FIS per group" : "FIS per pop"));
  std::vector<my_string> names;
  std::vector<double> values, p_values;
  for (const auto& group : a.structure.groups) {
    if (!group) continue;
    for (long j = 0; j < group->count(); ++j) {
      const Population* p = (*group)[j];
      if (!p) continue;
      // Rows follow the structure, but the vectors are ordered by sample index, so the
      // population's number links the two.
      const auto i = static_cast<std::size_t>(p->number);
      names.push_back(p->name);
      values.push_back(i < a.pop_fis_values.size() ? a.pop_fis_values[i] : fis_not_available);
      p_values.push_back(i < a.pop_work_values.size() ? a.pop_work_values[i] : 0.0);
    }
  }
  if (with_tests)
    write_pop_specific_fis_tests(*out, names, values, p_values, a.num_permutations);
  else
    write_pop_specific_table(*out, "FIS", names, values, true);
}

void finish_population_fis_tests(Amova& a) {
  // Divides in place: 30 hits in 1000 permutations become 0.03, and a second call would divide
  // again.
  if (a.num_permutations > 0)
    for (double& count : a.pop_work_values) count /= static_cast<double>(a.num_permutations);
  if (a.print_flag) write_population_fis_section(a, true);
}
