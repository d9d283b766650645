// The AMOVA run: links, section head, design choice and the hand-over to the
// pairwise population comparisons.

#include "amova/amova.h"

#include <algorithm>
#include <ctime>
#include <span>
#include <vector>

#include "amova/amova_design.h"
#include "amova/amova_head.h"
#include "amova/index_warning.h"
#include "core/message_log.h"
#include "input/settings.h"
#include "samples/samples.h"
#include "samples/structure.h"

namespace {

// The haplotypes are tied to the rows of the distances (Project::AMOVA) on the same
// condition: the pairwise switches count only with a task that compares the samples.
bool entry_condition(const settings& www, bool mantel_fst) {
  const bool pairwise = (www.ComputePairwiseFST || www.PrintMissIntermatchs) &&
                        (www.TaskNumber & (TASK_AMOVA | TASK_PAIRWISE_FST)) != 0;
  return amova_asked(www) || pairwise || mantel_fst;
}

}  // namespace

// The constructor does the whole run: it chooses the copy lists, calls initialize(), runs the
// design if one is asked for, and then the pairwise step. The references and pointers are kept,
// not copied, so what they refer to must outlive the object.
Amova::Amova(settings& www_, Structure& structure_, Samples& samples_, DistMat& dist_mat_, Haplo_DB& haplo_db_,
             TAlleleDB& allele_db_, Mantel& mantel_, int print_flag_, int locus_by_locus_, AMOVA_result* result_,
             const LocusAlleleTable* allele_table_)
    : www(www_),
      structure(structure_),
      samples(samples_),
      dist_mat(dist_mat_),
      haplo_db(haplo_db_),
      allele_db(allele_db_),
      mantel(mantel_),
      print_flag(print_flag_),
      locus_by_locus(locus_by_locus_),
      result(result_),
      allele_table(allele_table_) {
  population_matrix.diagonal = 0.0;
  population_matrix.off_diagonal = 1.0;
  group_matrix.diagonal = 0.0;
  group_matrix.off_diagonal = 1.0;

  const bool design_part = amova_asked(www);
  // Wider than design_part: a run that needs only the pairwise comparisons or the Mantel FSTs is
  // initialized too, but skips the design.
  if (entry_condition(www, mantel_needs_pairwise_fst())) {
    const bool genotypic = samples.profile.GenotypicData != 0;
    for (long i = 0; i < samples.populations.count(); ++i) {
      Population* p = samples.populations[i];
      // The pointer leads to a list inside the population itself and is set before initialize()
      // runs.
      if (p) p->current_hapl_list = genotypic ? &p->gene_copy_list : &p->hapl_list;
    }
    initialize();
    if (design_part) run_design_part();
    for (const auto& group : structure.groups) {
      if (!group) continue;
      for (long j = 0; j < group->count(); ++j) {
        if (Population* p = (*group)[j]) p->DeletePermutationVectors();
      }
    }
  }
  // Stands outside the condition above because run_pairwise_step() makes its own test of the task
  // bits.
  run_pairwise_step();
  // Memory is given back here rather than at the end of the object's life. The destructor calls
  // release_memory() again, so that function must bear a second call.
  if (design_part) release_memory();
}

Amova::~Amova() { release_memory(); }

void Amova::run_design_part() {
  www.make_null_distrib_file_names();
  // Null without the print flag, which keeps the header and the method line out of the results.
  std::ostream* result_file = print_flag ? www.ResultStream : nullptr;
  if (result_file) {
    structure.print_amova_header(*result_file);
    write_amova_method_line(*result_file, www.ComputeConventionalFST, www.ComputeDistanceMatrixAMOVA,
                            data_type_code, www.DistanceMethodAMOVA);
  }

  AmovaDesignFacts facts;
  facts.groups = structure.nb_groups;
  // Only the first group is measured; without any group the number is 0.
  facts.pops_in_first_group = group_lists.empty() ? 0 : static_cast<int>(group_lists[0].size());
  facts.genotypic = samples.profile.GenotypicData != 0;
  facts.phase_known = samples.profile.GameticPhase != 0;
  facts.individual_level = individual_level;
  facts.recessive_alleles = www.RecessiveAllelesEM;
  facts.conventional_fst = www.ComputeConventionalFST;
  design = choose_amova_design(facts);
  if (print_flag && individual_level && !facts.genotypic)
    *log_stream << "\nAMOVA: the individual level needs genotypic data; the gene copies of these haplotypic samples "
                   "are analysed without it\n";
  // Comes before the pairing test below, which would otherwise refuse the locus: designs 7 and 8
  // give way to 3 and 5, which then go through the rest of the run.
  if (locus_by_locus && www.pass_options.locus_amova_fits_missing_data && (design == 7 || design == 8) &&
      !gene_copies_pair_up()) {
    // A locus leaves out its own missing copies, so that an individual may keep one of
    // its two: the locus is analysed as gene copies, and its permutations move copies.
    *log_stream << "\t\tAMOVA of locus #" << (result ? result->locus + 1 : 0)
                << ": an individual keeps one gene copy; gene copies are permuted\n";
    design = design == 7 ? 3 : 5;
  }
  // The refusal function is reached only for a design that pairs copies, so its errors are not
  // logged for others. It returns true when the design may run; on false, design 0 makes the
  // switch below do nothing.
  if (amova_design_pairs_gene_copies(design) && !refuse_unpaired_gene_copies()) design = 0;
  if (print_flag && www.PopSpecificFST && design != 0 && design != 3 && design != 7)
    *log_stream << "WARNING: PopSpecificFST is set, but population-specific FST indices are computed only for one "
                   "group of several samples analysed without the individual level; this AMOVA gives none"
                << std::endl;

  // The locus is -1 for an AMOVA that is not locus by locus or has no result to name one.
  start_amova_batch_line(www, locus_by_locus && result ? result->locus : -1);
  // A switch, not a table of member pointers: the sanitizer build misreads such tables.
  switch (design) {
    case 2: AMOVA_1G_1P_I(); break;
    case 3: AMOVA_1G_P_H(); break;
    case 4: AMOVA_1G_P_I(); break;
    case 5: AMOVA_G_P_H(); break;
    case 6: AMOVA_G_P_I(); break;
    case 7: AMOVA_1G_P_H_by_individuals(); break;
    case 8: AMOVA_G_P_H_by_individuals(); break;
    case 9: AMOVA_recessive_1G(); break;
    case 10: AMOVA_recessive_G(); break;
    default: break;
  }
  // The row of a locus that could not be estimated says so.
  end_amova_batch_line(www.batch(), locus_by_locus && (design == 0 || !not_estimable.empty()));
  // With design 0 nothing was run, and the result's kind stays as it was.
  if (design != 0 && result) result->kind = amova_result_kind(design);
}

namespace {

// An individual whose other copy was left out (only missing data) has one copy left:
// the copies after it no longer pair up, whatever the number of copies.
bool holds_untyped_copies(const Population* p) { return p->untyped_gene_copies() > 0; }

}  // namespace

// Both tests are needed. Two individuals with one copy left each still make an even number, yet
// taking the copies two by two would join copies of different individuals.
bool Amova::gene_copies_pair_up() const {
  std::vector<double> sizes;
  sizes.reserve(pops_by_index.size());
  for (const Population* p : pops_by_index) sizes.push_back(p->sample_size);
  return amova_sizes_pair_up(sizes) && std::none_of(pops_by_index.begin(), pops_by_index.end(), holds_untyped_copies);
}

// Returns true when the design can go ahead. Otherwise it logs every sample at fault, but keeps
// only the first one's reason for not_estimable and the report.
bool Amova::refuse_unpaired_gene_copies() {
  if (gene_copies_pair_up()) return true;
  std::string odd;
  for (const Population* p : pops_by_index) {
    // Tested before the size, so a sample that also has an odd number of copies is logged once,
    // for its untyped copies.
    if (holds_untyped_copies(p)) {
      *log_stream << "\nAMOVA at the individual level takes the gene copies of a sample two by two, but sample \""
                  << p->name << "\" holds individuals with one gene copy of only missing data, left out: no AMOVA "
                  << "design is run\n";
      if (odd.empty())
        odd = "sample \"" + p->name.str() +
              "\" holds individuals with one gene copy of only missing data, which cannot be taken as individuals";
      continue;
    }
    // Passes the one size as a span of length 1, so a single sample is judged by the same function
    // as all of them together.
    if (amova_sizes_pair_up(std::span<const double>(&p->sample_size, 1))) continue;
    *log_stream << "\nAMOVA at the individual level takes the gene copies of a sample two by two, but sample \""
                << p->name << "\" holds an odd number of gene copies (" << p->sample_size
                << "): no AMOVA design is run\n";
    if (odd.empty()) odd = "sample \"" + p->name.str() + "\" holds an odd number of gene copies, which cannot be taken two by two as individuals";
  }
  message_log.report(ERROR, "Amova::Amova()", MessageCode::ill_defined_genetic_structure);
  // run_design_part() reads this text afterwards: when it is not empty, the batch line of a locus
  // is ended as not estimable.
  not_estimable = odd;
  // In a locus-by-locus run the design report is left out, and the locus is marked through its
  // batch line instead.
  if (print_flag && !locus_by_locus) report_design_not_estimable(www, design, odd);
  return false;
}

void Amova::report_not_estimable(const char* location) {
  message_log.report(ERROR, location, MessageCode::ill_defined_genetic_structure);
  std::vector<double> sizes;
  sizes.reserve(pops_by_index.size());
  // A null population counts as size 0, so the list keeps one entry for each population.
  for (const Population* p : pops_by_index) sizes.push_back(p ? p->sample_size : 0.0);
  not_estimable = amova_not_estimable_reason(design, sizes, structure.nb_groups);
  if (print_flag && !locus_by_locus) report_design_not_estimable(www, design, not_estimable);
}

void Amova::run_pairwise_step() {
  const long task = www.TaskNumber;
  // Without bit 1024 the pairs are compared only for the FSTs of the Mantel test.
  if (!(task & TASK_PAIRWISE_FST) && !(task & TASK_MANTEL)) return;
  // The Mantel test alone gets this far too, but it adds no link to the results.
  if (task & TASK_PAIRWISE_FST) {
    www.add_result_link(2, my_string(samples.group_level ? "_gr_pairw_diff" : "_pop_pairw_diff"),
                        my_string("Pairwise distances"));
  }
  *log_stream << "\tComputing pairwise Fst's ... \n";
  // std::clock counts processor time, and the message below takes 1,000,000 ticks as a second:
  // 250,000 ticks print as 250 ms.
  const std::clock_t start = std::clock();
  CalcPairDist();
  const std::clock_t end = std::clock();
  *log_stream << "\tdone ! (" << static_cast<long long>(static_cast<double>(end - start) / 1e6 * 1000.0)
              << " ms)\n";
}
