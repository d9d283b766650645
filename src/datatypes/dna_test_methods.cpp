/*
 * Runs the analyses of one DNA sample by handing the shared sequence driver callbacks bound to
 * that sample. One callback copies the three weights from the settings into the sample, and others
 * run its sections. The distance task either fills the matrix for the AMOVA settings or writes the
 * conventional FST file.
 */
#include "datatypes/dna_driver_frame.h"
#include "datatypes/popul_dna.h"
#include "datatypes/sequence_sections.h"
#include "input/settings.h"
#include "output/references.h"

void PopulDNA::print_reference(const char* key, std::ostream& out) const { write_reference_line(out, key); }

void PopulDNA::set_distance_settings(int method, double gamma, double del, double ts, double tv) {
  distance_method = method;
  gamma_a = gamma;
  deletion_weight = del;
  transition_weight = ts;
  transversion_weight = tv;
}

void PopulDNA::test_methods(settings& www) {
  // The callbacks hold `this`, and the first also a reference to `www`, so the driver object must
  // not outlive this call.
  const SequenceDriver driver{
      dna_standard_labels,
      [this, &www] {
        transition_weight = www.TransitionWeight;
        transversion_weight = www.TranversionWeight;
        deletion_weight = www.DeletionWeight;
      },
      [this](DriverCall& c) { return molecular_diversity_section(c); },
      [this](DriverCall& c) { return mismatch_section(c); },
      dna_frequency_texts,
      [this](DriverCall& c) { return distance_matrix_task(c); },
      dna_neutrality,
      {[this](DriverCall& c) { return tajima_observed(c); }, [this](DriverCall& c) { return fu_diversity(c); }}};
  run_sequence_driver(*this, www, driver);
  // The copy served this sample's analyses; a run of many samples keeps none of them.
  matrix_cache.clear();
}

bool PopulDNA::distance_matrix_task(DriverCall& call) {
  settings& www = call.www;
  if (www.StopFlag) return false;
  ensure_haplotypes(*this, call);
  if (!www.ComputeConventionalFST) {
    set_distance_settings(www.DistanceMethodAMOVA, www.GammaAValueAMOVA, www.DeletionWeight, www.TransitionWeight,
                          www.TranversionWeight);
    // The last argument is 0 for AMOVA method 0 and 1 for every other method, so method 4 passes
    // 1.
    compute_distance_matrix(nullptr, www, www.DistanceMethodAMOVA != 0 ? 1 : 0);
    return true;
  }
  write_conventional_fst_file(*this, www, "PopulDNA::test_methods()");
  return true;
}

