#include <iomanip>

#include "project/project_data.h"
#include "translator/imp_exp.h"
#include "translator/sequence_export.h"

ExportResult Haplo_DB::imp_exp::write_mega() {
  ProjectData& p = *project;
  std::ostream& out = *output_stream;
  if (locus_separator != 0)
    return refuse(
        "  Impossible to write this data into MEGA format, because each\n"
        "  character is supposed to be a single allele.\n");
  out << "#mega\n" << "TITLE:" << p.profile.Title << "\n";
  log_sequence_export_notices(p, "MEGA");
  out << "\n";
  SequenceNames names(0);
  SequenceCopies(p).each([&](const my_string& base, int number, const char* suffix, const my_string& data) {
    out << '#' << names.unique(base.str() + std::to_string(number) + suffix) << "  " << data << "\n";
  });
  out << "\n\n";
  DistMat& matrix = p.dist_mat;
  if (matrix.MatrixSize >= 1) {
    out << "\n" << std::fixed << std::setprecision(3);
    for (int i = 1; i < matrix.MatrixSize; ++i) {
      for (int j = 0; j < i; ++j) out << std::setw(5) << matrix(i, j) << "  ";
      out << "\n";
    }
  }
  return ExportResult::written;
}
