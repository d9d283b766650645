/*
 * Prints the molecular diversity part of a DNA sample's results and, where switched on, three
 * tab-separated batch rows: diversity, nucleotide composition and theta. The section fixes the
 * distance settings and has the haplotypes identified before its helpers read the sample's counts.
 * The diversity row is shared: write_site_counts begins it and returns its stream, the section
 * adds the method and gamma columns, and write_pairwise_diversity ends it. The theta step comes
 * last because theta(pi) rests on the pairwise differences. DriverCall carries the settings, the
 * result stream and the flags of what has already run.
 */
#include <ctime>
#include <iomanip>
#include <limits>
#include <optional>
#include <string>

#include "core/diagnostics.h"
#include "core/message_log.h"
#include "datatypes/dna_driver_frame.h"
#include "datatypes/popul_dna.h"
#include "datatypes/sequence_sections.h"
#include "input/settings.h"
#include "output/batch_streams.h"
#include "output/references.h"

// Both ways out return true, the refusal included, so the result does not tell whether indices
// were printed.
bool PopulDNA::molecular_diversity_section(DriverCall& call) {
  settings& www = call.www;
  std::ostream& out = call.out;
  // Tested before the banner, so a refused section leaves only the notice in the results and
  // begins no batch row.
  if (molecular_diversity_refused_for_recessive_data(www, out)) return true;
  *log_stream << "\tComputing molecular diversity indices ...\n";
  status_and_stop(www, "Computing molecular diversity indices ...");
  const std::clock_t start = std::clock();
  write_section_banner(out, "== Molecular diversity indices : (", name, 32);
  write_reference(out, my_string("Tajima_1983"), 0);
  print_reference("Tajima_1993", out);
  print_reference("Nei_1987", out);
  print_reference("Kimura_1980", out);
  write_reference(out, my_string("Tamura_and_Nei_1993"), 2);

  // Has to come before the lines below that print the weights, the method and gamma_a, and before
  // a distance matrix is computed with them.
  set_distance_settings(www.DistanceMethod, www.GammaAValue, www.DeletionWeight, www.TransitionWeight,
                        www.TranversionWeight);
  // The haplotype number printed next depends on this identification; the flags in `call` keep it
  // from running twice in one driver call.
  ensure_haplotypes(*this, call);
  BatchFile* mold = write_site_counts(call);
  write_nucleotide_composition(call);
  out << "\nDistance method                              : " << dna_method_name(distance_method, "DIFF");
  if (gamma_a == 0.0)
    out << " (no Gamma correction)\n";
  else
    out << " (Gamma correction : a=" << gamma_a << ")\n";
  // The short name brings its own tab, as in "K2P\t", so none is added here.
  if (mold) {
    *mold << dna_method_short_name(distance_method);
    // A gamma_a of 0 means no correction. The row gives it as "inf", since an infinite gamma shape
    // parameter is the case of equal rates at the sites.
    if (gamma_a == 0.0)
      *mold << " inf\t";
    else
      *mold << gamma_a << "\t";
  }
  write_pairwise_diversity(call, mold);
  theta_estimators(call);
  log_done(start);
  return true;
}

// Leaves the batch row open, ending in a tab, for the caller to go on with. Null means that no row
// is wanted, and the later writers test for it.
BatchFile* PopulDNA::write_site_counts(DriverCall& call) {
  settings& www = call.www;
  std::ostream& out = call.out;
  out << "Sample size                                  : " << sample_size << "\n"
      << "No. of haplotypes                            : " << haplotype_count_text(*this, call.phase_known) << "\n";
  // Written without a newline: the one that opens the deletion weight line ends it. When this line
  // is left out, that same newline gives a blank line instead.
  if (www.InferHaplotypeDefinitionFromDistanceMatrix && !www.GenotypicData)
    out << "No. of original haplotypes in sample         : " << num_read_hapl;
  // missing_data_level is a fraction: 0.05 is shown here as 5 %, while the batch row below keeps
  // 0.05.
  out << "\nDeletion weight                              : " << deletion_weight
      << "\nTransition weight                            : " << transition_weight
      << "\nTransversion weight                          : " << transversion_weight
      << "\nAllowed level of missing data                : " << missing_data_level * 100.0 << " %"
      << "\nNumber of observed transitions               : " << num_transitions
      << "\nNumber of observed transversions             : " << num_transversions
      << "\nNumber of substitutions                      : " << num_substitutions
      << "\nNumber of observed indels                    : " << num_indels
      << "\nNumber of polymorphic sites                  : " << num_polymorphic_loci
      << "\nNumber of observed sites with transitions    : " << sites_with_transitions
      << "\nNumber of observed sites with transversions  : " << sites_with_transversions
      << "\nNumber of observed sites with substitutions  : " << sites_with_substitutions
      << "\nNumber of observed sites with indels         : " << sites_with_indels
      << "\nNumber of observed nucleotide sites          : " << nucleotide_sites
      << "\nNumber of usable nucleotide sites            : " << num_usable_loci << "\n";

  BatchSummaryStreams& batch = www.batch();
  // Null both when the switch is off and when the switch is on but the stream was not opened.
  BatchFile* mold = batch.switches.molecular_diversity ? batch.mold_div.get() : nullptr;
  if (mold) {
    // Its own notation: the row before left the stream fixed with 6 decimals.
    *mold << batch_prefix(www, name) << std::defaultfloat << std::setprecision(3) << deletion_weight << "\t" << transition_weight << "\t"
          << transversion_weight << "\t" << missing_data_level << "\t" << sites_with_transitions << "\t"
          << sites_with_transversions << "\t" << sites_with_substitutions << "\t" << sites_with_indels << "\t"
          << num_polymorphic_loci << "\t" << nucleotide_sites << "\t" << num_usable_loci << "\t";
  }
  return mold;
}

// Unlike the diversity row, the composition row is begun and ended within this method.
void PopulDNA::write_nucleotide_composition(DriverCall& call) {
  settings& www = call.www;
  std::ostream& out = call.out;
  // Has to run first: the loops below only read nucl_composition.
  comp_nucl_freq();
  // The labels must stay in the order of nucl_composition, since the index b alone ties a letter
  // to its frequency.
  static constexpr const char* kBases[4] = {"C", "T", "A", "G"};
  double total = 0.0;
  out << "\nNucleotide composition (Relative values)";
  for (int b = 0; b < 4; ++b) {
    // Width 6 with 2 decimals just holds "100.00"; a frequency of 0.25 prints as " 25.00%".
    out << "\n   " << kBases[b] << " :" << Fixed{nucl_composition[static_cast<std::size_t>(b)] * 100.0, 6, 2} << "%";
    // Summed from the entries and not taken to be 1, so four zero frequencies show a total of
    // 0.00%.
    total += nucl_composition[static_cast<std::size_t>(b)];
  }
  out << "\n   Total :" << Fixed{total * 100.0, 6, 2} << "%" << "\n";
  BatchSummaryStreams& batch = www.batch();
  if (batch.switches.nucleotide_composition && batch.nucl_comp) {
    std::ostream& row = *batch.nucl_comp;
    row << batch_prefix(www, name) << std::fixed << std::setprecision(2);
    for (double f : nucl_composition) row << f * 100.0 << "\t";
    row << total * 100.0 << "\n";
  }
  out << std::endl;
}

// Gets pi and the nucleotide diversity in one of two ways, from sums over sites or from a distance
// matrix, and ends the batch row on the failure path as well as on the normal one.
void PopulDNA::write_pairwise_diversity(DriverCall& call, BatchFile* mold) {
  settings& www = call.www;
  std::ostream& out = call.out;
  // Without a distance matrix the values that rest on it are not computed (N.A.): the
  // failure has been reported, and the batch row ends with "none" in their columns.
  // The values alone need no matrix where the distance is a sum over sites.
  const bool printed = www.PrintHaplDistMat || www.PrintMinSpannNetworkPop;
  // The sum over sites is tried only when neither the matrix nor the spanning network is to be
  // printed, because those need the matrix itself.
  const bool by_sites = !printed && molecular_diversity_by_sites(www);
  // The && skips the matrix when the sites have already given the values; the block is entered
  // only when a matrix was needed and failed.
  if (!by_sites && !compute_distance_matrix(nullptr, www, 0)) {
    constexpr double na = std::numeric_limits<double>::quiet_NaN();
    // NaN replaces values that an earlier computation may have left in these members, and Fixed
    // prints it as "N.A.".
    mean_pairwise_diff = mean_pairwise_diff_sd = na;
    nucleotide_diversity = nucleotide_diversity_sd = na;
    if (call.phase_known) out << "\nMean number of pairwise differences          :         N.A.\n";
    out << "\nNucleotide diversity (average over loci)     :         N.A.\n";
    www.diagnostics().warn_user("molecular diversity of sample \"" + name.str() +
                                "\": pi, the nucleotide diversity and theta(pi) are not computed (N.A.): the "
                                "distances between its gene copies could not be computed (the log says why)");
    // Fills the last two columns and ends the row, so it has as many columns as a computed one.
    if (mold) *mold << "none\tnone\n";
    // Only this step is given up: the caller still goes on to the theta estimators.
    return;
  }
  // Uses the matrix just built; with by_sites the values are already there.
  if (!by_sites) compute_molecular_diversity(www);
  // `printed` rules out by_sites, so the matrix exists whenever this runs.
  if (printed) print_hapl_list_and_mst(out, www);
  // With unknown phase the mean is left out of the results, but the nucleotide diversity is still
  // printed.
  if (call.phase_known)
    out << "\nMean number of pairwise differences          : " << Fixed{mean_pairwise_diff, 12, 6} << " +/- "
        << Fixed{mean_pairwise_diff_sd, 12, 6} << "\n";
  out << "\nNucleotide diversity (average over loci)     : " << Fixed{nucleotide_diversity, 12, 6} << " +/- "
      << Fixed{nucleotide_diversity_sd, 12, 6} << "\n\n"
      << "(Standard deviations are for both the sampling and the stochastic processes)"
      << "\n";
  // Leaves the stream in fixed notation with 6 decimals, which is why write_site_counts sets its
  // own notation for the next row.
  if (mold) *mold << std::fixed << std::setprecision(6) << mean_pairwise_diff << "\t" << nucleotide_diversity << "\n";
}

// Goes through the estimators whose bits are set in ComputeTheta. One that is asked for but cannot
// be computed still gets its batch entry, so that the columns stay in line.
void PopulDNA::theta_estimators(DriverCall& call) {
  settings& www = call.www;
  std::ostream& out = call.out;
  const int bits = www.ComputeTheta;
  BatchSummaryStreams& batch = www.batch();
  BatchFile* theta = batch.switches.theta ? batch.theta.get() : nullptr;
  // The row names its sample whatever is computed; a theta asked for but not computed
  // is N.A. there.
  if (theta) *theta << batch_prefix(www, name);
  // The lines of genotypes of unknown phase are no haplotypes: nothing is said of them.
  const bool all_differ = call.phase_known && num_entries == sample_size;
  // Unknown phase needs its own test, as all_differ is false there too. The batch entry takes
  // theta_hom only in the case where write_theta_hom has just run.
  if (bits & THETA_HOM) {
    if (!call.phase_known) {
      refuse_theta_hom_for_unknown_phase(www, out, "\nUnable to compute Theta(Hom) for genotypes of unknown gametic phase");
    } else if (all_differ) {
      // With, say, 20 gene copies in 20 entries no two copies are alike: the homozygosity estimate
      // is zero and theta has no finite value.
      out << "\nUnable to compute Theta(Hom) when all gene copies are different" << std::endl;
    } else {
      write_theta_hom(*this, out);
    }
    if (theta)
      write_theta_entry(*theta, all_differ || !call.phase_known ? std::nullopt : std::optional<double>(theta_hom),
                        "Hom");
  }
  if (bits & THETA_K) {
    // Stays empty, hence N.A. in the row, when all copies differ, the phase is unknown, the table
    // is missing or the sample is too large.
    std::optional<double> k;
    if (all_differ) {
      out << "\nUnable to compute Theta(k) when all gene copies are different" << std::endl;
    } else if (call.phase_known &&
               compute_bmat_logged("\t\t", "\t\t\tFile 500k100.bnb not found... skipping task !\n")) {
      write_theta_k(*this, out);
      // 999 entries with 4999 gene copies still get an interval; 1000 entries or 5000 copies do
      // not.
      if (num_entries > 999 || sample_size >= 5000) {
        *log_stream << "\t\t\tToo many aleles or gene copies in sample to compute Theta(k)\n";
      } else {
        out << "\n95 % confidence interval limits for theta(k) : [ " << Fixed{theta_k_low, 12, 6} << ", "
            << Fixed{theta_k_high, 12, 6} << " ]\n";
        k = theta_k;
      }
    }
    if (theta) write_theta_entry(*theta, k, "k");
  }
  // Receives the whole mask and the row's stream, so it must come after the Hom and k entries to
  // keep the column order.
  write_theta_s_and_pi(*this, out, bits, sites_with_substitutions, theta);
  // Ends the row even when no estimator was selected, leaving the sample's two name columns.
  if (theta) *theta << "\n";
}
