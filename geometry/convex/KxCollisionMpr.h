#pragma once
// KxCollisionMpr: the Minkowski-portal sweep of a moving box against a second
// convex shape, and its settings (a tolerance and an iteration limit). Sweeps
// build one on the stack for each query.
#include "core/object/KxObject.h"
#include "geometry/convex/KxSolverEnd.h"
#include "geometry/pair/KxContact.h"
#include "geometry/shape/KxShapeValues.h"

class KxCollisionMpr : public KxObject {
    KX_DECLARE_CLASS(KxCollisionMpr)

public:
    KxCollisionMpr() = default;
    ~KxCollisionMpr() override = default;

    // Through the class record (allocator slot 4); null when the allocation fails.
    static KxCollisionMpr* create();

    // The limit exits of every portal sweep in the process.
    static KxSolverExitCounter& exitCounter();

    // Conservative advancement with portal refinement: does A, moved by
    // motionA while B moves by motionB, touch B at some fraction t in [0, 1]
    // of the motion? On true both records get the closest points of the last
    // portal's triangles at t, normals -n (A, toward B) and n (B),
    // separation 0, travel t and hit. False leaves the records untouched.
    // Running out of mMaxIteration reports the contact at the time reached
    // (mLastEnd Limit); fewer than 2 iterations and non-finite input answer
    // false. Instantiated for AABB and OBB against AABB, OBB (AABB only),
    // sphere and capsule.
    template <class ShapeA, class ShapeB>
    bool sweep(const ShapeA& shapeA, const ShapeB& shapeB, const KxVector3& motionA, const KxVector3& motionB,
               KxContact& contactA, KxContact& contactB);

    f32 mTolerance = 0.001f;
    u32 mMaxIteration = 64;
    KxSolverEnd mLastEnd = KxSolverEnd::None;  // how the last sweep on this object ended
    u32 mLastIterations = 0;                   // advancement steps the last sweep began

private:
    // Records the end kind and counts it.
    void finish(KxSolverEnd end);
};

#define KX_MPR_SWEEP_INSTANCE(A, B)                                                                            \
    template bool KxCollisionMpr::sweep<A, B>(const A&, const B&, const KxVector3&, const KxVector3&, KxContact&, \
                                              KxContact&)
extern KX_MPR_SWEEP_INSTANCE(KxAABB, KxAABB);
extern KX_MPR_SWEEP_INSTANCE(KxAABB, KxCapsule);
extern KX_MPR_SWEEP_INSTANCE(KxAABB, KxOBB);
extern KX_MPR_SWEEP_INSTANCE(KxAABB, KxSphere);
extern KX_MPR_SWEEP_INSTANCE(KxOBB, KxAABB);
extern KX_MPR_SWEEP_INSTANCE(KxOBB, KxCapsule);
extern KX_MPR_SWEEP_INSTANCE(KxOBB, KxSphere);
