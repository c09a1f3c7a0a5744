#pragma once
// uScrollCollisionGeometry: a unit of stage collision geometry that the
// collision manager's registered-object table keeps in its trees. Least
// form: what the table reads and drives of it: its world box (its local box,
// standing for the union of its enabled geometries, under its move matrix),
// its scroll group, its move matrix and its per-frame collision step; and
// its geometry as a list of triangle primitives in its own frame, each with
// an attribute word, which the static-body queries test.
#include <vector>

#include "physics/static/uScrollCollision.h"
#include "app/unit/cUnitRef.h"
#include "geometry/shape/KxShapeValues.h"
#include "physics/collision/nCollisionMoveMatrix.h"
#include "physics/collision/nScrCommonFilter.h"

class uScrollCollisionGeometry : public uScrollCollision {
    KX_DECLARE_CLASS(uScrollCollisionGeometry)

public:
    // Takes the collision manager's default attribute.
    uScrollCollisionGeometry();
    // Files its removal while it is registered.
    ~uScrollCollisionGeometry() override;

    // Files the unit with the manager's table; false without a manager.
    bool registCollision();
    void unregistCollision();

    void recomputeWorldBox();
    // Nothing unless alive; asks for deletion once its owner is gone; else
    // applies a reserved matrix, recomputes the box and refits its leaf when
    // it has a move matrix or asks to be updated every frame.
    void collisionStep();
    void reserveMoveMatrix(const KxMatrix44& matrix, bool teleport);

    struct Primitive {
        KxTriangle mTriangle;
        u32 mAttribute = 0x3fffffff;
    };
    // Adds a primitive and takes it into the local box.
    void addPrimitive(const KxTriangle& triangle, u32 attribute);
    u32 getPrimitiveNum() const { return u32(mPrimitives.size()); }
    // Null for an index outside the list.
    const Primitive* getPrimitive(s32 index) const;
    // The primitive under the current move matrix (as it is without one).
    void getWorldTriangle(const Primitive& primitive, KxTriangle& out) const;

    bool isMoving() const { return mScrMatrix.isSet() && !mScrMatrix.isStill(); }
    u8 getScrGroupIndex() const { return mFilter.getScrGroupIndex(); }
    // Its tree group: group 0 for an index of 32 or more, as its bit word.
    u32 getTreeGroup() const;
    // The unit stands for an owner and goes when it goes.
    void setOwner(cUnit* owner);

    KxAABB mWorldBox{{0.0f, 0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f, 0.0f}};
    KxAABB mLocalBox{{0.0f, 0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f, 0.0f}};
    nCollision::cScrCommonFilter mFilter;
    u32 mAttribute = 0x3fffffff;
    nCollision::cScrCollisionMoveMatrix mScrMatrix;
    bool mUpdateEveryFrame = false;
    void* mpRegistration = nullptr;
    std::vector<Primitive> mPrimitives;

private:
    cUnitRef mpOwnerUnit;
    bool mHasOwner = false;
    bool mReserved = false;
    bool mReservedTeleport = false;
    KxMatrix44 mReservedMatrix;
};
