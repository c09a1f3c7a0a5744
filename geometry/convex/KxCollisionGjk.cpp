#include "geometry/convex/KxCollisionGjk.h"

#include <cfloat>

#include "core/object/KxDefineClass.h"

KX_DEFINE_CLASS(KxCollisionGjk, KxObject, 0);

void KxCollisionGjk::Simplex::reset() {
    mCount = 0;
    mClosest = {0.0f, 0.0f, 0.0f, 0.0f};
    mLastPoint = {FLT_MAX, FLT_MAX, FLT_MAX, 0.0f};
    mValid = 0;
    mDirty = 1;
}

KxCollisionGjk::KxCollisionGjk() : KxCollisionGjk(0.002f, 64, 0.001f, 0.001f) {}

KxCollisionGjk::KxCollisionGjk(f32 toleranceSq, u32 maxIteration, f32 epaTolerance, f32 simplexTolerance)
    : mMaxIteration(maxIteration),
      mToleranceSq(toleranceSq),
      mEpaTolerance(epaTolerance),
      mSimplexTolerance(simplexTolerance) {
    mSimplex.mTolerance = 0.001f;
    mSimplex.reset();
}

KxCollisionGjk* KxCollisionGjk::create() {
    return kxNew<KxCollisionGjk>();
}

void KxCollisionGjk::resetStackSimplex(Simplex& simplex) const {
    simplex.reset();
    simplex.mTolerance = mSimplexTolerance;
}

KxSolverExitCounter& KxCollisionGjk::exitCounter() {
    static KxSolverExitCounter counter;
    return counter;
}

void KxCollisionGjk::finish(KxSolverEnd end) {
    mLastEnd = end;
    exitCounter().note(end);
}
