#include <string>

#include "core/message_log.h"
#include "driver/project.h"
#include "translator/imp_exp.h"
#include "translator/sequence_export.h"

namespace {

// A PHYLIP name: the first 6 characters of the base, the copy number and the suffix,
// padded with blanks or cut to 10 characters.
std::string phylip_name(const my_string& base, int number, const char* suffix) {
  std::string name = base.str().substr(0, 6) + std::to_string(number) + suffix;
  name.resize(10, ' ');
  return name;
}

}  // namespace

ExportResult Haplo_DB::imp_exp::write_phylip() {
  Project& p = *project;
  std::ostream& out = *output_stream;
  log_sequence_export_notices(p, "PHYLIP");
  const SequenceCopies copies(p);
  if (p.samples->population_count() == 0) {
    out << "0     0\n";
    return ExportResult::written;
  }
  out << copies.count() << "     " << p.allele_db.num_loci() << "\n";
  copies.each([&](const my_string& base, int number, const char* suffix, const my_string& data) {
    out << phylip_name(base, number, suffix) << data << "\n";
  });
  return ExportResult::written;
}
