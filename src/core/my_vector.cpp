/*
 * Supplies the containers' shared out-of-memory exit, the sort of doubles and the string array's
 * content-keeping resize.
 */
#include "core/my_vector.h"

#include <cstdlib>

#include "core/message_log.h"

void report_container_memory_failure(const char* location) {
  message_log.report(MEMORY, location, MessageCode::not_enough_memory);
  std::exit(0);
}

void heapsort_doubles(long n, double* a) {
  heapsort_1based(n, a, [](double x, double y) { return x < y; });
}

long my_string_array::resize(long n) {
  if (n < 0) return 0;
  try {
    std::vector<my_string> fresh(static_cast<std::size_t>(n));
    long kept = count_ < n ? count_ : n;
    // Strings move only once the new block exists, so a failed allocation leaves the old ones
    // intact; 5 strings in 3 slots keep 3.
    for (long i = 0; i < kept; ++i) fresh[static_cast<std::size_t>(i)] = std::move(slots_[static_cast<std::size_t>(i)]);
    slots_.swap(fresh);
    count_ = kept;
    return n;
  } catch (const std::exception&) {
    return 0;
  }
}
