#pragma once
// Least form of the rigid-body physics system: its parameters and the
// per-frame calls, without a physics thread.
#include "app/unit/cSystem.h"

namespace nPhysics {

class System : public cSystem {
    KX_DECLARE_CLASS(System)

public:
    struct Param {
        u32 mFlags = 0;
        u32 mThreads = 0;
        u32 mBodyCount = 0;
        f32 mWorldSize = 0.0f;
        f32 mHalfHeight = 0.0f;
        f32 mDepth = 0.0f;
        u32 mContactCount = 0;
        u32 mConstraintCount = 0;
        u32 mShapeCount = 0;
        u32 mIterations = 0;
    };

    // Both make the collision manager hold its lock in its frame steps: the
    // physics' collision jobs take the same lock.
    System();
    explicit System(const Param& param);

    void applyCommands();
    void wake();
    void waitAndSwap();

    Param mParam;
};

}  // namespace nPhysics
