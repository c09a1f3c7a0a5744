// The narrow phase: every pair of the merged list refreshes its manifold
// from the bodies' new poses and adds the step's deepest contact (a body
// pair) or the body's static contacts (a static pair).
#include <cstddef>

#include "physics/rigid/nPhysicsBodyRecords.h"
#include "physics/rigid/nPhysicsCollide.h"
#include "physics/rigid/nPhysicsSolverRecords.h"
#include "physics/rigid/nPhysicsStaticContacts.h"
#include "physics/rigid/nPhysicsSystem.h"

namespace nPhysics {

namespace {

// The state word's low bits count the steps with contact.
constexpr u32 kNarrowCounterMask = 0xFFFFFF;

void clearNarrowManifold(ContactManifold& manifold) {
    manifold.mState = 0;
    manifold.mSlideAndMasses = {};
}

void countNarrowContactStep(ContactManifold& manifold) {
    manifold.mState = (manifold.mState & ~kNarrowCounterMask) | ((manifold.mState + 1) & kNarrowCounterMask);
}

const PoseState& narrowPose(const NarrowPhaseJobRecord& record, u32 slot) {
    return record.mpStates[size_t(slot) * record.mStateStride];
}

void narrowPairApart(NarrowPhaseJobRecord& record, ContactManifold& manifold) {
    clearNarrowManifold(manifold);
    ++record.mApartNum;
}

const ShapeSlot* narrowShapeOf(const BodyShapeList& list, s16 id) {
    for (u32 i = 0; i < list.mShapeNum && i < BodyShapeList::SHAPE_MAX; ++i) {
        if (s16(list.mShapes[i].mWord & 0xFFFF) == id) return &list.mShapes[i];
    }
    return nullptr;
}

// Two boxes at rest on each other need their whole face of points each
// step; other pairs (and swept ones) add the deepest contact alone.
u32 narrowBoxPoints(const BodyShapeList& a, const BodyShapeList& b, const Contact& deepest, Contact (&out)[4]) {
    const ShapeSlot* shapeA = narrowShapeOf(a, deepest.mIdA);
    const ShapeSlot* shapeB = narrowShapeOf(b, deepest.mIdB);
    const bool boxes = shapeA != nullptr && shapeB != nullptr && shapeA->mKind == nShapeKind::BOX &&
                       shapeB->mKind == nShapeKind::BOX && ((a.mFlags | b.mFlags) & nBodyFlag::SWEPT) == 0;
    if (!boxes) {
        out[0] = deepest;
        return 1;
    }
    return collideBoxBox(*shapeA, *shapeB, deepest, out);
}

void narrowBodyPair(NarrowPhaseJobRecord& record, const Pair& pair, ContactManifold& manifold) {
    const PoseState& a = narrowPose(record, pair.mBodyA);
    const PoseState& b = narrowPose(record, pair.mBodyB);
    Contact deepest;
    BodyShapeList::deepestContact(record.mpShapeLists[pair.mBodyA], record.mpShapeLists[pair.mBodyB], deepest);
    // Touching (separation exactly 0) counts as contact.
    if (deepest.separation() > 0.0f) {
        narrowPairApart(record, manifold);
        return;
    }
    manifold.refresh(a, b, record.mSettings);
    Contact points[4];
    const u32 count = narrowBoxPoints(record.mpShapeLists[pair.mBodyA], record.mpShapeLists[pair.mBodyB], deepest,
                                      points);
    for (u32 i = 0; i < count; ++i) manifold.addPoint(a, b, points[i], record.mSettings);
    manifold.mShapeIds[0] = deepest.mIdA;
    manifold.mShapeIds[1] = deepest.mIdB;
    countNarrowContactStep(manifold);
}

void narrowStaticPair(NarrowPhaseJobRecord& record, const Pair& pair, ContactManifold& manifold) {
    const StaticContacts& sets = record.mpStaticContacts[pair.mBodyA];
    if (sets.isFree(0)) {
        narrowPairApart(record, manifold);
        return;
    }
    const PoseState& a = narrowPose(record, pair.mBodyA);
    const PoseState& b = narrowPose(record, pair.mBodyB);
    manifold.refresh(a, b, record.mSettings);
    manifold.mShapeIds[0] = sets.mContacts[0].mIdA;
    // The static attribute's id names the fixed slot that stands for it.
    manifold.mShapeIds[1] = s16(u16(u16(sets.mContacts[0].mIdB) + u16(record.mSlotNum)));
    for (u32 i = 0; i < StaticContacts::SLOT_NUM && !sets.isFree(i); ++i) {
        manifold.addPoint(a, b, sets.mContacts[i], record.mSettings);
    }
    countNarrowContactStep(manifold);
}

// False when the pair names a body past the records (it is passed through).
// The fixed slot at mSlotNum has a pose but no shapes or static contacts.
bool narrowPairInRange(const NarrowPhaseJobRecord& record, const Pair& pair) {
    return pair.mBodyA < record.mSlotNum && pair.mBodyB <= record.mSlotNum;
}

}  // namespace

void System::narrowPhaseJob(System& system, u32 worker) {
    NarrowPhaseJobRecord& record = static_cast<NarrowPhaseJobRecord*>(system.jobContext())[worker];
    record.mApartNum = 0;
    u32 freed = 0;
    for (u32 i = 0; i < record.mPairNum; ++i) {
        Pair pair = record.mpInput[i];
        if (pair.mManifoldIndex == Pair::NO_MANIFOLD) {
            const u32 index = freed < record.mFreedManifoldNum ? record.mpFreedManifolds[size_t(freed++) * record.mFreedStride] : Pair::NO_MANIFOLD;
            if (index >= record.mManifoldNum) {
                record.mpOutput[i] = pair;
                continue;
            }
            pair.mManifoldIndex = index;
            pair.mReportNum = 0;
            pair.mPointNum = 0;
            clearNarrowManifold(record.mpManifolds[pair.mManifoldIndex]);
        }
        const u32 both = pair.mFlagsA & pair.mFlagsB;
        if ((both & nBodyFlag::ASLEEP) != 0 || !narrowPairInRange(record, pair) ||
            pair.mManifoldIndex >= record.mManifoldNum) {
            record.mpOutput[i] = pair;
            continue;
        }
        ContactManifold& manifold = record.mpManifolds[pair.mManifoldIndex];
        manifold.setPointNum(pair.mPointNum);
        manifold.mPair[0] = pair.mBodyA;
        manifold.mPair[1] = pair.mBodyB;
        if ((both & nBodyFlag::AT_REST) != 0) {
            manifold.refresh(narrowPose(record, pair.mBodyA), narrowPose(record, pair.mBodyB), record.mSettings);
        } else if (pair.mBodyB < record.mSlotNum) {
            narrowBodyPair(record, pair, manifold);
        } else {
            narrowStaticPair(record, pair, manifold);
        }
        pair.mPointNum = manifold.pointNum();
        record.mpOutput[i] = pair;
    }
}

}  // namespace nPhysics
