#include "geometry/convex/KxCollisionMpr.h"

#include "core/object/KxDefineClass.h"

KX_DEFINE_CLASS(KxCollisionMpr, KxObject, 0);

KxCollisionMpr* KxCollisionMpr::create() {
    return kxNew<KxCollisionMpr>();
}

KxSolverExitCounter& KxCollisionMpr::exitCounter() {
    static KxSolverExitCounter counter;
    return counter;
}

void KxCollisionMpr::finish(KxSolverEnd end) {
    mLastEnd = end;
    exitCounter().note(end);
}
