#include <string>

#include "core/message_log.h"
#include "project/project_data.h"
#include "translator/imp_exp.h"
#include "translator/sequence_export.h"

namespace {

constexpr std::size_t name_width = 10;

// A PHYLIP name: the first 6 characters of the base, the copy number and the suffix, cut
// to 10 characters.
std::string phylip_name(const my_string& base, int number, const char* suffix) {
  std::string name = base.str().substr(0, 6) + std::to_string(number) + suffix;
  if (name.size() > name_width) name.resize(name_width);
  return name;
}

}  // namespace

ExportResult Haplo_DB::imp_exp::write_phylip() {
  ProjectData& p = *project;
  std::ostream& out = *output_stream;
  log_sequence_export_notices(p, "PHYLIP");
  const SequenceCopies copies(p);
  if (p.samples->population_count() == 0) {
    out << "0     0\n";
    return ExportResult::written;
  }
  out << copies.count() << "     " << p.allele_db.num_loci() << "\n";
  SequenceNames names(name_width);
  copies.each([&](const my_string& base, int number, const char* suffix, const my_string& data) {
    std::string name = names.unique(phylip_name(base, number, suffix));
    name.resize(name_width, ' ');
    out << name << data << "\n";
  });
  return ExportResult::written;
}
