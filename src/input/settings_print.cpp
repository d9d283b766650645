/*
 * Writes the run's settings as a readable report and, separately, a table of significant locus
 * pairs. The report starts in print_settings, which works out once whether the data are genotypes
 * of unknown phase and then calls the section printers in the order of the report, all on the same
 * stream. Task blocks depend on bits of TaskNumber or on options of their own, and sections whose
 * parameters differ for such genotypes receive that answer as genotypic_case. The table of
 * print_signif_LD_table is no part of the report and goes to ResultStream.
 */
#include <cmath>
#include <iomanip>

#include "core/tri_mat.h"
#include "input/profile_settings.h"
#include "input/settings.h"
#include "output/distance_methods.h"
#include "output/xml_tag.h"

namespace {

const char* yes_no(bool flag) { return flag ? "Yes" : "No"; }

}  // namespace

// Turns a method number into a name, which depends on data_type_code: method 1 is entry 1 of
// distance_method_names for DNA, entry 3 for RFLP and entry 8 for MICROSAT, while STANDARD has one
// name whatever the number. A combination without a name writes nothing, not even the line end,
// which callers leave to this method.
void settings::print_distance_method(std::ostream& os, int method) const {
  std::string_view name;
  switch (data_type_code) {
    case 0:  // DNA
      // Entries 7 and 8 belong to MICROSAT, so the upper bound keeps a DNA method from picking
      // them; the lower one keeps a negative number from indexing before the table.
      if (method >= 0 && method <= 6) name = distance_method_names[method];
      break;
    case 1:  // RFLP
      if (method == 0) name = distance_method_names[0];
      if (method == 1) name = distance_method_names[3];
      break;
    case 2:  // MICROSAT
      if (method == 0) name = distance_method_names[7];
      if (method == 1) name = distance_method_names[8];
      break;
    case 3:  // STANDARD
      name = "Pairwise differences";
      break;
    default:
      break;
  }
  if (!name.empty()) os << name << '\n';
}

void settings::print_general_settings(std::ostream& os) const {
  os << " General settings:\n"
     << " -----------------\n"
     << "        Deletion Weight                = " << DeletionWeight << '\n'
     << "        Transition Weight Weight       = " << TransitionWeight << '\n'
     << "        Tranversion Weight Weight      = " << TranversionWeight << '\n'
     << "        Epsilon Value                  = " << EpsilonValue << '\n';
  // The digits are the threshold's power of ten: 1e-5 has the logarithm -5, less 0.1 gives -5.1,
  // cut to -5 and printed as 5. Without the 0.1, a logarithm that rounding left just above -5
  // would be cut to -4. Zero and negative thresholds have no logarithm, hence the test.
  if (FrequencyThreshold > 0)
    os << "        Significant digits for output  = "
       << std::abs(static_cast<long>(std::trunc(std::log10(FrequencyThreshold) - 0.1))) << '\n';
  else
    os << "        Significant digits for output  = unspecified\n";
  os << (InferHaplotypeDefinitionFromDistanceMatrix
             ? "        Infer haplotype definition from distance matrix"
             : "        Use original haplotype definition")
     << '\n';
  os << "        Alllowed level of missing data = " << AllowedLevelOfMissingData << "\n\n";
}

void settings::print_diversity_tasks(std::ostream& os) const {
  os << " Active Tasks:\n"
     << " -------------\n\n";

  // TaskNumber is tested bit by bit, so the blocks do not exclude one another and several can
  // appear in one report.
  if (TaskNumber & TASK_STANDARD_INDICES)
    os << "    Standard indices:\n"
       << "    -----------------\n\n";

  if (TaskNumber & TASK_MOLECULAR_DIVERSITY) {
    os << "    Molecular Diversity:\n"
       << "    --------------------\n"
       << "        Molecular Distance :";
    print_distance_method(os, DistanceMethod);
    os << "        GammaA Value       = " << GammaAValue << '\n'
       << "        Theta estimators   : \n";
    // ComputeTheta is a set of bits too: anything from none to four estimators can be listed.
    if (ComputeTheta & THETA_HOM) os << "            Theta(Hom)\n";
    if (ComputeTheta & THETA_S) os << "            Theta(S)\n";
    if (ComputeTheta & THETA_K) os << "            Theta(k)\n";
    if (ComputeTheta & THETA_PI) os << "            Theta(Pi)\n";
    os << '\n';
    // These two options are reported inside the molecular diversity block, so without that task
    // they stay unmentioned even when set.
    if (PrintMinSpannNetworkPop) os << "        Compute minimum spanning network between haplotypes\n";
    if (PrintHaplDistMat) os << "        Print out inter-haplotypic distance matrix\n";
  }
}

void settings::print_mismatch_frequency_and_sfs_tasks(std::ostream& os, bool genotypic_case) const {
  if (TaskNumber & TASK_MISMATCH) {
    os << "    Mismatch Distribution:\n"
       << "    ----------------------\n";
    // For genotypes of unknown phase the heading stands without parameters; the blank line after
    // it closes the block in both cases.
    if (!genotypic_case) {
      os << "        Molecular Distance             : ";
      print_distance_method(os, MismatchDistanceMethod);
      os << "        GammaA Value                   = " << MismatchGammaAValue << '\n'
         << "        Number of bootstrap replicates : " << NumBootExpDem << '\n';
    }
    os << '\n';
  }

  if (TaskNumber & TASK_HAPLOTYPE_FREQUENCIES) {
    os << "    Haplotypic Frequency estimation:\n"
       << "    --------------------------------\n"
       << "        Make estimations at the:\n";
    // Outside the genotypic case the haplotypic level is listed without looking at
    // ComputeAllHaplotypesEM, and the EM parameters are left out. In the genotypic case each level
    // depends on its own option.
    if (!genotypic_case) {
      os << "            Haplotypic level\n";
      if (ComputeAllAllelesEM) os << "            Locus level\n";
    } else {
      if (ComputeAllHaplotypesEM) os << "            Haplotypic level\n";
      if (ComputeAllSubHaplotypesEM) os << "            Pairs of loci\n";
      if (ComputeAllAllelesEM) os << "            Locus level\n";
      // Repeats the three conditions above. A level added there must be added here as well, or the
      // report would list it and still say that none is selected.
      if (!ComputeAllHaplotypesEM && !ComputeAllSubHaplotypesEM && !ComputeAllAllelesEM)
        os << "            no Estimation selected\n";
      os << "        Initial Conditions               = " << InitialConditionsEM << '\n'
         << "        Maximum No. Of Iterations        = " << MaximumNumOfIterationsEM << '\n'
         << "        Bootstrap Replicates             = " << NumBootstrapReplicatesEM << '\n'
         << "        Initial Conditions for Bootstrap = " << NumInitCondBootstrapEM << '\n'
         << (RecessiveAllelesEM ? "        Recessive Data" : "        No recessive Data") << '\n'
         << (CompactHaplotypeDataBaseEM ? "        Compact Haplotypes" : "        Do not Compact Haplotypes")
         << '\n';
    }
    os << '\n';
  }

  // The spectra have options of their own outside TaskNumber, so these lines can appear with no
  // task block before them.
  if (ComputePopSFS) os << "        Compute Site Frequency Spectrum within populations\n";
  if (ComputeJointSFS)
    os << "        Compute joint Site Frequency Spectrum between all pairs of populations\n";
  if (ComputeMultiSFS) os << "        Compute joint multidimensional Site Frequency Spectrum\n";
}

void settings::print_linkage_and_hw_tasks(std::ostream& os, bool genotypic_case) const {
  if (TaskNumber & TASK_LINKAGE_DISEQUILIBRIUM) {
    os << "    Linkage disequilibrium test:\n"
       << "    ----------------------------\n";
    // MarkovChainStepsLD serves both forms of the test: the same number is reported as steps of
    // the Markov chain here and as permutations for genotypes of unknown phase.
    if (!genotypic_case) {
      os << "        No. of steps in Markov chain      = " << MarkovChainStepsLD << '\n'
         << "        No. of Dememorisation Steps       = " << MarkovChainDememorisationStepsLD << '\n'
         << "        Required precision on Probability = " << PrecisionOnPValueLD << '\n'
         << "        D and D' coefficients for all pairs of alleles : " << yes_no(ComputeDvalues) << '\n';
    } else {
      os << "        No. of permutations          = " << MarkovChainStepsLD << '\n'
         << "        No. of Initial conditions    = " << InitialCondEMLD << '\n';
    }
    // Any nonzero value counts as yes here, whereas print_signif_LD_table tells the values apart
    // to choose its cells.
    if (PrintFlagHistogramLD)
      os << "        Print Histogram and table : Yes\n"
         << "        Significance level        = " << SignificanceLevelLD << '\n';
    else
      os << "        Print Histogram and table : No\n";
    os << '\n';
  }

  if (TaskNumber & TASK_HARDY_WEINBERG) {
    os << "    Hardy-Weinberg equilibrium test:\n"
       << "    --------------------------------\n";
    // Looks at GenotypicData alone and not at genotypic_case, so genotypes of known phase get
    // these parameters too. Haplotypic data get the heading and the blank line only.
    if (GenotypicData) {
      os << "        No. of steps in Markov chain      = " << MarkovChainStepsHW << '\n'
         << "        No. of Dememorisation Steps       = " << MarkovChainDememorisationStepsHW << '\n'
         << "        Required precision on Probability = " << PrecisionOnPValueHW << '\n';
      if (TypeOfTestHW == 0) os << "        Test association at the Locus level\n";
      if (TypeOfTestHW == 1) os << "        Test association at the Haplotype level\n";
      if (TypeOfTestHW == 2) os << "        Test association at the Locus and Haplotype levels\n";
    }
    os << '\n';
  }
}

void settings::print_neutrality_tasks(std::ostream& os, bool genotypic_case) const {
  if (TaskNumber & TASK_TAJIMA)
    os << "    Tajima's selective neutrality test\n"
       << "    -----------------------------------\n\n";

  if (TaskNumber & TASK_EWENS_WATTERSON) {
    os << "    Ewens-Watterson neutrality test\n"
       << "    --------------------------------\n";
    // The sample count is left out for genotypes of unknown phase, as in Fu's test below, but the
    // heading still shows that the test was asked for.
    if (!genotypic_case) os << "        No. of Simultated Samples = " << NumIterationsNeutralityTests << '\n';
    os << '\n';
  }

  if (TaskNumber & TASK_CHAKRABORTY)
    os << "    Chakraborty's amalgammation test\n"
       << "    --------------------------------\n\n";

  if (TaskNumber & TASK_FU_FS) {
    os << "    Fu's Neutraliy test:\n"
       << "    --------------------\n";
    if (!genotypic_case) os << "        No. of Simultated Samples = " << NumSimulFuTest << '\n';
    os << '\n';
  }
}

void settings::print_structure_tasks(std::ostream& os, bool distance_matrix_read) const {
  // Kept because two blocks need the answer: the one for AMOVA itself and the distance matrix
  // block it shares with pairwise Fst.
  const bool amova = amova_asked(*this);
  if (amova) {
    os << "    Analysis of Molecular Variance:\n"
       << "    -------------------------------\n"
       << "        No. of Permutations = " << NumPermutationsAMOVA << '\n';
    // The option alone is not enough: the individual level is named only for genotypic data whose
    // gametic phase is known.
    if (GenotypicData && GameticPhase && IncludeIndividualLevel) os << "        Include Individual level\n";
    if (PrintMinSpannNetworkGlob)
      os << "        Compute minimum spanning network between all haplotypes in the sample\n";
    if (PrintDistanceMatrix) os << "        Print out inter-haplotypic distance matrix\n";
    os << '\n';
  }

  if (TaskNumber & TASK_PAIRWISE_FST) {
    os << "    Population pairwise Fst values:\n"
       << "    -------------------------------\n";
    if (PrintMissIntermatchs) os << "        Compute pairwise differences\n";
    if (UnequalPopSizeDiv) os << "        Compute relative population sizes\n";
    if (PrintConcestryCoeff) os << "        Compute coancestry coefficients\n";
    if (PrintSlatkinsDist) os << "        Compute Slatkin's distances\n";
    os << "        No. of permutations for significance = " << NumPermutationsFST << '\n'
       << "        No. of permutations for Mantel test  = " << NumPermMantel << "\n\n";
  }

  // One block serves both analyses, so it is printed once even when both are asked for.
  if ((TaskNumber & TASK_PAIRWISE_FST) || amova) {
    os << "       Distance matrix:\n";
    // The order of these tests matters. Haplotype frequencies alone win over any matrix option;
    // otherwise a matrix is computed when asked for or when the project gave none, and only then
    // is the project's own used. With ComputeDistanceMatrixAMOVA at 0 and distance_matrix_read
    // false, the middle branch is taken and its wording gives the reason.
    if (ComputeConventionalFST) {
      os << "            Compute F-statistics on haplotype frequencies only\n";
    } else if (ComputeDistanceMatrixAMOVA || !distance_matrix_read) {
      os << (ComputeDistanceMatrixAMOVA ? "            Compute distance matrix\n"
                                        : "            Compute distance matrix (the project gives none to use)\n")
         << "            Molecular distance : ";
      print_distance_method(os, DistanceMethodAMOVA);
      os << "            Gamma a value      = " << GammaAValueAMOVA << '\n';
    } else {
      os << "            Use pre-defined distance matrix\n";
    }
    os << '\n';
  }
}

void settings::print_differentiation_tasks(std::ostream& os, bool genotypic_case) const {
  if (TaskNumber & TASK_EXACT_DIFFERENTIATION)
    os << "    Exact test of population differentiation:\n"
       << "    -----------------------------------------\n"
       << "        No. of steps in Markov chain      = " << NumPermutPopDiff << '\n'
       << "        No. of Dememorisation Steps       = " << NumDememoPopDiff << '\n'
       << "        Required precision on Probability = " << PrecProbPopDiff << '\n'
       << "        Print Histogram and table : " << yes_no(PrintHistoPopDiff) << '\n'
       << "        Significance level        = " << SignLevelPopDiff << "\n\n";

  if (TaskNumber & TASK_GENOTYPE_ASSIGNMENT) {
    os << "\n    Assignement of individual genotypes to populations\n"
       << "    --------------------------------------------------\n\n";
    if (!genotypic_case)
      os << "\n      Test is only possible for genotypic data with unknown gametic phase, skipping task...\n\n";
  }

  // NumPermMantel is also printed in the pairwise Fst block, so a run with both tasks shows the
  // same number twice.
  if (TaskNumber & TASK_MANTEL)
    os << "\n    Correlation between distance matrices.\n"
       << "    --------------------------------------------------------\n\n"
       << "        No. of Permutations for significance = " << NumPermMantel << '\n';
}

void settings::print_settings(std::ostream& os, bool distance_matrix_read) const {
  // True only for genotypes of unknown phase; haplotypic data make it false whatever GameticPhase
  // holds.
  const bool genotypic_case = GenotypicData != 0 && GameticPhase == 0;
  // The two title texts must enclose the heading and nothing else, so both depend on the same flag
  // and the second comes before the first section.
  if (xml_output) os << XmlTag(my_string("title")).open_text().str() << '\n';
  os << "==============================\n"
     << "Settings used for Calculations\n"
     << "==============================\n\n";
  if (xml_output) os << xml_close_to_data_text(my_string("title")).str() << '\n';
  print_general_settings(os);
  print_diversity_tasks(os);
  print_mismatch_frequency_and_sfs_tasks(os, genotypic_case);
  print_linkage_and_hw_tasks(os, genotypic_case);
  print_neutrality_tasks(os, genotypic_case);
  print_structure_tasks(os, distance_matrix_read);
  print_differentiation_tasks(os, genotypic_case);
}

// Writes a square table of n rows and columns. The numbers in loci are labels, while p_values is
// indexed by position. Where cells show P-values or signs, a pair is looked up both as (i, j) and
// as (j, i), so p_values has to answer either order. The result is 1 on both paths, also when
// there is no ResultStream and nothing is written.
int settings::print_signif_LD_table(TriMat& p_values, int n, const int* loci) const {
  if (!ResultStream) return 1;
  std::ostream& os = *ResultStream;
  // PrintFlagHistogramLD chooses the cells: 1 the P-values, 3 the diagonal only, any
  // other value (0, the default, and 2) a + or - per pair.
  const int mode = PrintFlagHistogramLD == 1 || PrintFlagHistogramLD == 3 ? PrintFlagHistogramLD : 2;
  const int w = mode == 1 ? 7 : mode == 2 ? 3 : 2;
  // The ten blanks match the row label, 8 characters and a bar set in 2. Each column takes w
  // characters and one separator: 5 loci in mode 2 give 5 * (3 + 1) = 20 dashes. A negative n is
  // taken as 0, since converted to size_t it would ask for an enormous string.
  const std::string dashes = std::string(10, ' ') + std::string(static_cast<std::size_t>(n > 0 ? n : 0) * (w + 1), '-');

  os << "\nTable of significant linkage disequilibrium (significance level=";
  // The precision stays set on the stream, so it also governs the P-values in the cells and
  // numbers written there later.
  os.precision(4);
  os << SignificanceLevelLD << "):\n\n";
  os << dashes << '\n';
  os << "Locus  #" << std::setw(2) << "|";
  for (int j = 0; j < n; ++j) os << std::setw(w) << loci[j] << "|";
  os << '\n' << dashes << '\n';
  for (int i = 0; i < n; ++i) {
    os << std::setw(8) << loci[i] << std::setw(2) << "|";
    for (int j = 0; j < n; ++j) {
      // Compares locus numbers, not positions, so a number that occurs twice in loci gets a star
      // where it meets itself; p_values is not read for such cells.
      if (loci[i] == loci[j]) {
        os << std::setw(w) << "*" << ' ';
      } else if (mode == 1) {
        os << std::setw(w) << p_values(i, j) << ' ';
      } else if (mode == 2) {
        // The comparison is strict: at a level of 0.05, a P-value of 0.049 gives + and one of
        // exactly 0.05 gives -.
        os << std::setw(w) << (p_values(i, j) < SignificanceLevelLD ? "+" : "-") << ' ';
      }
    }
    os << '\n';
  }
  return 1;
}
