#pragma once

#include <cstdint>
#include <memory>
#include <ostream>
#include <span>
#include <vector>

#include "core/my_string.h"
#include "core/my_vector.h"
#include "popdata/pop_haplotype.h"

class TAlleleDB;
class TPopHaploDB;

// One ordered pair of candidate haplotypes of a population haplotype database (not owned)
// with its probability and its share of its phenotype.
struct TGenotype {
  TPopHaplotype* hapl1 = nullptr;
  TPopHaplotype* hapl2 = nullptr;
  double freq = 0.0;
  double share = 0.0;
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
  TPhenotype(const TPopHaplotype* h1, const TPopHaplotype* h2, int number);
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
  // Counts the loci whose two pseudo-haplotype alleles differ; stored in num_het_loci.
  int count_het_loci();
  // Rebuild both pseudo-haplotypes from the data lines, entering every allele into the
  // database with half the phenotype's relative frequency: one character per locus, or
  // tokens between separators (empty tokens skipped).
  void add_alleles(TAlleleDB& db);
  void add_alleles_separated(TAlleleDB& db, char separator);

  // Enumerates the genotypes of the phenotype (each unordered pair once), enters their
  // haplotypes into `db` and appends the new pairs to `genotypes`. With recessive alleles
  // a homozygous locus may also pair its allele with the locus's first (recessive) allele.
  void build_genotypes(TPopHaploDB& db, TAlleleDB& adb, const int* recessive, int locus_choice);
  // The same, keeping only the genotypes whose two haplotypes, cut down to the loci
  // flagged in `start_loci`, are in `start` with a frequency above `threshold`.
  void build_compatible_genotypes(TPopHaploDB& start, std::span<const int> start_loci, TPopHaploDB& db,
                                  TAlleleDB& adb, const int* recessive, const double* threshold);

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
  // rel_freq = count / total count (0 for every phenotype when the total is 0).
  void compute_rel_freqs();
  // Number of loci of the first phenotype's first pseudo-haplotype; 0 when none.
  int num_loci();
  // Merges every phenotype with the same allele pairs as an earlier one into it.
  void check_pheno_redundancy();
  // Empties this database, then one sub-phenotype per phenotype of `source` holding
  // the loci flagged in `loci` (indexed by locus), without genotypes.
  void create_temp_PhenDB(std::span<const int> loci, TPhenDB& source);
  // One phenotype per individual: a count n > 1 becomes 1 and n - 1 copies are appended.
  void explode_base();
  // Sum of the integer parts of the phenotype counts.
  int total_count() const;
  // The "Maximum-likelihood frequencies of genotypes" table; haplotypes are named by
  // the listing numbers of the last haplotype table.
  void print_ML_genotype_freqs(std::ostream& o, const double* threshold);

  my_ptr_vector<TPhenotype> phenotypes;
  double log_likelihood = 0.0;
  double inbreeding_coeff = 0.0;
  double similarity = 0.0;
  int num_ambiguous = 0;
  int num_ambiguous_ok = 0;
};
