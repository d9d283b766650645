#include "datatypes/dna_simulated_diversity.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <numeric>

#include "simulation/my_int_vect.h"
#include "simulation/tree.h"

namespace {

char nucleotide(int allele) { return static_cast<char>(allele >= 1 && allele <= 3 ? allele : 0); }

// Preorder walk below the root carrying the tips' nucleotides at the sites hit more
// than once, and a group per stretch of the genealogy no singly hit site cuts: two
// tips share a group exactly when they agree at every singly hit site.
class TipWalk {
 public:
  TipWalk(const TTree& tree, SimulationWork& work)
      : n_(tree.sample_size()), width_(work.columns.size()), first_tip_(&tree.node(0)), work_(work) {}

  // Walks the subtree of x, whose branch mutations are applied unless x is the
  // root (whose sequence holds them); returns the number of tips below x.
  int walk(const TNode& x, int group, bool is_root) {
    const std::size_t mark = work_.saved.size();
    int singles = 0;
    if (!is_root) {
      for (const SiteAllele& m : x.branch_mutations) {
        const int column = work_.column_of_site[static_cast<std::size_t>(m.site)];
        if (column < 0) {
          ++singles;
          continue;
        }
        char& current = work_.current[static_cast<std::size_t>(column)];
        work_.saved.emplace_back(column, current);
        current = nucleotide(m.allele);
      }
    }
    if (singles > 0) group = next_group_++;
    int below = 0;
    if (x.left == nullptr && x.right == nullptr) {
      const auto tip = static_cast<std::size_t>(&x - first_tip_);
      std::copy_n(work_.current.begin(), width_, work_.rows.begin() + static_cast<std::ptrdiff_t>(tip * width_));
      work_.groups[tip] = group;
      below = 1;
    } else {
      for (const TNode* child : {x.left, x.right})
        if (child != nullptr) below += walk(*child, group, false);
    }
    single_segregating_ += singles;
    single_pairs_ += static_cast<std::int64_t>(singles) * below * (n_ - below);
    while (work_.saved.size() > mark) {
      work_.current[static_cast<std::size_t>(work_.saved.back().first)] = work_.saved.back().second;
      work_.saved.pop_back();
    }
    return below;
  }

  int single_segregating() const { return single_segregating_; }
  std::int64_t single_pairs() const { return single_pairs_; }

 private:
  int n_;
  std::size_t width_;
  const TNode* first_tip_;
  SimulationWork& work_;
  int next_group_ = 1;
  int single_segregating_ = 0;
  std::int64_t single_pairs_ = 0;
};

}  // namespace

SiteTallies tally_rows(std::span<const char> rows, std::span<const int> groups, int width, SimulationWork& work) {
  SiteTallies t;
  const std::size_t n = groups.size();
  if (n == 0 || width < 0) return t;
  const std::size_t w = static_cast<std::size_t>(width);
  work.counts.assign(4 * w, 0);
  for (std::size_t i = 0; i < n; ++i) {
    const char* row = rows.data() + i * w;
    for (std::size_t c = 0; c < w; ++c) ++work.counts[4 * c + static_cast<std::size_t>(row[c] & 3)];
  }
  // Pairs that differ at a column: all ordered pairs but those sharing a nucleotide, halved.
  const std::int64_t all = static_cast<std::int64_t>(n) * static_cast<std::int64_t>(n);
  for (std::size_t c = 0; c < w; ++c) {
    std::int64_t same = 0;
    for (std::size_t a = 0; a < 4; ++a) {
      const std::int64_t k = work.counts[4 * c + a];
      same += k * k;
    }
    if (same == all) continue;
    ++t.segregating_sites;
    t.differing_pairs += (all - same) / 2;
  }

  // Distinct sequences: equal ones end up next to each other once sorted.
  const char* data = rows.data();
  auto less = [data, w, groups](int a, int b) {
    if (groups[static_cast<std::size_t>(a)] != groups[static_cast<std::size_t>(b)])
      return groups[static_cast<std::size_t>(a)] < groups[static_cast<std::size_t>(b)];
    return w > 0 && std::memcmp(data + static_cast<std::size_t>(a) * w, data + static_cast<std::size_t>(b) * w, w) < 0;
  };
  work.order.resize(n);
  std::iota(work.order.begin(), work.order.end(), 0);
  std::sort(work.order.begin(), work.order.end(), less);
  t.num_haplotypes = 1;
  for (std::size_t i = 1; i < n; ++i) t.num_haplotypes += less(work.order[i - 1], work.order[i]) ? 1 : 0;
  return t;
}

SimulatedDiversity simulated_diversity(const TTree& tree, double sample_size, SimulationWork& work) {
  const int n = tree.sample_size();
  const TNode* root = tree.root();
  if (n < 1 || root == nullptr) return {};
  const myIntVect& ancestral = root->sequence;
  const int L = ancestral.size();
  if (L == 0) return {};
  if (work.hits.size() != static_cast<std::size_t>(L)) {
    work.hits.assign(static_cast<std::size_t>(L), 0);
    work.column_of_site.assign(static_cast<std::size_t>(L), -1);
  }
  // Columns for the sites hit more than once, in the order their second hit is met.
  const int num_nodes = tree.num_nodes();
  work.columns.clear();
  for (int i = 0; i < num_nodes; ++i)
    for (const SiteAllele& m : tree.node(i).branch_mutations) ++work.hits[static_cast<std::size_t>(m.site)];
  for (int i = 0; i < num_nodes; ++i) {
    for (const SiteAllele& m : tree.node(i).branch_mutations) {
      const auto site = static_cast<std::size_t>(m.site);
      if (work.hits[site] < 2 || work.column_of_site[site] >= 0) continue;
      work.column_of_site[site] = static_cast<int>(work.columns.size());
      work.columns.push_back(m.site);
    }
  }
  const std::size_t width = work.columns.size();
  work.current.resize(width);
  for (std::size_t c = 0; c < width; ++c) work.current[c] = nucleotide(ancestral[work.columns[c]]);
  // A tip the walk does not reach (no genealogy built) keeps the root's sequence.
  work.rows.resize(static_cast<std::size_t>(n) * width);
  for (int i = 0; i < n; ++i)
    std::copy_n(work.current.begin(), width, work.rows.begin() + static_cast<std::ptrdiff_t>(static_cast<std::size_t>(i) * width));
  work.groups.assign(static_cast<std::size_t>(n), 0);
  work.saved.clear();
  TipWalk walk(tree, work);
  walk.walk(*root, 0, true);

  for (int i = 0; i < num_nodes; ++i) {
    for (const SiteAllele& m : tree.node(i).branch_mutations) {
      work.hits[static_cast<std::size_t>(m.site)] = 0;
      work.column_of_site[static_cast<std::size_t>(m.site)] = -1;
    }
  }

  const SiteTallies multiple = tally_rows(work.rows, work.groups, static_cast<int>(width), work);
  SimulatedDiversity r;
  r.segregating_sites = walk.single_segregating() + multiple.segregating_sites;
  r.num_haplotypes = multiple.num_haplotypes;
  if (sample_size <= 1.0 || r.segregating_sites == 0) return r;
  r.mean_pairwise_differences = static_cast<double>(walk.single_pairs() + multiple.differing_pairs) /
                                (sample_size * (sample_size - 1.0) / 2.0);
  return r;
}
