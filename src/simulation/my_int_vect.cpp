/*
 * Stores a node's allele codes in one vector; construction and assignment turn a failed allocation
 * into a report, while resize lets it through.
 */
#include "simulation/my_int_vect.h"

#include <new>

#include "core/message_log.h"

myIntVect::myIntVect(const int& size) {
  try {
    resize(size);
  } catch (const std::bad_alloc&) {
    message_log.report(MEMORY, "myIntVect::myIntVect(const int& size) {", MessageCode::not_enough_memory);
  }
}

myIntVect& myIntVect::operator=(const myIntVect& other) {
  if (this == &other) return *this;
  try {
    data_ = other.data_;
  } catch (const std::bad_alloc&) {
    // Swapping also frees the old buffer, so no previous alleles survive a failed copy.
    std::vector<int>().swap(data_);
    message_log.report(MEMORY, "myVectInt& myVectInt::operator=()", MessageCode::not_enough_memory);
  }
  return *this;
}

// A negative size counts as 0; cast directly, it would become a huge unsigned length.
void myIntVect::resize(int size) { data_.resize(size > 0 ? static_cast<std::size_t>(size) : 0); }
