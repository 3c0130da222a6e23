// A meter of the heap for benchmarks: the executable that links it counts
// every block the C allocator hands out and takes back (malloc, calloc,
// realloc, the aligned forms and free), from every library and every
// thread, with no change to the code measured. Link it only into a
// benchmark of its own: each allocation pays a few atomic operations.
#pragma once

#include <cstdint>

namespace heap {

// False where the allocator cannot be replaced (a sanitizer owns it): then
// every figure is 0.
bool available();

// Bytes held now: the usable size of every live block.
int64_t current();

// The most held at once since the process started or since the last
// resetPeak().
int64_t peak();

// Starts a new peak at what is held now.
void resetPeak();

// Blocks handed out so far (malloc, calloc, the aligned forms, and every
// realloc that moves or makes a block).
int64_t allocations();

}  // namespace heap
