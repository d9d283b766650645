#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <vector>

class TAllele;
class TAlleleDB;

// Records of definitions decoded together: per locus, the distinct records the
// definitions hold there, in order of first appearance. At most loci they all hold
// one record; only the loci of several records (the coded loci) take a code in each
// definition. A locus the database keeps without records holds no record here either,
// only the position of the one allele there among the locus's alleles.
struct AlleleColumns {
  // Marks an `entry` that is a coded locus's position among the coded loci.
  static constexpr std::uint32_t coded_flag = 0x80000000u;
  // Marks an `entry` that is the allele's position at a locus kept without records.
  static constexpr std::uint32_t plain_flag = 0x40000000u;
  struct CodedLocus {
    std::uint32_t locus;
    std::uint32_t first;  // its first entry in `records`
    std::uint32_t end;    // past its last entry
  };
  // Per locus: the entry in `records` of its one record, coded_flag | its position in
  // `coded`, or plain_flag | the allele's position.
  std::vector<std::uint32_t> entry;
  std::vector<CodedLocus> coded;  // in locus order
  std::vector<TAllele*> records;
  // The database of the records (TAlleleDB::home): it makes the record of a locus kept
  // without records when one is asked for.
  std::shared_ptr<TAlleleDB*> database;

  static bool is_plain(std::uint32_t e) { return (e & (coded_flag | plain_flag)) == plain_flag; }
  // The record at `position` of locus k, made by the database; null once it is gone.
  TAllele* plain_record(std::size_t k, std::uint32_t position) const;
};

// One definition of `size` loci: per coded locus below that, its position in the
// records of the locus.
struct CodedAlleles {
  std::shared_ptr<const AlleleColumns> columns;
  std::size_t size = 0;
  std::vector<std::uint8_t> codes;

  TAllele* record(std::size_t k) const {
    const AlleleColumns& c = *columns;
    const std::uint32_t e = c.entry[k];
    if (!(e & AlleleColumns::coded_flag)) {
      if (e & AlleleColumns::plain_flag) return c.plain_record(k, e & ~AlleleColumns::plain_flag);
      return c.records[e];
    }
    const std::uint32_t s = e & ~AlleleColumns::coded_flag;
    return c.records[c.coded[s].first + codes[s]];
  }
};

// The allele records of one haplotype definition, one per locus, not owned (they
// belong to an allele database). Held either as a plain list or, for definitions
// decoded together, as one byte per coded locus into their shared columns, which
// identical definitions share whole: a sample of long sequences then holds a byte per
// segregating site and distinct sequence instead of a pointer per site and copy.
class AlleleRecords {
 public:
  AlleleRecords() = default;
  AlleleRecords(std::vector<TAllele*> list) : list_(std::move(list)) {}
  AlleleRecords(std::initializer_list<TAllele*> list) : list_(list) {}
  explicit AlleleRecords(std::shared_ptr<const CodedAlleles> coded) : coded_(std::move(coded)) {}

  std::size_t size() const { return coded_ ? coded_->size : list_.size(); }
  bool empty() const { return size() == 0; }
  TAllele* operator[](std::size_t k) const {
    return coded_ ? coded_->record(k) : list_[k];
  }
  TAllele* front() const { return (*this)[0]; }
  // The coded form, or null for a plain list.
  const CodedAlleles* coded() const { return coded_.get(); }

  // Editing turns the records into a plain list first.
  void push_back(TAllele* record);
  void reserve(std::size_t n);
  void assign(std::size_t n, TAllele* record);

  class const_iterator {
   public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = TAllele*;
    using difference_type = std::ptrdiff_t;
    using pointer = void;
    using reference = TAllele*;
    const_iterator() = default;
    const_iterator(const AlleleRecords* records, std::size_t k) : records_(records), k_(k) {}
    TAllele* operator*() const { return (*records_)[k_]; }
    const_iterator& operator++() {
      ++k_;
      return *this;
    }
    const_iterator operator++(int) {
      const_iterator before = *this;
      ++k_;
      return before;
    }
    friend bool operator==(const const_iterator& a, const const_iterator& b) { return a.k_ == b.k_; }

   private:
    const AlleleRecords* records_ = nullptr;
    std::size_t k_ = 0;
  };
  const_iterator begin() const { return {this, 0}; }
  const_iterator end() const { return {this, size()}; }

  // The same record at every locus.
  friend bool operator==(const AlleleRecords& a, const AlleleRecords& b);

 private:
  void make_plain();

  std::vector<TAllele*> list_;
  std::shared_ptr<const CodedAlleles> coded_;
};

// A hash of the records, locus by locus, that agrees with ==.
struct AlleleRecordsHash {
  std::size_t operator()(const AlleleRecords& records) const;
};
