// The result section of a KVD estimation and the modal phases of the best-phase file.
#include <algorithm>
#include <iomanip>
#include <optional>
#include <ostream>

#include "input/settings.h"
#include "output/references.h"
#include "output/text_escape.h"
#include "phase/genot_sample.h"
#include "phase/phase_files.h"

// Reports what performGibbs left in num_ambiguous and estimated, so it must run after it. The
// section goes to out, and the modal phases are also appended to phase file 0 when phase output is
// on.
void TGenotSample::writeResults(settings& www, std::ostream& out) {
  if (num_ambiguous > 0) buildHaplotypeList();
  const int samples = kvd_num_samples(www);
  // Zero samples means the chain kept nothing, so there are no phase frequencies to show, and the
  // division by samples further down is never reached.
  if (samples == 0) {
    out << "GAMETIC PHASES NOT ESTIMATED....";
    return;
  }
  out << "\n======================================================="
      << "\nEstimation of gametic phase from multi-locus diploid data"
      << "\nbased on a Gibbs sampling strategy"
      << "\n=======================================================\n\n";
  write_labelled_reference(out, my_string("gametic_phase_estimation"));

  // Format flags are only ever switched on here, and stay on for what follows.
  out.precision(4);
  // Fixed notation with precision 4 writes 0.05 as 0.0500.
  out.setf(std::ios::fixed);
  out.setf(std::ios::showpoint);
  out << "\nEstimation parameters :"
      << "\n=======================\n"
      << "\n\tBurnin                   : " << www.GibbsBurnIn
      << "\n\tSampling interval        : " << www.GibbsSamplingInterval
      << "\n\tNum. samples             : " << samples
      << "\n\tAve. prior alpha         : " << www.GibbsAlphaInitValue
      // Alpha is not re-estimated by the chain: its posterior average is not computed.
      << "\n\tAve. post alpha          : " << 0.0
      << "\n\tEpsilon value            : " << www.GibbsEpsilonValue
      << "\n\tHet. site influence zone : " << www.GibbsHetSiteInfluenceZone
      << "\n\tWindow size              : " << www.GibbsWindowSize
      << "\n\tGamma parameter          : " << www.GibbsGamma << "\n";
  out << "\nSample properties :"
      << "\n===================\n"
      << "\nNum. individuals           : " << N
      << "\nNum. ambiguous individuals : " << num_ambiguous
      << "\nNum. loci                  : " << num_loci
      << "\nNum. polymorphic loci      : " << num_sites << "\n";
  // Without ambiguous individuals performGibbs returns before it fills estimated, so the tables
  // below would have nothing to print.
  if (num_ambiguous == 0) {
    out << "\n NO AMBIGUOUS INDIVIDUALS IN THIS SAMPLE, PHASE ESTIMATION SKIPPED\n\n";
    return;
  }

  // Left and right alignment both on: fields with a width come out right-aligned.
  out.setf(std::ios::left);
  out.setf(std::ios::right);
  // The list gives each haplotype's number of gene copies in the estimated phases.
  out << "\nList of estimated haplotype frequencies"
      << "\n---------------------------------------\n\n";
  out << std::setw(3) << " " << "[ " << "Hapl. ID" << "]\t" << std::setw(12) << "Gene copies" << "\t"
      << "Haplotype definition\n";
  out << std::setw(3) << " " << "===========\t" << std::setw(12) << "===========\t" << "====================\n";
  // Haplotypes are numbered from 1 here. The phase table prints id + 1, so that its numbers can be
  // looked up in this list.
  for (std::size_t j = 0; j < haplotypes.size(); ++j) {
    out << std::setw(3) << " " << "[ " << std::setw(5) << j + 1 << "]\t" << std::setw(12) << haplotypes[j].count
        << "\t" << allele_text(haplotypes[j]) << "\n";
  }

  out << "\nEstimated gametic phase of all individuals"
      << "\n------------------------------------------\n";
  std::size_t longest = 0;
  for (const std::string& name : names) longest = std::max(longest, name.size());
  // The column is as wide as the longest name, but at least 11: names of up to 10 characters give
  // 11, and a longest name of 25 gives 25. A width only pads and never cuts, so a longer text
  // shifts its line instead of losing characters.
  const int W = longest > 10 ? static_cast<int>(longest) : 11;
  // The tab is part of the padded text, so it counts towards the width of these header fields; in
  // the data lines the tab is written separately.
  out << std::setw(W) << "Indiv. name\t" << std::setw(11) << "Phase freq.\t" << "[ " << "Hapl. ID" << "]" << "\t"
      << "Constituant haplotypes\n";
  out << std::setw(W) << "===========\t" << std::setw(11) << "===========\t" << "==========" << "\t"
      << "======================\n";

  // Holds the file open for the whole table, but opens it only when phase output is on. Leaving
  // the function closes it, which is also when a late write error is recorded.
  std::optional<PhaseFileAppend> best;
  if (www.GibbsOutputGamPhase) best.emplace(www, 0);
  std::ostream* best_phases = best ? &best->stream() : nullptr;
  // Phase frequencies get three decimals; the parameters above used four.
  out.precision(3);
  for (int i = 0; i < N; ++i) {
    const TGenotPhase& P = estimated[static_cast<std::size_t>(i)];
    const std::string& name = names[static_cast<std::size_t>(i)];
    const std::array<std::vector<int>, 2>& untyped = untyped_non_sites[static_cast<std::size_t>(i)];
    // The allele texts are made once per individual and go to both outputs, so the report and the
    // phase file show the same haplotypes.
    const std::string first = allele_text(P.hap[0], untyped[0]);
    const std::string second = allele_text(P.hap[1], untyped[1]);
    // The count is the number of kept samples with this phase, so 870 of 1000 prints as 0.870. The
    // cast is needed because both numbers are integers and the division would otherwise cut to 0
    // or 1. The second haplotype follows on its own line, with blanks for the name and frequency.
    out << std::setw(W) << markup_escape(name) << "\t" << std::setw(11)
        << static_cast<double>(P.count) / samples << "\t" << "[ " << std::setw(5) << P.hap[0].id + 1 << "]\t"
        << first << "\n";
    out << std::setw(W) << " " << "\t" << std::setw(11) << " " << "\t" << "[ " << std::setw(5) << P.hap[1].id + 1
        << "]\t" << second << "\n";
    // The file is read as project data, so its names pass through project_word instead of
    // markup_escape. The number after the name is the individual's count, 1, and not the phase
    // frequency.
    if (best_phases) {
      *best_phases << std::setw(W) << project_word(name) << "\t" << std::setw(11) << 1 << "\t" << first << "\n"
                   << std::setw(W) << " " << "\t" << std::setw(11) << " " << "\t" << second << "\n";
    }
  }
  out << "\n" << std::endl;
}
