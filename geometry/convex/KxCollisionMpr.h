#pragma once
// KxCollisionMpr: the settings of the Minkowski-portal sweeps, a tolerance
// and an iteration limit. Sweeps build one on the stack for each query.
#include "core/object/KxObject.h"
#include "geometry/convex/KxSolverEnd.h"

class KxCollisionMpr : public KxObject {
    KX_DECLARE_CLASS(KxCollisionMpr)

public:
    KxCollisionMpr() = default;
    ~KxCollisionMpr() override = default;

    // Through the class record (allocator slot 4); null when the allocation fails.
    static KxCollisionMpr* create();

    // The limit exits of every portal sweep in the process.
    static KxSolverExitCounter& exitCounter();

    f32 mTolerance = 0.001f;
    u32 mMaxIteration = 64;
    KxSolverEnd mLastEnd = KxSolverEnd::None;  // how the last sweep on this object ended
};
