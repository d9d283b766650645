#include <memory>
#include <new>
#include <span>
#include <string>
#include <vector>

#include "core/message_log.h"
#include "core/restore_on_exit.h"
#include "driver/project.h"
#include "input/haplo_def.h"
#include "output/text_escape.h"
#include "samples/equal_haplotypes.h"
#include "samples/haplotype_merge.h"

namespace {

const char* const shared_haplotypes_location = "Project::eliminate_redond_haplodef()";

// The project's matrix as it was before the check: its uniform flag always, its whole
// content (with its rows) when the project file's matrix must stay in place. Put back
// on every way out.
class KeptMatrix {
 public:
  KeptMatrix(DistMat& matrix, std::vector<int>& rows, bool keep_content)
      : matrix_(matrix), rows_(rows), uniform_(matrix.uniform) {
    if (keep_content) {
      // The copy reads through the element access: with the uniform flag off it takes
      // the stored values, not the uniform answers.
      content_ = std::make_unique<DistMat>();
      matrix.uniform = 0;
      *content_ = matrix;
      matrix.uniform = uniform_;
      kept_rows_ = rows;
    }
  }
  ~KeptMatrix() {
    if (content_) {
      matrix_ = *content_;
      rows_.swap(kept_rows_);
    }
    matrix_.uniform = uniform_;
  }
  KeptMatrix(const KeptMatrix&) = delete;
  KeptMatrix& operator=(const KeptMatrix&) = delete;

 private:
  DistMat& matrix_;
  std::vector<int>& rows_;
  int uniform_;
  std::unique_ptr<DistMat> content_;
  std::vector<int> kept_rows_;
};

}  // namespace

int Project::eliminate_redond_haplodef() {
  const KeptMatrix kept(dist_mat, dist_mat_rows, www.ComputeDistanceMatrixAMOVA == 0);
  // Merged, identical haplotypes are one over all samples, and every table lists them so.
  const bool merge = www.InferHaplotypeDefinitionFromDistanceMatrix && data_type_code != FREQUENCY;
  // The haplotypes are compared allele by allele, whatever the data type, by their
  // definitions: a matrix between them all would grow with the square of the lines.
  // Allele frequencies have no definitions: their matrix tells.
  const bool by_definitions = data_type_code != FREQUENCY;
  std::vector<int> classes;
  int associated = 0;
  if (by_definitions) {
    std::vector<std::uint8_t> usable;
    {
      RestoreOnExit keep(www.ComputeConventionalFST, data_type_code);
      www.ComputeConventionalFST = 0;
      data_type_code = STANDARD;
      // Of the distance task the comparisons need the usable sites alone (the merge
      // compares over all sites).
      if (!calc_merge_sites(merge ? nullptr : &usable)) return 0;
    }
    for (long p = 0; p < haplo_db.haplotypes.count(); ++p) haplo_db.haplotypes[p]->index = static_cast<int>(p);
    associated = 1;
    if (!merge) {
      try {
        std::vector<const HaploDef*> defs;
        for (long p = 0; p < haplo_db.haplotypes.count(); ++p) defs.push_back(haplo_db.haplotypes[p]);
        const int num_loci = defs.empty() || !defs.front() ? 0 : static_cast<int>(defs.front()->alleles.size());
        classes = zero_distance_classes(defs, haplo_db.definition_rows(), num_loci, usable, profile.MissingData);
      } catch (const std::bad_alloc&) {
        message_log.report(MEMORY, " Project::eliminate_redond_haplodef()", MessageCode::not_enough_memory);
        return 0;
      }
    }
  } else if (www.ComputeDistanceMatrixAMOVA) {
    dist_mat.uniform = 1;
    associated = haplo_db.associate_with2(dist_mat);
  } else {
    dist_mat.uniform = 0;
    associated = haplo_db.associate_with1(dist_mat);
  }
  const int n = static_cast<int>(haplo_db.haplotypes.count());
  if (!associated || (!by_definitions && !dist_mat.uniform && dist_mat.dim != n)) {
    message_log.report(ERROR, shared_haplotypes_location, MessageCode::haplotype_list_incompatible_distance_matrix);
    return 0;
  }

  if (merge) {
    try {
      std::vector<HaploDef*> defs(static_cast<std::size_t>(n));
      for (int p = 0; p < n; ++p) defs[static_cast<std::size_t>(p)] = haplo_db.haplotypes[p];
      classes = haplotype_merge_classes(defs, profile.MissingData);
      // The look-up by text must find the sequences as they now stand.
      if (fill_class_sequences(defs, classes, profile.MissingData, locus_separator) > 0) haplo_db.reindex();
    } catch (const std::bad_alloc&) {
      message_log.report(MEMORY, " Project::eliminate_redond_haplodef()", MessageCode::not_enough_memory);
      return 0;
    }
  }
  *log_stream << "\t\t\tChecking haplotype redundancy from a computed distance matrix:" << std::endl;

  std::ostream& out = www.ResultStream ? static_cast<std::ostream&>(*www.ResultStream) : discard_stream();
  www.add_result_folder(2, my_string("_shared haplotypes"), my_string("Shared haplotypes"));
  const std::string rule66(66, '=');
  out << "\n" << rule66 << "\n" << "== Checking for haplotypes shared among populations:" << "\n" << rule66 << "\n";
  const my_string kind(samples->group_level ? "pop_shared" : "gr_shared");
  // A class of several is listed once per pair of samples; between the haplotypes of
  // allele frequencies, each pair at distance 0 in their matrix.
  const auto same = [&](int a, int b) { return dist_mat(a, b) == 0.0; };
  for (long a = 0; a < samples->populations.count(); ++a) {
    const Population* first = samples->populations[a];
    if (!first) continue;
    first->write_anchor_and_link(2, www, kind);
    out << std::string(69, '=') << "\n" << "== Population : " << markup_escape(first->name.view()) << "\n"
        << std::string(15, '=') << "\n";
    for (long b = 0; b < samples->populations.count(); ++b)
      if (const Population* second = samples->populations[b]) {
        if (by_definitions)
          first->print_shared_haplotypes(*second, out, classes);
        else
          first->print_shared_haplotypes(*second, out, same);
      }
    out << "\n" << std::string(69, '-') << "\n" << std::endl;
  }
  samples->print_out_haplo_cl(out, dist_mat, haplo_db, classes);
  if (merge) samples->merge_identical_haplotypes(haplo_db, classes);
  return 1;
}
