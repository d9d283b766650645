#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "alleles/allele.h"
#include "alleles/allele_db.h"
#include "alleles/allele_records.h"
#include "alleles/locus_patterns.h"
#include "popdata/population.h"

// One allele of a locus with the summed count of the haplotype-list entries that hold
// it: its record, or at a locus the database keeps without records, the allele there
// (valid until that database changes) and its position.
struct RecordCount {
  TAllele* record;
  std::int64_t count;
  const PlainAllele* plain = nullptr;
  int position = -1;

  std::string_view name() const { return record ? record->name.view() : plain->name.view(); }
};

// A sample's haplotype list read locus by locus. Entries holding the same records are
// taken together. Definitions decoded together are read by their codes, which give
// a locus of one record at once; for others the loci where every entry holds the same
// record as the first are found once, in one pass over the definitions, so that such a
// locus costs one look-up instead of one per entry.
class HaplotypeListColumns {
 public:
  explicit HaplotypeListColumns(const HaploFreqList& list);

  // The distinct records at locus k in order of first appearance in the list, each with
  // the summed count of its entries. Entries without definition, definitions too short
  // for the locus and null records are left out. At a locus the database keeps without
  // records, the one allele there, without making its record. Valid until the next call.
  std::span<const RecordCount> at(std::size_t k);
  // Stores f as sample `sample`'s frequency of an allele that at(k) gave; false where it
  // could not be (logged).
  bool store_frequency(std::size_t k, const RecordCount& r, int sample, double f) const;

  // A locus that the database of definitions decoded together keeps without records:
  // that database, the locus's list there, the position in it of the one allele at(k)
  // gives, and the gene copies holding it.
  struct PlainLocus {
    TAlleleDB* database;
    LocusPatterns::Id pattern;
    std::uint32_t position;
    std::int64_t count;
  };
  // Locus k as such a locus; none at a locus of records or held by no entry. In line:
  // the walk of a sample's loci asks at every locus.
  std::optional<PlainLocus> plain_locus(std::size_t k) const {
    if (!columns_ || k >= columns_->entry.size() || !AlleleColumns::is_plain(columns_->entry[k])) return std::nullopt;
    TAlleleDB* db = columns_->database ? *columns_->database : nullptr;
    const std::vector<PlainAllele>* alleles = db ? db->plain_alleles(static_cast<long>(k)) : nullptr;
    const std::uint32_t position = columns_->entry[k] & ~AlleleColumns::plain_flag;
    if (!alleles || position >= alleles->size()) return std::nullopt;
    const std::optional<std::int64_t> held = k < shortest_ ? std::optional<std::int64_t>(total_) : held_count(k);
    if (!held) return std::nullopt;
    return PlainLocus{db, db->plain_pattern(static_cast<long>(k)), position, *held};
  }

  // The loci at which the definitions were compared when the list was read: none where
  // they are read by their codes.
  std::size_t loci_compared() const { return same_.size(); }

 private:
  struct Group {
    const AlleleRecords* records;
    std::int64_t count;  // summed over the group's entries
  };
  // The column of locus k when every group is coded against the same columns: one
  // byte per group at a coded locus, each code placed once; one sum elsewhere.
  std::span<const RecordCount> coded_column(std::size_t k);
  // The column of a locus kept without records, whose one allele is at `position`.
  std::span<const RecordCount> plain_column(std::size_t k, std::uint32_t position);
  // The summed count of the groups long enough for locus k; none when no group is.
  std::optional<std::int64_t> held_count(std::size_t k) const;

  std::vector<Group> groups_;         // the entries with a definition
  // Per locus below shortest_, 1 when all agree; empty when the codes are read.
  std::vector<unsigned char> same_;
  std::size_t shortest_ = 0;
  std::int64_t total_ = 0;
  std::vector<RecordCount> column_;
  // For coded_column: the shared columns (null when not all groups share them), each
  // group's codes, and per code its entry in column_ (-1: none yet) with the codes met.
  const AlleleColumns* columns_ = nullptr;
  std::vector<std::span<const std::uint8_t>> codes_;
  std::array<std::int32_t, 256> entry_of_code_{};
  std::vector<std::uint8_t> codes_met_;
};
