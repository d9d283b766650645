/*
 * Runs the Ewens-Watterson and Chakraborty tests on a microsatellite sample. Both need a known
 * gametic phase and the table that compute_BMat provides, and both take their haplotype counts
 * either from the sample's own list or, with InferHaplotypeDefinitionFromDistanceMatrix, from
 * haplotypes merged by distance. The merged counts are kept in the DriverCall, with
 * real_from_distances telling whether they are valid, so that the second test can reuse those of
 * the first. False is returned only when a stop was asked for; a test that cannot be done returns
 * true.
 */
#include <algorithm>
#include <ctime>
#include <functional>
#include <new>
#include <vector>

#include "core/message_log.h"
#include "datatypes/dna_driver_frame.h"
#include "datatypes/popul_microsat.h"
#include "input/settings.h"
#include "output/references.h"

namespace {

void single_haplotype_warning(std::ostream& out) {
  *log_stream << "\t\tWarning: Ewens-Watterson's test of selective neutrality cannot be performed \n"
              << "\t\twhen there is a single haplotype in the sample. Skipping task...\n"
              << std::endl;
  out << "Warning: Ewens-Watterson's test of selective neutrality cannot be performed \n"
      << "when there is a single haplotype in the sample. Skipping task...\n"
      << std::endl;
}

}  // namespace

// Puts the counts of the haplotypes told apart by distance into call.real_counts. The flag is
// cleared first and set only at the end, so a failure on the way leaves an empty list that is not
// marked as usable.
bool PopulMicrosat::fill_real_haplotypes_from_distances(DriverCall& call) {
  ensure_haplotypes(call);
  distance_kind = 0;
  call.real_counts.clear();
  call.real_from_distances = false;
  // Without a matrix (its failure reported) there are no real haplotypes to count.
  if (!compute_distance_matrix(nullptr, call.www, 0) || !check_hapl_freqs(*distance_matrix, call.real_counts)) {
    call.real_counts.clear();
    return false;
  }
  call.real_from_distances = true;
  return true;
}

bool PopulMicrosat::ewens_watterson_section(DriverCall& call) {
  settings& www = call.www;
  std::ostream& out = call.out;
  if (!call.phase_known) {
    write_unknown_phase_refusal(out, "Ewens-Watterson test cannot be computed \n");
    return true;
  }
  write_section_banner(out, "== Ewens-Watterson tests of selective neutrality : (", name, 50);
  write_reference(out, my_string("Ewens_1972"), 0);
  print_reference("Watterson_1975", out);
  print_reference("Watterson_1978", out);
  print_reference("Slatkin_1994", out);
  write_reference(out, my_string("Slatkin_1996"), 2);
  if (status_and_stop(www, "Testing neutrality: Ewens-Watterson tests ...")) return false;

  // The warning does not end the section: the table is still asked for, and the return for a
  // single haplotype comes after it.
  if (num_entries < 2) single_haplotype_warning(out);
  *log_stream << "\t\tComputing BMat ..." << "\n";
  std::clock_t start = std::clock();
  if (!compute_BMat()) {
    *log_stream << "\t\tFile 500k100.bnb not found... skipping task !\n";
    return true;
  }
  if (num_entries < 2) return true;
  *log_stream << "\t\tdone ! (" << driver_ms(start) << " ms)\n";
  start = std::clock();
  *log_stream << "\tTesting neutrality (Ewens-Watterson )..." << "\n";

  bool ready = true;
  // Without merging, the counts come straight from the list and real_from_distances is left alone,
  // so these sorted counts are not mistaken for merged ones later.
  if (!www.InferHaplotypeDefinitionFromDistanceMatrix) {
    // Descending order of count; among equal counts the earlier entry stays first.
    std::vector<double>& counts = call.real_counts;
    try {
      counts.clear();
      // Inserting at the upper bound under greater keeps the list in descending order: counts 3,
      // 5, 3 give 3, then 5 3, then 5 3 3, the last 3 going behind its equal.
      for (double c : list_counts()) counts.insert(std::upper_bound(counts.begin(), counts.end(), c, std::greater<>()), c);
    } catch (const std::bad_alloc&) {
      // A partly filled list would be tested as if it were the whole sample, so it is emptied.
      // ready stays true here, and neutrality_tests receives the empty list.
      counts.clear();
      message_log.report(MEMORY, "PopulMicrosat::test_methods(settings& www)", MessageCode::not_enough_memory);
    }
  } else {
    ready = fill_real_haplotypes_from_distances(call);
  }
  if (ready) neutrality_tests(www, out, call.real_counts);
  *log_stream << "\tdone ! (" << driver_ms(start) << " ms)\n";
  return true;
}

bool PopulMicrosat::chakraborty_section(DriverCall& call) {
  settings& www = call.www;
  std::ostream& out = call.out;
  if (!call.phase_known) {
    write_unknown_phase_refusal(out, "Chakraborty's test cannot be computed \n");
    return true;
  }
  write_section_banner(out, "== Chakraborty's test of selective neutrality : (", name, 47);
  write_labelled_reference(out, my_string("Chakraborty_1990"));
  if (status_and_stop(www, "Testing neutrality: Chakraborty's test ...")) return false;

  *log_stream << "\t\tComputing BMat ..." << "\n";
  std::clock_t start = std::clock();
  if (!compute_BMat()) {
    *log_stream << "\t\t\tFile not found... skipping task !\n";
    return true;
  }
  *log_stream << "\t\tdone ! (" << driver_ms(start) << " ms)\n";
  start = std::clock();
  *log_stream << "\tPerforming Chakraborty's neutrality and amalgamation test ..." << "\n";
  if (!www.InferHaplotypeDefinitionFromDistanceMatrix) {
    // The short-circuit spares a second distance matrix when the merged counts are already in the
    // call; otherwise they are made now, and if that fails the test is left out.
    chakraborty_test(out);
  } else if (call.real_from_distances || fill_real_haplotypes_from_distances(call)) {
    chakraborty_test_real_hapl(out, call.real_counts);
  }
  *log_stream << "\tdone ! (" << driver_ms(start) << " ms)\n";
  return true;
}
