#pragma once
// Model-driven scroll collision: the shapes a geometry resource attaches to
// a model's joints as scroll collision that queries and casts see.
// uScrollCollisionGeometryModel drives one geometry unit on the owner model
// and a basic scroll unit (in the unit manager, on the line after its own)
// whose elements take the world shapes every move; the geometry's parameter
// objects give the filter and the elements' attribute blocks.
// uScrollCollisionGeometryGroupModel does the same for a geog resource: a
// group unit and one member model unit per geometry, in group mode.
#include "app/unit/cUnitRef.h"
#include "geometry/util/KxCollisionArray.h"
#include "physics/static/uScrollCollision.h"

class rGeometry2;
class rGeometry2Group;
class uGeometry2;
class uGeometry2Group;
class uScrollCollisionGeometry;
class uScrollCollisionGeometryGroupModel;

class uScrollCollisionGeometryModel : public uScrollCollision {
    KX_DECLARE_CLASS(uScrollCollisionGeometryModel)

public:
    uScrollCollisionGeometryModel();
    // Asks the basic scroll unit to go; outside group mode releases the
    // resource and deletes the geometry unit.
    ~uScrollCollisionGeometryModel() override;

    void buildPropertyList(KxPropertyList& list) override;
    void move() override;
    void postMove() override;

    bool setResource(rGeometry2* resource);
    rGeometry2* getResource() const { return mpResource; }
    // Taken only from a unit on an earlier move line than this one's.
    void setOwnerModel(cUnit* owner);
    cUnit* getOwnerModel() const { return mpOwnerModel.get(); }
    // A member of a group model, driving the group's geometry unit.
    void joinGroup(cUnit* owner, uScrollCollisionGeometryGroupModel* group, uGeometry2* geometry);
    void rebuild();

    uGeometry2* getGeometryUnit() const { return mpGeometryUnit; }
    uScrollCollisionGeometry* getScrollUnit() const;
    bool isGroupMode() const { return mFlgGroupMode; }

    rGeometry2* mpResource = nullptr;
    uGeometry2* mpGeometryUnit = nullptr;
    cUnitRef mpScrollUnit;
    bool mFlgRegistOwner = false;
    cUnitRef mpOwnerModel;
    uScrollCollisionGeometryGroupModel* mpParentUnit = nullptr;
    bool mFlgGroupMode = false;

private:
    void deleteGeometryUnit();
    bool ensureGeometryUnit();
    bool ensureScrollUnit();
    // The line the scroll unit moves on: after this unit's, or the group's.
    u32 scrollLine() const;
    void copyParameters(uScrollCollisionGeometry& scroll);
    void copyShapes(uScrollCollisionGeometry& scroll);
    bool ownerGone() const;
    bool getActiveValue() const;
    void setActiveValue(bool on);
    bool getDrawValue() const;
    void setDrawValue(bool on);
    u32 getShapeCount() const;
    void ignoreCount(u32) {}
    KxObject* getResourceValue() const;
    void setResourceValue(KxObject* resource);
    KxObject* getOwnerValue() const { return mpOwnerModel.get(); }
    void setOwnerValue(KxObject* owner);
    KxObject* getScrollValue() const;
};

class uScrollCollisionGeometryGroupModel : public uScrollCollision {
    KX_DECLARE_CLASS(uScrollCollisionGeometryGroupModel)

public:
    uScrollCollisionGeometryGroupModel();
    ~uScrollCollisionGeometryGroupModel() override;

    void buildPropertyList(KxPropertyList& list) override;
    void move() override;
    void update() override;
    void postMove() override;

    bool setResource(rGeometry2Group* resource);
    rGeometry2Group* getResource() const { return mpResource; }
    void setOwnerModel(cUnit* owner);
    cUnit* getOwnerModel() const { return mpOwnerModel.get(); }
    void rebuild();

    uGeometry2Group* getGroupUnit() const { return mpGroupUnit; }
    uScrollCollisionGeometryModel* getMember(u32 index) const;
    u32 getMemberCount() const { return mMemberArray.getLength(); }

    rGeometry2Group* mpResource = nullptr;
    uGeometry2Group* mpGroupUnit = nullptr;
    KxCollisionUtil::KxArrayEx mMemberArray;
    KxCollisionUtil::KxDtiObject mMemberClass;
    bool mFlgCreateMembers = true;
    bool mFlgRegistOwner = false;
    cUnitRef mpOwnerModel;

private:
    void deleteGroupUnit();
    void fitMembers(u32 count);
    bool groupActive() const;
    KxObject* getResourceValue() const;
    void setResourceValue(KxObject* resource);
    KxObject* getOwnerValue() const { return mpOwnerModel.get(); }
    void setOwnerValue(KxObject* owner);
};
