#include "comparisons/diff_inter_pop.h"

#include <vector>

#include "input/settings.h"
#include "popdata/phen_db.h"
#include "popdata/population.h"
#include "samples/samples.h"

namespace {

using HaplotypeEntry = TableEntry<const HaploDef*>;
using PhenotypeEntry = TableEntry<const TPhenotype*>;

std::vector<HaplotypeEntry> haplotype_entries(Population& p) {
  std::vector<HaplotypeEntry> entries;
  HaploFreqList& list = p.hapl_list;
  for (long k = 0; k < list.count(); ++k) entries.emplace_back(list[k]->def, list[k]->count);
  return entries;
}

std::vector<PhenotypeEntry> phenotype_entries(Population& p) {
  std::vector<PhenotypeEntry> entries;
  auto& phenotypes = p.phen_db.phenotypes;
  for (long k = 0; k < phenotypes.count(); ++k)
    entries.emplace_back(phenotypes[k], static_cast<int>(phenotypes[k]->count));
  return entries;
}

template <class Entry, class Read, class Same>
ContingencyTable tabulate(const std::vector<Population*>& rows, Read read, Same same) {
  std::vector<std::vector<Entry>> entries;
  for (Population* p : rows) entries.push_back(read(*p));
  return tabulate_entries(entries, same);
}

}  // namespace

bool DiffInterPop::genotype_table() const {
  return samples->profile.GenotypicData && samples->profile.GameticPhase == 0;
}

int DiffInterPop::build_table(bool genotypes, Population* a, Population* b) {
  std::vector<Population*> rows;
  if (a) {
    rows = {a, b};
  } else {
    for (long k = 0; k < samples->populations.count(); ++k) rows.push_back(samples->populations[k]);
  }
  if (genotypes) {
    table = tabulate<PhenotypeEntry>(rows, phenotype_entries, [](const TPhenotype* column, const TPhenotype* p) {
      return column->same_genotype(*p) != 0;
    });
  } else {
    table = tabulate<HaplotypeEntry>(rows, haplotype_entries,
                                     [](const HaploDef* column, const HaploDef* h) { return column == h; });
  }
  num_columns = table.empty() ? 0 : static_cast<std::int64_t>(table[0].size());
  return table.empty() ? 0 : 1;
}

int DiffInterPop::build_pheno_table(Population& a, Population& b) { return build_table(true, &a, &b); }
int DiffInterPop::build_pheno_table() { return build_table(true, nullptr, nullptr); }
int DiffInterPop::buil_all_table(Population& a, Population& b) { return build_table(false, &a, &b); }
int DiffInterPop::buil_all_table() { return build_table(false, nullptr, nullptr); }

void DiffInterPop::run_test(bool global, bool table_built) {
  if (!table_built) {
    untestable = 1;
    p_value = -1.0;
    standard_deviation = 1.0;
    return;
  }
  const ChainSettings chain{www->NumPermutPopDiff, www->NumDememoPopDiff, www->PrecProbPopDiff, global};
  const ChainOutcome outcome = run_markov_chain(table, chain, www->StopFlag);
  table.clear();
  if (outcome.stopped) return;
  p_value = outcome.p_value;
  standard_deviation = outcome.standard_deviation;
  steps_done = outcome.steps;
}

void DiffInterPop::make_diff_test(int first, int second) {
  pop1 = first;
  pop2 = second;
  if (www->NumPermutPopDiff < 1) return;
  Population& a = *samples->populations[pop1];
  Population& b = *samples->populations[pop2];
  run_test(false, genotype_table() ? build_pheno_table(a, b) : buil_all_table(a, b));
}

void DiffInterPop::make_diff_test() {
  if (www->NumPermutPopDiff < 1) return;
  run_test(true, genotype_table() ? build_pheno_table() : buil_all_table());
}
