/*
 * Writes the diversity sections of a microsatellite sample's results: standard indices, molecular
 * diversity ending with theta(Hom), and the mismatch distribution. The molecular and mismatch
 * sections each set the shared field distance_kind before they call compute_distance_matrix, and
 * the statistics that follow depend on that matrix. What has already been done to the sample
 * travels in the DriverCall, whose checked and identified flags the standard section sets. In the
 * sections that return a bool, false means that a stop was asked for, while a section left out for
 * its data still returns true.
 */
#include <ctime>
#include <iomanip>
#include <optional>

#include "core/message_log.h"
#include "datatypes/allele_data_steps.h"
#include "datatypes/dna_driver_frame.h"
#include "datatypes/popul_microsat.h"
#include "datatypes/sequence_sections.h"
#include "input/settings.h"
#include "output/batch_streams.h"
#include "output/references.h"

namespace {

const char* distance_kind_name(int kind) {
  return kind == 1 ? "Sum of squared size difference" : "No. of different alleles";
}

}  // namespace

bool PopulMicrosat::standard_diversity_section(DriverCall& call) {
  settings& www = call.www;
  std::ostream& out = call.out;
  // Leaving the section out for recessive data is not a stop, so the result is true and the
  // sections that follow can still run.
  if (www.RecessiveAllelesEM) return true;
  *log_stream << "\tComputing standard diversity indices ...\n";
  if (status_and_stop(www, "Computing standard diversity indices ...")) return false;
  write_section_banner(out, "== Standard diversity indices : (", name, 31);
  write_reference(out, my_string("Nei_1987"), 0);
  write_reference(out, my_string("Garza_and_Williamson_2001"), 2);
  check_data();
  identify_haplotypes(www);
  // Set only after both steps above have run, so that the call carries the fact to whatever uses
  // it after this section.
  call.checked = call.identified = true;
  write_allele_standard_indices(*this, www, out,
                                www.InferHaplotypeDefinitionFromDistanceMatrix && !profile.GenotypicData);
  out << "\n";
  end_gene_diversity_row(*this, www);
  if (profile.GenotypicData && profile.GameticPhase) print_heterozygosity(www);
  *log_stream << "\tdone !" << std::endl;
  return true;
}

void PopulMicrosat::molecular_diversity_section(DriverCall& call) {
  settings& www = call.www;
  std::ostream& out = call.out;
  if (molecular_diversity_refused_for_recessive_data(www, out)) return;
  write_section_banner(out, "== Molecular diversity indices : (", name, 32);
  write_reference(out, my_string("Tajima_1983"), 0);
  print_reference("Tajima_1993", out);
  print_reference("Nei_1987", out);
  print_reference("Goldstein_et_al_1995", out);
  write_reference(out, my_string("Slatkin_1995"), 2);
  ensure_haplotypes(*this, call);
  *log_stream << "\tComputing molecular diversity...\n";
  const std::clock_t start = std::clock();
  // Kind 0 counts the loci with different alleles. The field is set before the matrix is computed
  // and read again below for the "Distance method" line, so the text and the distances must come
  // from the same value.
  distance_kind = 0;
  // Without a matrix (its failure reported) there are no pairwise values to show.
  const bool matrix = compute_distance_matrix(nullptr, www, 0) != 0;
  if (matrix) compute_molecular_diversity(www);

  out << "Sample size                         : " << sample_size << "\n"
      << "No. of haplotypes                   : " << haplotype_count_text(*this, call.phase_known) << "\n";
  if (www.InferHaplotypeDefinitionFromDistanceMatrix && !profile.GenotypicData)
    out << "No. of original haplotypes in sample         : " << num_read_hapl;
  // The level is kept as a fraction and shown as a percentage: 0.05 is written as 5 %.
  out << "\nAllowed level of missing data       : " << missing_data_level * 100.0 << " %"
      << "\nNumber of usable loci               : " << num_usable_loci << "\n"
      << "\n";
  begin_allele_mold_div_row(www, *this);
  out << "\nDistance method                     : " << distance_kind_name(distance_kind);
  BatchFile* row = www.batch().switches.molecular_diversity ? www.batch().mold_div.get() : nullptr;
  if (matrix) {
    if (www.PrintHaplDistMat || www.PrintMinSpannNetworkPop) print_hapl_list_and_mst(out, www);
    // Pairwise differences compare whole haplotypes, so the line is left out for genotypes whose
    // gametic phase is unknown. The gene diversity over loci below is written in either case.
    if (!www.GenotypicData || www.GameticPhase)
      out << "\nMean number of pairwise differences : " << Fixed{mean_pairwise_diff, 12, 6} << " +/- "
          << Fixed{mean_pairwise_diff_sd, 12, 6} << "\n";
    out << "\nAverage gene diversity over loci    : " << Fixed{mean_gene_diversity, 12, 6} << " +/- "
        << Fixed{mean_gene_diversity_sd, 12, 6} << "\n\n"
        << "(Standard deviations are for both the sampling and the stochastic processes)"
        << "\n";
    if (row) *row << std::fixed << std::setprecision(6) << mean_pairwise_diff << "\t" << mean_gene_diversity << "\n";
  } else {
    out << "\n";
    // Two cells, as in the branch with a matrix, so that the row keeps its columns; the line break
    // also ends the row that begin_allele_mold_div_row prepared.
    if (row) *row << "none\tnone\n";
  }
  theta_section(call);
  log_done(start);
}

void PopulMicrosat::theta_section(DriverCall& call) {
  std::ostream& out = call.out;
  const int bits = call.www.ComputeTheta;
  if (bits & (THETA_HOM | THETA_S | THETA_K | THETA_PI))
    out << "\nUnable to compute some theta values for microsatellite data type\n";
  // Holds a value only if theta(Hom) was really computed below; the batch entry is written from it
  // and so can tell a refused estimate from a number.
  std::optional<double> hom;
  if (bits & THETA_HOM) {
    // The phase is tested first: without it the haplotype counts compared in the next condition do
    // not describe the sample.
    if (!call.phase_known) {
      refuse_theta_hom_for_unknown_phase(call.www, out, "\nUnable to compute theta(Hom) for genotypes of unknown gametic phase");
    } else if (num_entries == static_cast<int>(sample_size)) {
      // With n copies in n different haplotypes the unbiased homozygosity is 0, and a theta
      // derived from it has no finite value.
      out << "\nUnable to compute theta(Hom) when all gene copies are different\n";
    } else {
      out << "\nInfinite allele model:\n";
      write_theta_hom(*this, out);
      hom = theta_hom;
    }
  }
  BatchSummaryStreams& batch = call.www.batch();
  // The sample gets its line even when theta(Hom) was refused, because hom is then passed on
  // empty.
  if (batch.switches.theta && batch.theta) {
    *batch.theta << batch_prefix(call.www, name);
    write_theta_entry(*batch.theta, hom, "Hom");
    *batch.theta << "\n";
  }
}

bool PopulMicrosat::mismatch_section(DriverCall& call) {
  const SectionStart start = start_mismatch_section(*this, call);
  // Anything but go ends the section here: skip gives true, so the run continues, and the
  // remaining outcome gives false, as for a stop.
  if (start != SectionStart::go) return start == SectionStart::skip;
  const std::clock_t clock_start = std::clock();
  // The mismatch setting replaces the kind left by an earlier section, so the matrix has to be
  // computed again before the counts are taken from it.
  distance_kind = call.www.MismatchDistanceMethod;
  compute_distance_matrix(nullptr, call.www, 0);
  compute_mismatch_counts(*this);
  write_mismatch_estimates(*this, call.out);
  call.out << "\n";
  log_done(clock_start);
  return true;
}
