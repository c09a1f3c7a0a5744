// The scroll-collision geometry unit: its first element, kind changes,
// groups, the reserved matrix, auto sync, deletion with its owner and with
// a registration still queued, elements and the world shift.
#include "physics/static/uScrollCollisionGeometry.h"

#include <gtest/gtest.h>

#include <string>

#include "app/unit/uCoord.h"
#include "core/object/KxDefineClass.h"
#include "core/property/KxPropertyList.h"
#include "geometry/shape/KxGeomAABB.h"
#include "geometry/shape/KxGeomCapsule.h"
#include "geometry/shape/KxGeomOBB.h"
#include "geometry/shape/KxGeomSphere.h"
#include "geometry/shape/KxGeomTriangle.h"
#include "physics/collision/sCollisionSbcObject.h"
#include "physics/static/SbcScene.h"

// A placed parent.
class uScrollGeometryTestParent : public uCoord {
    KX_DECLARE_CLASS(uScrollGeometryTestParent)
};
KX_DEFINE_CLASS(uScrollGeometryTestParent, uCoord, 0);

namespace {

using cElement = uScrollCollisionGeometry::cGeometryInfo;

SbcOwned<uScrollCollisionGeometry> makeScrollGeometry() {
    SbcOwned<uScrollCollisionGeometry> unit(kxNew<uScrollCollisionGeometry>());
    unit->setBeFlag(cUnit::BE_ALIVE);
    return unit;
}

void setSphere(cElement& element, KxVector3 centre, f32 radius) {
    KxGeomSphere sphere;
    sphere.mSphere = {{centre.x, centre.y, centre.z}, radius};
    element.setFromGeometry(sphere);
}

bool samePoint(const KxVector3& a, KxVector3 b) { return a.x == b.x && a.y == b.y && a.z == b.z; }

}  // namespace

TEST(uScrollCollisionGeometry, ANewUnitHasOneSphereOfRadiusHundredAndDrawsNothing) {
    SbcOwned<sCollision> collision(sCollision::create());
    auto unit = makeScrollGeometry();
    ASSERT_EQ(unit->getElementNum(), 1u);
    const cElement& element = *unit->refElement(0);
    ASSERT_EQ(element.getType(), u32(KX_GEOM_SPHERE));
    const KxSphere& sphere = static_cast<const KxGeomSphere*>(element.getGeometry())->mSphere;
    EXPECT_EQ(sphere.r, 100.0f);
    EXPECT_EQ(sphere.pos.x, 0.0f);
    EXPECT_TRUE(element.isActive());
    EXPECT_EQ(element.getAttribute(), 0x3FFFFFFFu);
    EXPECT_FALSE(unit->getDraw());
    EXPECT_EQ(unit->getScrollGroup(), 1u);
    EXPECT_EQ(unit->getScrollGroupIndex(), 0u);
}

TEST(uScrollCollisionGeometry, SetTypeRemakesTheShapeFromItsBoundingSphere) {
    struct Case {
        u32 kind;
        void (*check)(const KxGeometry&);
    };
    const Case cases[] = {
        {KX_GEOM_SPHERE,
         [](const KxGeometry& g) {
             const KxSphere& s = static_cast<const KxGeomSphere&>(g).mSphere;
             EXPECT_EQ(s.r, 2.0f);
             EXPECT_EQ(s.pos.y, 2.0f);
         }},
        {KX_GEOM_CAPSULE,
         [](const KxGeometry& g) {
             const KxCapsule& c = static_cast<const KxGeomCapsule&>(g).mCapsule;
             EXPECT_TRUE(samePoint(c.p0, {1, 1, 3, 0}));
             EXPECT_TRUE(samePoint(c.p1, {1, 3, 3, 0}));
             EXPECT_EQ(c.r, 2.0f);
         }},
        {KX_GEOM_AABB,
         [](const KxGeometry& g) {
             const KxAABB& b = static_cast<const KxGeomAABB&>(g).mAABB;
             EXPECT_TRUE(samePoint(b.minpos, {-1, 0, 1, 0}));
             EXPECT_TRUE(samePoint(b.maxpos, {3, 4, 5, 0}));
         }},
        {KX_GEOM_OBB,
         [](const KxGeometry& g) {
             const KxOBB& o = static_cast<const KxGeomOBB&>(g).mOBB;
             EXPECT_TRUE(samePoint(o.extent, {2, 2, 2, 0}));
             EXPECT_EQ(o.coord.m[3][0], 1.0f);
             EXPECT_EQ(o.coord.m[3][1], 2.0f);
             EXPECT_EQ(o.coord.m[3][2], 3.0f);
             EXPECT_EQ(o.coord.m[0][0], 1.0f);
         }},
        {KX_GEOM_TRIANGLE,
         [](const KxGeometry& g) {
             const KxTriangle& t = static_cast<const KxGeomTriangle&>(g).mTriangle;
             EXPECT_TRUE(samePoint(t.p0, {3, 2, 3, 0}));
             EXPECT_TRUE(samePoint(t.p1, {1, 4, 3, 0}));
             EXPECT_TRUE(samePoint(t.p2, {1, 2, 5, 0}));
         }},
        // Kinds the unit does not make keep the sphere.
        {KX_GEOM_NONE, [](const KxGeometry& g) { EXPECT_EQ(g.mType, u32(KX_GEOM_SPHERE)); }},
        {KX_GEOM_LINESEGMENT, [](const KxGeometry& g) { EXPECT_EQ(g.mType, u32(KX_GEOM_SPHERE)); }},
        {999, [](const KxGeometry& g) { EXPECT_EQ(g.mType, u32(KX_GEOM_SPHERE)); }},
    };
    auto unit = makeScrollGeometry();
    cElement& element = *unit->refElement(0);
    for (const Case& test : cases) {
        SCOPED_TRACE(test.kind);
        setSphere(element, {1, 2, 3, 0}, 2.0f);
        const KxGeometry* before = element.getGeometry();
        element.setType(test.kind);
        ASSERT_NE(element.getGeometry(), nullptr);
        test.check(*element.getGeometry());
        if (test.kind == KX_GEOM_SPHERE) {
            EXPECT_EQ(element.getGeometry(), before) << "the same kind does nothing";
        }
        unit->updateAABB();
        EXPECT_LE(unit->getAABB().minpos.x, unit->getAABB().maxpos.x) << "the box always finds a shape";
    }
}

TEST(uScrollCollisionGeometry, ScrollGroupKeepsTheLowestBitAndItsIndex) {
    const struct {
        u32 written, mask;
        u8 index;
    } cases[] = {{0x0C, 0x04, 2}, {0, 1, 0}, {0x80000000u, 0x80000000u, 31}, {1, 1, 0}};
    auto unit = makeScrollGeometry();
    for (const auto& c : cases) {
        unit->setScrollGroup(c.written);
        EXPECT_EQ(unit->getScrollGroup(), c.mask) << c.written;
        EXPECT_EQ(unit->getScrollGroupIndex(), c.index) << c.written;
    }
    unit->setScrollGroupIndex(5);
    EXPECT_EQ(unit->getScrollGroup(), 0x20u);
    EXPECT_TRUE(unit->checkFilter(0xFFFFFFFFu, 0x20u));
    EXPECT_FALSE(unit->checkFilter(0xFFFFFFFFu, 0x10u));
}

TEST(uScrollCollisionGeometry, TheMoveMatrixWriterReservesAllButTheIdentity) {
    SbcOwned<sCollision> collision(sCollision::create());
    auto unit = makeScrollGeometry();
    KxMatrix44 near = KxMatrix44::identity();
    near.m[3][0] = 1e-8f;
    unit->setMoveMatrixProperty(near);
    EXPECT_FALSE(unit->mFlgReserveMatrixSet);
    EXPECT_FALSE(unit->mFlgUpdateOnce);
    EXPECT_EQ(unit->mReserveMatrix.m[3][0], 1e-8f) << "only stored";

    KxMatrix44 moved = KxMatrix44::identity();
    moved.m[3][0] = 10.0f;
    unit->mFlgStopSet = false;
    unit->setMoveMatrixProperty(moved);
    EXPECT_TRUE(unit->mFlgReserveMatrixSet);
    EXPECT_TRUE(unit->mFlgUpdateOnce);
    EXPECT_FALSE(unit->mFlgReserveResetSet) << "the stop flag of the last applied matrix";
    unit->collisionStep();
    EXPECT_EQ(unit->getMoveMatrix().m[3][0], 10.0f);
    EXPECT_EQ(unit->getAABB().minpos.x, -90.0f);
    EXPECT_FALSE(unit->mFlgUpdateOnce);
    unit->resetMatrix();
    EXPECT_FALSE(unit->hasMoveMatrix());
}

TEST(uScrollCollisionGeometry, AutoSyncPlacesTheUnitOnItsParentInTheSameUpdate) {
    SbcOwned<sCollision> collision(sCollision::create());
    SbcOwned<uScrollGeometryTestParent> parent(kxNew<uScrollGeometryTestParent>());
    parent->setBeFlag(cUnit::BE_ALIVE);
    auto unit = makeScrollGeometry();
    unitBoxElement(*unit);
    unit->setOwner(parent.get());
    EXPECT_TRUE(unit->mFlgOwnerIsCoord);
    unit->setAutoSync(true);
    ASSERT_NE(unit->mpLastOwnerPos, nullptr);
    ASSERT_NE(unit->mpLastOwnerRot, nullptr);
    unit->init();
    collision->update();

    // A parent at the origin that never moved: no matrix.
    unit->collisionStep();
    EXPECT_FALSE(unit->hasMoveMatrix());
    parent->mPos = {1.0f, 0.0f, 0.0f, 0.0f};
    unit->collisionStep();
    ASSERT_TRUE(unit->hasMoveMatrix());
    EXPECT_TRUE(unit->isMoveStill()) << "a placement without motion";
    EXPECT_EQ(unit->getMoveMatrix().m[3][0], 1.0f);
    EXPECT_EQ(unit->getAABB().minpos.x, 1.0f);
    EXPECT_EQ(unit->getAABB().maxpos.x, 2.0f);
    const auto* registration = static_cast<const sCollision::SbcObject::cRegisterInfo*>(unit->mpRegisterInfo);
    ASSERT_NE(registration, nullptr);
    EXPECT_EQ(registration->mTreeSet, sCollision::SbcObject::TREE_STILL);

    // With motion enabled the parent's steps sweep.
    unit->mFlgAutoSyncEnableMove = true;
    for (f32 x : {2.0f, 3.0f}) {
        parent->mPos.x = x;
        unit->collisionStep();
    }
    EXPECT_TRUE(unit->isMoving());
    EXPECT_EQ(registration->mTreeSet, sCollision::SbcObject::TREE_MOVING);
    unit->collisionStep();
    EXPECT_TRUE(unit->isMoveStill()) << "a resting parent is reported still once";
    unit->unregistCollision();
    collision->preUpdate();
}

TEST(uScrollCollisionGeometry, AnOwnedUnitGoesWithItsOwnerUnlessFixed) {
    SbcOwned<sCollision> collision(sCollision::create());
    for (bool fixed : {false, true}) {
        SCOPED_TRACE(fixed);
        auto owner = makeScrollGeometry();
        auto unit = makeScrollGeometry();
        unit->setFix(fixed);
        unit->setOwner(owner.get());
        owner->requestDelete();
        unit->collisionStep();
        EXPECT_EQ(unit->getBeFlag(), fixed ? u32(cUnit::BE_ALIVE) : u32(cUnit::BE_DELETE_REQUESTED));
    }
    auto unit = makeScrollGeometry();
    auto owner = makeScrollGeometry();
    unit->setOwner(owner.get());
    unit->setOwner(nullptr);
    EXPECT_FALSE(unit->mFlgEnableOwner);
    EXPECT_EQ(unit->getOwner(), nullptr);
    owner->requestDelete();
    unit->collisionStep();
    EXPECT_EQ(unit->getBeFlag(), u32(cUnit::BE_ALIVE)) << "a unit let go outlives its old owner";
    auto second = makeScrollGeometry();
    unit->setOwner(second.get());
    unit->detachOwner();
    unit->collisionStep();
    EXPECT_EQ(unit->getBeFlag(), u32(cUnit::BE_DELETE_REQUESTED)) << "an owner lost under the reference";
}

// Every attribute word is one property, over the block the queries read.
TEST(uScrollCollisionGeometry, AnElementsPropertiesNameEachWordOfItsAttributeBlockOnce) {
    cElement element;
    KxPropertyList list;
    element.buildPropertyList(list);
    u32 owners = 0;
    for (const KxProperty* p = list.findByName("mpOwner"); p != nullptr; p = p->mNext) {
        if (std::string(p->mName) == "mpOwner") ++owners;
    }
    EXPECT_EQ(owners, 1u);
    const char* const names[] = {"Attribute", "UserAttr0", "UserAttr1", "UserAttr2", "UserAttr3"};
    const char* const listNames[] = {"Attribute(List)", "UserAttr0(List)", "UserAttr1(List)", "UserAttr2(List)",
                                     "UserAttr3(List)"};
    for (u32 i = 0; i < 5; ++i) {
        ASSERT_NE(list.findByName(names[i]), nullptr) << names[i];
        list.findByName(names[i])->setU32(10 + i);
        EXPECT_EQ(element.getAttributeBlock()[i], 10 + i) << names[i];
        ASSERT_NE(list.findByName(listNames[i]), nullptr) << listNames[i];
        EXPECT_EQ(list.findByName(listNames[i])->getU32(), 10 + i) << listNames[i];
    }
}

TEST(uScrollCollisionGeometry, AUnitDeletedWhileItsRegistrationIsQueuedIsNeverKept) {
    SbcOwned<sCollision> collision(sCollision::create());
    sCollision::SbcObject& registry = collision->getSbcObjectTable();
    {
        auto unit = makeScrollGeometry();
        unit->init();
        ASSERT_NE(unit->mpRegisterInfo, nullptr);
        unit->requestDelete();
        EXPECT_EQ(unit->mpRegisterInfo, nullptr) << "cut off at once";
        EXPECT_EQ(unit->getBeFlag(), u32(cUnit::BE_DELETE_REQUESTED));
    }
    auto kept = makeScrollGeometry();
    kept->init();
    collision->update();
    EXPECT_EQ(registry.getActiveArray().getLength(), 1u) << "only the living unit";
    EXPECT_EQ(static_cast<sCollision::SbcObject::cRegisterInfo*>(registry.getActiveArray().get(0))->mpUnit,
              kept.get());
    kept->requestDelete();
    collision->update();
    EXPECT_EQ(registry.getActiveArray().getLength(), 0u);
}

TEST(uScrollCollisionGeometry, ElementsAndTheWorldShift) {
    SbcOwned<sCollision> collision(sCollision::create());
    auto unit = makeScrollGeometry();
    ASSERT_TRUE(unit->setElementNum(3));
    ASSERT_EQ(unit->getElementNum(), 3u);
    for (u32 i = 0; i < 3; ++i) EXPECT_EQ(unit->refElement(i)->mElementIndex, i);
    EXPECT_EQ(unit->refElementGeometry(3), nullptr);
    EXPECT_EQ(unit->getElementAABB(3), nullptr);
    EXPECT_EQ(unit->getElementAttribute(3), nullptr);
    EXPECT_FALSE(unit->isElementActive(3));
    const u32 block[5] = {7, 1, 2, 3, 4};
    unit->refElement(1)->setAttributes(block);
    EXPECT_EQ(unit->getElementAttribute(1)[0], 7u);
    EXPECT_EQ(unit->getElementAttribute(1)[4], 4u);
    ASSERT_TRUE(unit->setElementNum(1));
    EXPECT_EQ(unit->getElementNum(), 1u);

    unit->addPosition({5.0f, 0.0f, 0.0f, 0.0f}, {5.0f, 0.0f, 0.0f, 0.0f});
    EXPECT_EQ(static_cast<const KxGeomSphere*>(unit->refElementGeometry(0))->mSphere.pos.x, 5.0f);
    unit->refElement(0)->setActive(false);
    unit->updateAABB();
    EXPECT_GT(unit->getAABB().minpos.x, unit->getAABB().maxpos.x) << "no active element: the inverted box";
}
