/*
 * Runs the Ewens-Watterson and Chakraborty neutrality tests of a DNA sample and prepares the
 * haplotype counts they need. The counts come from the list entries or, when haplotypes are
 * inferred from distances, from a matrix of pairwise differences. They are kept in call.real, so
 * Chakraborty's test can use again what the Ewens-Watterson section derived from distances. In
 * both sections false means that the user asked to stop; a refused or skipped test returns true.
 */
#include <algorithm>
#include <ctime>
#include <functional>
#include <new>

#include "core/message_log.h"
#include "datatypes/dna_driver_frame.h"
#include "datatypes/popul_dna.h"
#include "input/settings.h"
#include "output/references.h"

namespace {

// The message goes to the log and to the results alike, so a reader of either one learns why the
// test is absent.
void single_haplotype_warning(std::ostream& out, const char* test) {
  *log_stream << "\t\tWarning: " << test << " of selective neutrality cannot be performed \n"
              << "\t\twhen there is a single haplotype in the sample. Skipping task...\n"
              << std::endl;
  out << "Warning: " << test << " of selective neutrality cannot be performed \n"
      << "when there is a single haplotype in the sample. Skipping task...\n"
      << std::endl;
}

}  // namespace

// from_distances becomes true only after the counts have been obtained, so a failure cannot pass
// an old list off as a new one.
bool PopulDNA::count_real_haplotypes(DriverCall& call) {
  RealHaplotypes& real = call.real;
  real.counts.clear();
  real.from_distances = false;
  if (!distance_matrix || !check_hapl_freqs(*distance_matrix, real.counts)) {
    // Drops whatever the failed check may have put in the list.
    real.counts.clear();
    return false;
  }
  real.from_distances = true;
  real.needs_refill = false;
  return true;
}

bool PopulDNA::fill_real_haplotypes_from_distances(DriverCall& call) {
  ensure_haplotypes(call);
  // Method 0 without gamma and with weights of 1 counts plain differences. This replaces the
  // sample's current distance settings, so later code that wants others must set them again.
  set_distance_settings(0, 0.0, 1.0, 1.0, 1.0);
  // Without a matrix (its failure reported) there are no real haplotypes to count.
  if (!compute_distance_matrix(nullptr, call.www, 0)) {
    // Counts from an earlier step must not survive, because chakraborty_section trusts
    // from_distances to decide whether to reuse them.
    call.real.counts.clear();
    call.real.from_distances = false;
    return false;
  }
  return count_real_haplotypes(call);
}

// Sorts by insertion, which keeps the list in the descending order that upper_bound relies on.
// Counts 3, 5, 3 give [3], then [5, 3], then [5, 3, 3].
void PopulDNA::fill_real_haplotypes_from_counts(DriverCall& call) {
  std::vector<double>& counts = call.real.counts;
  try {
    counts.clear();
    counts.reserve(static_cast<std::size_t>(num_entries) + 1);
    for (double c : list_counts()) {
      // Descending order of count; among equal counts the earlier entry stays first.
      counts.insert(std::upper_bound(counts.begin(), counts.end(), c, std::greater<>()), c);
    }
  } catch (const std::bad_alloc&) {
    // A partly filled list would misstate the sample, so none of it is kept.
    counts.clear();
    message_log.report(MEMORY, "PopulDNA::test_methods()", MessageCode::not_enough_memory);
  }
  call.real.needs_refill = true;
}

bool PopulDNA::ewens_watterson_section(DriverCall& call) {
  settings& www = call.www;
  std::ostream& out = call.out;
  // Comes before the banner, so the results hold only the refusal.
  if (!call.phase_known) {
    write_unknown_phase_refusal(out, "Ewens-Watterson tests cannot be computed \n");
    call.real.needs_refill = true;
    return true;
  }
  write_section_banner(out, "== Ewens-Watterson tests of selective neutrality : (", name, 50);
  write_reference(out, my_string("Ewens_1972"), 0);
  print_reference("Watterson_1975", out);
  print_reference("Watterson_1978", out);
  print_reference("Slatkin_1994", out);
  write_reference(out, my_string("Slatkin_1996"), 2);
  if (status_and_stop(www, "Testing neutrality: Ewens-Watterson tests ...")) return false;

  // Fewer than two entries, an empty list included, leave no variation to test.
  const bool single = num_entries < 2;
  if (single) single_haplotype_warning(out, "Ewens-Watterson's test");
  *log_stream << "\t\tComputing BMat ..." << "\n";
  std::clock_t start = std::clock();
  const int table = compute_BMat();
  // Placed after compute_BMat, so the table is asked for even when the test itself is skipped.
  if (single) return true;
  if (!table) {
    *log_stream << "\t\tFile 500k100.bnb not found... skipping task !\n";
    return true;
  }
  *log_stream << "\t\tdone ! (" << driver_ms(start) << " ms)\n";
  // Restarted so that the closing time covers the tests and not the table.
  start = std::clock();
  *log_stream << "\tTesting neutrality (Ewens-Watterson )..." << "\n";

  bool ready = true;
  if (!www.InferHaplotypeDefinitionFromDistanceMatrix)
    fill_real_haplotypes_from_counts(call);
  else
    ready = fill_real_haplotypes_from_distances(call);
  // Without a matrix the tests are passed over, but the log line below still closes the step.
  if (ready) neutrality_tests(www, out, call.real.counts);
  *log_stream << "\tdone ! (" << driver_ms(start) << " ms)\n";
  return true;
}

bool PopulDNA::chakraborty_section(DriverCall& call) {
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
    *log_stream << "\t\tFile not found... skipping task !\n";
    return true;
  }
  *log_stream << "\t\tdone ! (" << driver_ms(start) << " ms)\n";
  start = std::clock();
  *log_stream << "\tPerforming Chakraborty's neutrality and amalgamation test ..." << "\n";

  if (!www.InferHaplotypeDefinitionFromDistanceMatrix) {
    // Without inference from distances the test is run on the sample itself and call.real is not
    // used.
    chakraborty_test(out);
  } else {
    // The || saves a second matrix when the counts in call.real already come from distances.
    const bool ready = call.real.from_distances || fill_real_haplotypes_from_distances(call);
    if (ready) {
      // Tested after the fill, because that step may first have to identify the haplotypes.
      if (num_entries < 2)
        single_haplotype_warning(out, "Chakraborty's test");
      else
        chakraborty_test_real_hapl(out, call.real.counts);
    }
  }
  *log_stream << "\tdone ! (" << driver_ms(start) << " ms)\n";
  return true;
}
