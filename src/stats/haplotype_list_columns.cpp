/*
 * Sums the gene copies of each distinct allele at one locus of a haplotype list at a time. The
 * constructor decides once how loci are read: through shared coded columns when every group has
 * the same ones, otherwise through flags for the loci where all groups agree. at() then takes the
 * cheapest route open for the locus and fills a single reused buffer. Groups keep pointers into
 * the list's definitions, so those must outlive this object.
 */
#include "stats/haplotype_list_columns.h"

#include <algorithm>
#include <optional>
#include <unordered_map>

#include "alleles/allele_db.h"
#include "input/haplo_def.h"
#include "popdata/slot_access.h"
#include "stats/locus_diversity.h"

HaplotypeListColumns::HaplotypeListColumns(const HaploFreqList& list) {
  // Entries holding the same records (the same coded list, or the same definition)
  // form one group, in order of their first entry.
  std::unordered_map<const void*, std::size_t> group_of;
  for (long i = 0; i < list.count(); ++i) {
    const HaploFreq* e = slot_at(list, i);
    // An entry dropped here is missing from total_ too, so every count refers to entries with a
    // definition only.
    if (!e || !e->def) continue;
    const AlleleRecords& records = e->def->alleles;
    // Definitions that share a coded list get the same key, so entries of 2 and 3 copies become
    // one group of 5. Without a coded list only entries pointing to the same definition merge.
    const void* key = records.coded() ? static_cast<const void*>(records.coded()) : e->def;
    const auto [at, fresh] = group_of.try_emplace(key, groups_.size());
    if (fresh) groups_.push_back({&records, 0});
    groups_[at->second].count += e->count;
  }
  // Leaves same_ empty and columns_ null, which makes at() return an empty column for any locus.
  if (groups_.empty()) return;
  const AlleleRecords& first = *groups_.front().records;
  shortest_ = first.size();
  for (const Group& g : groups_) {
    shortest_ = std::min(shortest_, g.records->size());
    total_ += g.count;
  }
  // Definitions decoded together are read by their codes: their columns give every
  // locus, one record or the code of each group.
  const CodedAlleles* first_coded = first.coded();
  const bool all_coded = first_coded && std::all_of(groups_.begin(), groups_.end(), [&](const Group& g) {
                           const CodedAlleles* coded = g.records->coded();
                           return coded && coded->columns == first_coded->columns;
                         });
  if (all_coded) {
    columns_ = first_coded->columns.get();
    // Kept parallel to groups_: coded_column pairs codes_[g] with groups_[g] by index.
    for (const Group& g : groups_) codes_.emplace_back(g.records->coded()->codes);
    // Zero would mean the first entry of column_, so unused codes need -1 before the first
    // look-up.
    entry_of_code_.fill(-1);
    return;
  }
  // Each locus starts as agreeing; one differing group clears its flag and no later group can set
  // it again.
  same_.assign(shortest_, 1);
  for (const Group& g : groups_) {
    const AlleleRecords& records = *g.records;
    const CodedAlleles* coded = records.coded();
    if (coded && first_coded && coded->columns == first_coded->columns) {
      // Only the coded loci can differ; every group holds a code for those below shortest_.
      const std::uint8_t* mine = coded->codes.data();
      const std::uint8_t* lead = first_coded->codes.data();
      const std::vector<AlleleColumns::CodedLocus>& loci = coded->columns->coded;
      // Stopping at the first locus beyond shortest_ relies on the coded loci being in ascending
      // order. Differing codes clear the flag without a look at their records; at() then compares
      // the records themselves and merges equal ones.
      for (std::size_t s = 0; s < loci.size() && loci[s].locus < shortest_; ++s)
        same_[loci[s].locus] &= mine[s] == lead[s] ? 1 : 0;
    } else {
      for (std::size_t k = 0; k < shortest_; ++k) same_[k] &= records[k] == first[k] ? 1 : 0;
    }
  }
}

// Yields one allele or nothing. The allele is pushed with a count of 0 and gets its real count
// from held_count, or is removed again when no group reaches the locus. A position beyond the
// database's list also gives an empty column.
std::span<const RecordCount> HaplotypeListColumns::plain_column(std::size_t k, std::uint32_t position) {
  const TAlleleDB* db = columns_->database ? *columns_->database : nullptr;
  const std::vector<PlainAllele>* alleles = db ? db->plain_alleles(static_cast<long>(k)) : nullptr;
  if (!alleles) {
    // Its records were made since.
    if (TAllele* a = columns_->plain_record(k, position)) column_.push_back({a, 0});
  } else if (position < alleles->size()) {
    column_.push_back({nullptr, 0, &(*alleles)[position], static_cast<int>(position)});
  }
  if (column_.empty()) return column_;
  const std::optional<std::int64_t> held = held_count(k);
  if (held)
    column_.front().count = *held;
  else
    column_.clear();
  return column_;
}

// Keeps "no group reaches k" apart from a sum of 0. With groups of 3, 5 and 5 loci holding 2, 4
// and 1 copies, locus 2 gives 7, locus 4 gives 5 and locus 6 gives none.
std::optional<std::int64_t> HaplotypeListColumns::held_count(std::size_t k) const {
  // Every group is long enough for the loci below the shortest: most loci.
  if (k < shortest_) return total_;
  bool held = false;
  std::int64_t count = 0;
  for (const Group& g : groups_) {
    if (k >= g.records->size()) continue;
    held = true;
    count += g.count;
  }
  return held ? std::optional<std::int64_t>(count) : std::nullopt;
}

std::span<const RecordCount> HaplotypeListColumns::coded_column(std::size_t k) {
  if (k >= columns_->entry.size()) return column_;  // past every definition
  const std::uint32_t locus_entry = columns_->entry[k];
  if (!(locus_entry & AlleleColumns::coded_flag)) {
    // One record, held by every group long enough for the locus.
    TAllele* a = columns_->records[locus_entry];
    if (!a) return column_;
    if (const std::optional<std::int64_t> held = held_count(k)) column_.push_back({a, *held});
    return column_;
  }
  const std::uint32_t s = locus_entry & ~AlleleColumns::coded_flag;
  const std::uint32_t first = columns_->coded[s].first;
  for (std::size_t g = 0; g < groups_.size(); ++g) {
    const std::span<const std::uint8_t> codes = codes_[g];
    if (s >= codes.size()) continue;
    const std::uint8_t code = codes[s];
    std::int32_t& entry = entry_of_code_[code];
    // The first group with a code finds or adds its record; later groups go straight to that
    // entry. The search by record is needed because two codes may lead to the same record, which
    // must not appear twice.
    if (entry < 0) {
      TAllele* a = columns_->records[first + code];
      if (!a) continue;
      const auto found =
          std::find_if(column_.begin(), column_.end(), [a](const RecordCount& r) { return r.record == a; });
      entry = static_cast<std::int32_t>(found - column_.begin());
      if (found == column_.end()) column_.push_back({a, 0});
      codes_met_.push_back(code);
    }
    column_[static_cast<std::size_t>(entry)].count += groups_[g].count;
  }
  // Undoes only the codes met, so the next locus starts from all -1 without refilling 256 entries.
  for (std::uint8_t code : codes_met_) entry_of_code_[code] = -1;
  codes_met_.clear();
  return column_;
}

std::span<const RecordCount> HaplotypeListColumns::at(std::size_t k) {
  column_.clear();
  // Tested before the other routes because those fetch a record, which a locus kept without
  // records does not have.
  if (columns_ && k < columns_->entry.size() && AlleleColumns::is_plain(columns_->entry[k]))
    return plain_column(k, columns_->entry[k] & ~AlleleColumns::plain_flag);
  // A flagged locus lies below shortest_, so every group holds it and total_ is its full count.
  if (k < same_.size() && same_[k]) {
    if (TAllele* a = (*groups_.front().records)[k]) column_.push_back({a, total_});
    return column_;
  }
  if (columns_) return coded_column(k);
  for (const Group& g : groups_) {
    if (k >= g.records->size()) continue;
    TAllele* a = (*g.records)[k];
    if (!a) continue;
    auto found = std::find_if(column_.begin(), column_.end(), [a](const RecordCount& r) { return r.record == a; });
    if (found != column_.end())
      found->count += g.count;
    else
      column_.push_back({a, g.count});
  }
  return column_;
}

// An allele without a record can only come from plain_column with a database present, so the
// database pointer is followed only in that case.
bool HaplotypeListColumns::store_frequency(std::size_t k, const RecordCount& r, int sample, double f) const {
  if (r.record) return store_sample_frequency(*r.record, sample, f);
  TAlleleDB* db = *columns_->database;
  return db && store_sample_frequency(*db, static_cast<long>(k), r.position, r.name(), sample, f);
}
