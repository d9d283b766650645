#include "comparisons/my_float_arrays.h"

#include <new>

#include "core/message_log.h"

namespace {

// The report ends the call chain; it only returns while no log is open, and then the
// solve cannot go on either.
[[noreturn]] void out_of_memory(const char* location) {
  message_log.report(MEMORY, location, MessageCode::not_enough_memory);
  throw MEMORY_EXCEPTION;
}

}  // namespace

MyFloatVector::MyFloatVector(int n) {
  try {
    v_.assign(static_cast<std::size_t>(n > 0 ? n : 0) + 1, 0.0L);
  } catch (const std::bad_alloc&) {
    out_of_memory("my_float *vector() : ");
  }
}

MyFloatMatrix::MyFloatMatrix(int nrl, int nrh, int ncl, int nch)
    : nrl_(nrl), ncl_(ncl), stride_(nch >= ncl ? nch - ncl + 2 : 1) {
  const int rows = nrh >= nrl ? nrh - nrl + 2 : 1;
  try {
    cells_.assign(static_cast<std::size_t>(rows) * static_cast<std::size_t>(stride_), 0.0L);
  } catch (const std::bad_alloc&) {
    out_of_memory("my_float **my_matrix() : ");
  }
}

MyFloatMatrix my_matrix(int nrl, int nrh, int ncl, int nch) { return MyFloatMatrix(nrl, nrh, ncl, nch); }
