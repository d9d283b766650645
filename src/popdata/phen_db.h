#pragma once

#include <cstdint>
#include <memory>
#include <ostream>
#include <span>
#include <vector>

#include "core/my_string.h"
#include "core/my_vector.h"
#include "popdata/pop_haplotype.h"

class TAllele;
class TAlleleDB;
class TPopHaploDB;
class StartHalves;

// One ordered pair of candidate haplotypes of a population haplotype database (not owned)
// with its probability and its share of its phenotype.
struct TGenotype {
  TPopHaplotype* hapl1 = nullptr;
  TPopHaplotype* hapl2 = nullptr;
  double freq = 0.0;
  double share = 0.0;

  // Row k (0-based) of a genotype table: number, share of the phenotype's expected
  // frequency e, freq, then each haplotype with its listing number, on two lines.
  void print_row(std::ostream& o, long k, double e) const;
};

// Sorts block[1] .. block[n] (block[0] untouched) into decreasing freq by the
// numerical-recipes heapsort with both comparisons reversed: equal frequencies end in
// the order this sort produces.
void sort_genotypes_by_freq(long n, TGenotype* block);

// One locus of a two-locus resampling: the cumulative frequencies of the one-locus
// haplotypes of `db` (entry 0 is 0, entry i + 1 adds haplotype i) and the locus's
// recessive allele (none when the locus has no allele record).
struct ResamplingLocus {
  const TPopHaploDB* db = nullptr;
  std::vector<double> cumulative;
  TAllele* recessive = nullptr;

  // The first allele of the haplotype whose interval (C[i], C[i + 1]] holds u. A draw
  // beyond the last cumulative value takes the last haplotype of non-zero frequency, a
  // draw of 0 the first: one draw always gives an allele (none only without frequency).
  TAllele* draw(double u) const;
};

// One observed multi-locus phenotype: its two gametes as read (pseudo-haplotypes, one
// allele record per locus), the data lines and the list of compatible genotypes.
class TPhenotype {
 public:
  TPhenotype() = default;
  TPhenotype(const my_string& phenotype_name, const double& phenotype_count);
  TPhenotype(const TPhenotype& other);
  // A generated phenotype named by the number, count 1, holding copies of the two
  // haplotypes (either may be null).
  TPhenotype(const TPopHaplotype* h1, const TPopHaplotype* h2, std::int64_t number);
  // Copies the phenotype, its pseudo-haplotypes (as new copies) and appends its genotypes
  // (same haplotype pointers) to this phenotype's list.
  TPhenotype& operator=(const TPhenotype& other);

  // Selector 0 replaces the first pseudo-haplotype by a copy of h, 1 the second; any
  // other value changes nothing.
  void set_pseudo_hapl(const TPopHaplotype& h, int selector);
  // Empties both pseudo-haplotypes, the name and data lines, and deletes the genotypes.
  void clear();
  void clear_genotypes();
  // 1 when every locus carries the same unordered allele pair in both phenotypes.
  int same_genotype(const TPhenotype& other) const;
  // The same over the loci flagged in `loci` only (a locus beyond the flags counts).
  int same_genotype(const TPhenotype& other, std::span<const std::uint8_t> loci) const;
  // Counts the loci whose two pseudo-haplotype alleles differ; stored in num_het_loci.
  int count_het_loci();

  // This phenotype becomes `source` restricted to the loci of `loci` ({n, l1 .. ln}, in
  // list order), without genotypes.
  TPhenotype& copy_restricted_pheno(sel_loci loci, const TPhenotype& source);
  // The same for the alleles whose locus is flagged in `mask` (indexed by locus), in
  // their order in the source; num_het_loci 0.
  TPhenotype& build_sub_phenotype(std::span<const int> mask, const TPhenotype& source);
  // Individual number g / 2 of a resampling of n individuals: four draws (first locus,
  // second locus, first locus, second locus), a gamete carrying a locus's recessive
  // allele showing the other gamete's allele there.
  void build_resam_pheno(int n, int g, const ResamplingLocus& first, const ResamplingLocus& second);
  // Probability of the phenotype under linkage equilibrium: the product over loci of the
  // relative frequencies (`count` of the allele records) of its two alleles, doubled at
  // a heterozygous locus. An allele record not selected leaves its factor out (WARNING).
  double link_equil_pheno_prob() const;
  // The block of one phenotype in the maximum-likelihood genotype table: recomputes the
  // genotype frequencies from the haplotype frequencies and the inbreeding coefficient F
  // of the estimate (a haplotype paired with itself (1 - F) f^2 + F f, two haplotypes
  // 2 (1 - F) f1 f2), sorts them, lists those whose share exceeds the threshold.
  void print_genotype_table(std::ostream& o, long index, double threshold, double F = 0.0);
  // Rebuild both pseudo-haplotypes from the data lines, entering every allele into the
  // database with half the phenotype's relative frequency: one character per locus, or
  // tokens between separators (empty tokens skipped).
  void add_alleles(TAlleleDB& db);
  void add_alleles_separated(TAlleleDB& db, char separator);

  // Enumerates the genotypes of the phenotype (each unordered pair once), enters their
  // haplotypes into `db` and appends the new pairs to `genotypes`. With recessive alleles
  // a homozygous locus may also pair its allele with the locus's first (recessive) allele.
  // False, with nothing listed, when the genotypes would not fit in memory.
  bool build_genotypes(TPopHaploDB& db, TAlleleDB& adb, const int* recessive, int locus_choice);
  // The same, keeping only the genotypes whose two haplotypes, cut down to the loci
  // flagged in `start_loci`, are in `start` with a frequency above `threshold`. Without
  // recessive alleles only those phases are formed: the phases of the start loci whose
  // halves `halves` (the tree of `start` above the threshold; made here when null) holds,
  // each with every phase of the other loci.
  bool build_compatible_genotypes(TPopHaploDB& start, std::span<const int> start_loci, TPopHaploDB& db,
                                  TAlleleDB& adb, const int* recessive, const double* threshold,
                                  const StartHalves* halves = nullptr);

  my_string name;
  double count = 0.0;
  double rel_freq = 0.0;
  double exp_freq = 0.0;
  std::int64_t num_genotypes = 0;
  std::unique_ptr<TPopHaplotype> pseudo_hapl1;
  std::unique_ptr<TPopHaplotype> pseudo_hapl2;
  my_string data1;
  my_string data2;
  std::vector<TGenotype> genotypes;
  int redundant = 0;
  int num_het_loci = 0;
  int single_genotype = 0;
  // 1 after a build that listed nothing because the genotypes would not fit in memory.
  int left_out = 0;
  // The pairs of gametes the last build formed and tried.
  std::int64_t phases_formed = 0;
};

// The phenotypes of one sample (owned, in order of entry) and the results that the
// estimation code stores on them.
class TPhenDB {
 public:
  TPhenDB();
  TPhenDB(const TPhenDB& other);
  // Copies every phenotype and the estimation results except `similarity`.
  TPhenDB& operator=(const TPhenDB& other);

  // Deletes every phenotype; the capacity and the numbers stay.
  void flush();
  // Gives back the storage of every phenotype's genotypes, as if none had been listed;
  // the estimation results stay.
  void release_genotypes();
  // rel_freq = count / total count (0 for every phenotype when the total is 0).
  void compute_rel_freqs();
  // Number of loci of the first phenotype's first pseudo-haplotype; 0 when none.
  int num_loci();
  // Merges every later phenotype with the same allele pairs as an earlier one into it
  // (counts and relative frequencies added); the survivors keep their order.
  void check_pheno_redundancy();
  // Empties this database, then one restricted copy per phenotype of `source`: for the
  // loci listed in `loci` ({n, l1 .. ln}), or for those flagged in `mask` (indexed by
  // locus). The source's log-likelihood is copied.
  void create_temp_PhenDB(sel_loci loci, TPhenDB& source);
  void create_temp_PhenDB(const std::vector<int>& mask, TPhenDB& source);
  // One phenotype per individual: a count c (integer part of count + 0.0001) becomes 1
  // and c - 1 copies are appended. Returns the number of phenotypes; ERROR 120 when it is
  // not the sum of the c (a count below 1 stays one phenotype).
  int explode_base();
  // The individuals of the database, the phenotypes explode_base would make: the sum of
  // its c, in 64 bits (a sum of int counts may pass the int range).
  std::int64_t individual_count() const;
  // Each allele record's `count` becomes its share of the gene copies at the locus
  // position (phenotypes weighed by their count); false, changing nothing, when there is
  // no gene copy.
  bool write_allele_frequencies(long position);
  // Sum of count * ln(linkage-equilibrium probability); the lowest float when one
  // probability is not positive.
  double log_likelihood_link_equil();
  // (distinct alleles at position 0 - 1) * (distinct alleles at position 1 - 1) over
  // both gametes of every phenotype; 1 when empty or a gamete has fewer than two loci.
  int two_locus_df() const;

  // Replaces the content by n phenotypes named "0", "1", ... whose two gametes are drawn
  // from the frequencies of `source` with the inbreeding coefficient F: an ordered pair
  // h1, h2 has the probability (1 - F) f1 f2, plus F f1 when h1 is h2. At F = 0 two ran3
  // draws each; above 0 the first gamete, then a draw that makes the second identical by
  // descent with probability F, else a draw of the second; below 0 the second drawn as
  // at 0 and, when it is the first, kept with probability (1 - F) + F / f1 (a further
  // draw), else drawn again until it is another. A draw that finds no haplotype is
  // reported (ERROR 116) and retried; the 101st failure ends the list.
  void create_random_list(std::int64_t n, const TPopHaploDB& source, double F = 0.0);
  // Shows every phenotype as data with recessive alleles are read: at a locus where one
  // gamete carries the locus's recessive allele (its first allele in `adb`) and the
  // other another allele, both show the other one.
  void hide_recessive_alleles(TAlleleDB& adb);
  // Replaces the content by n two-locus phenotypes whose alleles are drawn at each locus
  // from the one-locus haplotypes of db1 and db2 (recessive alleles masked as observed).
  // Frequencies that do not sum to 1 (within 0.001) leave the database empty.
  void resample(int n, const TPopHaploDB& db1, const TPopHaploDB& db2, TAlleleDB& adb);
  // Shuffles the alleles at the first locus position among the gene copies (one ran3
  // draw per copy); the other loci stay with their individuals.
  void permute_alleles(sel_loci loci);
  // The "Maximum-likelihood frequencies of genotypes" table; haplotypes are named by
  // the listing numbers of the last haplotype table.
  void print_ML_genotype_freqs(std::ostream& o, const double* threshold);

  my_ptr_vector<TPhenotype> phenotypes;
  double log_likelihood = 0.0;
  double inbreeding_coeff = 0.0;
  // Whether the last EM estimate's best start converged, rather than stopping at the
  // iteration limit.
  bool em_converged = true;
  double similarity = 0.0;
  int num_ambiguous = 0;
  int num_ambiguous_ok = 0;
};
