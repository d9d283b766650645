#include <cstdint>
#include <ctime>
#include <memory>
#include <new>
#include <span>
#include <string>
#include <vector>

#include "core/diagnostics.h"
#include "core/message_log.h"
#include "core/restore_on_exit.h"
#include "datatypes/data_type_classes.h"
#include "datatypes/dna_driver_frame.h"
#include "driver/project.h"
#include "driver/usable_loci_report.h"
#include "input/haplo_def.h"
#include "input/result_folder.h"
#include "popdata/missing_by_sample.h"
#include "popdata/population.h"
#include "samples/structure_copy_counts.h"
#include "stats/distance_rows.h"

namespace {

const char* const project_distance_matrix_location = "Project::calc_dist_matrix()";

// Copies the driver's matrix into the project's: a constant-mode matrix becomes a
// uniform one of order 2, any other the lower triangle of the n haplotypes (entries of
// one sequence sharing a row of the driver's). The labels stay as they are (the AMOVA
// driver replaces them by the haplotype ids).
void take_matrix(RectMat& source, const DistanceRows& rows, int n, DistMat& target) {
  target.uniform = source.uniform;
  if (source.uniform) {
    target.TriMat::resize(2);
  } else {
    target.TriMat::resize(n);
    for (int i = 1; i < n; ++i)
      for (int j = 0; j < i; ++j) target(i, j) = entry_distance(source, rows, i, j);
  }
  target.MatrixSize = n;
}

// Takes the driver's triangle of distances as the project's: its storage itself where
// every entry has a row of its own, its rows spread to the n entries otherwise.
void take_triangle(TriMat& source, const DistanceRows& rows, int n, DistMat& target) {
  target.uniform = 0;
  if (rows.shared()) {
    target.TriMat::resize(n);
    for (int i = 1; i < n; ++i)
      for (int j = 0; j < i; ++j) {
        const int a = rows.row(i);
        const int b = rows.row(j);
        target(i, j) = a == b ? 0.0 : source(a, b);
      }
  } else {
    target.TriMat::free_matrix();
    target.dim = source.dim;
    target.cells.swap(source.cells);
    target.row_offsets.swap(source.row_offsets);
  }
  target.MatrixSize = n;
}

}  // namespace

int Project::calc_dist_matrix(int& method, double& gamma, bool by_definition, bool table_enough,
                              std::span<const std::int64_t> copy_counts) {
  return compute_dist_matrix(haplo_db, method, gamma, www.pass_options.usable_loci_report_written, by_definition,
                             table_enough, copy_counts);
}

int Project::calc_dist_matrix(Haplo_DB& list, int& method, double& gamma) {
  return compute_dist_matrix(list, method, gamma, false, false, false, {});
}

std::unique_ptr<PopGenetics> Project::list_as_sample(Haplo_DB& list, std::span<const int> rows,
                                                     std::span<const std::int64_t> copy_counts) {
  std::unique_ptr<PopGenetics> work;
  try {
    work = new_population(data_type_code);
  } catch (const std::bad_alloc&) {
    message_log.report(MEMORY, project_distance_matrix_location, MessageCode::not_enough_memory);
    return nullptr;
  }
  work->name = profile.Title;
  work->allele_db = &allele_db;
  work->profile = profile;
  const auto copies = [&](long i, const HaploDef& def) {
    return copy_counts.empty() ? def.count : copy_counts[static_cast<std::size_t>(i)];
  };
  if (rows.empty() && copy_counts.empty()) {
    work->haplotype_transf(list);
  } else if (rows.empty()) {
    for (long i = 0; i < list.haplotypes.count(); ++i)
      if (HaploDef* def = list.haplotypes[i])
        work->hapl_list.add(std::make_unique<HaploFreq>(HaploFreq{def, copies(i, *def)}));
  } else {
    HaploFreqList& entries = work->hapl_list;
    for (long i = 0; i < list.haplotypes.count(); ++i) {
      HaploDef* def = list.haplotypes[i];
      const long row = rows[static_cast<std::size_t>(i)];
      if (row == entries.count())
        entries.add(std::make_unique<HaploFreq>(HaploFreq{def, copies(i, *def)}));
      else
        entries[row]->count += copies(i, *def);
    }
  }
  work->gametes_entered = haplo_defs_built;
  return work;
}

std::vector<std::uint8_t> Project::usable_loci(Haplo_DB& list, std::span<const std::int64_t> copy_counts) {
  // An empty list has no loci to judge (and would be reported as an error).
  if (list.haplotypes.count() == 0) return {};
  std::unique_ptr<PopGenetics> work = list_as_sample(list, {}, copy_counts);
  if (!work) return {};
  work->check_data();
  work->identify_haplotypes(www);
  return std::move(work->locus_usable);
}

void Project::warn_missing_by_sample(std::span<const std::uint8_t> usable, std::span<const double> overall,
                                     bool structure_only) {
  // Conventional F-statistics read no locus: a missing copy changes nothing there.
  if (!samples || www.ComputeConventionalFST) return;
  // Where no pairwise FST is computed, the AMOVA, which leaves a sample in no group out,
  // is the only reader of the distances: what such a sample lacks changes nothing, and
  // it is not named.
  const bool every_sample = !structure_only || pairs_compared() || !structure;
  std::vector<const Population*> pops;
  std::vector<std::string> names;
  for (long i = 0; i < samples->populations.count(); ++i) {
    const Population* p = samples->populations[i];
    pops.push_back(p && (every_sample || structure->contains(p)) ? p : nullptr);
    names.push_back(p ? p->name.str() : std::string());
  }
  const std::vector<LocusMissingInSamples> loci =
      loci_missing_above_level(pops, usable, overall, www.AllowedLevelOfMissingData, profile.MissingData,
                               !structure_only);
  if (!loci.empty())
    www.diagnostics().warn_user(
        missing_by_sample_warning(loci, names, www.AllowedLevelOfMissingData, samples->group_level ? "group" : "sample",
                                  structure_only));
}

int Project::compute_dist_matrix(Haplo_DB& list, int& method, double& gamma, bool report_usable_loci_now,
                                 bool by_definition, bool table_enough, std::span<const std::int64_t> copy_counts) {
  // Identical definitions have identical rows: computed once each, the matrix grows
  // with the distinct sequences, not with the lines. Allele frequencies have no
  // sequences, and the conventional F-statistics tell every definition from the others.
  std::vector<int> rows;
  if (by_definition && data_type_code != FREQUENCY && !www.ComputeConventionalFST) rows = list.definition_rows();
  locus_table.reset();
  const bool structure_only = !copy_counts.empty() && !structure_holds_every_sample(*samples, *structure);
  std::unique_ptr<PopGenetics> work = list_as_sample(list, rows, copy_counts);
  if (!work) return 0;
  work->locus_table_wanted =
      table_enough && (data_type_code == MICROSAT || data_type_code == STANDARD || data_type_code == DNA);
  work->distances_read_once = true;
  {
    // The driver sees a mask of the distances between haplotypes only.
    RestoreOnExit keep(www.DistanceMethodAMOVA, www.GammaAValueAMOVA, www.TaskNumber,
                       www.InferHaplotypeDefinitionFromDistanceMatrix);
    www.DistanceMethodAMOVA = method;
    www.GammaAValueAMOVA = gamma;
    www.TaskNumber = TASK_PAIRWISE_DISTANCES;
    www.InferHaplotypeDefinitionFromDistanceMatrix = 0;
    work->test_methods(www);
  }
  if (work->locus_table) {
    // Nothing reads a matrix: the previous one goes too.
    dist_mat.TriMat::free_matrix();
    dist_mat.uniform = 0;
    dist_mat.MatrixSize = 0;
    locus_table = std::move(work->locus_table);
    dist_mat_rows = std::move(rows);
    if (report_usable_loci_now && usable_loci_report_wanted(false)) report_usable_loci(*work, structure_only);
    work->clear();
    return 1;
  }
  const int n = static_cast<int>(work->hapl_list.count());
  if (work->distance_triangle) {
    take_triangle(*work->distance_triangle, work->distance_rows, n, dist_mat);
  } else if (work->distance_matrix) {
    take_matrix(*work->distance_matrix, work->distance_rows, n, dist_mat);
  } else {
    work->clear();
    message_log.report(ERROR, project_distance_matrix_location, MessageCode::distance_matrix_could_not_computed);
    return 0;
  }
  dist_mat_rows = std::move(rows);
  if (report_usable_loci_now && usable_loci_report_wanted(dist_mat.uniform != 0))
    report_usable_loci(*work, structure_only);
  work->clear();
  return 1;
}

int Project::calc_merge_sites(std::vector<std::uint8_t>* usable) {
  // Where the data type's driver would stop before its distances (no result stream, a
  // stop request, an empty list), it runs, and fails as it does.
  if (!www.ResultStream || www.StopFlag || haplo_db.haplotypes.count() == 0) {
    int method = 0;
    double gamma = 0.0;
    return calc_dist_matrix(method, gamma, true);
  }
  std::unique_ptr<PopGenetics> work = list_as_sample(haplo_db, haplo_db.definition_rows());
  if (!work) return 0;
  // The steps of the distance task before its distances, and the log lines of the step
  // as the allele data types write them. The sites are identified for the report alone.
  work->check_data();
  const bool report = www.pass_options.usable_loci_report_written && usable_loci_report_wanted(false);
  if (report || usable) work->identify_haplotypes(www);
  const std::clock_t start = std::clock();
  *log_stream << "\t\tBeginning distance computations ...\n";
  log_done(start, "\t\t");
  if (report) report_usable_loci(*work, false);
  if (usable) *usable = std::move(work->locus_usable);
  work->clear();
  return 1;
}

bool Project::usable_loci_report_wanted(bool uniform_matrix) const {
  return !uniform_matrix && (amova_asked(www) || pairs_compared());
}

bool Project::pairs_compared() const {
  return (www.TaskNumber & TASK_PAIRWISE_FST) || mantel.needs_pairwise_fst(www.TaskNumber);
}

void Project::report_usable_loci(PopGenetics& work, bool structure_only) {
  int num_loci = 0;
  if (work.hapl_list.count() > 0 && work.hapl_list[0] && work.hapl_list[0]->def)
    num_loci = static_cast<int>(work.hapl_list[0]->def->alleles.size());
  if (www.ResultStream)
    write_usable_loci_report(*www.ResultStream, work.num_usable_loci, www.AllowedLevelOfMissingData, num_loci,
                             work.locus_usable);
  const std::string left_out = left_out_loci_warning(www.AllowedLevelOfMissingData, num_loci, work.locus_usable,
                                                     work.locus_missing_freq);
  if (!left_out.empty()) www.diagnostics().warn_user_once(left_out);
  warn_missing_by_sample(work.locus_usable, work.locus_missing_freq, structure_only);
  const std::string missing_file = path_directory(www.ResultFileName) + "MissDataPerLocus.txt";
  www.diagnostics().note_unwritten_file(missing_file,
                                        write_missing_data_file(missing_file, num_loci, work.locus_missing_freq));
}
