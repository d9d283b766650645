/*
 * Tests whether samples differ in their genotype or haplotype composition, for one pair or for all
 * samples together. The entries of every sample are first sorted into numbered categories, which
 * are kept between tests. build_table then picks the rows wanted and tabulates them, and run_test
 * runs the Markov chain on the table and stores its results. The samples and usable_loci must stay
 * unchanged once the categories exist, since only a switch between genotypes and haplotypes
 * rebuilds them.
 */
#include "comparisons/diff_inter_pop.h"

#include <functional>
#include <span>
#include <utility>
#include <vector>

#include "input/settings.h"
#include "popdata/known_allele.h"
#include "popdata/phen_db.h"
#include "popdata/population.h"
#include "samples/samples.h"
#include "stats/ld_table.h"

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

// A locus beyond the end of the flags counts as usable, so an empty list uses every locus.
bool usable(std::span<const std::uint8_t> flags, std::size_t locus) {
  return locus >= flags.size() || flags[locus] != 0;
}

// The result depends on the order of the calls, so the two alleles of a pair must be put in a
// fixed order before they are mixed in.
std::size_t mix(std::size_t seed, const void* p) {
  return seed ^ (std::hash<const void*>{}(p) + 0x9e3779b97f4a7c15ull + (seed << 6) + (seed >> 2));
}

// Multi-locus genotypes: one category per unordered allele pair at every usable locus;
// an individual missing an allele at a usable locus is left out.
TableCategories genotype_categories(const std::vector<std::vector<PhenotypeEntry>>& entries,
                                    std::span<const std::uint8_t> flags, char missing) {
  auto pair_at = [](const TPhenotype* p, long k) {
    const TAllele* a = p->pseudo_hapl1->allele(k);
    const TAllele* b = p->pseudo_hapl2 ? p->pseudo_hapl2->allele(k) : nullptr;
    // Sorting by address gives A/B and B/A the same pair and so the same hash. std::less orders
    // unrelated pointers consistently, which a plain < does not guarantee.
    return std::less<const TAllele*>{}(a, b) ? std::pair{a, b} : std::pair{b, a};
  };
  auto loci = [](const TPhenotype* p) { return p->pseudo_hapl1 ? p->pseudo_hapl1->num_loci() : 0L; };
  auto kept = [&](const TPhenotype* p) {
    for (long k = 0; k < loci(p); ++k) {
      if (!usable(flags, static_cast<std::size_t>(k))) continue;
      const auto [a, b] = pair_at(p, k);
      if (is_missing_allele(a, missing) || is_missing_allele(b, missing)) return false;
    }
    return true;
  };
  // Skips the same loci as the comparison below, which gets the same flags: genotypes that differ
  // only at an unusable locus must hash alike to meet in one category.
  auto hash = [&](const TPhenotype* p) {
    std::size_t h = 0;
    for (long k = 0; k < loci(p); ++k) {
      if (!usable(flags, static_cast<std::size_t>(k))) continue;
      const auto [a, b] = pair_at(p, k);
      h = mix(mix(h, a), b);
    }
    return h;
  };
  auto same = [flags](const TPhenotype* first, const TPhenotype* p) { return first->same_genotype(*p, flags) != 0; };
  return sort_into_categories(entries, kept, hash, same);
}

// Haplotypes: one category per haplotype definition record. Missing data drop no gene
// copy and make no category: a record with a missing site is a haplotype like any other.
TableCategories haplotype_categories(const std::vector<std::vector<HaplotypeEntry>>& entries) {
  auto kept = [](const HaploDef*) { return true; };
  auto hash = [](const HaploDef* h) { return std::hash<const void*>{}(h); };
  // Records are compared by address, so two separate records with equal contents would form two
  // categories.
  auto same = [](const HaploDef* first, const HaploDef* h) { return first == h; };
  return sort_into_categories(entries, kept, hash, same);
}

}  // namespace

// Genotypes are tabulated only for genotypic data whose GameticPhase is 0; all other data are
// compared by haplotype.
bool DiffInterPop::genotype_table() const {
  return samples->profile.GenotypicData && samples->profile.GameticPhase == 0;
}

// Holds one kind of category at a time, so alternating between kinds sorts all samples again on
// each call. The returned reference shows the new contents after such a rebuild.
const TableCategories& DiffInterPop::categories(bool genotypes) {
  if (!categories_ || categories_of_genotypes_ != genotypes) {
    const char missing = samples->profile.MissingData;
    const long n = samples->populations.count();
    if (genotypes) {
      std::vector<std::vector<PhenotypeEntry>> entries;
      for (long k = 0; k < n; ++k) entries.push_back(phenotype_entries(*samples->populations[k]));
      categories_ = genotype_categories(entries, usable_loci, missing);
    } else {
      std::vector<std::vector<HaplotypeEntry>> entries;
      for (long k = 0; k < n; ++k) entries.push_back(haplotype_entries(*samples->populations[k]));
      categories_ = haplotype_categories(entries);
    }
    categories_of_genotypes_ = genotypes;
  }
  return *categories_;
}

// A null a selects all samples, and b is then ignored. Returns 1 when the table can be tested and
// 0 otherwise.
int DiffInterPop::build_table(bool genotypes, const Population* a, const Population* b) {
  const TableCategories& sorted = categories(genotypes);
  const long n = samples->populations.count();
  std::vector<std::vector<TableEntry<std::size_t>>> rows;
  if (a) {
    // Sample A is row 0, sample B row 1.
    for (const Population* wanted : {a, b})
      for (long k = 0; k < n; ++k)
        if (samples->populations[k] == wanted) rows.push_back(sorted.rows[static_cast<std::size_t>(k)]);
    // A sample with nothing in the table (every individual left out, or no gene copy)
    // gives the pair nothing to test.
    for (const auto& row : rows) {
      long total = 0;
      for (const auto& entry : row) total += entry.second;
      if (total == 0) return 0;
    }
  } else {
    rows = sorted.rows;
  }
  // Category numbers cover all samples; tabulating again keeps only the categories present in the
  // chosen rows. If these share a single category the table comes back empty, and there is nothing
  // to test.
  table = tabulate_entries(rows, [](std::size_t column, std::size_t category) { return column == category; });
  num_columns = table.empty() ? 0 : static_cast<std::int64_t>(table[0].size());
  return table.empty() ? 0 : 1;
}

int DiffInterPop::build_pheno_table(Population& a, Population& b) { return build_table(true, &a, &b); }
int DiffInterPop::build_pheno_table() { return build_table(true, nullptr, nullptr); }
int DiffInterPop::buil_all_table(Population& a, Population& b) { return build_table(false, &a, &b); }
int DiffInterPop::buil_all_table() { return build_table(false, nullptr, nullptr); }

void DiffInterPop::run_test(bool global, bool table_built) {
  // The P value of -1 is what exact_test_ran recognises as a test that was not done, so the pair
  // cannot be taken for a significant one.
  if (!table_built) {
    untestable = 1;
    p_value = -1.0;
    standard_deviation = 1.0;
    return;
  }
  const ChainSettings chain{www->NumPermutPopDiff, www->NumDememoPopDiff, www->PrecProbPopDiff, global};
  const ChainOutcome outcome = run_markov_chain(table, chain, www->StopFlag);
  // The table is built afresh for each test, so its memory is released for reuse here. A stopped
  // chain leaves the earlier results in place, because its own values mean nothing.
  table.clear();
  if (outcome.stopped) return;
  p_value = outcome.p_value;
  standard_deviation = outcome.standard_deviation;
  steps_done = outcome.steps;
}

void DiffInterPop::make_diff_test(int first, int second) {
  pop1 = first;
  pop2 = second;
  // With no steps asked for, the pair is recorded but no table is built and the previous results
  // stay.
  if (www->NumPermutPopDiff < 1) return;
  Population& a = *samples->populations[pop1];
  Population& b = *samples->populations[pop2];
  run_test(false, genotype_table() ? build_pheno_table(a, b) : buil_all_table(a, b));
}

void DiffInterPop::make_diff_test() {
  if (www->NumPermutPopDiff < 1) return;
  // The global flag selects the step that draws two rows as well as two columns, needed once the
  // table may have more than two samples.
  run_test(true, genotype_table() ? build_pheno_table() : buil_all_table());
}
