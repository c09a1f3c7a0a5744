#include "physics/rigid/nPhysicsPhantom.h"

#include "core/system/KxErrorReporter.h"

namespace nPhysics {

Phantom::~Phantom() {
    if (mLink.queued()) kxFatalError("phantom destroyed while still in the physics system's lists.\n");
}

void Phantom::setPendingShape(const ShapeSlot& shape) {
    mPendingShape = shape;
    mPending = 1;
}

void Phantom::applyPendingShape() {
    if (mPending == 0) return;
    const u32 edgeFlags = mShape.mEdgeFlags;
    mShape = mPendingShape;
    mShape.mEdgeFlags = edgeFlags;
    mPending = 0;
}

void Phantom::finishStep() {
    if ((mFlags & COUNTDOWN_RUNS) != 0) {
        if (mCountdown == 0) {
            mEnabled = 0;
        } else {
            --mCountdown;
        }
    }
    if (mpUserData != nullptr && mOnPostStep != nullptr) mOnPostStep(mpUserData);
}

}  // namespace nPhysics
