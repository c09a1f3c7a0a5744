#pragma once
// Geometry units: the shapes of a geometry resource in the running scene.
// uGeometry2 keeps its own copy of a geo2 node on an owner model and
// refreshes the world shapes every move; uGeometry2Base is the abstract base
// of it, of its collider and of the group units.
#include "app/unit/cUnit.h"
#include "physics/collision/nCollisionOwnerSystem.h"
#include "core/object/KxObject.h"
#include "physics/static/rGeometry2.h"

class uGeometry2Group;

class uGeometry2Base : public cUnit {
    KX_DECLARE_CLASS(uGeometry2Base)
};

class uGeometry2 : public uGeometry2Base {
    KX_DECLARE_CLASS(uGeometry2)

public:
    uGeometry2() = default;
    // Releases the resource unless a group owns it.
    ~uGeometry2() override;

    // Memory from the class's allocator, then the constructor in place.
    static uGeometry2* allocate();
    static uGeometry2* construct(uGeometry2* memory);

    void buildPropertyList(KxPropertyList& list) override;
    // The world shapes follow the owner; a dead owner deletes the unit.
    void move() override;
    void addPosition(const KxVector3& offset, const KxVector3& second) override;
    const char* getName() override { return getDTI()->getName(); }

    // Copies the new resource's node; a resource of a group holds no
    // reference. Answers true.
    bool setResource(rGeometry2* resource);
    rGeometry2* getResource() const { return mpRGeometry2; }
    // The owner is the node's attach model too (also when null).
    void setOwner(cUnit* owner);
    cUnit* getOwner() const { return static_cast<cUnit*>(mOwnerSystem.mpOwner); }
    bool hasOwner() const { return mOwnerSystem.mRegist; }
    void setGroup(uGeometry2Group* group) { mpGeometryGroupUnit = group; }
    uGeometry2Group* getGroup() const { return mpGeometryGroupUnit; }
    virtual void rebuildFromResource();

    bool isActive() const { return mGeometryArray.mActive; }
    void setActive(bool on) { mGeometryArray.setActive(on); }
    u32 getGeometryCount() const { return mGeometryArray.getGeometryNum(); }
    // Null past the count.
    KxGeometry* getWorldGeometry(u32 index) const { return mGeometryArray.getWorldGeometry(index); }
    KxObject* getGeometryAddonObject(u32 index) const { return mGeometryArray.getAddonObject(index); }
    KxObject* getAddonObject() const { return mGeometryArray.getAddonObject(); }
    rGeometry2::cGeometryArray& getGeometryArray() { return mGeometryArray; }

    nCollisionUtil::cOwnerSystem mOwnerSystem;
    rGeometry2::cGeometryArray mGeometryArray;
    rGeometry2* mpRGeometry2 = nullptr;
    uGeometry2Group* mpGeometryGroupUnit = nullptr;

private:
    uModel* ownerModel() const;
    // Every local shape set again from the resource's of the same type.
    void restoreFromResource();
    void translateShapes(const KxVector3& offset);
    bool getDisp() const { return false; }
    void ignoreDisp(bool) {}
    u32 getCountValue() const { return getGeometryCount(); }
    void ignoreCount(u32) {}
    KxObject* getResourceValue() const;
    void setResourceValue(KxObject* resource);
};

// Shared by the geometry units: a local shape moved by `offset`, when its
// kind can move.
void kxTranslateGeometry(KxGeometry& shape, const KxVector3& offset);
