#include "simulation/mutation_state.h"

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

int prepare_site_hit_counts(const int& num_sites) {
  const long n = num_sites > 0 ? num_sites : 0;
  if (site_hit_counts.count() != n) {
    // A table left by a simulation of another length is set up afresh: what the last
    // simulation placed must not decide what this one places.
    site_hit_counts.resize(n);
    if (site_hit_counts.capacity() < n) return 0;
    for (long k = 0; k < n; ++k) site_hit_counts.add(0);
    return 1;
  }
  for (long k = 0; k < n; ++k) site_hit_counts[k] = 0;
  return 1;
}
