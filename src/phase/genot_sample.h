#pragma once

#include <array>
#include <cstddef>
#include <ostream>
#include <span>
#include <string>
#include <vector>

#include "phase/haplotype_index.h"
#include "phase/window_weights.h"

class settings;
class TAlleleDB;
class TPhenDB;

// Samples of the chain kept for the posterior distribution of the phases: GibbsNumSamples
// brought into 0..kvd_max_samples (a negative value keeps none). Every phase file, list
// and table of the estimation has one entry per kept sample.
constexpr int kvd_max_samples = 10000;
int kvd_num_samples(const settings& www);

// One haplotype of an individual over the sites of a KVD sample.
struct TGenotHaplotype {
  std::vector<int> alleles;  // position of the allele in its locus's allele list; -1 missing or unknown
  std::vector<int> sizes;    // microsatellite data only: the allele name as a number, -1 missing
  int id = 0;                // position in the sample's haplotype list
  int count = 0;             // in the haplotype list: copies among the estimated phases

  // What the window counting compares: the sizes of microsatellite data, else the codes.
  const std::vector<int>& comparison() const { return sizes.empty() ? alleles : sizes; }
};

// One phase of an individual: its two haplotypes and, in a list of sampled phases, the
// number of chain samples that showed it.
struct TGenotPhase {
  std::array<TGenotHaplotype, 2> hap;
  int count = 0;

  // 1 when both hold the same unordered pair of haplotypes (allele codes), else 0. A site
  // where this phase has a missing allele is not compared.
  int samePhase(const TGenotPhase& other) const;
  // For two phases of one genotype: the number of orientation switches met along the
  // heterozygous sites (missing alleles skipped); minus the number of differing sites
  // when the genotypes differ.
  int switchDistance(const TGenotPhase& other) const;
  // Exchanges the two haplotypes' alleles (codes and sizes) at site s.
  void exchange(int s);
};

// Decreasing count: the first record with the largest count moves to slot 0, then the
// other slots are heap-sorted (the order of equal counts is the one the phase files show).
void sortByCount(std::vector<TGenotPhase>& list);
// Position of a phase drawn with probability count / num_samples (one ran3 draw): the
// first whose running sum reaches the draw, else 0.
std::size_t drawPhase(const std::vector<TGenotPhase>& list, int num_samples);

// A window of list positions around a heterozygous site: start, length and the number
// of heterozygous positions it covers (start and length -1 while not set).
struct GibbsWindow {
  int start = -1;
  int length = -1;
  int het = 0;
};

// Exact (n) and near (m, one mismatch) counts of the four candidate haplotypes of a
// window: the current haplotypes 0 and 1 and the two with the focal site switched.
struct WindowCounts {
  std::array<double, 4> n{};  // hap0, hap1, hap0', hap1'
  std::array<double, 4> m{};
};

struct GibbsParameters {
  double alpha = 0.01;    // pseudo-count of every candidate haplotype
  double epsilon = 0.01;  // weight of a haplotype one mismatch away
  double gamma = 0.0;     // added to both terms of the window ratio
  int zone = 5;           // sites taken around each heterozygous site; 0 those only, < 0 all
};

// cur, alt, support and strength of a window from its counts.
struct WindowTerms {
  double cur = 0.0;      // c(hap0) c(hap1): the current phase
  double alt = 0.0;      // c(hap0') c(hap1'): the focal site switched
  double support = 0.0;  // sqrt of the sum of the four c
  double d = 0.0;        // ratio of the larger to the smaller product (gamma added), minus 1
};
WindowTerms window_terms(const WindowCounts& counts, const GibbsParameters& par);

class TGenotSample;

// One diploid individual in the chain: its current phase and, per heterozygous site k,
// its left and right windows with their supports, kept from one update to the next.
class TGenotIndividual : public TGenotPhase {
 public:
  // Haplotypes of `sites` missing alleles (with sizes for microsatellite data) and every
  // per-site array reset.
  void init(int sites, bool microsat);
  // Heterozygous sites, missing flag and site list for the influence zone; returns
  // `ambiguous` (more than one heterozygous site).
  bool setupAmbiguousSites(int zone);
  // One ordinary update, and one recombination update, of this individual, which is
  // individual x of the sample.
  void updatePhase(TGenotSample& sample, int x);
  void recombinationStep(TGenotSample& sample, int x);

  bool ambiguous = true;
  bool has_missing = false;
  int num_het = 0;
  std::vector<int> het_pos;    // list position of the k-th heterozygous site
  std::vector<int> site_list;  // sites the windows may cover, increasing; -1 unused
  int list_length = 0;
  bool list_complete = false;  // every listed position a site where neither haplotype is missing
  std::vector<unsigned char> het_flags;  // by list position
  std::vector<GibbsWindow> left, right;  // by heterozygous site
  std::vector<double> left_support, right_support;
  std::vector<int> order;  // visiting order of the heterozygous sites

 private:
  // The first visit of site k: both windows set up, one chosen; the current phase's
  // terms of the chosen window.
  WindowTerms first_windows(TGenotSample& sample, int x, int k);
  // The side chosen for site k (one draw): true for the left window.
  bool choose_left(int k) const;
  void shuffle_order();
  // Each heterozygous site once, in a fresh random order: a site without windows yet
  // takes its phase from its first windows; any other is handed to `visit` as
  // (k, list position, site, left chosen, chosen window).
  template <class Visit>
  void visit_het_sites(TGenotSample& sample, int x, Visit visit);
};

// The array-based copy of one genotypic sample that the pseudo-Gibbs sampler works on:
// one individual per phenotype, alleles as codes over the sites (loci with at least two
// real alleles), the chain's state, the modal phases and their haplotype list. It keeps
// copies of the names it prints, so it does not depend on the phenotype copy it was
// built from.
class TGenotSample {
 public:
  TGenotSample(TPhenDB& phenotypes, TAlleleDB& alleles, char missing, int data_type);
  TGenotSample(const TGenotSample&) = delete;
  TGenotSample& operator=(const TGenotSample&) = delete;

  // Runs the chain with the settings' parameters, fills the estimated phases and writes
  // the sample phase files. False when the stop flag ended it.
  bool performGibbs(settings& www);
  // The report section into `out` and, with GibbsOutputGamPhase, the modal phases into
  // the best-phase file.
  void writeResults(settings& www, std::ostream& out);
  // The distinct haplotypes of the estimated phases with their copy counts; every
  // estimated haplotype takes its position in the list as id.
  void buildHaplotypeList();

  // Indexes the chain's state for the window counts; the state then changes only
  // through exchange().
  void index_haplotypes();
  // Exchanges individual x's alleles at site s, in the chain's state and its index.
  void exchange(int x, int s);
  // The eight window counts of individual x for window w around list position p.
  WindowCounts countWindowHaplotypes(const GibbsWindow& w, int x, int p) const;
  WindowCounts countWindowHaplotypesWithMissing(const GibbsWindow& w, int x, int p) const;
  // The one of the two the sample's missing flag selects, with its terms.
  WindowTerms window(const GibbsWindow& w, int x, int p) const;

  // Every locus's allele, each followed by a blank: a site's allele name (the missing-data
  // character for a missing one), a non-site locus's reference allele, or the missing-data
  // character at the non-site loci `untyped` lists (in increasing order).
  std::string allele_text(const TGenotHaplotype& h, std::span<const int> untyped = {}) const;
  bool is_site(int locus) const;

  int N = 0;          // individuals
  int num_loci = 0;   // loci of the first phenotype
  int num_sites = 0;  // loci of the allele database with at least two real alleles
  char missing = '?';
  bool microsat = false;
  bool has_missing = false;  // some individual has a missing allele at a site
  int num_ambiguous = 0;
  GibbsParameters par;
  std::vector<TGenotIndividual> current;  // the chain's state
  std::vector<TGenotPhase> estimated;     // modal phase of each individual with its count
  std::vector<TGenotHaplotype> haplotypes;
  std::vector<std::string> names;  // individual names
  // Per individual and gene copy, the non-site loci where the copy is missing: the phase
  // files keep the data's missing alleles there.
  std::vector<std::array<std::vector<int>, 2>> untyped_non_sites;

 private:
  int constructReferenceHaplotype(TAlleleDB& alleles);
  // One step of the chain on a randomly chosen ambiguous individual.
  void chain_step(const std::vector<int>& ambiguous, double recombination);
  void write_sample_phase_files(settings& www, const std::vector<std::vector<TGenotPhase>>& phases, int samples);

  HaplotypeIndex index;  // of `current`, for the window counts
  WindowWeights weights;  // of the windows a site list can hold
  std::vector<unsigned char> site_flags;                 // by locus of the allele database
  std::vector<std::string> reference;                    // by locus: the allele a non-site prints
  std::vector<std::vector<std::string>> site_allele_names;  // by site: the names by code
};
