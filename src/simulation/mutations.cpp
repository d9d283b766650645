// Poisson placement of mutations on a genealogy.
#include <climits>
#include <cmath>
#include <cstdint>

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

// Gives x its sequence and its m mutations, then draws the mutations of each
// child branch and recurses. Returns the mutations placed below x.
std::int64_t place(TNode& x, const Placement& p, int m) {
  const int L = p.num_sites;
  x.sequence_length = L;
  if (x.ancestor != nullptr) {
    x.sequence = x.ancestor->sequence;
  } else {
    if (x.sequence.size() != L) x.sequence = myIntVect(L);
    for (int k = 0; k < L; ++k) {
      x.sequence[k] = p.model == kNucleotideModel ? static_cast<int>(4.0 * ran3(p.seed)) : 0;
    }
  }
  x.num_mutations = m;
  if (L > 0) {
    for (int i = 0; i < m; ++i) {
      const int site = choose_site(p);
      ++next_site_counter;
      const long hits = ++site_hit_counts[site];
      mutate(x.sequence[site], p, hits);
    }
  }
  std::int64_t placed = 0;
  for (TNode* child : {x.left, x.right}) {
    if (child == nullptr) continue;
    const float mean = static_cast<float>((x.time - child->time) * p.rate);
    const int k = static_cast<int>(poisson_deviate(mean, p.seed));
    placed += k + place(*child, p, k);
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
                             const char* location) {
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
  return place(root, q, m);
}

}  // namespace

std::int64_t TNode::assign_sequences(const double& rate, long& seed, const int& mutations,
                                     const int& num_sites, const int& model, const double& shape,
                                     const double& transition_share) {
  const Placement p{rate, &seed, num_sites, model, transition_share, SiteChoice::sequential_or_rates, false};
  return start_placement(*this, p, mutations, shape, "TNode::assign_sequences()");
}

std::int64_t TNode::assign_sequences_with_rates(const double& rate, long& seed, const int& mutations,
                                                const int& num_sites, const int& model,
                                                const double& shape, const double& transition_share) {
  const Placement p{rate, &seed, num_sites, model, transition_share,
                    SiteChoice::uniform_or_rates_from_last, false};
  return start_placement(*this, p, mutations, shape, "TNode::assign_sequences_with_rates()");
}
