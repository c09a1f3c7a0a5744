#include "physics/collision/nCollisionMoveMatrix.h"

#include <cmath>
#include <utility>

#include "core/memory/KxAllocator.h"
#include "core/memory/KxAllocatorSlots.h"
#include "core/object/KxDefineClass.h"

KX_DEFINE_CLASS(nCollision::cScrCollisionMoveMatrix, KxObject, 0);
KX_DEFINE_CLASS(sCollision::cSbcMoveMatrix, nCollision::cScrCollisionMoveMatrix, 0);

namespace nCollision {

namespace {

constexpr f32 STILL_TOLERANCE = 1.1920929e-7f;

bool samePose(const KxMatrix44& a, const KxMatrix44& b) {
    for (u32 r = 0; r < 4; ++r) {
        for (u32 c = 0; c < 4; ++c) {
            if (!(std::fabs(a.m[r][c] - b.m[r][c]) <= STILL_TOLERANCE)) return false;
        }
    }
    return true;
}

}  // namespace

const KxMatrix44& cScrCollisionMoveMatrix::sharedIdentity() {
    static const KxMatrix44 identity = KxMatrix44::identity();
    return identity;
}

KxMatrix44 cScrCollisionMoveMatrix::rigidInverse(const KxMatrix44& matrix) {
    KxMatrix44 inverse;
    for (u32 r = 0; r < 3; ++r) {
        for (u32 c = 0; c < 3; ++c) inverse.m[r][c] = matrix.m[c][r];
        inverse.m[r][3] = 0.0f;
    }
    const f32* t = matrix.m[3];
    for (u32 c = 0; c < 3; ++c) {
        const f32* row = matrix.m[c];
        inverse.m[3][c] = -(t[0] * row[0] + t[1] * row[1] + t[2] * row[2]);
    }
    inverse.m[3][3] = 1.0f;
    return inverse;
}

cScrCollisionMoveMatrix::cScrCollisionMoveMatrix() {
    for (u32 slot = 0; slot < 3; ++slot) pointAt(slot, &sharedIdentity(), &sharedIdentity());
}

cScrCollisionMoveMatrix::~cScrCollisionMoveMatrix() {
    for (u32 slot = 0; slot < 3; ++slot) freeSlot(slot);
}

void cScrCollisionMoveMatrix::pointAt(u32 slot, const KxMatrix44* matrix, const KxMatrix44* inverse) {
    mpMatrix[slot] = matrix;
    mpInverse[slot] = inverse;
}

bool cScrCollisionMoveMatrix::allocSlot(u32 slot) {
    if (slot >= 3 || mOwned[slot]) return false;
    KxAllocator* heap = kxAllocatorOf(getDTI());
    void* matrix = heap->alloc(sizeof(KxMatrix44), 16);
    void* inverse = matrix != nullptr ? heap->alloc(sizeof(KxMatrix44), 16) : nullptr;
    if (inverse == nullptr) {
        if (matrix != nullptr) heap->free(matrix);
        return false;
    }
    pointAt(slot, ::new (matrix) KxMatrix44(KxMatrix44::identity()), ::new (inverse) KxMatrix44(KxMatrix44::identity()));
    mOwned[slot] = true;
    return true;
}

void cScrCollisionMoveMatrix::freeSlot(u32 slot) {
    if (slot >= 3) return;
    if (mOwned[slot]) {
        KxAllocator* heap = kxAllocatorOf(getDTI());
        heap->free(const_cast<KxMatrix44*>(mpMatrix[slot]));
        heap->free(const_cast<KxMatrix44*>(mpInverse[slot]));
        mOwned[slot] = false;
    }
    pointAt(slot, &sharedIdentity(), &sharedIdentity());
}

void cScrCollisionMoveMatrix::setSlot(const KxMatrix44& matrix, u32 slot) {
    if (slot >= 3) return;
    allocSlot(slot);
    if (!mOwned[slot]) return;  // no storage: the shared identity stays untouched
    // Owned blocks are this object's own storage.
    *const_cast<KxMatrix44*>(mpMatrix[slot]) = matrix;
    *const_cast<KxMatrix44*>(mpInverse[slot]) = rigidInverse(matrix);
}

s32 cScrCollisionMoveMatrix::update(const KxMatrix44* matrix, bool teleport, bool compare) {
    if (matrix == nullptr) {
        const s32 code = !mSet ? UNCHANGED : mStill ? RESET_STILL : RESET_MOVING;
        mSet = false;
        mStill = true;
        for (u32 slot = 0; slot < 3; ++slot) freeSlot(slot);
        return code;
    }
    const bool equal = compare && samePose(*matrix, *mpMatrix[SLOT_CURRENT]);
    const bool held = compare && mHold;
    const bool still = teleport || held || equal;
    s32 code;
    if (!mSet) {
        code = still ? SET_STILL : SET_MOVING;
    } else if (mStill) {
        code = still ? UNCHANGED : STARTED_MOVING;
    } else {
        code = still ? STOPPED : UNCHANGED;
    }
    mSet = true;
    mStill = still;
    if (still) {
        if (!teleport && !equal) mHold = false;
        setSlot(*matrix, SLOT_CURRENT);
        for (u32 slot : {SLOT_HALFWAY, SLOT_PREVIOUS}) {
            freeSlot(slot);
            pointAt(slot, mpMatrix[SLOT_CURRENT], mpInverse[SLOT_CURRENT]);
        }
        return code;
    }
    allocSlot(SLOT_CURRENT);
    allocSlot(SLOT_PREVIOUS);
    std::swap(mpMatrix[SLOT_CURRENT], mpMatrix[SLOT_PREVIOUS]);
    std::swap(mpInverse[SLOT_CURRENT], mpInverse[SLOT_PREVIOUS]);
    std::swap(mOwned[SLOT_CURRENT], mOwned[SLOT_PREVIOUS]);
    setSlot(*matrix, SLOT_CURRENT);
    KxMatrix44 halfway;
    const KxMatrix44& previous = *mpMatrix[SLOT_PREVIOUS];
    const KxMatrix44& current = *mpMatrix[SLOT_CURRENT];
    for (u32 r = 0; r < 4; ++r) {
        for (u32 c = 0; c < 4; ++c) halfway.m[r][c] = previous.m[r][c] + (current.m[r][c] - previous.m[r][c]) * 0.5f;
    }
    setSlot(halfway, SLOT_HALFWAY);
    return code;
}

}  // namespace nCollision
