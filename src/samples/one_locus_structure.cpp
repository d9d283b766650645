/*
 * Rebuilds a group structure over one-locus samples. Members are matched by name, since the
 * one-locus populations are separate objects, and a match goes into the group of the same
 * position. The groups point at populations listed in `one_locus`, which must therefore be filled
 * first.
 */
#include <memory>
#include <string_view>
#include <unordered_map>

#include "core/message_log.h"
#include "popdata/population.h"
#include "samples/samples.h"
#include "samples/structure.h"

int Structure::build_one_loci_str(Samples& one_locus, const Structure& source) {
  profile = one_locus.profile;
  name = source.name;
  nb_grouped_samples = source.nb_grouped_samples;
  nb_groups = source.nb_groups;
  group_sizes = source.group_sizes;
  groups.clear();
  for (int g = 0; g < nb_groups; ++g)
    groups.push_back(std::make_unique<PopulationList>(group_capacity, group_step, false));
  // The one-locus samples by name, the first of a name kept, as a search from the front
  // would find it.
  std::unordered_map<std::string_view, Population*> by_name;
  for (long i = 0; i < one_locus.populations.count(); ++i)
    if (Population* candidate = one_locus.populations.data()[i]) by_name.try_emplace(candidate->name.view(), candidate);
  bool complete = one_locus.populations.count() > 0;
  for (std::size_t g = 0; g < source.groups.size() && g < groups.size(); ++g) {
    const PopulationList* members = source.groups[g].get();
    if (!members) continue;
    for (long m = 0; m < members->count(); ++m) {
      const Population* member = const_cast<PopulationList*>(members)->data()[m];
      // A null member ends like an unmatched name, except that it lowers no size.
      const auto found = member ? by_name.find(member->name.view()) : by_name.end();
      Population* match = found != by_name.end() ? found->second : nullptr;
      if (match) {
        groups[g]->add(match);
        continue;
      }
      // A member without a one-locus sample (it typed nothing there) is left out.
      complete = false;
      if (member) {
        // A group of 3 with one untyped member ends at size 2, and the method returns 0 although
        // the groups are filled. nb_groups stays as it was, even when a group is left empty.
        if (g < group_sizes.size() && group_sizes[g] > 0) --group_sizes[g];
        --nb_grouped_samples;
      }
    }
  }
  if (one_locus.populations.count() == 0)
    *log_stream << "\tStructure::build_one_loci_str(): impossible to reproduce structure" << std::endl;
  return complete ? 1 : 0;
}
