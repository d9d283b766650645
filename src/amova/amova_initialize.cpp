// Work arrays of an AMOVA: group and population lists, population matrices, count
// vectors and the observed permutation vector; and their release.

#include <climits>
#include <ctime>
#include <new>
#include <string>

#include "amova/amova.h"
#include "amova/amova_head.h"
#include "core/message_log.h"
#include "input/dist_mat.h"
#include "input/settings.h"
#include "samples/structure.h"
#include "stats/locus_allele_table.h"

namespace {

// Gene copies of the structure and its number of populations, read before anything is
// sized from them.
struct StructureTotals {
  double gene_copies = 0.0;
  long populations = 0;
};

// Null groups are skipped, but a null population still counts as one: list_groups then meets it
// and stops the analysis instead of leaving a slot unfilled.
StructureTotals structure_totals(const Structure& structure) {
  StructureTotals t;
  for (const auto& group : structure.groups) {
    if (!group) continue;
    for (long j = 0; j < group->count(); ++j) {
      const Population* p = (*group)[j];
      if (p) t.gene_copies += p->sample_size;
      ++t.populations;
    }
  }
  return t;
}

const char* const initialize_location = "Amova::initialize()";

// Ends the analysis when a work array cannot be had.
[[noreturn]] void fail_for_memory() {
  message_log.report(MEMORY, initialize_location, MessageCode::not_enough_memory);
  throw Amova::AmovaFatalError{};
}

}  // namespace

// The steps depend on each other: the totals are checked before any array is sized from them,
// size_work_arrays zeroes the sums that list_groups adds up, and size_permutation_vector needs the
// finished gene_copy_total. The vector is filled last, once it has its length. Any failure is
// reported and leaves by AmovaFatalError.
void Amova::initialize() {
  individual_level = www.IncludeIndividualLevel;
  num_permutations = www.NumPermutationsAMOVA;

  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  start_time = my_string(format_amova_start_time(local).c_str());

  // A negative number of groups is taken as none, because it is converted to an unsigned size
  // further on.
  const int groups = structure.nb_groups > 0 ? structure.nb_groups : 0;
  const StructureTotals totals = structure_totals(structure);
  // Every size below is an int and the permutation vector is indexed by int.
  if (totals.populations > INT_MAX || !amova_sizes_fit_int(totals.gene_copies, static_cast<int>(totals.populations))) {
    message_log.report(ERROR, initialize_location, MessageCode::too_many_elements_permute_distance_matrix);
    throw AmovaFatalError{};
  }
  // The narrowing is exact here: the test above has already refused totals beyond INT_MAX.
  const int P = static_cast<int>(totals.populations);
  size_work_arrays(groups, P);
  list_groups(groups, P);
  size_permutation_vector(P);
  fill_permutation_vector();
}

// Uses assign so that a second run on the same object starts from zeros and not from the values of
// the last one. Running out of memory anywhere in the block becomes the reported fatal error.
void Amova::size_work_arrays(int groups, int P) {
  try {
    group_matrix.resize(groups);
    group_sizes.assign(static_cast<std::size_t>(groups), 0.0);
    group_means.assign(static_cast<std::size_t>(groups), 0.0);
    N = 0.0;
    gene_copy_total = 0.0;
    population_matrix_total = 0.0;
    // Null marks a free slot; list_groups relies on it to notice two populations with the same
    // number.
    pops_by_index.assign(static_cast<std::size_t>(P), nullptr);
    group_lists.assign(static_cast<std::size_t>(groups), {});
    pop_fst_values.assign(static_cast<std::size_t>(P), 0.0);
    pop_fis_values.assign(static_cast<std::size_t>(P), 0.0);
    pop_work_values.assign(static_cast<std::size_t>(P), 0.0);
  } catch (const std::bad_alloc&) {
    fail_for_memory();
  }
}

// Fills two views of the same populations: group_lists in the order of the structure,
// pops_by_index by population number. Neither owns them. Along the way it adds up the gene copies
// per group and overall, and gives each population count vectors of the haplotype length, or only
// that length when an allele table holds the counts.
void Amova::list_groups(int groups, int P) {
  // Number of haplotypes a count vector must cover: the allele table decides when there is one,
  // else the side of the distance matrix.
  const int length = allele_table ? allele_table->haplotypes : dist_mat.MatrixSize;
  for (int g = 0; g < groups && g < static_cast<int>(structure.groups.size()); ++g) {
    PopulationList* group = structure.groups[static_cast<std::size_t>(g)].get();
    if (!group) continue;
    std::vector<Population*>& list = group_lists[static_cast<std::size_t>(g)];
    try {
      // Reserving the full count here keeps the push_back calls below, which are outside the try
      // block, from having to allocate.
      list.reserve(static_cast<std::size_t>(group->count()));
    } catch (const std::bad_alloc&) {
      fail_for_memory();
    }
    for (long j = 0; j < group->count(); ++j) {
      Population* p = (*group)[j];
      // The callers number the structure's samples 0 to P - 1; anything else would put
      // two populations in one slot or write outside the array.
      if (!p || p->number < 0 || p->number >= P || pops_by_index[static_cast<std::size_t>(p->number)]) {
        message_log.report(ERROR, initialize_location, MessageCode::ill_defined_genetic_structure);
        throw AmovaFatalError{};
      }
      group_sizes[static_cast<std::size_t>(g)] += p->sample_size;
      gene_copy_total += p->sample_size;
      list.push_back(p);
      pops_by_index[static_cast<std::size_t>(p->number)] = p;
      if (allele_table) {
        // The counts are kept per allele, here: the population keeps the number of rows.
        p->DeletePermutationVectors();
        p->num_hapl_slots = length;
      } else {
        p->CreatePermutationVectors(&length);
      }
    }
  }
}

// Must follow list_groups, whose gene_copy_total sets the lengths. N becomes the number of
// individuals in an individual-level analysis and the number of gene copies otherwise: 3
// populations with 20 gene copies in all give a vector of 24 entries, and N is 10 or 20.
void Amova::size_permutation_vector(int P) {
  try {
    if (allele_table) allele_counts.assign(static_cast<std::size_t>(P), AlleleCounts{});
    permutation_vector.assign(static_cast<std::size_t>(static_cast<double>(P) + gene_copy_total + 1.0), 0);
    if (individual_level) {
      N = gene_copy_total * 0.5;
      individual_work.assign(static_cast<std::size_t>(static_cast<int>(N)), 0.0);
      individual_distances.assign(static_cast<std::size_t>(static_cast<int>(N)), 0.0);
    } else {
      N = gene_copy_total;
    }
  } catch (const std::bad_alloc&) {
    fail_for_memory();
  }
}

// Swapping with an empty temporary gives the storage back, where clear() would keep the capacity.
// The population lists hold plain pointers, so the populations themselves survive. After this,
// initialize() has to run again before the arrays are used.
void Amova::release_memory() {
  std::vector<double>().swap(group_sizes);
  std::vector<double>().swap(group_means);
  std::vector<Population*>().swap(pops_by_index);
  std::vector<std::vector<Population*>>().swap(group_lists);
  std::vector<int>().swap(permutation_vector);
  std::vector<double>().swap(individual_work);
  std::vector<double>().swap(individual_distances);
  std::vector<double>().swap(pop_fst_values);
  std::vector<double>().swap(pop_fis_values);
  std::vector<double>().swap(pop_work_values);
  std::vector<AlleleCounts>().swap(allele_counts);
  scratch_pooled = AlleleCounts{};
  population_matrix.free_matrix();
  group_matrix.free_matrix();
}

// Deals the populations out again after pops_by_index has been shuffled: the lists take its slots
// in sequence and keep their lengths. Lists of 2 and 3 populations receive slots 0 to 1 and 2 to
// 4.
void Amova::rebuild_group_lists() {
  std::size_t slot = 0;
  for (std::size_t g = 0; g < group_lists.size(); ++g) {
    for (Population*& p : group_lists[g]) {
      if (slot < pops_by_index.size()) p = pops_by_index[slot++];
    }
  }
}
