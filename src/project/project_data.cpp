/*
 * Creates the samples and structure that a project owns, and empties the project's data after a
 * run.
 */
#include "project/project_data.h"

#include "core/message_log.h"

ProjectData::ProjectData() : samples(std::make_unique<Samples>()), structure(std::make_unique<Structure>()) {}

ProjectData::~ProjectData() = default;

void ProjectData::decode_haplotype_list(TAlleleDB& db) { haplo_db.decode_alleles(db, locus_separator, 0.1); }

// The profile and the Mantel data are left as they are.
void ProjectData::clean_up() {
  dist_mat.clear();
  dist_mat_rows.clear();
  locus_table.reset();
  structure->flush_groups();
  samples->flush_populations();
  haplo_db.clear();
  allele_db.clear();
  message_log.set_mirror(nullptr);
}
