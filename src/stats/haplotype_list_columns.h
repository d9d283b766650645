#pragma once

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
  std::vector<Group> groups_;         // the entries with a definition
  std::vector<unsigned char> same_;  // per locus below shortest_: 1 when all agree
  std::size_t shortest_ = 0;
  std::int64_t total_ = 0;
  std::vector<RecordCount> column_;
};
