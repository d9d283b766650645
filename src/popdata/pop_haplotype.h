#pragma once

#include <ostream>
#include <span>
#include <vector>

#include "alleles/allele_name.h"
#include "core/my_string.h"

class TAllele;
class TPopHaploDB;

// A locus list: entry 0 is the number n of listed loci, followed by n 0-based locus
// indices ({1, i} one locus, {2, k, j} a pair).
using sel_loci = std::span<const int>;

// One candidate multi-locus haplotype: one allele record per locus (never owned; a null
// entry stands for a locus without allele) and its estimated frequency. Two haplotypes
// are equal exactly when they hold the same records, locus by locus.
class TPopHaplotype {
 public:
  TPopHaplotype();
  // A copy that belongs to no database.
  TPopHaplotype(const TPopHaplotype& other);
  TPopHaplotype& operator=(const TPopHaplotype& other);

  // 1 when both have the same number of loci and the same record at every locus.
  int operator==(const TPopHaplotype& other) const;
  // 1 when, at the first locus (over other's loci) whose allele names differ as byte
  // strings, this haplotype's name sorts first.
  int operator<(const TPopHaplotype& other) const;

  // Allele list. Changes go through these members so that a database holding this
  // haplotype keeps its look-up index right.
  long num_loci() const { return static_cast<long>(alleles_.size()); }
  // The allele at locus k, or null (no allele, or k outside the list).
  TAllele* allele(long k) const;
  const std::vector<TAllele*>& alleles() const { return alleles_; }
  void add_allele(TAllele* a);
  void set_allele(long k, TAllele* a);
  void clear_alleles();
  // Replaces the allele list as a whole.
  void set_alleles(std::vector<TAllele*> list);

  // Header copy of `other` (name, frequencies, bootstrap sums, separator; D and D' to 0),
  // then the alleles at the loci that `loci` lists, in list order.
  void copy_loci(sel_loci loci, const TPopHaplotype& other);
  // Header copy, then every allele of `other` whose record's locus index has a non-zero
  // mask entry, in order; each copied record's `position` is set to its index in `other`.
  void copy_selected_loci(std::span<const int> mask, const TPopHaplotype& other);
  // Keeps, in order, the alleles whose position has a non-zero mask entry.
  void remove_unselected_loci(std::span<const int> mask);
  // The two-locus haplotype (a, b) named by the number, frequencies cleared.
  void assign_alleles_pair(int number, TAllele* a, TAllele* b);

  my_string name{"UNKNOWN"};
  double freq = 0.0;
  double prev_freq = 0.0;
  double sd = 0.0;
  double boot_sum = 0.0;
  char separator = ' ';
  double ld_D = 0.0;
  double ld_Dprime = 0.0;
  int fixed = 0;
  int count = 0;
  unsigned char matched = 0;
  int listing_number = -1;

 private:
  friend class TPopHaploDB;
  void copy_header(const TPopHaplotype& other);
  void alleles_changed();

  std::vector<TAllele*> alleles_;
  TPopHaploDB* owner_ = nullptr;  // the database whose index lists this haplotype
};

// Each allele name followed by the separator (when it is not 0).
std::ostream& operator<<(std::ostream& os, const TPopHaplotype& h);

// The same for the result file: names and separator escaped for its markup.
void write_result_alleles(std::ostream& os, const TPopHaplotype& h);

// One allele name, or the empty name, then the separator (when it is not 0), escaped
// for the result file's markup.
void write_result_allele(std::ostream& os, const TAllele* a, char separator);

// The allele name written for a locus: the record's name, or nothing for a locus
// without allele.
const AlleleName& allele_name_or_empty(const TAllele* a);

// Whether a gene copy has loci and only the missing-data character at each: no
// haplotype.
bool holds_only_missing(const TPopHaplotype* h, char missing);
