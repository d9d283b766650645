#include "core/message_log.h"
#include "datatypes/dna_driver_frame.h"
#include "datatypes/frequency_sections.h"
#include "datatypes/neutrality_sections.h"
#include "datatypes/popul_microsat.h"
#include "input/project_file_reader.h"
#include "input/settings.h"
#include "output/references.h"

void PopulMicrosat::print_reference(const char* key, std::ostream& out) const { write_middle_reference(out, key); }

void PopulMicrosat::test_methods(settings& www) {
  if (!www.ResultStream) return;
  DriverCall call{www, *www.ResultStream};
  call.mask = www.TaskNumber;
  call.phase_known = !profile.GenotypicData || profile.GameticPhase;
  recessive_em = www.RecessiveAllelesEM;
  std::ostream& out = call.out;
  write_sample_banner(*this, www, out, call.mask);

  bool go = true;
  if (call.mask & TASK_STANDARD_INDICES) go = standard_diversity_section(call);
  if (go && (call.mask & TASK_MOLECULAR_DIVERSITY)) molecular_diversity_section(call);
  if (go && (call.mask & TASK_MISMATCH)) go = mismatch_section(call);
  if (go && (call.mask & TASK_HAPLOTYPE_FREQUENCIES))
    go = haplotype_frequency_section(*this, call, microsat_frequency_texts);
  if (go && (call.mask & TASK_LINKAGE_DISEQUILIBRIUM))
    go = linkage_disequilibrium_section(*this, call, microsat_frequency_texts);
  if (go && (call.mask & TASK_HARDY_WEINBERG)) go = hardy_weinberg_section(*this, call, microsat_frequency_texts);
  if (go && (call.mask & TASK_PAIRWISE_DISTANCES)) go = distance_matrix_task(call);
  if (!go) return;
  refused_neutrality_sections(call);
  const NeutralitySteps steps{nullptr, nullptr,
                              [this](DriverCall& c) { return fill_real_haplotypes_from_distances(c); }};
  if (call.mask & TASK_EWENS_WATTERSON) go = ewens_watterson_section(*this, call, microsat_neutrality, steps);
  if (go && (call.mask & TASK_CHAKRABORTY)) go = chakraborty_section(*this, call, microsat_neutrality, steps);
  if (go && call.mask == TASK_AMOVA_PERMUTATIONS) {
    const char separator[2] = {locus_separator, '\0'};
    if (recessive_em) make_all_blanks(separator);
    make_allele_db(separator);
  }
}

bool PopulMicrosat::distance_matrix_task(DriverCall& call) {
  settings& www = call.www;
  if (www.StopFlag) return false;
  ensure_haplotypes(*this, call);
  if (!www.ComputeConventionalFST) {
    distance_kind = www.DistanceMethodAMOVA;
    compute_distance_matrix(nullptr, www, 0);
    return true;
  }
  write_conventional_fst_file(*this, www, "PopulMicrosat::test_methods()");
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

bool PopulMicrosat::fill_real_haplotypes_from_distances(DriverCall& call) {
  ensure_haplotypes(*this, call);
  distance_kind = 0;
  // Without a matrix (its failure reported) there are no real haplotypes to count.
  if (!compute_distance_matrix(nullptr, call.www, 0)) {
    call.real.counts.clear();
    call.real.from_distances = false;
    return false;
  }
  return count_real_haplotypes(*this, call.real);
}
