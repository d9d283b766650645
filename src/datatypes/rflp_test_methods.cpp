/*
 * Connects an RFLP sample to the shared sequence driver and supplies the sections that are
 * particular to this data type: molecular diversity, its theta estimators and the distance matrix.
 * The driver calls them through the lambdas set up here, and a section that returns false ends the
 * run. The distance method and deletion weight live in the sample, so each section that builds a
 * matrix first copies in its own settings instead of relying on what an earlier one left.
 */
#include <ctime>

#include "core/message_log.h"
#include "datatypes/dna_driver_frame.h"
#include "datatypes/popul_rflp.h"
#include "datatypes/sequence_sections.h"
#include "input/settings.h"
#include "output/batch_streams.h"
#include "output/references.h"

void PopulRFLP::print_reference(const char* key, std::ostream& out) const { write_reference_line(out, key); }

void PopulRFLP::set_distance_settings(int method, double deletion) {
  distance_method = method;
  deletion_weight = deletion;
}

void PopulRFLP::test_methods(settings& www) {
  // Whichever section identifies the haplotypes first, it does so under the run's
  // deletion setting: the polymorphic sites then agree with the distances (a deletion
  // that no distance counts is no polymorphic site, and Tajima's D does not depend on
  // which other analyses were selected).
  deletion_weight = www.DeletionWeight;
  // The entries are positional and must keep the order of the driver's fields. The empty lambda is
  // the hook called before haplotype identification; it has nothing to do because the deletion
  // weight is already set above.
  const SequenceDriver driver{
      rflp_standard_labels,
      [] {},
      [this](DriverCall& c) { return molecular_diversity_section(c); },
      [this](DriverCall& c) { return mismatch_section(c); },
      rflp_frequency_texts,
      [this](DriverCall& c) { return distance_matrix_task(c); },
      rflp_neutrality,
      {[this](DriverCall& c) { return tajima_observed(c); }, [this](DriverCall& c) { return fu_diversity(c); }}};
  run_sequence_driver(*this, www, driver);
}

bool PopulRFLP::molecular_diversity_section(DriverCall& call) {
  settings& www = call.www;
  std::ostream& out = call.out;
  // A refusal returns true, so the sections after this one still run.
  if (molecular_diversity_refused_for_recessive_data(www, out)) return true;
  write_section_banner(out, "== Molecular diversity indices : (", name, 32);
  write_reference(out, my_string("Tajima_1983"), 0);
  print_reference("Tajima_1993", out);
  print_reference("Nei_1987", out);
  print_reference("Kimura_1980", out);
  write_reference(out, my_string("Tamura_and_Nei_1993"), 2);
  // The standard diversity section may not have been selected, so this section cannot count on
  // haplotypes identified earlier. It must come before the matrix and the counts printed below.
  ensure_haplotypes(*this, call);
  *log_stream << "\tComputing molecular diversity...\n";
  const std::clock_t start = std::clock();
  set_distance_settings(www.DistanceMethod, www.DeletionWeight);
  // A matrix that cannot be built has been reported; the diversity is worked out
  // (and written) all the same.
  compute_distance_matrix(nullptr, www, 0);
  compute_molecular_diversity(www);

  out << "Sample size                                  : " << sample_size << "\n"
      << "No. of haplotypes                            : " << haplotype_count_text(*this, call.phase_known) << "\n";
  if (www.InferHaplotypeDefinitionFromDistanceMatrix && !www.GenotypicData)
    out << "No. of original haplotypes in sample         : " << num_read_hapl;
  // The level is held as a fraction and shown in percent: 0.05 is printed as 5 %.
  out << "\nAllowed level of missing data                : " << missing_data_level * 100.0 << " %"
      << "\nNumber of observed indels                    : " << sites_with_deletions
      << "\nNumber of polymorphic sites                  : " << num_polymorphic_loci
      << "\nNumber of usable nucleotide sites            : " << num_usable_loci << "\n"
      << std::endl;
  out << "\nDistance method : " << rflp_method_name(distance_method);
  if (www.PrintHaplDistMat || www.PrintMinSpannNetworkPop) print_hapl_list_and_mst(out, www);
  if (call.phase_known)
    out << "\nMean number of pairwise differences           : " << Fixed{mean_pairwise_diff, 12, 6} << " +/- "
        << Fixed{mean_pairwise_diff_sd, 12, 6} << "\n";
  out << "\nAverage gene diversity over loci              : " << Fixed{site_diversity, 12, 6} << " +/- "
      << Fixed{site_diversity_sd, 12, 6} << "\n\n"
      << "(Standard deviations are for both sampling and stochastic processes)" << std::endl;
  theta_estimators(call);
  log_done(start);
  return true;
}

void PopulRFLP::theta_estimators(DriverCall& call) {
  settings& www = call.www;
  std::ostream& out = call.out;
  const int bits = www.ComputeTheta;
  write_theta_hom_and_k(www, *this, out, bits, call.phase_known, "\t\t\t", 10);
  // Only sites with substitutions serve as S here, so a site that varies by deletion alone does
  // not raise theta(S). The null pointer means that no batch row is written.
  write_theta_s_and_pi(*this, out, bits, sites_with_substitutions, nullptr);
}

bool PopulRFLP::distance_matrix_task(DriverCall& call) {
  settings& www = call.www;
  if (www.StopFlag) return false;
  ensure_haplotypes(*this, call);
  if (!www.ComputeConventionalFST) {
    set_distance_settings(www.DistanceMethodAMOVA, www.DeletionWeight);
    // The last argument is 0 for method code 0 and 1 for every other code.
    compute_distance_matrix(nullptr, www, www.DistanceMethodAMOVA != 0 ? 1 : 0);
    return true;
  }
  write_conventional_fst_file(*this, www, "PopulRFLP::test_methods()");
  return true;
}
