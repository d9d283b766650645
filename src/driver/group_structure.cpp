/*
 * Turns each group of a source structure into one pooled sample, then sets these samples side by
 * side in a single group. Empty samples are first created and handed to the sample collection,
 * then filled from the group members, and last listed in the new structure. Collection and
 * structure thus refer to the same objects.
 */
#include <cstdio>
#include <memory>
#include <new>
#include <vector>

#include "core/message_log.h"
#include "datatypes/data_type_classes.h"
#include "driver/project.h"

namespace {

// Reported, then the run stops (the report throws only while the log is enabled).
[[noreturn]] void out_of_memory() {
  message_log.report(MEMORY, "Project::build_group_structure()", MessageCode::not_enough_memory);
  throw std::bad_alloc();
}

}  // namespace

void Project::build_group_structure(const ProfileSettings& pooled_profile, const Structure& source,
                                    Samples& pooled_samples, Structure& pooled_structure) {
  const int n = source.nb_groups;
  pooled_structure.flush_groups();
  pooled_structure.groups.push_back(
      std::make_unique<PopulationList>(Structure::group_capacity, Structure::group_step, false));
  pooled_structure.group_sizes.assign(1, 0);

  std::vector<Population*> pooled;
  for (int g = 1; g <= n; ++g) {
    Population base;
    char name[32];
    std::snprintf(name, sizeof name, "Group%i", g);
    base.name = name;
    // Names count from 1 and numbers from 0: the first group gives "Group1" with number 0.
    base.number = g - 1;
    base.profile = pooled_profile;
    base.alt_anchor_flag = 1;  // a pooled group sample
    std::unique_ptr<PopGenetics> sample = new_population(data_type_code, base);
    // Only a sample the collection took over may be referenced: the pass cannot go on
    // with a group missing.
    if (!pooled_samples.populations.push_back(sample.get())) out_of_memory();
    // Released only once the push succeeded: on a failed push the unique_ptr still frees the
    // sample while the exception unwinds.
    pooled.push_back(sample.release());
  }
  // A group number without a member list is passed over; its pooled sample stays unfilled but is
  // still listed below.
  for (int g = 0; g < n && g < static_cast<int>(source.groups.size()); ++g) {
    PopulationList& members = *source.groups[static_cast<std::size_t>(g)];
    Population& group = *pooled[static_cast<std::size_t>(g)];
    for (int i = 0; i < source.group_sizes[static_cast<std::size_t>(g)] && i < members.count(); ++i)
      if (const Population* member = members[i]) group.pool_sample(*member, data_type_code);
  }
  if (profile.GenotypicData) {
    pooled_samples.build_haplotype_definitions(haplo_db, www);
    haplo_defs_built = 1;
  }
  for (Population* p : pooled)
    if (!pooled_structure.groups[0]->push_back(p)) out_of_memory();
  // With three source groups, this leaves one group holding three samples.
  pooled_structure.nb_groups = 1;
  pooled_structure.name = "Pooled flat structure";
  pooled_structure.nb_grouped_samples = n;
  pooled_structure.group_sizes[0] = n;
}
