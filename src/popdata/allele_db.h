#pragma once

#include <array>
#include <cstddef>
#include <memory>
#include <ostream>
#include <span>
#include <string_view>
#include <vector>

#include "core/inline_list.h"
#include "core/my_string.h"
#include "core/record_pool.h"
#include "popdata/allele.h"
#include "popdata/allele_records.h"

// Positions in TLocus::values: the ten values of the locus-by-locus AMOVA (the five
// variance components, then FIS, FST, FSC, FCT and FIT), then the mean gene diversity
// within samples and within pooled groups.
inline constexpr std::size_t locus_value_fst = 6;
inline constexpr std::size_t locus_value_fct = 8;
inline constexpr std::size_t locus_value_hwp = 10;
inline constexpr std::size_t locus_value_hg = 11;

// One locus of the allele database: a name and its alleles in order of first entry.
// The allele records belong to the database (or whoever lists them), not to the locus.
class TLocus {
 public:
  TLocus() = default;
  // The locus the database makes for index n, named "Locus <n>".
  explicit TLocus(int n) : number_(n) {}
  explicit TLocus(const my_string& locus_name);
  TLocus(const TLocus&) = delete;
  TLocus& operator=(const TLocus&) = delete;

  // Becomes a deep copy of `other`: its name, the twelve values and new
  // records (made in `records`) for its alleles, in place of the alleles it listed.
  void copy_from(const TLocus& other, RecordPool<TAllele>& records);

  long num_alleles() const { return alleles.count(); }
  // The k-th allele, or null when there is none.
  TAllele* allele(long k);

  // Look-ups on the allele list; names compared exactly. Null or -1 when absent.
  TAllele* find_name(const my_string& allele_name);
  int index_name(const my_string& allele_name) { return index_name(allele_name.view()); }
  int index_name(std::string_view allele_name);
  // Only the first character of `text` counts.
  TAllele* find_first_char(const char* text);
  int index_first_char(const char* text);
  // Position of this very record, or -1.
  int index_of(const TAllele* record);

  // 1 when the locus holds more than one real allele besides the blank entry (entry 0);
  // with exactly three entries, a third entry that is the missing-data symbol does not count.
  int is_polymorphic(char missing) const;
  // 1 when more than one allele with counted copies (a count other than 0) has a name
  // that differs from both the missing-data symbol and `excluded`.
  int is_polymorphic_excluding(char missing, const my_string& excluded) const;
  // Alleles whose name does not begin with the missing-data symbol and whose pooled
  // count is not 0 (a NaN count is not 0).
  int count_present_alleles(char missing) const;
  // 1 when the locus has no ancestral state: the last allele whose name begins with '0'
  // (and not with the missing-data symbol) has a count that truncates to 0, or there is
  // none.
  int lacks_ancestral_allele(char missing) const;

  // The values of the locus-by-locus AMOVA, zeros until set. Most loci never get any,
  // so they get their room on first use.
  std::array<double, 12>& values();
  // The same values read without making room for them.
  const std::array<double, 12>& values() const;

  // The name it was given, or "Locus <n>" for the locus made for index n.
  my_string name() const;

  // Not owned. Two inside: most loci list one allele, or a blank entry and one allele;
  // a long sequence makes tens of thousands of them.
  [[no_unique_address]] InlineList<TAllele*, 2> alleles;

 private:
  // What few loci have, kept apart so that the thousands of others (made for an index,
  // their names made when asked for) spend one pointer on it.
  struct Extras {
    my_string given_name;
    std::array<double, 12> values{};
  };
  Extras& extras();

  int number_ = -1;  // -1: named by the given name (none: empty); beside the list's count
  std::unique_ptr<Extras> extras_;
};

// The allele database: a list of loci. Every distinct allele of every locus has one
// record here; look-ups that find nothing give null or -1. The database owns its loci,
// their allele records and the records' shared working vectors: all stay at their
// addresses until it is cleared or destroyed.
class TAlleleDB {
 public:
  TAlleleDB();
  TAlleleDB(const TAlleleDB&) = delete;
  // Deep copy of the loci and `filled`; `not_found` is not copied.
  TAlleleDB& operator=(const TAlleleDB& other);

  long num_loci() const { return static_cast<long>(locus_records_.size()); }
  // The locus at position i, or null.
  TLocus* locus(long i);

  // Enters `amount` for an allele at locus index i (a new locus "Locus <i>" is appended
  // when i is not below the number of loci) and returns the allele's index in its locus.
  // Whole-name match:
  int add_allele(const int& i, const my_string& allele_name, double amount);
  int add_allele(const int& i, const my_string& allele_name, const double* amount);
  int add_allele(const int& i, const AlleleName& allele_name, double amount);
  // First-character match; a new record is named by that one character:
  int add_allele(const int& i, const char* text, double amount);
  int add_allele(const int& i, const char* text, const double* amount);
  // By locus name (a new locus of that name is appended when none matches):
  int add_allele(const my_string& locus_name, const my_string& allele_name, double amount);
  // Whole texts of one character per locus: the same loci, records and counts as
  // add_allele(k, text + k, amount) for every text in turn and every position k, and
  // each text's records in position order, coded (null where a record could not be
  // stored). Identical texts share their codes.
  std::vector<AlleleRecords> add_first_char_alleles(std::span<const std::string_view> texts, double amount);

  TAllele* find_allele(const int& i, const my_string& allele_name);
  TAllele* find_allele(const my_string& locus_name, const my_string& allele_name);
  TAllele* allele_at(const my_string& locus_name, const int& k);

  // A new zeroed `pop_freqs` vector of n values for every allele (`aux_freqs` for the
  // auxiliary vectors), then the process-wide length is set to n. On allocation failure
  // every vector of that kind is released and a MEMORY report is made.
  void create_pop_freq_vector(const int& n);
  void create_aux_freq_vector(const int& n);
  void delete_pop_freq_vector();
  void free_pop_freq_vector();
  void delete_aux_freq_vector();

  // Random `freq` values, normalised to sum 1 within each locus (one ran3 draw per allele).
  void randomize_frequencies();
  void reset_frequencies();
  // One EM update from pop_freqs[0] (expected count) and pop_freqs[1] (previous value):
  // returns the total absolute change, or -1 (nothing changed) when n is not above 0.
  double update_frequencies(const double& n);

  // Deletes every locus and allele; `filled` back to 0.
  void clear();
  // Exchanges the whole contents (loci, records, working vectors and `filled`) with
  // `other`; the records stay at their addresses, so pointers to them stay valid.
  void swap(TAlleleDB& other) noexcept;

  int filled = 0;
  TAllele not_found;

 private:
  TLocus* locus_for_index(const int& i);
  TLocus* locus_named(const my_string& locus_name);
  // The whole-name add of a locus index.
  int enter_name(int i, std::string_view allele_name, double amount);
  // Adds `amount` to the allele at position k of `locus`, or appends a new record when
  // k is -1; returns the allele's position (-1 when the record could not be listed).
  int enter_allele(TLocus& locus, int k, std::string_view allele_name, double amount, int locus_index);
  // Every record gets a new zeroed vector of n values (the one `vector` gives for it),
  // a row of one new block of records x n values that replaces `block`; std::bad_alloc
  // leaves `block` and the vectors as they were.
  template <class Vector>
  void share_vectors(std::unique_ptr<double[]>& block, Vector vector, long n);

  std::unique_ptr<double[]> pop_block_;  // the `pop_freqs` values of all records
  std::unique_ptr<double[]> aux_block_;  // the `aux_freqs` values of all records
  RecordPool<TAllele> allele_records_;   // destroyed before the blocks they borrow from
  RecordPool<TLocus> locus_records_;     // the loci, in their order
};

// Writes the frequency table: one column per locus, one row per allele position.
std::ostream& operator<<(std::ostream& os, TAlleleDB& db);

