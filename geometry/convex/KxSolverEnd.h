#pragma once
// How a query of an iterative convex solver ended, and a process-wide count of
// the queries that ran out of a bound. Where a bound's exit still answers
// with a result (the ray cast's hit at the iteration limit), the end kind and
// the counter are the only trace of it.
#include <atomic>

#include "platform/types.h"

enum class KxSolverEnd : u8 {
    None,        // no query has run yet
    Converged,   // the solver reached its answer
    Missed,      // the shapes do not meet (the answer false)
    Limit,       // the iteration bound ran out
    Capacity,    // a fixed capacity (vertices, faces, horizon, stack) ran out
    Degenerate,  // the input left no usable simplex or face
    NonFinite,   // a support point or input was not finite
};

// One per solver kind. Relaxed: the count is a statistic, read by tests and
// benchmarks, and orders nothing.
class KxSolverExitCounter {
public:
    // Counts the limit and capacity exits.
    void note(KxSolverEnd end) {
        if (end == KxSolverEnd::Limit || end == KxSolverEnd::Capacity) {
            mCount.fetch_add(1, std::memory_order_relaxed);
        }
    }
    u64 get() const { return mCount.load(std::memory_order_relaxed); }

private:
    std::atomic<u64> mCount{0};
};
