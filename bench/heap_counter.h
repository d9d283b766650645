#pragma once

#include <cstddef>

// Heap use of the code run between heap_counter_start() and heap_counter_read(), counted
// by the bench binary's own operator new and delete (allocations made with malloc by C
// library code are not seen).
struct HeapCounts {
  std::size_t allocations = 0;
  std::size_t peak_bytes = 0;  // the most bytes live at once above those live at the start
};

void heap_counter_start();
HeapCounts heap_counter_read();
