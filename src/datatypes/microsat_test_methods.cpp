#include <cstdio>
#include <fstream>
#include <string>

#include "core/message_log.h"
#include "datatypes/allele_data_steps.h"
#include "datatypes/dna_driver_frame.h"
#include "datatypes/popul_microsat.h"
#include "input/project_file_reader.h"
#include "input/settings.h"
#include "output/references.h"
#include "output/text_escape.h"

namespace {

// Bits of the analyses that open with the sample banner.
constexpr long kBannerBits = 16895;

}  // namespace

void PopulMicrosat::print_reference(const char* key, std::ostream& out) const {
  write_reference(out, my_string(key), 1);
}

void PopulMicrosat::ensure_haplotypes(DriverCall& call) {
  if (!call.checked) {
    check_data();
    call.checked = true;
  }
  if (!call.identified) {
    identify_haplotypes(call.www);
    call.identified = true;
  }
}

void PopulMicrosat::test_methods(settings& www) {
  if (!www.ResultStream) return;
  DriverCall call{www, *www.ResultStream};
  call.mask = www.TaskNumber;
  call.phase_known = !profile.GenotypicData || profile.GameticPhase;
  recessive_em = www.RecessiveAllelesEM;
  std::ostream& out = call.out;

  if ((call.mask & kBannerBits) && www.SampleBanner) {
    write_anchor_and_link(2, www, my_string(alt_anchor_flag ? "samp" : "group"));
    const std::string rule(79, '=');
    out << "\n" << rule << "\n" << "== Sample : \t" << markup_escape(name.view()) << "\n" << rule << "\n\n";
  }

  bool go = true;
  if (call.mask & TASK_STANDARD_INDICES) go = standard_diversity_section(call);
  if (go && (call.mask & TASK_MOLECULAR_DIVERSITY)) molecular_diversity_section(call);
  if (go && (call.mask & TASK_MISMATCH)) go = mismatch_section(call);
  if (go && (call.mask & TASK_HAPLOTYPE_FREQUENCIES))
    go = haplotype_frequency_step(*this, www, out, call.phase_known, "Computing haplotype frequencies ... ");
  if (go && (call.mask & TASK_LINKAGE_DISEQUILIBRIUM))
    go = linkage_disequilibrium_step(*this, www, out, call.phase_known, call.identified, false);
  if (go && (call.mask & TASK_HARDY_WEINBERG)) go = hardy_weinberg_step(*this, www, out, false);
  if (go && (call.mask & TASK_PAIRWISE_DISTANCES)) go = distance_matrix_task(call);
  if (!go) return;
  refused_neutrality_sections(call);
  call.real_counts.reserve(static_cast<std::size_t>(num_entries) + 1);
  if (call.mask & TASK_EWENS_WATTERSON) go = ewens_watterson_section(call);
  if (go && (call.mask & TASK_CHAKRABORTY)) go = chakraborty_section(call);
  if (go && call.mask == TASK_AMOVA_PERMUTATIONS) {
    const char separator[2] = {locus_separator, '\0'};
    if (recessive_em) make_all_blanks(separator);
    make_allele_db(separator);
  }
}

bool PopulMicrosat::distance_matrix_task(DriverCall& call) {
  settings& www = call.www;
  // The file takes its name from the sample: made one plain file name, it stays inside
  // the result folder whatever the name holds.
  const std::string file_name = www.ResultDir + safe_file_name_component(short_name().view()) + ".dis";
  if (www.StopFlag) return false;
  ensure_haplotypes(call);
  if (!www.ComputeConventionalFST) {
    distance_kind = www.DistanceMethodAMOVA;
    compute_distance_matrix(nullptr, www, 0);
    return true;
  }
  std::ofstream file(file_name, std::ios::out | std::ios::trunc);
  if (!file) message_log.report(WARNING, "PopulMicrosat::test_methods()", MessageCode::unable_open_matrix_file);
  const int built = compute_dist_mat_for_conventional_FST(file, www);
  file.close();
  // No matrix, no file: an empty or partial one would pass for a result.
  if (!built) std::remove(file_name.c_str());
  return true;
}

void PopulMicrosat::refused_neutrality_sections(DriverCall& call) {
  std::ostream& out = call.out;
  if (call.mask & TASK_TAJIMA) {
    write_section_banner(out, "== Tajima's test of selective neutrality : (", name, 42);
    write_reference(out, my_string("Tajima_1989"), 0);
    write_reference(out, my_string("Tajima_1993"), 2);
    out << "\n\n Tajima's test is not possible for Microsatellite data\n\n" << std::endl;
  }
  if (call.mask & TASK_FU_FS) {
    write_section_banner(out, "== Fu's Fs test of selective neutrality : (", name, 42);
    write_labelled_reference(out, my_string("Fu_1997"));
    out << "\n\n Fu's Fs test is not possible for Microsatellite data\n\n" << std::endl;
  }
}
