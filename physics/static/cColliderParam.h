#pragma once
// The collider's parameter objects, stored as add-ons of a geo2 node and of
// its shapes: how the node takes part in the collider (type, active,
// passive and push use, group, attribute, test function, a user object),
// and the attribute each shape is added with. Display names of the same
// fields are not stored.
#include "geometry/tree/nCollisionAllocater.h"

class cColliderNodeParam : public nCollision::cAllocaterIntermediate {
    KX_DECLARE_CLASS(cColliderNodeParam)

public:
    static constexpr u16 VERSION = 1;

    cColliderNodeParam() = default;
    // Deletes the user object when it owns it.
    ~cColliderNodeParam() override;
    cColliderNodeParam(const cColliderNodeParam&) = delete;
    cColliderNodeParam& operator=(const cColliderNodeParam&) = delete;

    void buildPropertyList(KxPropertyList& list) override;

    bool isUseActive() const { return mFlgUseActive; }
    bool isUsePassive() const { return mFlgUsePassive; }
    bool isUsePush() const { return mFlgUsePush; }

    u32 mColliderType = 0xFFFFFFFF;
    bool mFlgUseActive = false;
    bool mFlgUsePassive = true;
    bool mFlgUsePush = false;
    u32 mGroup = 0xFFFFFFFF;
    u32 mAttribute = 0xFFFFFFFF;
    u32 mActiveUseFunctionID = 1;
    KxObject* mpUserDataPtr = nullptr;
    bool mFlgAutoDeleteUserDataPtr = false;

private:
    u16 getVersion() const { return VERSION; }
    void ignoreVersion(u16) {}
};

class cColliderGeometryParam : public nCollision::cAllocaterIntermediate {
    KX_DECLARE_CLASS(cColliderGeometryParam)

public:
    static constexpr u16 VERSION = 1;

    void buildPropertyList(KxPropertyList& list) override;

    u32 mAttribute = 0xFFFFFFFF;

private:
    u16 getVersion() const { return VERSION; }
    void ignoreVersion(u16) {}
};
