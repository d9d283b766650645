#include <iomanip>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/diagnostics.h"
#include "input/settings.h"
#include "project/project_data.h"
#include "translator/imp_exp.h"
#include "translator/sequence_export.h"

namespace {

// The row of the project's distance matrix of each sequence written, in their order;
// empty, with why, when the matrix cannot follow the sequences.
std::vector<int> matrix_rows(ProjectData& p, std::string& why) {
  std::vector<int> rows;
  if (p.profile.GenotypicData != 0) {
    why = "its rows are haplotypes, and the sequences of genotypic data are the gene copies of individuals";
    return rows;
  }
  const SequenceCopies copies(p);
  if (const long count = copies.count(); count > DistMat::max_matrix_size) {
    why = "its " + std::to_string(count) + " sequences would need a matrix of order " + std::to_string(count) +
          ", more than " + std::to_string(DistMat::max_matrix_size);
    return rows;
  }
  std::unordered_map<std::string, int> row_of;
  for (std::size_t k = 0; k < p.dist_mat.labels.size(); ++k) row_of.emplace(p.dist_mat.labels[k].str(), static_cast<int>(k));
  copies.each([&](const my_string& base, int, const char*, const my_string&) {
    const auto row = row_of.find(base.str());
    if (row == row_of.end()) {
      if (why.empty()) why = "haplotype \"" + base.str() + "\" has no row in it";
      return;
    }
    rows.push_back(row->second);
  });
  if (!why.empty()) rows.clear();
  return rows;
}

}  // namespace

ExportResult Haplo_DB::imp_exp::write_mega() {
  ProjectData& p = *project;
  std::ostream& out = *output_stream;
  if (locus_separator != 0)
    return refuse(
        "  Impossible to write this data into MEGA format, because each\n"
        "  character is supposed to be a single allele.\n");
  out << "#mega\n" << "TITLE:" << p.profile.Title << "\n";
  log_sequence_export_notices(p, "MEGA");
  const SequenceCopies copies(p);
  say_samples_merged(copies);
  out << "\n";
  SequenceNames names(0);
  // Data without sequences (frequencies of haplotypes) give their names only: MEGA's
  // taxa of a distance matrix.
  copies.each([&](const my_string& base, int number, const char* suffix, const my_string& data) {
    out << '#' << names.unique(base.str() + std::to_string(number) + suffix);
    if (!data.is_empty()) out << "  " << data;
    out << "\n";
  });
  out << "\n\n";
  DistMat& matrix = p.dist_mat;
  if (matrix.MatrixSize < 1) return ExportResult::written;
  // One row per sequence written: a gene copy takes the distances of its haplotype.
  std::string why;
  const std::vector<int> rows = matrix_rows(p, why);
  if (!why.empty()) {
    target_warnings.push_back("the distance matrix of \"" + source_file_name + "\" is left out of the MEGA file: " +
                              why);
    return ExportResult::written;
  }
  out << "\n" << std::fixed << std::setprecision(3);
  for (std::size_t i = 1; i < rows.size(); ++i) {
    for (std::size_t j = 0; j < i; ++j) out << std::setw(5) << matrix(rows[i], rows[j]) << "  ";
    out << "\n";
  }
  return ExportResult::written;
}
