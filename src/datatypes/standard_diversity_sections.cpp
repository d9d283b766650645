/*
 * Writes the standard and the molecular diversity sections of allele data, with their batch rows
 * and log lines. Both work on the settings and output stream of the DriverCall, where the standard
 * section also records that the haplotypes are checked and identified. The molecular section
 * ensures the haplotypes itself, computes distances before the indices that follow, and ends with
 * the theta estimators. FREQUENCY data skip the parts based on distances, and recessive data get a
 * notice or a refusal instead of the indices.
 */
#include <ctime>
#include <iomanip>

#include "core/message_log.h"
#include "datatypes/allele_data_steps.h"
#include "datatypes/dna_driver_frame.h"
#include "datatypes/popul_standard.h"
#include "datatypes/sequence_sections.h"
#include "input/profile_settings.h"
#include "input/settings.h"
#include "output/batch_streams.h"
#include "output/references.h"

namespace {

// The number of haplotypes before identical definitions were merged is shown for
// haplotypic samples whose haplotypes are told apart by their distances.
bool shows_original_haplotypes(const PopGenetics& sample, const settings& www) {
  return www.InferHaplotypeDefinitionFromDistanceMatrix && !sample.profile.GenotypicData &&
         data_type_code != FREQUENCY;
}

// Haplotypic data count as known phase whatever GameticPhase holds; only genotypic data with
// GameticPhase 0 are of unknown phase.
bool project_phase_known(const settings& www) { return !www.GenotypicData || www.GameticPhase; }

}  // namespace

bool PopulStandard::standard_diversity_section(DriverCall& call) {
  settings& www = call.www;
  std::ostream& out = call.out;
  *log_stream << "\tComputing standard diversity indices ...\n";
  // The only way to return false, taken before anything goes to the result; the recessive notice
  // below still returns true.
  if (status_and_stop(www, "Computing standard diversity indices ...")) return false;
  const std::clock_t start = std::clock();
  write_section_banner(out, "== Standard diversity indices : (", name, 31);
  write_labelled_reference(out, my_string("Nei_1987"));
  if (www.RecessiveAllelesEM) {
    out << "Most standard diversity indices cannot be computed \n"
        << "for recessive data\n\n"
        << "No. of gene copies in sample       : " << static_cast<long>(sample_size) << std::endl;
  } else {
    check_data();
    identify_haplotypes(www);
    // Set only after both steps have run, so that later sections given the same call can tell the
    // haplotypes are ready. The recessive branch leaves both flags as they were.
    call.checked = call.identified = true;
    write_allele_standard_indices(*this, www, out, shows_original_haplotypes(*this, www));
    out << std::endl;
    end_gene_diversity_row(*this, www);
  }
  log_done(start);
  return true;
}

void PopulStandard::molecular_diversity_section(DriverCall& call) {
  settings& www = call.www;
  std::ostream& out = call.out;
  // Comes before the banner, so a refused sample gets no section heading, no batch row and no
  // theta lines from here.
  if (molecular_diversity_refused_for_recessive_data(www, out)) return;
  write_section_banner(out, "== Molecular diversity indices : (", name, 32);
  write_reference(out, my_string("Tajima_1983"), 0);
  write_reference_line(out, "Tajima_1993");
  write_reference_line(out, "Nei_1987");
  write_reference_line(out, "Kimura_1980");
  write_reference(out, my_string("Tamura_and_Nei_1993"), 2);
  // The standard section may not have run, or may have stopped at its recessive notice, so the
  // haplotypes cannot be taken as identified here.
  ensure_haplotypes(*this, call);
  // Allele frequencies alone give no distances between gene copies.
  const bool distances = data_type_code != FREQUENCY;
  if (distances) {
    *log_stream << "\tComputing molecular diversity...\n";
    const std::clock_t start = std::clock();
    compute_distance_matrix(nullptr, www, 0);
    compute_molecular_diversity(www);
    log_done(start);
  }
  out << "Sample size                                  : " << sample_size << "\n"
      << "No. of haplotypes                            : " << haplotype_count_text(*this, project_phase_known(www))
      << "\n";
  // Carries no line end of its own: the text below opens with one, which closes this line when it
  // is shown and leaves a blank line when it is not.
  if (shows_original_haplotypes(*this, www)) out << "No. of original haplotypes in sample         : " << num_read_hapl;
  out << "\nAllowed level of missing data                : " << missing_data_level * 100.0 << " %"
      << "\nNumber of polymorphic loci                   : " << num_polymorphic_loci
      << "\nNumber of usable loci                        : " << num_usable_loci << "\n"
      << std::endl;
  // The branches below finish this row with its last two columns: the two means, or "none" twice
  // for FREQUENCY data, so both kinds of row keep the same columns.
  begin_allele_mold_div_row(www, *this);
  // Null when the molecular diversity batch output is switched off, hence the tests of `row`
  // before each write.
  BatchFile* row = www.batch().switches.molecular_diversity ? www.batch().mold_div.get() : nullptr;
  if (distances) {
    if (project_phase_known(www))
      out << "\nMean number of pairwise differences           : " << Fixed{mean_pairwise_differences, 12, 6}
          << " +/- " << Fixed{mean_pairwise_differences_sd, 12, 6} << "\n";
    out << "\nAverage gene diversity over loci              : " << Fixed{mean_gene_diversity, 12, 6} << " +/- "
        << Fixed{mean_gene_diversity_sd, 12, 6} << "\n\n"
        << "(Standard deviations are for both sampling and stochastic processes)" << std::endl;
    if (row)
      *row << std::fixed << std::setprecision(6) << mean_pairwise_differences << "\t" << mean_gene_diversity << "\n";
    if (www.PrintHaplDistMat || www.PrintMinSpannNetworkPop) {
      compute_distance_matrix(nullptr, www, 0);
      print_hapl_list_and_mst(out, www);
    }
  } else if (row) {
    *row << "none\tnone\n";
  }
  theta_estimators(call);
}

void PopulStandard::theta_estimators(DriverCall& call) {
  settings& www = call.www;
  std::ostream& out = call.out;
  // A set of independent bits. Theta(S) and theta(Pi) get a notice only when their bit is set, so
  // a run that did not ask for them shows nothing.
  const int bits = www.ComputeTheta;
  write_theta_hom_and_k(www, *this, out, bits, project_phase_known(www), "\t\t", 12);
  if (bits & THETA_S) out << "\nUnable to compute theta(S) for standard data type " << std::endl;
  if (bits & THETA_PI) out << "\nUnable to compute theta(Pi) for standard data type " << std::endl;
}
