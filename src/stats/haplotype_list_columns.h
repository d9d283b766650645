#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "popdata/allele_records.h"
#include "popdata/population.h"

class TAllele;

// One allele record of a locus with the summed count of the haplotype-list entries
// that hold it.
struct RecordCount {
  TAllele* record;
  std::int64_t count;
};

// A sample's haplotype list read locus by locus. Entries holding the same records are
// taken together, and the loci where every entry holds the same record as the first
// are found once, in one pass over the definitions, so that such a locus costs one
// look-up instead of one per entry.
class HaplotypeListColumns {
 public:
  explicit HaplotypeListColumns(const HaploFreqList& list);

  // The distinct records at locus k in order of first appearance in the list, each with
  // the summed count of its entries. Entries without definition, definitions too short
  // for the locus and null records are left out. Valid until the next call.
  std::span<const RecordCount> at(std::size_t k);

 private:
  struct Group {
    const AlleleRecords* records;
    std::int64_t count;  // summed over the group's entries
  };
  // The column of locus k when every group is coded against the same columns: one
  // byte per group at a coded locus, each code placed once; one sum elsewhere.
  std::span<const RecordCount> coded_column(std::size_t k);

  std::vector<Group> groups_;         // the entries with a definition
  std::vector<unsigned char> same_;  // per locus below shortest_: 1 when all agree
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
