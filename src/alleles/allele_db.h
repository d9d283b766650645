#pragma once

#include <array>
#include <cstddef>
#include <memory>
#include <ostream>
#include <span>
#include <string_view>
#include <vector>

#include "alleles/allele.h"
#include "alleles/allele_records.h"
#include "alleles/locus_patterns.h"
#include "core/inline_list.h"
#include "core/my_string.h"
#include "core/record_pool.h"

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
//
// A locus of few alleles that only the entries below have touched (the sites of a
// sequence where every gene copy holds one base, most of a long sequence) is kept
// without a locus object or records, as a short list of names and counts shared by
// every such locus (`plain_alleles`). Its locus and records are made when something
// asks for them (`locus`, a record of a decoded definition), and hold what they would
// have held: only the readers that go through `plain_alleles` spare them.
class TAlleleDB {
 public:
  TAlleleDB();
  TAlleleDB(const TAlleleDB&) = delete;
  // Deep copy of the loci and `filled`; `not_found` is not copied.
  TAlleleDB& operator=(const TAlleleDB& other);
  ~TAlleleDB();

  long num_loci() const { return static_cast<long>(slots_.size()); }
  // The locus at position i, or null; a locus kept without records gets them.
  TLocus* locus(long i);

  // The alleles of locus i when it is kept without records (names, counts and sample
  // frequencies, in the order of the records it would have); null otherwise.
  const std::vector<PlainAllele>* plain_alleles(long i) const {
    const LocusPatterns::Id id = plain_pattern(i);
    return id == LocusPatterns::none ? nullptr : &patterns_.alleles(id);
  }
  // The list locus i shares with the other loci kept without records that hold the same
  // alleles, counts and frequencies; LocusPatterns::none for a locus with records.
  LocusPatterns::Id plain_pattern(long i) const {
    return i >= 0 && i < num_loci() && (slots_[static_cast<std::size_t>(i)] & plain_flag)
               ? slots_[static_cast<std::size_t>(i)] & ~plain_flag
               : LocusPatterns::none;
  }
  // The list an entry at locus index i starts from where it stays without records: that
  // of locus i, or the empty list for the locus appended at i == num_loci();
  // LocusPatterns::none where the entry needs records.
  LocusPatterns::Id entry_pattern(long i) const {
    const long n = num_loci();
    if (i < 0 || i > n || n >= static_cast<long>(plain_flag)) return LocusPatterns::none;
    return i == n ? LocusPatterns::empty : plain_pattern(i);
  }
  // Locus i, for which entry_pattern() gives a list, holds list `id` of this database
  // from now on (appended at i == num_loci()): what the entries that made that list from
  // the one it held would leave. False, with nothing changed, where it cannot.
  bool set_plain_pattern(long i, LocusPatterns::Id id) {
    if (id >= patterns_.size() || entry_pattern(i) == LocusPatterns::none) return false;
    put_plain(i, id);
    return true;
  }
  // Sets the frequency of sample `sample` of the allele at `position` of locus i, as
  // storing it into the record's pop_freqs would; false, with nothing changed, where the
  // allele has no frequency for that sample.
  bool set_sample_frequency(long i, int position, int sample, double f);
  // Where the records of a locus kept without them are found by those who hold its
  // place: the database holding the contents, null once they are gone.
  const std::shared_ptr<TAlleleDB*>& home() const { return home_; }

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
  // Appends n loci, each holding the one allele `allele_name` with `amount`, as
  // add_allele(num_loci(), allele_name, amount) n times would; false, as soon as an
  // allele is not placed first in its new locus.
  bool add_to_new_loci(long n, std::string_view allele_name, double amount);
  // Whole texts of one character per locus: the same loci, records and counts as
  // add_allele(k, text + k, amount) for every text in turn and every position k, and
  // each text's records in position order, coded (null where a record could not be
  // stored). Identical texts share their codes. `rows`, when given, gets per text the
  // number of its text among the distinct texts in order of first appearance.
  std::vector<AlleleRecords> add_first_char_alleles(std::span<const std::string_view> texts, double amount,
                                                    std::vector<int>* rows = nullptr);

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

  // Locus i kept with records from now on: its locus object and records made from its
  // list, with their own sample-frequency vectors where the list has them.
  void make_records(long i);
  // The plain form of an entry at locus index i: the new list of an existing plain locus
  // or of a locus appended at i == num_loci(); false when it needs records.
  template <class Change>
  bool enter_plain(int i, Change change, int& position) {
    const LocusPatterns::Id from = entry_pattern(i);
    if (from == LocusPatterns::none) return false;
    const LocusPatterns::Id to = change(from, position);
    if (to == LocusPatterns::none) return false;
    put_plain(i, to);
    return true;
  }
  // Locus i, or the one appended at i == num_loci(), holds list `id`.
  void put_plain(long i, LocusPatterns::Id id) {
    if (i == num_loci())
      slots_.push_back(plain_flag | id);
    else
      slots_[static_cast<std::size_t>(i)] = plain_flag | id;
  }

  // Per locus: its position among the loci with records, or plain_flag and its list.
  static constexpr std::uint32_t plain_flag = 0x80000000u;
  std::vector<std::uint32_t> slots_;
  LocusPatterns patterns_;
  std::shared_ptr<TAlleleDB*> home_;
  std::unique_ptr<double[]> pop_block_;  // the `pop_freqs` values of all records
  std::unique_ptr<double[]> aux_block_;  // the `aux_freqs` values of all records
  RecordPool<TAllele> allele_records_;   // destroyed before the blocks they borrow from
  RecordPool<TLocus> locus_records_;     // the loci with records, in the order they were made
};

// Writes the frequency table: one column per locus, one row per allele position.
std::ostream& operator<<(std::ostream& os, TAlleleDB& db);

