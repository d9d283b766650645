#pragma once

#include <cstddef>

// A call touches several megabytes of fresh heap; on a virtual machine every first
// touch of a small page costs more than the work done on it. Asks the kernel to back the
// heap with its transparent large pages where it gives them on request: the heap gets
// room for `room` bytes in advance, the allocator keeps blocks below `room` on that heap
// instead of mapping each on its own, and the run's allocations start at a large-page
// boundary, behind a block that holds the stretch before it and is never touched.
// Harmless where large pages are unavailable or another allocator is in place (a
// sanitizer build): then nothing changes. Returns whether the heap was advised.
// Call it first thing in main: it changes how the allocator serves the process. Only
// the first call acts.
bool back_heap_with_large_pages(std::size_t room = std::size_t{64} << 20);
