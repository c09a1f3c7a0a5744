#pragma once
// Geometry group units. uGeometry2Group makes one geometry unit per geo2 of
// a geog resource, owns them and moves them, in parallel on the main
// system's delay-job threads when it has more of them than its minimum.
// uGeometry2GroupCollider owns one collider per unit of a group, collider i
// on unit i. Neither kind of child is in the unit manager: the group objects
// move them.
#include <vector>

#include "geometry/util/KxCollisionArray.h"
#include "geometry/util/KxDtiSelecter.h"
#include "physics/static/uGeometry2.h"

class rGeometry2Group;
class uGeometry2Collider;

class uGeometry2Group : public uGeometry2Base {
    KX_DECLARE_CLASS(uGeometry2Group)

public:
    static constexpr u32 DEFAULT_MIN_GROUP_NUM = 10;

    uGeometry2Group();
    // Releases the resource and deletes every child.
    ~uGeometry2Group() override;

    static uGeometry2Group* allocate();
    static uGeometry2Group* construct(uGeometry2Group* memory);

    void buildPropertyList(KxPropertyList& list) override;
    // Every child's move; the jobs of a parallel move have all run when it
    // returns.
    void move() override;
    void update() override;
    void postMove() override;
    void draw(cDraw& draw) override;
    const char* getName() override { return getDTI()->getName(); }

    // A null resource deletes every child. Answers true.
    bool setResource(rGeometry2Group* resource);
    rGeometry2Group* getResource() const { return mpResource; }
    void setOwner(cUnit* owner);
    cUnit* getOwner() const { return static_cast<cUnit*>(mOwnerSystem.mpOwner); }
    // One child per geometry of the resource, each on its geometry.
    virtual void reload();

    uGeometry2* getUnit(u32 index) const;
    u32 getUnitCount() const { return mGeometryGroupArray.getLength(); }
    // Whether the last move ran its children as delay jobs.
    bool lastMoveWasParallel() const { return mLastMoveParallel; }

    nCollisionUtil::cOwnerSystem mOwnerSystem;
    KxCollisionUtil::KxArrayEx mGeometryGroupArray;
    rGeometry2Group* mpResource = nullptr;
    bool mFlgMultiThread = true;
    u32 mMinGroupNum = DEFAULT_MIN_GROUP_NUM;
    KxCollisionUtil::KxDtiSelecter mDtiSelecter;

private:
    static void moveChildJob(void* group, u32 index);
    bool moveInParallel();
    // Waits for every ticket of the last parallel move.
    void waitJobs();
    void setChildDisp(bool on);
    void dispOn() { setChildDisp(true); }
    void dispOff() { setChildDisp(false); }
    KxObject* getResourceValue() const;
    void setResourceValue(KxObject* resource);

    std::vector<u64> mJobTickets;
    bool mLastMoveParallel = false;
};

class uGeometry2GroupCollider : public uGeometry2Base {
    KX_DECLARE_CLASS(uGeometry2GroupCollider)

public:
    uGeometry2GroupCollider();
    ~uGeometry2GroupCollider() override;

    void buildPropertyList(KxPropertyList& list) override;
    // Every collider's move (each files its node) while registration is on.
    void move() override;
    void draw(cDraw& draw) override;
    const char* getName() override { return getDTI()->getName(); }

    void setGeometryGroupUnit(uGeometry2Group* group);
    uGeometry2Group* getGeometryGroupUnit() const { return mpGeometryGroupUnit; }
    void setOwner(KxObject* owner) { mOwnerSystem.registOwner(owner); }
    uGeometry2Collider* getCollider(u32 index) const;
    u32 getColliderCount() const { return mNodeArray.getLength(); }
    void rebuildColliders();

    nCollisionUtil::cOwnerSystem mOwnerSystem;
    uGeometry2Group* mpGeometryGroupUnit = nullptr;
    bool mFlgRegistCollider = true;
    KxCollisionUtil::KxArrayEx mNodeArray;

private:
    // Below both the group's unit count and the collider count.
    u32 boundCount() const;
    KxObject* getGroupValue() const { return mpGeometryGroupUnit; }
    void setGroupValue(KxObject* group);
};
