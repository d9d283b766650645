#include "simulation/mutation_state.h"

#include "core/message_log.h"

my_vector<long> site_hit_counts(0, 100);
std::int64_t next_site_counter = 0;
my_ptr_vector<TNode> mutation_branch_nodes;
my_vector<double> mutation_branch_lengths;

namespace {
// The branch list only refers to nodes of a genealogy.
const bool branch_nodes_not_owned = (mutation_branch_nodes.owns = 0, true);
}  // namespace

void clear_branch_work_list() {
  mutation_branch_nodes.flush();
  mutation_branch_lengths.resize(mutation_branch_lengths.capacity());
}

void clear_site_hit_counts() { site_hit_counts.resize(site_hit_counts.capacity()); }

int prepare_site_hit_counts(const int& num_sites, const char* location) {
  if (site_hit_counts.count() == 0) {
    for (int k = 0; k < num_sites; ++k) site_hit_counts.add(0);
    return 1;
  }
  if (site_hit_counts.count() != num_sites) {
    message_log.report(WARNING, location, MessageCode::hits_vector_bad_size);
    return 0;
  }
  for (long k = 0; k < site_hit_counts.count(); ++k) site_hit_counts[k] = 0;
  return 1;
}
