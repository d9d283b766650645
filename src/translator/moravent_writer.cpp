#include <sys/stat.h>

#include <string>

#include "core/message_log.h"
#include "core/opened_output_folder.h"
#include "core/written_file.h"
#include "input/result_folder.h"
#include "output/text_escape.h"
#include "project/project_data.h"
#include "translator/imp_exp.h"
#include "translator/translator_text.h"

namespace {

// Position of the sample in the project's list, from 1; 0 when it is not there.
long sample_position(Samples& samples, const Population* member) {
  for (long s = 0; s < samples.population_count(); ++s) {
    const Population* sample = samples.populations[s];
    if (sample == member || (sample && member && sample->name == member->name)) return s + 1;
  }
  return 0;
}

}  // namespace

ExportResult Haplo_DB::imp_exp::write_moravent() {
  ProjectData& p = *project;
  std::ostream& out = *output_stream;
  if (p.structure->nb_groups == 0)
    return refuse("\tNo genetic structure has been defined, it makes therefore no sense to\n build a Moravent file.\n");
  if (p.profile.GenotypicData != 0)
    return refuse("    Moravent accepts only Haplotypic data format, the\n    source data file contained Genoytypic data\n");
  // Moravent reads its distances between haplotypes from the matrix file: an empty one
  // makes a set that cannot be read.
  if (p.dist_mat.MatrixSize < 1)
    return refuse("    No distance matrix between haplotypes is defined in the project: a Moravent\n"
                  "    data set cannot be built without one.\n");

  // The sample files and the matrix file go beside the target, under names made safe,
  // and never over a file that this conversion did not make: each is made new in the
  // target's open folder and written through the descriptor that made it.
  const std::string& target = output_folder->file();
  const std::string folder = target.substr(0, target.rfind('/') + 1);
  auto new_file = [&](const std::string& name, WrittenFile& file) {
    struct stat made;
    if (!file.create_new_in(output_folder->fd(), name) || ::fstat(file.fd(), &made) != 0) {
      give_up_export(failure, "The file \"" + folder + name +
                                  "\" exists already or cannot be made: it is not overwritten");
      return false;
    }
    created_files.push_back({name, made.st_dev, made.st_ino});
    return true;
  };
  // Closes a file made: false, and why the export fails, when not all of it was written.
  auto close_file = [&](const std::string& name, WrittenFile& file) {
    if (file.close_checked().empty()) return true;
    keep_failure(failure, "Unable to write \"" + folder + name + "\"");
    return false;
  };

  Samples& samples = *p.samples;
  const std::string stem =
      samples.population_count() > 0 && samples.populations[0]
          ? safe_file_name_component(samples.populations[0]->name.view().substr(0, 5))
          : std::string("pop");
  for (long s = 0; s < samples.population_count(); ++s) {
    Population* sample = samples.populations[s];
    if (!sample) continue;
    WrittenFile file;
    const std::string name = stem + std::to_string(s + 1) + ".pop";
    if (!new_file(name, file)) return ExportResult::failed;
    double size = 0.0;
    for (long i = 0; i < sample->hapl_list.count(); ++i)
      if (const HaploFreq* entry = sample->hapl_list[i]) size += entry->count;
    file << static_cast<long>(size + 0.1) << " " << sample->name << "\n";
    for (long i = 0; i < sample->hapl_list.count(); ++i) {
      const HaploFreq* entry = sample->hapl_list[i];
      if (entry && entry->def) file << entry->def->id << "  " << entry->count << "\n";
    }
    if (!close_file(name, file)) return ExportResult::failed;
  }

  DistMat& matrix = p.dist_mat;
  WrittenFile matrix_file;
  // The matrix file takes the name of the project's external file when it has one (the
  // older grammar's reader names the matrix by it), else the matrix name.
  const my_string& named = matrix.external_file.is_empty() ? matrix.MatrixName : matrix.external_file;
  const std::string matrix_name =
      named.is_empty() ? std::string("dist_mat.dis") : safe_file_name_component(path_file_name(named.view()));
  if (!new_file(matrix_name, matrix_file)) return ExportResult::failed;
  for (const my_string& label : matrix.labels) matrix_file << label << " ";
  matrix_file << "\n";
  matrix.print(matrix_file);
  if (!close_file(matrix_name, matrix_file)) return ExportResult::failed;

  const Structure& structure = *p.structure;
  out << structure.nb_groups << " " << p.profile.Title << "\n";
  for (const auto& group : structure.groups) {
    for (long k = 0; k < group->count(); ++k) out << sample_position(samples, (*group)[k]) << " ";
    out << "\n";
  }
  return ExportResult::written;
}
