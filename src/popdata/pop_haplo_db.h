#pragma once

#include <cstddef>
#include <memory>
#include <ostream>
#include <unordered_set>
#include <vector>

#include "popdata/pop_haplotype.h"

class TAlleleDB;

// A set of candidate haplotypes of one sample with their estimated frequencies: the
// working object of haplotype-frequency estimation. It owns its haplotypes, an optional
// reference haplotype and locus selection. Look-ups by allele records go through a hash
// index that follows the list (first equal haplotype in list order wins).
class TPopHaploDB {
 public:
  TPopHaploDB();
  TPopHaploDB(const TPopHaploDB& other);
  // Deep copy of the haplotypes (in order), the reference haplotype and the selection.
  TPopHaploDB& operator=(const TPopHaploDB& other);

  // The haplotypes in order of entry.
  long count() const { return static_cast<long>(haplotypes_.size()); }
  bool empty() const { return haplotypes_.empty(); }
  // The haplotype at position i, or null.
  TPopHaplotype* operator[](long i) const;
  const std::vector<std::unique_ptr<TPopHaplotype>>& haplotypes() const { return haplotypes_; }

  // Appends a haplotype as it is (no merging with an equal one); returns it.
  TPopHaplotype* append(std::unique_ptr<TPopHaplotype> h);
  // Deletes the haplotype at position i (nothing for a position outside the list).
  void remove(long i);

  // Every haplotype deleted, then the selection and the reference haplotype; the
  // storage of the list and its index is given back.
  void clear();
  // Every haplotype deleted; reference and selection stay.
  void clear_haplotypes();

  // First haplotype holding the same allele records as h, or null.
  TPopHaplotype* find_haplotype(const TPopHaplotype& h);
  // Adds f to the frequency of the equal haplotype, or appends a copy of h with freq f.
  TPopHaplotype* add_haplotype(const TPopHaplotype& h, double f);
  // Deletes every haplotype whose freq is below the threshold, keeping the order.
  void remove_below(double threshold);

  // Random starting frequencies: weight 1 for a fixed haplotype, else 1 + u * scale.
  // Returns the smallest frequency (3.4028234663852886e38 for an empty database).
  double random_frequencies(int scale);
  // Sums |freq - prev_freq| while setting prev_freq = freq; 1 when the sum is below epsilon.
  int converged(double epsilon);
  // First haplotype at which the running sum of freq exceeds u, or null.
  TPopHaplotype* draw_haplotype(double u) const;
  void reset_frequencies();
  void reset_counts();
  double calc_hwd_term(double x) const;
  // freq = product of the current frequencies of the haplotype's alleles.
  void link_equil_hapl_freq();

  // Bootstrap: sums of the replicate frequencies, then their standard deviation.
  void accumulate_bootstrap(TPopHaploDB& boot, double threshold);
  void bootstrap_sd(int replicates);

  // Sum of ln(k!) over the haplotypes, k the integer part of freq (an absolute count).
  double sum_log_factorials() const;
  int compute_ld_coefficients();
  // Shuffles, locus by locus, the alleles among the haplotypes.
  void permute_alleles(int num_loci);
  // Merges equal haplotypes into the first of them, adding their frequencies.
  int merge_identical();
  // Turns absolute counts into as many single haplotypes of frequency 1.
  void explode_base();

  // Reference haplotype and selection of the polymorphic loci of the allele database.
  void build_reference_haplotype(TAlleleDB& adb, char missing);
  void keep_polymorphic_loci(TAlleleDB& adb, char missing);

  // The "Maximum-likelihood haplotype frequencies" table.
  void print(std::ostream& o, int with_reference, double threshold);

  // One entry per locus of the reference haplotype (1 polymorphic); empty when absent.
  std::vector<int> locus_selection;
  std::unique_ptr<TPopHaplotype> reference;

 private:
  friend class TPopHaplotype;

  struct AlleleListHash {
    std::size_t operator()(const TPopHaplotype* h) const;
  };
  struct AlleleListEqual {
    bool operator()(const TPopHaplotype* a, const TPopHaplotype* b) const { return a->alleles() == b->alleles(); }
  };

  void rebuild_index();
  void ensure_index() {
    if (index_stale_) rebuild_index();
  }
  void forget_all();

  std::vector<std::unique_ptr<TPopHaplotype>> haplotypes_;
  std::unordered_set<const TPopHaplotype*, AlleleListHash, AlleleListEqual> index_;
  bool index_stale_ = false;
};

// One line per haplotype (alleles, two blanks, freq), then an empty line.
std::ostream& operator<<(std::ostream& os, const TPopHaploDB& db);
