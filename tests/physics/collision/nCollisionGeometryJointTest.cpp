// Joint entries: the joint matrices, the world values of each attach mode,
// the setters that take them back, sweeps, boxes, kinds and copies.
#include <cfloat>

#include "JointGeometryTestSupport.h"
#include "core/property/KxPropertyList.h"
#include "geometry/shape/KxGeomCylinder.h"
#include "physics/collision/nCollisionMotionSequenceSupport.h"

namespace {

using namespace nJointGeometryTest;
using nCollision::cGeometryJoint;
using nCollision::cMotionSequenceSupport;

class GeometryJointTest : public JointGeometryTest {
protected:
    void SetUp() override {
        JointGeometryTest::SetUp();
        // The model at (5, 0, 0), unturned; joint 0 turned a quarter about z
        // at (0, 2, 0), joint 1 at (0, 0, 3).
        mpUnit->mPos = vec(5, 0, 0);
        mpUnit->uCoord::updateLocalMatrix();
        mpUnit->updateWorldMatrixWithFlags(uModel::UPDATE_UNIT_ONLY);
        placeJoint(0, vec(0, 2, 0), quarterAboutZ());
        placeJoint(1, vec(0, 0, 3));
    }
    void scaleModel(KxVector3 s) { mpUnit->mScale = s; }
};

TEST_F(GeometryJointTest, JointMatricesFollowTheModeAndTheJointTable) {
    KxMatrix44 modelMatrix = KxMatrix44::identity();
    modelMatrix.m[3][0] = 5.0f;
    const KxMatrix44 joint0 = joint(0).mWorldMatrix;
    const KxMatrix44 identity = KxMatrix44::identity();
    struct Case {
        u8 mode;
        u32 jointNo;
        const KxMatrix44* expected;
    };
    const Case cases[] = {
        {0, 0, &modelMatrix},              // mode 0: the model, whatever the joint
        {1, cGeometryJoint::JOINT_NONE, &modelMatrix},
        {4, cGeometryJoint::JOINT_MODEL, &modelMatrix},
        {2, 0, &joint0},
        {3, 0x100, &joint0},               // the low 8 bits index the table
        {1, 100, &identity},               // a number the model does not map
        {7, 0, &identity},                 // modes 5 and up
        {255, 1, &identity},
    };
    Held<KxGeomSphere> ball = sphere(vec(0, 0, 0), 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << int(c.mode) << " joint " << c.jointNo);
        Held<cGeometryJoint> entry = entryOf(*ball, c.mode);
        EXPECT_TRUE(sameMatrix(entry->getJointMatrix(c.jointNo), *c.expected));
    }
    Held<cGeometryJoint> alone = entryOf(*ball, 2);
    alone->mpModel = nullptr;
    EXPECT_TRUE(sameMatrix(alone->getJointMatrix(0), identity));
}

TEST_F(GeometryJointTest, AJointTableEntryPastTheJointCountGivesTheIdentity) {
    // The model's table is its resource's; numbers 100-102 name no joint of the figure.
    u8* map = mpModel->mJointMap;
    const u8 saved[3] = {map[100], map[101], map[102]};
    map[100] = 0;
    map[101] = u8(mpUnit->getJointNum());  // one past the last joint
    map[102] = 200;
    Held<KxGeomSphere> ball = sphere(vec(1, 0, 0), 0.5f);
    Held<cGeometryJoint> entry = entryOf(*ball, 1);
    EXPECT_TRUE(sameMatrix(entry->getJointMatrix(100), joint(0).mWorldMatrix));
    EXPECT_TRUE(sameMatrix(entry->getJointMatrix(101), KxMatrix44::identity()));
    EXPECT_TRUE(sameMatrix(entry->getJointMatrix(102), KxMatrix44::identity()));
    // The shape then stays at its local position.
    entry->mJointNo[0] = 102;
    EXPECT_TRUE(sameVector(centreOf(entry->getWorldSphere()), vec(1, 0, 0)));
    std::copy(std::begin(saved), std::end(saved), map + 100);
}

TEST_F(GeometryJointTest, SphereCentreAndRadiusByMode) {
    scaleModel(vec(1, 3, 2));
    struct Case {
        u8 mode;
        KxVector3 centre;
    };
    const Case cases[] = {
        {0, vec(6, 0, 0)},  // through the model matrix
        {1, vec(1, 2, 0)},  // joint 0's translation only
        {2, vec(0, 3, 0)},  // through joint 0's matrix: x turns to y
        {3, vec(0, 2, 0)},  // at the joint
        {4, vec(0, 3, 0)},  // as 2 for a sphere
        {7, vec(1, 0, 0)},  // the local centre
    };
    Held<KxGeomSphere> ball = sphere(vec(1, 0, 0), 0.5f);
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.mode));
        Held<cGeometryJoint> entry = entryOf(*ball, c.mode);
        const KxSphere world = entry->getWorldSphere();
        EXPECT_TRUE(sameVector(centreOf(world), c.centre));
        EXPECT_FLOAT_EQ(world.r, 1.5f);  // the largest scale component
    }
    Held<cGeometryJoint> unscaled = entryOf(*ball, 1);
    unscaled->mScaleByModel = false;
    EXPECT_FLOAT_EQ(unscaled->getWorldSphere().r, 0.5f);
}

TEST_F(GeometryJointTest, CapsuleAndCylinderPointsByMode) {
    struct Case {
        u8 mode;
        KxVector3 capsule0, capsule1;   // each end by its own joint
        KxVector3 cylinder0, cylinder1; // both caps by joint 0
    };
    const Case cases[] = {
        {1, vec(1, 2, 0), vec(0, 1, 3), vec(1, 2, 0), vec(0, 3, 0)},
        {2, vec(0, 3, 0), vec(0, 1, 3), vec(0, 3, 0), vec(-1, 2, 0)},
        {3, vec(0, 2, 0), vec(0, 0, 3), vec(0, 2, 0), vec(0, 2, 0)},
        {7, vec(1, 0, 0), vec(0, 1, 0), vec(1, 0, 0), vec(0, 1, 0)},
    };
    Held<KxGeomCapsule> pill = capsule(vec(1, 0, 0), vec(0, 1, 0), 0.5f);
    Held<KxGeomCylinder> drum = make<KxGeomCylinder>();
    drum->mCylinder = {vec(1, 0, 0), vec(0, 1, 0), 0.5f};
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.mode));
        const KxCapsule a = entryOf(*pill, c.mode)->getWorldCapsule();
        EXPECT_TRUE(sameVector(a.p0, c.capsule0));
        EXPECT_TRUE(sameVector(a.p1, c.capsule1));
        const KxCylinder b = entryOf(*drum, c.mode)->getWorldCylinder();
        EXPECT_TRUE(sameVector(b.p0, c.cylinder0));
        EXPECT_TRUE(sameVector(b.p1, c.cylinder1));
    }
}

TEST_F(GeometryJointTest, ACapsuleBetweenJointsIsShortenedByItsRadius) {
    struct Case {
        KxVector3 joint1;
        KxVector3 p0, p1;
    };
    const Case cases[] = {
        {vec(0, 10, 0), vec(0, 1, 0), vec(0, 9, 0)},
        // Closer than two radii: one unit each way of the midpoint.
        {vec(0, 1, 0), vec(0, -0.5f, 0), vec(0, 1.5f, 0)},
    };
    Held<KxGeomCapsule> pill = capsule(vec(3, 3, 3), vec(4, 4, 4), 1.0f);
    for (const Case& c : cases) {
        placeJoint(0, vec(0, 0, 0));
        placeJoint(1, c.joint1);
        const KxCapsule world = entryOf(*pill, 4)->getWorldCapsule();
        EXPECT_TRUE(sameVector(world.p0, c.p0));
        EXPECT_TRUE(sameVector(world.p1, c.p1));
        EXPECT_FLOAT_EQ(world.r, 1.0f);
    }
}

TEST_F(GeometryJointTest, OBBByModeScalesItsExtentPerAxis) {
    scaleModel(vec(1, 3, 2));
    Held<KxGeomOBB> block = orientedBox(vec(1, 0, 0), vec(1, 1, 1), 0.0f);
    const KxOBB transformed = entryOf(*block, 2)->getWorldOBB();
    EXPECT_TRUE(sameMatrix(transformed.coord, block->mOBB.coord * joint(0).mWorldMatrix));
    EXPECT_TRUE(sameVector(transformed.extent, vec(1, 3, 2)));
    const KxOBB moved = entryOf(*block, 1)->getWorldOBB();
    EXPECT_TRUE(sameMatrix(moved.coord, orientedBox(vec(1, 2, 0), vec(1, 1, 1), 0.0f)->mOBB.coord));
    const KxOBB placed = entryOf(*block, 3)->getWorldOBB();
    EXPECT_TRUE(sameMatrix(placed.coord, orientedBox(vec(0, 2, 0), vec(1, 1, 1), 0.0f)->mOBB.coord));
}

TEST_F(GeometryJointTest, WorldSettersRoundTripThroughTheJoints) {
    scaleModel(vec(2, 1, 4));
    Held<KxGeomSphere> ball = sphere(vec(0, 0, 0), 1);
    Held<KxGeomCapsule> pill = capsule(vec(0, 0, 0), vec(0, 1, 0), 1);
    Held<KxGeomCylinder> drum = make<KxGeomCylinder>();
    Held<KxGeomOBB> block = orientedBox(vec(0, 0, 0), vec(1, 1, 1), 0.0f);
    Held<KxGeomLineSweptSphere> sweep = make<KxGeomLineSweptSphere>();
    const KxVector3 a = vec(1.5f, -2, 0.25f);
    const KxVector3 b = vec(-3, 4, 2);
    for (u8 mode : {0, 1, 2}) {
        SCOPED_TRACE(int(mode));
        Held<cGeometryJoint> s = entryOf(*ball, mode);
        s->setWorldSphere({{a.x, a.y, a.z}, 3.0f});
        EXPECT_TRUE(sameVector(centreOf(s->getWorldSphere()), a));
        EXPECT_FLOAT_EQ(s->getWorldSphere().r, 3.0f);

        Held<cGeometryJoint> c = entryOf(*pill, mode);
        c->setWorldCapsule({a, b, 2.0f});
        EXPECT_TRUE(sameVector(c->getWorldCapsule().p0, a));
        EXPECT_TRUE(sameVector(c->getWorldCapsule().p1, b));
        EXPECT_FLOAT_EQ(c->getWorldCapsule().r, 2.0f);

        Held<cGeometryJoint> y = entryOf(*drum, mode);
        y->setWorldCylinder({a, b, 2.0f});
        EXPECT_TRUE(sameVector(y->getWorldCylinder().p0, a));
        EXPECT_TRUE(sameVector(y->getWorldCylinder().p1, b));

        Held<cGeometryJoint> o = entryOf(*block, mode);
        Held<KxGeomOBB> target = orientedBox(a, vec(2, 3, 4), 0.7f);
        o->setWorldOBB(target->mOBB);
        EXPECT_TRUE(sameMatrix(o->getWorldOBB().coord, target->mOBB.coord));
        EXPECT_TRUE(sameVector(o->getWorldOBB().extent, vec(2, 3, 4)));

        // A swept sphere takes the end point; its start is the last frame's.
        Held<cGeometryJoint> w = entryOf(*sweep, mode);
        w->setWorldSweptSphere({a, b, 2.0f});
        EXPECT_TRUE(sameVector(w->getWorldSweptSphere().p1, b));
        EXPECT_FLOAT_EQ(w->getWorldSweptSphere().r, 2.0f);
    }
}

TEST_F(GeometryJointTest, WithoutAModelGettersAndSettersUseTheLocalShape) {
    Held<KxGeomCapsule> pill = capsule(vec(1, 0, 0), vec(0, 1, 0), 0.5f);
    Held<cGeometryJoint> entry = entryOf(*pill, 2);
    entry->mpModel = nullptr;
    EXPECT_TRUE(sameVector(entry->getWorldCapsule().p0, vec(1, 0, 0)));
    entry->setWorldCapsule({vec(7, 0, 0), vec(8, 0, 0), 3.0f});
    const KxCapsule& local = static_cast<KxGeomCapsule*>(entry->mpGeometry)->mCapsule;
    EXPECT_TRUE(sameVector(local.p0, vec(7, 0, 0)));
    EXPECT_FLOAT_EQ(local.r, 3.0f);
}

TEST_F(GeometryJointTest, ZeroScaleComponentsAreNotDividedBy) {
    Held<KxGeomOBB> block = orientedBox(vec(0, 0, 0), vec(1, 1, 1), 0.0f);
    Held<cGeometryJoint> box = entryOf(*block, 7);
    scaleModel(vec(0, 2, 1));
    box->setWorldOBB(orientedBox(vec(0, 0, 0), vec(3, 4, 5), 0.0f)->mOBB);
    EXPECT_TRUE(sameVector(static_cast<KxGeomOBB*>(box->mpGeometry)->mOBB.extent, vec(3, 2, 5)));

    Held<KxGeomSphere> ball = sphere(vec(0, 0, 0), 1);
    Held<cGeometryJoint> round = entryOf(*ball, 7);
    scaleModel(vec(0, 0, 0));
    round->setWorldSphere({{0, 0, 0}, 3.0f});
    EXPECT_FLOAT_EQ(static_cast<KxGeomSphere*>(round->mpGeometry)->mSphere.r, 3.0f);
}

TEST_F(GeometryJointTest, WrongKindsGetPlaceholdersAndSettersDoNothing) {
    Held<KxGeomSphere> ball = sphere(vec(1, 1, 1), 0.5f);
    Held<cGeometryJoint> entry = entryOf(*ball, 1);
    const KxCapsule capsuleValue = entry->getWorldCapsule();
    EXPECT_TRUE(sameVector(capsuleValue.p1, vec(1, 1, 1)));
    EXPECT_FLOAT_EQ(capsuleValue.r, 1.0f);
    EXPECT_TRUE(sameVector(entry->getWorldOBB().extent, vec(1, 1, 1)));
    entry->setWorldCapsule({vec(9, 9, 9), vec(9, 9, 9), 9.0f});
    EXPECT_FLOAT_EQ(static_cast<KxGeomSphere*>(entry->mpGeometry)->mSphere.r, 0.5f);

    Held<cGeometryJoint> empty = make<cGeometryJoint>();
    EXPECT_FLOAT_EQ(empty->getWorldSphere().r, 0.1f);
    EXPECT_TRUE(sameVector(empty->getWorldOBB().extent, vec(0.1f, 0.1f, 0.1f)));
}

TEST_F(GeometryJointTest, ASweptSphereSpansOneFrameAndResetsToZeroLength) {
    placeJoint(0, vec(0, 0, 0));
    Held<KxGeomLineSweptSphere> sweep = make<KxGeomLineSweptSphere>();
    sweep->mCapsule = {vec(0, 0, 0), vec(0, 0, 0), 0.5f};
    Held<cGeometryJoint> entry = entryOf(*sweep, 1);
    entry->update();
    placeJoint(0, vec(0, 0, 5));
    entry->update();
    const KxCapsule& world = static_cast<KxGeomCapsule*>(entry->mpAttachGeometry)->mCapsule;
    EXPECT_TRUE(sameVector(world.p0, vec(0, 0, 0)));
    EXPECT_TRUE(sameVector(world.p1, vec(0, 0, 5)));
    EXPECT_TRUE(sameVector(entry->mGeometryAABB.minpos, vec(-0.5f, -0.5f, -0.5f)));
    EXPECT_TRUE(sameVector(entry->mGeometryAABB.maxpos, vec(0.5f, 0.5f, 5.5f)));
    entry->resetSweep();
    EXPECT_TRUE(sameVector(world.p0, vec(0, 0, 5)));
    EXPECT_TRUE(sameVector(world.p1, vec(0, 0, 5)));
    // Without further motion the next frame is still of zero length.
    entry->update();
    EXPECT_TRUE(sameVector(world.p0, vec(0, 0, 5)));
}

TEST_F(GeometryJointTest, BoxesComeFromTheWorldValueUnrounded) {
    scaleModel(vec(1, 3, 2));
    Held<KxGeomSphere> ball = sphere(vec(1, 0, 0), 0.5f);
    Held<cGeometryJoint> round = entryOf(*ball, 1);
    round->update();
    EXPECT_TRUE(sameVector(round->mGeometryAABB.minpos, vec(-0.5f, 0.5f, -1.5f), 0.0f));
    EXPECT_TRUE(sameVector(round->mGeometryAABB.maxpos, vec(2.5f, 3.5f, 1.5f), 0.0f));

    // A box turned a quarter about z at (0, 2, 0): its extent swaps x and y.
    scaleModel(vec(1, 1, 1));
    Held<KxGeomOBB> block = orientedBox(vec(0, 0, 0), vec(1, 2, 3), 0.0f);
    Held<cGeometryJoint> turned = entryOf(*block, 2);
    turned->update();
    EXPECT_TRUE(sameVector(turned->mGeometryAABB.minpos, vec(-2, 1, -3)));
    EXPECT_TRUE(sameVector(turned->mGeometryAABB.maxpos, vec(2, 3, 3)));
}

TEST_F(GeometryJointTest, OtherKindsKeepTheLocalShapeAsWorldShape) {
    Held<KxGeomAABB> cube = box(vec(0, 0, 0), vec(1, 1, 1));
    Held<cGeometryJoint> entry = entryOf(*cube, 2);
    static_cast<KxGeomAABB*>(entry->mpGeometry)->mAABB.maxpos = vec(2, 2, 2);
    entry->update();
    ASSERT_TRUE(entry->mpAttachGeometry->isKindOf(&KxGeomAABB::DTI));
    EXPECT_TRUE(sameVector(static_cast<KxGeomAABB*>(entry->mpAttachGeometry)->mAABB.maxpos, vec(2, 2, 2)));
    EXPECT_TRUE(sameVector(entry->mGeometryAABB.maxpos, vec(2, 2, 2)));
}

TEST_F(GeometryJointTest, AnInactiveEntryStaysUntilItTurnsActive) {
    Held<KxGeomSphere> ball = sphere(vec(0, 0, 0), 0.5f);
    Held<cGeometryJoint> entry = entryOf(*ball, 3);
    entry->setActive(false);
    entry->update();
    const KxSphere& world = static_cast<KxGeomSphere*>(entry->mpAttachGeometry)->mSphere;
    EXPECT_TRUE(sameVector(centreOf(world), vec(0, 0, 0)));
    entry->setActive(true);
    EXPECT_TRUE(sameVector(centreOf(world), vec(0, 2, 0)));
}

TEST_F(GeometryJointTest, SetTypeMakesAFreshShapeAndItsWorldTwin) {
    Held<KxGeomSphere> ball = sphere(vec(1, 0, 0), 2.0f);
    Held<cGeometryJoint> entry = entryOf(*ball, 1);
    KxGeometry* same = entry->mpGeometry;
    entry->setType(KX_GEOM_SPHERE);
    EXPECT_EQ(entry->mpGeometry, same);

    entry->setType(KX_GEOM_CAPSULE);
    ASSERT_NE(entry->mpGeometry, nullptr);
    ASSERT_NE(entry->mpAttachGeometry, nullptr);
    EXPECT_EQ(entry->mpGeometry->getDTI(), &KxGeomCapsule::DTI);
    EXPECT_EQ(entry->mpAttachGeometry->getDTI(), &KxGeomCapsule::DTI);
    // Not sized from the old sphere: the factory's default.
    Held<KxGeometry> fresh(KxGeometry::createByType(KX_GEOM_CAPSULE));
    EXPECT_EQ(static_cast<KxGeomCapsule*>(entry->mpGeometry)->mCapsule.r,
              static_cast<KxGeomCapsule*>(fresh.get())->mCapsule.r);
    EXPECT_NE(static_cast<KxGeomCapsule*>(entry->mpGeometry)->mCapsule.r, 2.0f);
    entry->setType(KX_GEOM_NONE);
    EXPECT_EQ(entry->mpAttachGeometry, nullptr);
}

TEST_F(GeometryJointTest, CopiesTakeTheAttachFieldsWorldShapeAndFreeObject) {
    Held<KxGeomSphere> ball = sphere(vec(1, 0, 0), 0.5f);
    Held<cGeometryJoint> source = entryOf(*ball, 3, 4, 5);
    source->mScaleByModel = false;
    source->mFree[2] = 77;
    source->update();
    source->setFreeObjectClass(&cMotionSequenceSupport::DTI);
    auto* sourceFree = static_cast<cMotionSequenceSupport*>(source->mpFreeObject);
    sourceFree->mRule = 4;

    // Another free object class: replaced by a clone.
    Held<cGeometryJoint> plain = make<cGeometryJoint>();
    plain->setFreeObjectClass(&cGeometryJoint::DTI);
    plain->copy(source.get());
    EXPECT_EQ(plain->mAttachMode, 3);
    EXPECT_EQ(plain->mJointNo[0], 4u);
    EXPECT_EQ(plain->mJointNo[1], 5u);
    EXPECT_FALSE(plain->mScaleByModel);
    EXPECT_EQ(plain->mpModel, mpUnit);
    EXPECT_EQ(plain->mFree[2], 0u);  // only copyJoint takes the free words
    ASSERT_NE(plain->mpAttachGeometry, nullptr);
    EXPECT_NE(plain->mpAttachGeometry, source->mpAttachGeometry);
    EXPECT_TRUE(sameVector(centreOf(static_cast<KxGeomSphere*>(plain->mpAttachGeometry)->mSphere),
                           centreOf(static_cast<KxGeomSphere*>(source->mpAttachGeometry)->mSphere)));
    ASSERT_NE(plain->mpFreeObject, nullptr);
    ASSERT_NE(plain->mpFreeObject, sourceFree);
    ASSERT_TRUE(plain->mpFreeObject->isKindOf(&cMotionSequenceSupport::DTI));
    EXPECT_EQ(static_cast<cMotionSequenceSupport*>(plain->mpFreeObject)->mRule, 4u);

    // The same class: the values go into the object already held.
    KxObject* held = plain->mpFreeObject;
    sourceFree->mRule = 1;
    plain->copyJoint(source.get(), true, false);
    EXPECT_EQ(plain->mpFreeObject, held);
    EXPECT_EQ(static_cast<cMotionSequenceSupport*>(held)->mRule, 1u);
    EXPECT_EQ(plain->mFree[2], 77u);

    // A source without a shape leaves no world shape; a copy of another
    // kind of object changes nothing.
    Held<cGeometryJoint> bare = make<cGeometryJoint>();
    plain->copy(bare.get());
    EXPECT_EQ(plain->mpAttachGeometry, nullptr);
    EXPECT_EQ(plain->mpFreeObject, nullptr);
    Held<nCollision::cGeometry> other = make<nCollision::cGeometry>();
    plain->mAttachMode = 6;
    plain->copy(other.get());
    EXPECT_EQ(plain->mAttachMode, 6);
}

TEST_F(GeometryJointTest, PropertiesNameTheHeldKindAndTheFreeObjectsFields) {
    Held<KxGeomSphere> ball = sphere(vec(1, 0, 0), 0.5f);
    Held<cGeometryJoint> entry = entryOf(*ball, 1);
    entry->setFreeObjectClass(&cMotionSequenceSupport::DTI);
    KxPropertyList list;
    entry->buildPropertyList(list);
    EXPECT_NE(list.findByName("WorldGeometry[Sphere]"), nullptr);
    EXPECT_EQ(list.findByName("WorldGeometry[Capsule]"), nullptr);
    KxProperty* rule = list.findByName("Rule");
    ASSERT_NE(rule, nullptr);
    EXPECT_EQ(rule->mAttr & (KX_PROP_TRANSIENT | KX_PROP_NOWRITE), KX_PROP_TRANSIENT | KX_PROP_NOWRITE);
    // The world value set through its property moves the local shape.
    KxProperty* world = list.findByName("WorldGeometry[Sphere]");
    const KxSphere target{{4, 5, 6}, 0.5f};
    world->callSetter(&target, sizeof(target));
    EXPECT_TRUE(sameVector(centreOf(entry->getWorldSphere()), vec(4, 5, 6)));
    KxProperty* joints = list.findByName("mJointNo");
    ASSERT_NE(joints, nullptr);
    EXPECT_EQ(joints->mCount, 2u);
}

TEST_F(GeometryJointTest, SettingTheWorldCentreMovesTheLocalShape) {
    Held<KxGeomCapsule> pill = capsule(vec(1, 0, 0), vec(0, 1, 0), 0.5f);
    Held<cGeometryJoint> entry = entryOf(*pill, 1);
    entry->update();
    const KxVector3 before = entry->getWorldCenter();
    entry->setWorldCenter(before + vec(0, 0, 2));
    entry->update();
    EXPECT_TRUE(sameVector(entry->getWorldCenter(), before + vec(0, 0, 2)));
    EXPECT_TRUE(sameVector(static_cast<KxGeomCapsule*>(entry->mpGeometry)->mCapsule.p0, vec(1, 0, 2)));
}

}  // namespace
