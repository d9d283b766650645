#include <fstream>
#include <string>

#include "core/message_log.h"
#include "datatypes/dna_driver_frame.h"
#include "datatypes/popul_dna.h"
#include "input/project_file_reader.h"
#include "input/settings.h"
#include "output/references.h"
#include "output/text_escape.h"
#include "output/xml_tag.h"

namespace {

// Bits of the analyses that open with the sample banner.
constexpr long kBannerBits = 16895;

}  // namespace

void PopulDNA::print_reference(const char* key, std::ostream& out) const {
  const my_string citation = get_reference_citation(my_string(key));
  if (xml_output)
    out << "<Reference>" << citation << "</Reference>\n";
  else
    out << "           <i>" << citation << "</i>" << "\n";
}

void PopulDNA::ensure_haplotypes(DriverCall& call) {
  if (!call.checked) {
    check_data();
    call.checked = true;
  }
  if (!call.identified) {
    identify_haplotypes(call.www);
    call.identified = true;
  }
}

void PopulDNA::set_distance_settings(int method, double gamma, double del, double ts, double tv) {
  distance_method = method;
  gamma_a = gamma;
  deletion_weight = del;
  transition_weight = ts;
  transversion_weight = tv;
}

void PopulDNA::test_methods(settings& www) {
  if (!www.ResultStream) return;
  DriverCall call{www, *www.ResultStream};
  call.mask = www.TaskNumber;
  call.phase_known = !www.GenotypicData || www.GameticPhase;
  recessive_em = www.RecessiveAllelesEM;
  std::ostream& out = call.out;

  if ((call.mask & kBannerBits) && www.SampleBanner) {
    write_anchor_and_link(2, www, my_string(alt_anchor_flag ? "samp" : "group"));
    const std::string rule(79, '=');
    out << "\n" << rule << "\n" << "== Sample : \t" << markup_escape(name.view()) << "\n" << rule << "\n\n";
  }

  bool go = true;
  if (go && (call.mask & TASK_STANDARD_INDICES)) go = standard_diversity_section(call);
  if (go && (call.mask & TASK_MOLECULAR_DIVERSITY)) go = molecular_diversity_section(call);
  if (go && (call.mask & TASK_MISMATCH)) go = mismatch_section(call);
  if (go && (call.mask & TASK_HAPLOTYPE_FREQUENCIES)) go = haplotype_frequency_section(call);
  if (go && (call.mask & TASK_LINKAGE_DISEQUILIBRIUM)) go = linkage_disequilibrium_section(call);
  if (go && (call.mask & TASK_HARDY_WEINBERG)) go = hardy_weinberg_section(call);
  if (go && (call.mask & TASK_PAIRWISE_DISTANCES)) go = distance_matrix_task(call);
  if (go && (call.mask & TASK_TAJIMA)) go = tajima_section(call);
  if (go && (call.mask & TASK_EWENS_WATTERSON)) go = ewens_watterson_section(call);
  if (go && (call.mask & TASK_CHAKRABORTY)) go = chakraborty_section(call);
  bool fu_done = false;
  if (go && (call.mask & TASK_FU_FS)) {
    go = fu_section(call);
    fu_done = true;
  }
  if (!go) return;
  if (!fu_done) {
    fu_fs = 0.0;
    fu_fs_p = -1.0;
  }
  if (call.mask == TASK_AMOVA_PERMUTATIONS) {
    const char separator[2] = {locus_separator, '\0'};
    if (recessive_em) make_all_blanks(separator);
    make_allele_db(separator);
  }
}
