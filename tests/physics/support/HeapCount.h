// Counts the heap allocations of this process while a count is open, for
// tests that a piece of work allocates nothing. Under a sanitizer, which owns
// the allocator, the count comes from its allocation hook; otherwise from
// replaced global operators new.
#pragma once

#include <cstdint>

namespace nHeapCount {

// Starts counting from zero, every thread's allocations.
void begin();
// Starts counting from zero, the calling thread's allocations only: for work
// that runs on one thread while other tests' threads may still allocate.
void beginThisThread();
// Stops counting and returns the allocations made since `begin`.
uint64_t end();

}  // namespace nHeapCount
