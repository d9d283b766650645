/*
 * Tears down the sample list and runs the passes that give every sample the same database,
 * definition list or output stream, in list order and stepping over empty slots.
 */
#include "samples/samples.h"

#include "popdata/slot_access.h"
#include "simulation/mutation_state.h"

Samples::~Samples() { flush_populations(); }

void Samples::flush_populations() {
  populations.flush();
  shared_names.clear();
  // The hit counts are reached through a free function, not this object, so a collection whose
  // simulator has no tips leaves them alone.
  if (simulator.sample_size() != 0) clear_site_hit_counts();
}

void Samples::set_allele_database(TAlleleDB* db) {
  for (long i = 0; i < populations.count(); ++i) {
    if (Population* pop = populations[i]) pop->allele_db = db;
  }
}

void Samples::build_allele_database(char separator) {
  for (long i = 0; i < populations.count(); ++i) {
    if (Population* pop = populations[i]) pop->make_allele_db(&separator);
  }
}

void Samples::build_haplotype_definitions(Haplo_DB& list, const settings& www) {
  for (long i = 0; i < populations.count(); ++i) {
    if (Population* pop = populations[i]) pop->phen_db_to_gam(list, www);
  }
}

std::ostream& Samples::write_samples_section(std::ostream& os) {
  os << "\n\t[[Samples]]\n\n";
  for (long i = 0; i < populations.count(); ++i) {
    if (const Population* pop = slot_at(populations, i)) os << *pop;
  }
  os << "\n\n";
  return os;
}
