#include <string>

#include "core/message_log.h"
#include "project/project_data.h"
#include "translator/imp_exp.h"
#include "translator/sequence_export.h"
#include "translator/translator_text.h"

namespace {

constexpr std::size_t name_width = 10;

// A PHYLIP name: as many characters of the base as leave room for the copy number and
// the suffix within 10 characters, then those two, cut to 10 characters (characters, not
// bytes: a cut name stays UTF-8).
std::string phylip_name(const my_string& base, int number, const char* suffix) {
  const std::string tail = std::to_string(number) + suffix;
  const std::size_t room = tail.size() < name_width ? name_width - tail.size() : 0;
  const std::string name = std::string(first_characters(base.view(), room)) + tail;
  return std::string(first_characters(name, name_width));
}

}  // namespace

ExportResult Haplo_DB::imp_exp::write_phylip() {
  ProjectData& p = *project;
  std::ostream& out = *output_stream;
  log_sequence_export_notices(p, "PHYLIP");
  const SequenceCopies copies(p);
  say_samples_merged(copies);
  if (p.samples->population_count() == 0) {
    out << "0     0\n";
    return ExportResult::written;
  }
  out << copies.count() << "     " << p.allele_db.num_loci() << "\n";
  SequenceNames names(name_width);
  copies.each([&](const my_string& base, int number, const char* suffix, const my_string& data) {
    out << character_field(names.unique(phylip_name(base, number, suffix)), name_width) << data << "\n";
  });
  return ExportResult::written;
}
