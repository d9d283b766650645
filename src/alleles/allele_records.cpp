/*
 * Keeps a sequence's allele records either as a plain list or as codes over columns shared with
 * other sequences. Changing a coded sequence first turns it into a list, whereas comparing and
 * hashing work on both forms.
 */
#include "alleles/allele_records.h"

#include <functional>

#include "alleles/allele_db.h"

TAllele* AlleleColumns::plain_record(std::size_t k, std::uint32_t position) const {
  TAlleleDB* db = database ? *database : nullptr;
  TLocus* locus = db ? db->locus(static_cast<long>(k)) : nullptr;
  return locus ? locus->allele(position) : nullptr;
}

void AlleleRecords::make_plain() {
  if (!coded_) return;
  std::vector<TAllele*> list;
  list.reserve(size());
  for (TAllele* record : *this) list.push_back(record);
  // Dropped only after the loop, which still reads the records through the codes.
  coded_.reset();
  list_ = std::move(list);
}

void AlleleRecords::push_back(TAllele* record) {
  make_plain();
  list_.push_back(record);
}

void AlleleRecords::reserve(std::size_t n) {
  make_plain();
  list_.reserve(n);
}

void AlleleRecords::assign(std::size_t n, TAllele* record) {
  // The old records are all replaced, so the codes need no expanding.
  coded_.reset();
  list_.assign(n, record);
}

bool operator==(const AlleleRecords& a, const AlleleRecords& b) {
  if (a.size() != b.size()) return false;
  if (a.coded_ && a.coded_ == b.coded_) return true;
  // With the same columns and size, equal codes mean equal records.
  if (a.coded_ && b.coded_ && a.coded_->columns == b.coded_->columns) return a.coded_->codes == b.coded_->codes;
  for (std::size_t k = 0; k < a.size(); ++k)
    if (a[k] != b[k]) return false;
  return true;
}

std::size_t AlleleRecordsHash::operator()(const AlleleRecords& records) const {
  std::size_t h = records.size();
  // Hashes the records, not the codes, so equal sequences in different forms hash alike.
  for (const TAllele* a : records) h = h * 1000003u ^ std::hash<const TAllele*>()(a);
  return h;
}
