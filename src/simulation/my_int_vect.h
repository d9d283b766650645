#pragma once

#include <vector>

// The allele sequence of a genealogy node: one integer allele code per site.
class myIntVect {
 public:
  // A sequence of `size` sites, all 0; an allocation failure is a MEMORY report.
  explicit myIntVect(const int& size = 0);
  myIntVect(const myIntVect&) = delete;
  // Takes the source's size and elements; an allocation failure empties this
  // sequence and is a MEMORY report.
  myIntVect& operator=(const myIntVect& other);

  // Same size and same element at every site (two empty sequences are equal).
  bool operator==(const myIntVect& other) const { return data_ == other.data_; }

  int size() const { return static_cast<int>(data_.size()); }
  int& operator[](int site) { return data_[static_cast<std::size_t>(site)]; }
  int operator[](int site) const { return data_[static_cast<std::size_t>(site)]; }

  // Gives the sequence `size` sites, keeping the leading ones; allocation
  // failure is left to the caller as std::bad_alloc.
  void resize(int size);

 private:
  std::vector<int> data_;
};
