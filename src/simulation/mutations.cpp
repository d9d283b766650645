// Poisson placement of mutations on a genealogy.
#include <climits>
#include <cmath>
#include <cstdint>
#include <new>
#include <vector>

#include "core/deviates.h"
#include "core/message_log.h"
#include "core/ran3.h"
#include "simulation/gamma_rates.h"
#include "simulation/mutation_state.h"
#include "simulation/tree_node.h"

namespace {

// How sites are chosen: the genealogy walk of the within-sample simulations,
// or the uniform/top-down walk of the sample collection.
enum class SiteChoice { sequential_or_rates, uniform_or_rates_from_last };

struct Placement {
  double rate;
  long* seed;
  int num_sites;
  int model;
  double transition_share;
  SiteChoice choice;
  bool use_rates;  // the shape selects the site rates and they cover the sites
};

int choose_site(const Placement& p) {
  if (p.use_rates) {
    const double u = ran3(p.seed);
    return p.choice == SiteChoice::sequential_or_rates ? site_rates.first_site_above(u)
                                                       : site_rates.last_site_above(u);
  }
  if (p.choice == SiteChoice::sequential_or_rates && next_site_counter < p.num_sites) {
    return static_cast<int>(next_site_counter);
  }
  return static_cast<int>(ran3(p.seed) * p.num_sites);
}

void mutate(int& allele, const Placement& p, long hits) {
  switch (p.model) {
    case kStepwiseModel:
      allele += ran3(p.seed) >= 0.5 ? 1 : -1;
      break;
    case kBinaryModel:
      allele = allele == 0 ? 1 : 0;
      break;
    case kNucleotideModel: {
      if (ran3(p.seed) < p.transition_share) {
        static constexpr int within_class[4] = {1, 0, 3, 2};
        if (allele >= 0 && allele <= 3) allele = within_class[allele];
      } else {
        const bool first_half = ran3(p.seed) < 0.5;
        if (allele == 0 || allele == 1) allele = first_half ? 2 : 3;
        else if (allele == 2 || allele == 3) allele = first_half ? 0 : 1;
      }
      break;
    }
    case kNewAlleleModel:
      allele = static_cast<int>(hits);
      break;
    default:
      break;
  }
}

// The placement walks the genealogy with one working sequence, the root's: a
// node's mutations are applied to it on the way down and undone on the way back
// up, so that a node's sequence is copied only where it is kept.
struct Walk {
  TNode* root;
  bool every_node;
  std::vector<SiteAllele> undo;  // site and allele before each applied mutation
  std::vector<double> uniforms;  // draws of the root's nucleotides
  PoissonDeviate mutation_count;  // of each branch
};

Walk& walk_storage() {
  static Walk w{};
  return w;
}

void draw_root_sequence(myIntVect& sequence, const Placement& p, Walk& w) {
  const int L = p.num_sites;
  if (sequence.size() != L) sequence.resize(L);
  if (p.model != kNucleotideModel) {
    for (int k = 0; k < L; ++k) sequence[k] = 0;
    return;
  }
  w.uniforms.resize(static_cast<std::size_t>(L));
  ran3_fill(p.seed, w.uniforms);
  for (int k = 0; k < L; ++k) sequence[k] = static_cast<int>(4.0 * w.uniforms[static_cast<std::size_t>(k)]);
}

// Applies x's m mutations, keeps what the walk keeps of x, then draws the
// mutations of each child branch and recurses. Returns the mutations placed below x.
std::int64_t place(TNode& x, const Placement& p, int m, Walk& w) {
  const int L = p.num_sites;
  myIntVect& working = w.root->sequence;
  x.sequence_length = L;
  x.num_mutations = m;
  x.branch_mutations.clear();
  if (L > 0) {
    for (int i = 0; i < m; ++i) {
      const int site = choose_site(p);
      ++next_site_counter;
      const long hits = ++site_hit_counts[site];
      w.undo.push_back({site, working[site]});
      mutate(working[site], p, hits);
      x.branch_mutations.push_back({site, working[site]});
    }
  }
  if (&x != w.root) {
    if (w.every_node) x.sequence = working;
    else x.sequence.resize(0);
  }
  std::int64_t placed = 0;
  for (TNode* child : {x.left, x.right}) {
    if (child == nullptr) continue;
    const float mean = static_cast<float>((x.time - child->time) * p.rate);
    const int k = static_cast<int>(w.mutation_count.draw(mean, p.seed));
    const std::size_t mark = w.undo.size();
    placed += k + place(*child, p, k, w);
    while (w.undo.size() > mark) {
      working[w.undo.back().site] = w.undo.back().allele;
      w.undo.pop_back();
    }
  }
  return placed;
}

// True when every branch below x has a Poisson mean the deviate can draw from:
// a mean that is not a finite number would never be accepted, and a larger
// one than an int can count overflows the number of mutations.
bool branch_means_usable(const TNode& x, double rate) {
  for (const TNode* child : {x.left, x.right}) {
    if (child == nullptr) continue;
    const float mean = static_cast<float>((x.time - child->time) * rate);
    if (!std::isfinite(mean) || mean >= static_cast<float>(INT_MAX)) return false;
    if (!branch_means_usable(*child, rate)) return false;
  }
  return true;
}

std::int64_t start_placement(TNode& root, const Placement& p, int m, const double& shape,
                             NodeSequences sequences, const char* location) {
  if (!branch_means_usable(root, p.rate)) {
    message_log.report(ERROR, location, MessageCode::numerical_error);
    return 0;
  }
  if (p.num_sites > 0 && site_hit_counts.count() != p.num_sites) {
    message_log.report(WARNING, location, MessageCode::hits_vector_bad_size);
    return 0;
  }
  Placement q = p;
  q.use_rates = std::fabs(shape) >= 1e-7 && site_rates.size() == p.num_sites;
  Walk& w = walk_storage();
  w.root = &root;
  w.every_node = sequences == NodeSequences::every_node;
  w.undo.clear();
  w.mutation_count = PoissonDeviate();
  try {
    draw_root_sequence(root.sequence, q, w);
    return place(root, q, m, w);
  } catch (const std::bad_alloc&) {
    message_log.report(MEMORY, location, MessageCode::not_enough_memory);
    return 0;
  }
}

}  // namespace

std::int64_t TNode::assign_sequences(const double& rate, long& seed, const int& mutations,
                                     const int& num_sites, const int& model, const double& shape,
                                     const double& transition_share, NodeSequences sequences) {
  const Placement p{rate, &seed, num_sites, model, transition_share, SiteChoice::sequential_or_rates, false};
  return start_placement(*this, p, mutations, shape, sequences, "TNode::assign_sequences()");
}

std::int64_t TNode::assign_sequences_with_rates(const double& rate, long& seed, const int& mutations,
                                                const int& num_sites, const int& model,
                                                const double& shape, const double& transition_share) {
  const Placement p{rate, &seed, num_sites, model, transition_share,
                    SiteChoice::uniform_or_rates_from_last, false};
  return start_placement(*this, p, mutations, shape, NodeSequences::every_node,
                         "TNode::assign_sequences_with_rates()");
}
