#pragma once

#include "core/my_vector.h"

// Read access to the element pointers of a pointer array held as const: the array only
// offers its block through a non-const accessor, and reading it changes nothing.
template <class T>
T* slot_at(const my_ptr_vector<T>& v, long k) {
  if (k < 0 || k >= v.count()) return nullptr;
  return const_cast<my_ptr_vector<T>&>(v).data()[k];
}
