#pragma once
// uGeometry2Collider: the world shapes of one geometry unit as a collision
// node of the collider. The node is filed every move, as active, passive or
// both as the node's parameter (or the unit's settings) ask, and the
// contacts the collider reports land in per-step tables of 41 arrays, one
// per thread slot: every slot's array is written by its own thread without a
// lock, except slot 40, which any unregistered thread shares under one.
#include "app/unit/cUnitRef.h"
#include "core/container/KxArray.h"
#include "physics/collision/sCollisionNode.h"
#include "platform/os/CriticalSection.h"
#include "physics/static/uGeometry2.h"

class cColliderNodeParam;
class cColliderGeometryParam;

class uGeometry2Collider : public uGeometry2Base {
    KX_DECLARE_CLASS(uGeometry2Collider)

public:
    class cContactInfo;
    class cNodeGeometryInfo;

    static constexpr u32 THREAD_SLOTS = 41;
    static constexpr u32 SHARED_SLOT = 40;
    // Contact kinds of the collider that the unit handles.
    static constexpr u32 KIND_CONTACT = 0;
    static constexpr u32 KIND_END = 3;

    // (owner, the node, the collider's remaining arguments when forwarded).
    using OwnerCallback = void (*)(KxObject* owner, sCollision::Node* node, u32 kind,
                                   nCollision::cCollisionNodeObject* other, KxContact* contact, u32 first,
                                   u32 second);

    uGeometry2Collider();
    ~uGeometry2Collider() override;

    void buildPropertyList(KxPropertyList& list) override;
    // Clears last frame's contacts and files the node for this step.
    void move() override;
    const char* getName() override { return getDTI()->getName(); }

    void setAttachGeometry(uGeometry2* unit);
    uGeometry2* getAttachGeometry() const { return static_cast<uGeometry2*>(mpAttachGeometry.get()); }
    void rebuildColliderNode();
    bool isRegistActive() const;
    void setOwnerCallback(OwnerCallback callback) { mpOwnerCallback = callback; }

    // The step table of a collider step (an owning array of THREAD_SLOTS
    // owning arrays of contacts), or null before it exists.
    KxArray* getHitTable(u32 step) const;
    u32 getHitTableCount() const { return mHitNodeArrayArray.getLength(); }
    // Every contact of a step reported from a thread slot.
    const KxArray* getHits(u32 step, u32 slot) const;
    sCollision::Node& getColliderNode() { return mColliderNode; }
    cColliderNodeParam* getRegistNodeParam() const { return mpRegistNodeParam; }

    // The collider's callback (user data: the unit).
    static void contactCallback(void* user, u32 kind, nCollision::cCollisionNodeObject* node,
                                nCollision::cCollisionNodeObject* other, KxContact* contact, s32 userValue,
                                u32 zero, u32 first, u32 second, bool flag);
    // The node's own callback: forwarded to the owner.
    static void stepHook(KxObject* owner, u32 kind, sCollision::Node* node, nCollision::cCollisionNodeObject* other,
                         u32 ownSlot, u32 otherSlot, KxContact* contact);

    KxObject* mpOwner = nullptr;
    OwnerCallback mpOwnerCallback = nullptr;
    cUnitRef mpAttachGeometry;
    sCollision::Node mColliderNode;
    cColliderNodeParam* mpRegistNodeParam = nullptr;
    KxArray mHitNodeArrayArray;
    bool mFlgForceRegistActive = false;
    bool mFlgForceRegistPassive = false;
    bool mFlgUseResourceType = false;
    u32 mDefaultType = 0xFFFFFFFF;
    bool mFlgUseResourceAttribute = false;
    u32 mDefaultAttribute = 0xFFFFFFFF;
    bool mFlgUseResourceActiveUseFunctionID = false;
    u32 mDefaultActiveUseFunctionID = 1;

    // A group of its own for a node whose data names none: distinct for
    // every collider of the process, above the values data uses, never
    // 0xFFFFFFFF.
    static u32 takeOwnGroup();

private:
    // The table of `step`, made (41 empty arrays) with those before it.
    KxArray* ensureHitTable(u32 step);
    void clearHits();
    void addContact(u32 step, cContactInfo* contact);
    // Whether the node still points at the geometry unit's world shapes.
    bool nodeMatchesGeometry() const;
    void setEntry(u32 index, KxGeometry* world, KxObject* addon);
    bool ownerGone() const;
    void registNode(sCollision::Collider& collider);
    KxObject* getAttachValue() const { return mpAttachGeometry.get(); }
    void setAttachValue(KxObject* unit);

    u32 mOwnGroup;
    // The collider step the node was last filed for: its contacts' table.
    u32 mRegistStep = 0;
    nOs::CriticalSection mSharedSlotLock;
};

class uGeometry2Collider::cContactInfo : public KxObject {
    KX_DECLARE_CLASS(uGeometry2Collider::cContactInfo)

public:
    void buildPropertyList(KxPropertyList& list) override;

    nCollision::cCollisionNodeObject* mpHitActiveNode = nullptr;
    nCollision::cCollisionNodeObject* mpHitPassiveNode = nullptr;
    u32 mHitActiveNodeGeometryIndex = 0xFFFFFFFF;
    u32 mHitPassiveNodeGeometryIndex = 0xFFFFFFFF;
    KxVector3 mPos{0.0f, 0.0f, 0.0f, 0.0f};
    KxVector3 mNormal{0.0f, 0.0f, 0.0f, 0.0f};
    f32 mDistance = 3.40282347e+38f;
    f32 mToi = 0.0f;
    bool mFind = false;
};

// The user object of one node entry, owned by the entry.
class uGeometry2Collider::cNodeGeometryInfo : public cUnit {
    KX_DECLARE_CLASS(uGeometry2Collider::cNodeGeometryInfo)

public:
    void buildPropertyList(KxPropertyList& list) override;

    nCollision::cGeometryExpansion* mpRegistGeometry = nullptr;
    cColliderGeometryParam* mpRegistGeometryParam = nullptr;
};

