// The geometry units: uGeometry2 on its owner model, its world shift and
// resource references; uGeometry3's group choice and its collision node.
#include "physics/static/uGeometry2.h"

#include "physics/collision/nCollisionNode.h"
#include "physics/static/GeometryUnitSupport.h"
#include "physics/static/rGeometry3.h"
#include "physics/static/uGeometry3.h"

namespace {

using namespace nGeometryUnitTest;
using nCollision::cGeometryJointGroup;

KxVector3 centreOfShape(KxGeometry* shape) { return centreOf(sphereOf(shape).mSphere); }

// The copied group's mark: 1 + the x of its sphere, 0 for no group.
u32 markOf(uGeometry3& unit) {
    KxGeometry* shape = unit.mGeometryGroup.getGeometry(0);
    return shape != nullptr ? u32(sphereOf(shape).mSphere.pos.x) + 1 : 0;
}

class GeometryUnitTest : public JointGeometryTest {
protected:
    Held<uGeometry2> unitOn(rGeometry2& resource, cUnit* owner) {
        Held<uGeometry2> unit(uGeometry2::construct(uGeometry2::allocate()));
        EXPECT_NE(unit, nullptr);
        if (owner != nullptr) unit->setOwner(owner);
        EXPECT_TRUE(unit->setResource(&resource));
        return unit;
    }
};

// Groups of one sphere at (i, 0, 0); ids 0 and 1 name groups 2 and 0.
Held<rGeometry3> threeGroups() {
    Held<rGeometry3> resource = make<rGeometry3>();
    for (u32 i = 0; i < 3; ++i) {
        auto* group = kxNew<cGeometryJointGroup>();
        Held<KxGeomSphere> ball = sphere(vec(f32(i), 0, 0), 0.5f);
        group->registGeometry(ball.get(), true);
        EXPECT_TRUE(resource->addGroup(group));
    }
    resource->resizeUniqueIDTable(2);
    resource->setUniqueIDTable(2, 0);
    resource->setUniqueIDTable(0, 1);
    return resource;
}

}  // namespace

TEST_F(GeometryUnitTest, TheWorldShapesFollowTheOwnersJointsAndADeadOwnerEndsTheUnit) {
    placeJoint(HEAD, vec(0, 50, 0));
    Held<rGeometry2> resource = geo2({{vec(0, 2, 0), 1.0f, 2, HEAD}, {vec(3, 0, 0), 1.0f}});
    Held<uGeometry2> unit = unitOn(*resource, mpUnit);
    ASSERT_EQ(unit->getGeometryCount(), 2u);
    EXPECT_EQ(unit->getGeometryArray().getAttachModel(), mpUnit);
    EXPECT_TRUE(sameVector(centreOfShape(unit->getWorldGeometry(0)), vec(0, 52, 0)));
    EXPECT_TRUE(sameVector(centreOfShape(unit->getWorldGeometry(1)), vec(3, 0, 0)));
    EXPECT_EQ(unit->getWorldGeometry(2), nullptr);
    placeJoint(HEAD, vec(0, 60, 0));
    unit->move();
    EXPECT_TRUE(sameVector(centreOfShape(unit->getWorldGeometry(0)), vec(0, 62, 0)));
    Properties list(*unit);
    EXPECT_EQ(list["Num"].getU32(), 2u);
    list["Disp"].setU8(1);
    EXPECT_EQ(list["Disp"].getU8(), 0u) << "the unit draws nothing";

    unit->setBeFlag(cUnit::BE_ALIVE);
    mpUnit->setBeFlag(cUnit::BE_DELETE_REQUESTED);
    unit->move();
    EXPECT_EQ(unit->getBeFlag(), u32(cUnit::BE_DELETE_REQUESTED));
    mpUnit->setBeFlag(cUnit::BE_NEW);
}

TEST_F(GeometryUnitTest, AddPositionShiftsOrRestoresTheLocalShapesOnlyWithoutAnOwner) {
    Held<rGeometry2> resource = geo2({{vec(1, 2, 3), 1.0f}, {vec(-1, 0, 0), 2.0f}});
    Held<uGeometry2> owned = unitOn(*resource, mpUnit);
    owned->addPosition(vec(1, 0, 0), vec(1, 0, 0));
    EXPECT_TRUE(sameVector(centreOfShape(owned->getGeometryArray().getGeometry(0)), vec(1, 2, 3)));

    Held<uGeometry2> free = unitOn(*resource, nullptr);
    free->addPosition(vec(1, 0, 0), vec(1, 0, 0));
    EXPECT_TRUE(sameVector(centreOfShape(free->getGeometryArray().getGeometry(0)), vec(2, 2, 3)));
    EXPECT_TRUE(sameVector(centreOfShape(free->getGeometryArray().getGeometry(1)), vec(0, 0, 0)));
    EXPECT_TRUE(sameVector(centreOfShape(resource->getGeometryArray()->getGeometry(0)), vec(1, 2, 3)))
        << "the resource keeps its shapes";
    free->addPosition(vec(0, 0, 0), vec(0, 0, 0));
    EXPECT_TRUE(sameVector(centreOfShape(free->getGeometryArray().getGeometry(0)), vec(1, 2, 3)));
    EXPECT_TRUE(sameVector(centreOfShape(free->getGeometryArray().getGeometry(1)), vec(-1, 0, 0)));
}

TEST_F(GeometryUnitTest, AResourceOfAGroupHoldsNoReference) {
    Held<rGeometry2> alone = geo2({{vec(0, 0, 0), 1.0f}});
    Held<rGeometry2Group> group = geog(2);
    rGeometry2* member = group->getGeometry(0);
    {
        Held<uGeometry2> unit = unitOn(*alone, nullptr);
        EXPECT_EQ(alone->getRefCount(), 2);
        unit->setResource(member);
        EXPECT_EQ(alone->getRefCount(), 1);
        EXPECT_EQ(member->getRefCount(), 1);
        EXPECT_EQ(unit->getGeometryCount(), 1u);
        unit->setResource(group->getGeometry(1));
        EXPECT_EQ(member->getRefCount(), 1);
    }
    EXPECT_EQ(group->getGeometry(1)->getRefCount(), 1);
    EXPECT_EQ(alone->getRefCount(), 1);
}

TEST_F(GeometryUnitTest, Geometry3ChoosesItsGroupByIdOrIndex) {
    Held<rGeometry3> resource = threeGroups();
    Held<uGeometry3> unit = make<uGeometry3>();
    unit->setResource(resource.get());
    EXPECT_EQ(resource->getRefCount(), 2);
    EXPECT_EQ(unit->mGeometryGroup.getGeometryNum(), 0u) << "id 0xffffffff names no group";
    unit->setUseGroupID(0);
    EXPECT_EQ(markOf(*unit), 3u);
    // By id: a new index is stored, the group stays.
    unit->setUseGroupIndex(0);
    EXPECT_EQ(unit->getUseGroupIndex(), 0u);
    EXPECT_EQ(markOf(*unit), 3u);
    unit->setUseGroupID(9);
    EXPECT_EQ(unit->getUseGroupID(), 0u) << "an unknown id is not stored";
    unit->mFlgUseGroupID = false;
    unit->setUseGroupIndex(1);
    EXPECT_EQ(markOf(*unit), 2u);
    unit->setUseGroupIndex(5);
    EXPECT_EQ(unit->getUseGroupIndex(), 1u);
    // The attach model survives a restore.
    unit->setAttachModel(mpUnit);
    unit->restoreGeometry();
    EXPECT_EQ(unit->getAttachModel(), mpUnit);
    unit.reset();
    EXPECT_EQ(resource->getRefCount(), 1);
}

TEST_F(GeometryUnitTest, TheColliderNodeOfGeometry3KeepsTheGroupsEntries) {
    Held<rGeometry3> resource = make<rGeometry3>();
    auto* three = kxNew<cGeometryJointGroup>();
    for (u32 i = 0; i < 3; ++i) {
        Held<KxGeomSphere> ball = sphere(vec(f32(i), 0, 0), 0.5f);
        three->registGeometry(ball.get(), true);
    }
    ASSERT_TRUE(resource->addGroup(three));
    Held<uGeometry3> unit = make<uGeometry3>();
    unit->mFlgUseGroupID = false;
    unit->setResource(resource.get());
    unit->setUseGroupIndex(0);
    unit->setAttachModel(mpUnit);
    auto* node = kxNew<nCollision::cCollisionNodeObject>();
    for (u32 i = 0; i < 5; ++i) {
        Held<KxGeomSphere> ball = sphere(vec(9, 9, 9), 0.5f);
        node->registGeometry(ball.get(), true);
    }
    unit->setColliderNode(node);
    unit->move();
    ASSERT_EQ(node->getGeometryNum(), 3u);
    for (u32 i = 0; i < 3; ++i) {
        EXPECT_EQ(node->getGeometry(i), unit->mGeometryGroup.getWorldGeometry(i)) << i;
        EXPECT_EQ(node->getGeometryUserPtr(i), unit->mGeometryGroup.getJointEntry(i)) << i;
    }
    EXPECT_EQ(node->getUserDataPtr(), &unit->mGeometryGroup);
    // Mode 2 hands on the free objects; other modes leave the pointers.
    unit->mUserPtrUseMode = 1;
    unit->syncColliderNode();
    EXPECT_EQ(node->getGeometryUserPtr(0), unit->mGeometryGroup.getJointEntry(0));
    unit->mUserPtrUseMode = 2;
    unit->syncColliderNode();
    EXPECT_EQ(node->getGeometryUserPtr(0), unit->mGeometryGroup.getFreeObject(0));
    EXPECT_EQ(node->getUserDataPtr(), unit->mGeometryGroup.mpFreeObject);
}
