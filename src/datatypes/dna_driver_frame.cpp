/*
 * Holds the small steps that the analysis sections share: banners, refusals, status and log lines,
 * batch-row prefixes, method names and number formatting. The ensure_ functions use the flags in
 * DriverCall so that the list check and the haplotype identification run once per driver call,
 * whichever section asks first. Two functions do more than present: one writes the conventional
 * FST matrix file, the other enters the alleles for AMOVA permutations. Progress text and log
 * lines go through shared globals, while results go to the stream passed in.
 */
#include "datatypes/dna_driver_frame.h"

#include <cmath>
#include <cstdio>
#include <iomanip>
#include <string>

#include "core/elapsed_ms.h"
#include "core/message_log.h"
#include "core/progress.h"
#include "core/public_utils.h"
#include "core/written_file.h"
#include "input/batch_row_project.h"
#include "input/profile_settings.h"
#include "input/settings.h"
#include "output/batch_streams.h"
#include "output/references.h"
#include "output/text_escape.h"
#include "output/xml_tag.h"
#include "stats/pop_genetics.h"

namespace {

// Bits of the analyses that open with the sample banner.
constexpr long kBannerBits = 16895;

}  // namespace

void write_sample_banner(const Population& sample, settings& www, std::ostream& out, long mask) {
  // 16895 is 16384 + 511, so bits 0 to 8 and bit 14 call for the banner. A mask of 512 alone
  // leaves here, without banner or anchor.
  if (!(mask & kBannerBits) || !www.SampleBanner) return;
  sample.write_anchor_and_link(2, www, my_string(sample.alt_anchor_flag ? "samp" : "group"));
  const std::string rule(79, '=');
  // The name is escaped so that characters such as "<" in it are not read as markup.
  out << "\n" << rule << "\n" << "== Sample : \t" << markup_escape(sample.name.view()) << "\n" << rule << "\n\n";
}

// The title must end with an opening parenthesis, because the one that closes it is written here
// after the name.
void write_section_banner(std::ostream& out, const char* title, const my_string& name, int rule) {
  const std::string line(static_cast<std::size_t>(rule), '=');
  out << "\n" << line << "\n" << title << as_markup(name.view()) << ")\n" << line << "\n\n";
}

// The fixed text follows first_line directly, so first_line must bring its own space or newline at
// the end.
void write_unknown_phase_refusal(std::ostream& out, const char* first_line) {
  out << first_line << "in case of genotypic data with unknown gametic phase\n\n"
      << "We hope to change it in a future release...\n"
      << "\n";
}

bool molecular_diversity_refused_for_recessive_data(const settings& www, std::ostream& out) {
  if (!www.RecessiveAllelesEM) return false;
  out << "Molecular diversity indices cannot be computed \n"
      << "for recessive data\n"
      << std::endl;
  return true;
}

// The flag is read after the update, so a stop requested by then is seen in this same call.
bool status_and_stop(settings& www, const char* text) {
  progress_text = text;
  update_progress();
  return www.StopFlag != 0;
}

void log_done(std::clock_t start, const char* indent) {
  *log_stream << indent << "done ! (" << elapsed_ms(start) << " ms)\n";
}

// no_table is logged exactly as given, so it must carry its own indent and newline.
bool compute_bmat_logged(const char* indent, const char* no_table) {
  *log_stream << indent << "Computing BMat ..." << "\n";
  const std::clock_t start = std::clock();
  if (!PopGenetics::compute_BMat()) {
    *log_stream << no_table;
    return false;
  }
  log_done(start, indent);
  return true;
}

// Ends in a tab, so the caller writes its first value straight after it.
std::string batch_prefix(const settings& www, const my_string& sample_name) {
  return quoted_batch_row_project(www) + "\t\"" + std::string(sample_name.view()) + "\"\t";
}

// `other` is returned as it stands for codes outside 0 to 6. A caller that may pass such a code
// must not give null if it prints the result.
const char* dna_method_name(int method, const char* other) {
  switch (method) {
    case 0: return "Pairwise difference";
    case 1: return "Jukes and Cantor";
    case 2: return "Kimura 2P";
    case 3: return "Proportion of difference";
    case 4: return "Tajima and Nei";
    case 5: return "Tamura";
    case 6: return "Tamura and Nei";
    default: return other;
  }
}

// The names end in a tab, ready for a batch row. Code 0 has no case of its own and shares "#Diff"
// with unknown codes.
const char* dna_method_short_name(int method) {
  switch (method) {
    case 1: return "JC\t";
    case 2: return "K2P\t";
    case 3: return "%Diff\t";
    case 4: return "TajNei\t";
    case 5: return "Tam\t";
    case 6: return "TamNei\t";
    default: return "#Diff\t";
  }
}

// The code is mapped to 3 or 0, which both have a case of their own, so the null is never
// returned.
const char* rflp_method_name(int method) { return dna_method_name(method == 1 ? 3 : 0, nullptr); }

const char* rflp_method_short_name(int method) { return dna_method_short_name(method == 1 ? 3 : 0); }

std::ostream& operator<<(std::ostream& os, const Fixed& f) {
  // The width holds for the next output only, so it serves either the number or "N.A.". Fixed{2.5,
  // 12, 6} gives "2.500000" after four spaces.
  os << std::fixed << std::showpoint << std::setprecision(f.precision) << std::setw(f.width);
  if (std::isnan(f.value)) return os << "N.A.";
  return os << f.value;
}

void write_conventional_fst_file(PopGenetics& sample, settings& www, const char* location) {
  // The file takes its name from the sample: made one plain file name, it stays inside
  // the result folder whatever the name holds.
  const std::string file_name = www.ResultDir + safe_file_name_component(sample.short_name().view()) + ".dis";
  WrittenFile file(file_name);
  // A file that cannot be opened is reported but does not end the work, since the matrix is also
  // computed for the sample itself.
  if (!file) message_log.report(WARNING, location, MessageCode::unable_open_matrix_file);
  const int built = sample.compute_dist_mat_for_conventional_FST(file, www);
  // Closed before the file is deleted or its state noted, because the last buffered output can
  // still fail at this point.
  const std::string unwritten = file.close_checked();
  // No matrix, no file: an empty or partial one would pass for a result.
  if (!built)
    Public::delete_file(file_name.c_str());
  else
    www.diagnostics().note_unwritten_file(file_name, unwritten);
}

void ensure_identified(PopGenetics& sample, DriverCall& call) {
  if (!call.identified) {
    sample.identify_haplotypes(call.www);
    call.identified = true;
  }
}

// The two flags are separate: a sample already identified in this call but not yet checked gets
// only the check.
void ensure_haplotypes(PopGenetics& sample, DriverCall& call) {
  if (!call.checked) {
    sample.check_data();
    call.checked = true;
  }
  ensure_identified(sample, call);
}

void enter_alleles_for_amova_permutations(PopGenetics& sample, long mask) {
  // An equality and not a bit test: a mask that holds any further task does nothing here.
  if (mask != TASK_AMOVA_PERMUTATIONS) return;
  // Makes a C string of the single separator character.
  const char separator[2] = {locus_separator, '\0'};
  // Blanking has to come before the database is filled, or the alleles would be entered as they
  // were before it.
  if (sample.recessive_em) sample.make_all_blanks(separator);
  sample.make_allele_db(separator);
}
