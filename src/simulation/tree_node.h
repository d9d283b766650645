#pragma once

#include <cstdint>
#include <vector>

#include "simulation/my_int_vect.h"

// Mutation models of the simulator (the integer codes the callers pass).
constexpr int kStepwiseModel = 0;    // allele sizes change by one step
constexpr int kBinaryModel = 1;      // alleles 0 and 1
constexpr int kNucleotideModel = 2;  // codes 0..3; {0,1} and {2,3} are the transition classes
constexpr int kNewAlleleModel = 3;   // every hit creates an allele new at its site

// What a placement leaves in the nodes: a full sequence in every node, or only the
// root's. Every node also keeps the mutations of its own branch, which with the
// root's sequence tell every tip's alleles: statistics over the hit sites need no
// more, and copying the whole sequence into every node is saved.
enum class NodeSequences { every_node, root_only };

// A site a mutation hit and the allele it left there.
struct SiteAllele {
  int site = 0;
  int allele = 0;
};

// Resets the next-site counter before a new genealogy.
void reset_simulation_counters();

// One node of a genealogy. Nodes live in their tree's array; the child and
// ancestor pointers point into that array and own nothing.
class TNode {
 public:
  TNode() = default;
  TNode(const TNode&) = delete;
  TNode& operator=(const TNode&) = delete;

  // Makes this node what a newly built one is, with the next id, keeping the
  // storage of its sequence and mutation list for the next genealogy.
  void renew();

  // Fills the tip counts of this node and of every internal node below it;
  // returns the number of tips below it (1 for a tip).
  int count_descendants();

  // Poisson placement of mutations on the genealogy below this node, which
  // carries `mutations` mutations on its own branch; every node gets a
  // sequence of `num_sites` sites, or only the root does (`sequences`). Called
  // on the root with 0 mutations. Returns the number of mutations placed below
  // the node.
  std::int64_t assign_sequences(const double& rate, long& seed, const int& mutations,
                                const int& num_sites, const int& model, const double& shape,
                                const double& transition_share,
                                NodeSequences sequences = NodeSequences::every_node);
  // The same placement with the site choice of the sample collection.
  std::int64_t assign_sequences_with_rates(const double& rate, long& seed, const int& mutations,
                                           const int& num_sites, const int& model,
                                           const double& shape, const double& transition_share);

  // Writes allele `allele` at `site` of every node below this one, and 1 in the
  // subtree of `mutated`; returns the allele in force after the right side.
  int propagate_allele(const int& site, TNode* const& mutated, int allele, int allele_after_mutated);

  double time = 0.0;  // before the present, in coalescent units; 0 for tips
  TNode* left = nullptr;
  TNode* right = nullptr;
  TNode* ancestor = nullptr;  // null for the root
  int num_descendant_tips = 0;  // set on internal nodes by count_descendants
  myIntVect sequence;
  // The mutations of the branch above the node in the order they were placed (for
  // the node a placement starts at: the ones already in its sequence).
  std::vector<SiteAllele> branch_mutations;
  int sequence_length = 0;
  std::int64_t num_mutations = 0;  // on the branch above the node
  int group = 0;  // group of the lineage in the hierarchical island model
  unsigned char unique = 1;  // set by the tip marking: first tip of its sequence
  int copy_count = 1;  // number of tips that carry this tip's sequence
  int left_tips = 0;
  int right_tips = 0;
};
