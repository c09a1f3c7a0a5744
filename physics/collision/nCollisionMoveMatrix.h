#pragma once
// nCollision::cScrCollisionMoveMatrix: where a static body, a body part or a
// scroll-collision unit stands now (slot 0), halfway (slot 1) and before
// (slot 2), each with its inverse, so that queries can sweep against the
// motion of a frame and the broadphase can tell still bodies from moving
// ones. Slots point at one shared identity until they own storage; nothing
// ever writes into that identity.
#include "core/math/KxMatrix44.h"
#include "core/object/KxObject.h"

namespace nCollision {

class cScrCollisionMoveMatrix : public KxObject {
    KX_DECLARE_CLASS(nCollision::cScrCollisionMoveMatrix)

public:
    static constexpr u32 SLOT_CURRENT = 0;
    static constexpr u32 SLOT_HALFWAY = 1;
    static constexpr u32 SLOT_PREVIOUS = 2;
    // Codes of update: what changed.
    enum Transition : s32 {
        UNCHANGED = 0,
        SET_STILL = 1,
        RESET_STILL = 2,
        SET_MOVING = 3,
        RESET_MOVING = 4,
        STARTED_MOVING = 5,
        STOPPED = 6,
    };

    cScrCollisionMoveMatrix();
    ~cScrCollisionMoveMatrix() override;
    cScrCollisionMoveMatrix(const cScrCollisionMoveMatrix&) = delete;
    cScrCollisionMoveMatrix& operator=(const cScrCollisionMoveMatrix&) = delete;

    // False when the slot owns storage already, or when there is no memory
    // (the slot then keeps the shared identity, unowned).
    bool allocSlot(u32 slot);
    void freeSlot(u32 slot);
    // Copies the matrix into the slot and writes its rigid inverse; a slot
    // that cannot own storage is left as it is.
    void setSlot(const KxMatrix44& matrix, u32 slot);
    // Moves to the new pose (null: resets) and returns the transition code.
    s32 update(const KxMatrix44* matrix, bool teleport, bool compare);

    const KxMatrix44& getMatrix(u32 slot) const { return *mpMatrix[slot]; }
    const KxMatrix44& getInverse(u32 slot) const { return *mpInverse[slot]; }
    bool isOwned(u32 slot) const { return mOwned[slot]; }
    bool isSet() const { return mSet; }
    bool isStill() const { return mStill; }
    bool isHold() const { return mHold; }
    // Counts the present pose as still from now on; the slots stay.
    void markStill() { mStill = true; }
    static const KxMatrix44& sharedIdentity();
    // Rotation transposed, translation row -(t . r0), -(t . r1), -(t . r2).
    static KxMatrix44 rigidInverse(const KxMatrix44& matrix);

private:
    void pointAt(u32 slot, const KxMatrix44* matrix, const KxMatrix44* inverse);

    bool mOwned[3] = {false, false, false};
    bool mSet = false;
    bool mStill = true;
    const KxMatrix44* mpMatrix[3];
    const KxMatrix44* mpInverse[3];
    bool mHold = true;
};

}  // namespace nCollision

// sCollision::cSbcMoveMatrix, the move matrix of every static body and part,
// is with the static bodies.
#include "physics/collision/sCollision.h"
