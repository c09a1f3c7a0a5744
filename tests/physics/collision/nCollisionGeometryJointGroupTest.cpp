// Joint groups: binding entries to a model, the motion-sequence rule, a
// dying model, copies and the "UniqueID" list; and a walking figure whose
// joint entries follow its joints frame by frame.
#include <algorithm>
#include <vector>

#include "JointGeometryTestSupport.h"
#include "core/io/KxMemoryStream.h"
#include "core/property/KxPropertyList.h"
#include "geometry/shape/KxMatrixOps.h"
#include "physics/collision/nCollisionGeometryJointGroup.h"
#include "physics/collision/nCollisionMotionSequenceSupport.h"

namespace {

using namespace nJointGeometryTest;
using nCollision::cGeometryJoint;
using nCollision::cGeometryJointGroup;
using nCollision::cMotionSequenceSupport;

class GeometryJointGroupTest : public JointGeometryTest {
protected:
    void SetUp() override {
        JointGeometryTest::SetUp();
        mpGroup = make<cGeometryJointGroup>();
    }
    void TearDown() override {
        mpGroup.reset();
        JointGeometryTest::TearDown();
    }
    // Registers an owned copy of the shape following `joint0` in `mode`.
    cGeometryJoint& addEntry(KxGeometry& shape, u8 mode, u32 joint0, u32 joint1 = 0) {
        const u32 index = mpGroup->registGeometry(&shape, true);
        cGeometryJoint* entry = mpGroup->getJointEntry(index);
        entry->mAttachMode = mode;
        entry->mJointNo[0] = joint0;
        entry->mJointNo[1] = joint1;
        mpGroup->setupGeometry(index);
        return *entry;
    }
    cMotionSequenceSupport& support() { return *mpGroup->ensureMotionSequenceSupport(); }
    // A swept sphere of zero length at `point`, following the left hand in mode 1.
    cGeometryJoint& addHandSweep(KxVector3 point) {
        mpSweep = make<KxGeomLineSweptSphere>();
        mpSweep->mCapsule = {point, point, 0.5f};
        return addEntry(*mpSweep, 1, LEFT_HAND);
    }

    Held<cGeometryJointGroup> mpGroup;
    Held<KxGeomLineSweptSphere> mpSweep;
};

const KxCapsule& worldCapsuleOf(const cGeometryJoint& entry) {
    return static_cast<const KxGeomCapsule*>(entry.mpAttachGeometry)->mCapsule;
}

TEST_F(GeometryJointGroupTest, AWalkingFiguresEntriesFollowItsJoints) {
    Held<KxGeomSphere> ball = sphere(vec(0.1f, 0.2f, 0.3f), 0.25f);
    Held<KxGeomCapsule> pill = capsule(vec(0, 0, 0), vec(0.5f, 0, 0), 0.1f);
    Held<KxGeomOBB> block = orientedBox(vec(0.2f, 0, 0), vec(0.1f, 0.2f, 0.3f), 0.4f);
    Held<KxGeomLineSweptSphere> sweep = make<KxGeomLineSweptSphere>();
    sweep->mCapsule = {vec(0, 0.3f, 0), vec(0, 0.3f, 0), 0.2f};
    cGeometryJoint& hand = addEntry(*ball, 2, LEFT_HAND);
    cGeometryJoint& arm = addEntry(*pill, 2, LEFT_ARM, LEFT_HAND);
    cGeometryJoint& head = addEntry(*block, 2, HEAD);
    cGeometryJoint& trail = addEntry(*sweep, 2, LEFT_HAND);
    mpGroup->setModel(mpUnit);
    ASSERT_TRUE(mpUnit->playMotion(WALK, 0.0f, 0.0f, 1.0f, 0));

    KxVector3 lastHand = positionOf(joint(LEFT_HAND).mWorldMatrix);
    KxVector3 previousEnd = worldCapsuleOf(trail).p1;
    f32 handTravel = 0.0f;
    for (u32 frame = 0; frame < 30; ++frame) {
        SCOPED_TRACE(frame);
        mpUnit->move();
        mpGroup->update();
        const KxMatrix44& handMatrix = joint(LEFT_HAND).mWorldMatrix;
        const KxMatrix44& armMatrix = joint(LEFT_ARM).mWorldMatrix;
        const KxSphere& sphereNow = static_cast<KxGeomSphere*>(hand.mpAttachGeometry)->mSphere;
        EXPECT_TRUE(sameVector(centreOf(sphereNow), kxTransformPoint(vec(0.1f, 0.2f, 0.3f), handMatrix)));
        EXPECT_TRUE(sameVector(worldCapsuleOf(arm).p0, kxTransformPoint(vec(0, 0, 0), armMatrix)));
        EXPECT_TRUE(sameVector(worldCapsuleOf(arm).p1, kxTransformPoint(vec(0.5f, 0, 0), handMatrix)));
        const KxOBB& headBox = static_cast<KxGeomOBB*>(head.mpAttachGeometry)->mOBB;
        EXPECT_TRUE(sameMatrix(headBox.coord, block->mOBB.coord * joint(HEAD).mWorldMatrix));
        // The sweep runs from last frame's end point to this frame's.
        EXPECT_TRUE(sameVector(worldCapsuleOf(trail).p0, previousEnd));
        EXPECT_TRUE(sameVector(worldCapsuleOf(trail).p1, kxTransformPoint(vec(0, 0.3f, 0), handMatrix)));
        previousEnd = worldCapsuleOf(trail).p1;
        // The group's box holds every entry's.
        EXPECT_LE(mpGroup->mBoundingAABB.minpos.x, hand.mGeometryAABB.minpos.x);
        EXPECT_GE(mpGroup->mBoundingAABB.maxpos.y, head.mGeometryAABB.maxpos.y);
        const KxVector3 handNow = positionOf(handMatrix);
        handTravel += (handNow - lastHand).length();
        lastHand = handNow;
    }
    // The walk moved the figure, so the comparisons saw changing joints.
    EXPECT_GT(handTravel, 10.0f);
}

TEST_F(GeometryJointGroupTest, SetModelRebuildsEveryEntryOnceAndResetsSweeps) {
    placeJoint(LEFT_HAND, vec(0, 0, 4));
    cGeometryJoint& entry = addHandSweep(vec(0, 0, 0));
    mpGroup->setModel(mpUnit);
    EXPECT_EQ(entry.mpModel, mpUnit);
    EXPECT_TRUE(sameVector(worldCapsuleOf(entry).p0, vec(0, 0, 4)));
    EXPECT_TRUE(sameVector(worldCapsuleOf(entry).p1, vec(0, 0, 4)));
    // The same model again: nothing happens, the moved joint is not seen.
    placeJoint(LEFT_HAND, vec(0, 0, 9));
    mpGroup->setModel(mpUnit);
    EXPECT_TRUE(sameVector(worldCapsuleOf(entry).p1, vec(0, 0, 4)));
    // Entries set up later take the group's model.
    Held<KxGeomSphere> ball = sphere(vec(0, 0, 0), 1);
    EXPECT_EQ(addEntry(*ball, 1, HEAD).mpModel, mpUnit);
}

TEST_F(GeometryJointGroupTest, ADeadModelIsDroppedAndSweepsRestart) {
    placeJoint(LEFT_HAND, vec(0, 0, 4));
    cGeometryJoint& entry = addHandSweep(vec(1, 0, 0));
    mpGroup->setModel(mpUnit);
    mpGroup->update();
    EXPECT_TRUE(sameVector(worldCapsuleOf(entry).p1, vec(1, 0, 4)));

    mpUnit->setBeFlag(cUnit::BE_DELETE_REQUESTED);
    mpGroup->update();
    EXPECT_EQ(mpGroup->getModel(), nullptr);
    EXPECT_EQ(entry.mpModel, nullptr);
    // The local shape is the world shape now, of zero length.
    EXPECT_TRUE(sameVector(worldCapsuleOf(entry).p0, vec(1, 0, 0)));
    EXPECT_TRUE(sameVector(worldCapsuleOf(entry).p1, vec(1, 0, 0)));
}

TEST_F(GeometryJointGroupTest, AModelFreedBetweenUpdatesIsNeverRead) {
    uModel* doomed = makeFigure();
    Held<KxGeomSphere> ball = sphere(vec(1, 0, 0), 0.5f);
    cGeometryJoint& entry = addEntry(*ball, 3, HEAD);
    mpGroup->setModel(doomed);
    mUnits.pop_back();
    kxDelete(doomed);
    mpGroup->update();
    EXPECT_EQ(mpGroup->getModel(), nullptr);
    EXPECT_EQ(entry.mpModel, nullptr);
    EXPECT_TRUE(sameVector(centreOf(static_cast<KxGeomSphere*>(entry.mpAttachGeometry)->mSphere), vec(1, 0, 0)));
}

TEST_F(GeometryJointGroupTest, TheSupportSwitchesTheGroupByTheRule) {
    mpGroup->setModel(mpUnit);
    // Cleared: always on, nothing gathered.
    support().mFlgActive = false;
    mpGroup->setActive(false);
    mpGroup->update();
    EXPECT_TRUE(mpGroup->isActive());
    EXPECT_EQ(support().mNowSequenceBit, 0u);

    // A layer or page out of range, or no motion list: off.
    support().mFlgActive = true;
    support().mMotionListNo = 8;
    mpGroup->update();
    EXPECT_FALSE(mpGroup->isActive());
    support().mMotionListNo = 0;
    support().mSequencePageNo = 4;
    mpGroup->setActive(true);
    mpGroup->update();
    EXPECT_FALSE(mpGroup->isActive());
    support().mSequencePageNo = 0;
    uModel* bare = makeFigure();
    bare->setMotionList(nullptr, 0);
    mpGroup->setModel(bare);
    mpGroup->setActive(true);
    mpGroup->update();
    EXPECT_FALSE(mpGroup->isActive());
}

TEST(nCollisionMotionSequenceSupport, RulesCompareTheGatheredBitsWithTheTarget) {
    struct Case {
        u32 rule;
        u32 bits;
        bool on;
    };
    const Case cases[] = {
        {1, 0x6, true},  {1, 0x2, false},  // equal
        {2, 0x4, true},  {2, 0x9, false},  // share a bit
        {3, 0x2, true},  {3, 0x6, false},  // differ
        {4, 0x9, true},  {4, 0x4, false},  // share none
        {0, 0x0, true},  {9, 0x9, true},   // any other rule
    };
    Held<cMotionSequenceSupport> rule = make<cMotionSequenceSupport>();
    rule->mTargetSequenceBit = 0x6;
    for (const Case& c : cases) {
        rule->mRule = c.rule;
        EXPECT_EQ(rule->passes(c.bits), c.on) << "rule " << c.rule << " bits " << c.bits;
    }
}

TEST_F(GeometryJointGroupTest, RuleTwoIsOnOnlyWhileTheWalkPassesTheTargetSpan) {
    // The walk's page 0 has one span a frame, frame f setting bit f.
    mpGroup->setModel(mpUnit);
    support().mRule = cMotionSequenceSupport::RULE_SHARE;
    support().mTargetSequenceBit = 0x4;
    ASSERT_TRUE(mpUnit->playMotion(WALK, 0.0f, 0.0f, 1.0f, 0));
    std::vector<u32> onFrames;
    for (u32 update = 0; update < 12; ++update) {
        mpUnit->move();
        mpGroup->update();
        const u32 frame = u32(layer(0).mFrame);
        if (mpGroup->isActive()) onFrames.push_back(frame);
        EXPECT_EQ(support().mTargetBeforeMotionFrame, layer(0).mFrame);
    }
    // On around frame 2 (the layer's own page word may already hold the span
    // one update early), off before and for every later frame.
    EXPECT_NE(std::find(onFrames.begin(), onFrames.end(), 2u), onFrames.end());
    for (u32 frame : onFrames) EXPECT_TRUE(frame >= 1 && frame <= 3) << frame;
}

TEST_F(GeometryJointGroupTest, UniqueIdsAreZeroedAndBoundedThroughTheirProperty) {
    KxPropertyList list;
    mpGroup->buildPropertyList(list);
    KxProperty* ids = list.findByName("UniqueID");
    ASSERT_NE(ids, nullptr);
    ASSERT_NE(ids->mResize, nullptr);
    ids->mResize(ids->mOwner, 3);
    EXPECT_EQ(ids->mCountGetter(ids->mOwner), 3u);
    for (u32 i = 0; i < 3; ++i) EXPECT_EQ(mpGroup->getUniqueID(i), 0u);
    mpGroup->setUniqueID(7, 1);
    mpGroup->setUniqueID(9, 3);  // past the count: ignored
    EXPECT_EQ(mpGroup->getUniqueID(1), 7u);
    EXPECT_EQ(mpGroup->getUniqueID(3), 0u);
    EXPECT_EQ(mpGroup->getUniqueID(1000), 0u);
    // The same count keeps the values; another one starts afresh.
    mpGroup->resizeUniqueID(3);
    EXPECT_EQ(mpGroup->getUniqueID(1), 7u);
    mpGroup->resizeUniqueID(2);
    EXPECT_EQ(mpGroup->getUniqueID(1), 0u);
    mpGroup->resizeUniqueID(0);
    EXPECT_EQ(mpGroup->getUniqueIDNum(), 0u);
}

TEST_F(GeometryJointGroupTest, AShallowCopyTakesSettingsButNoShapes) {
    Held<KxGeomSphere> ball = sphere(vec(1, 0, 0), 0.5f);
    addEntry(*ball, 3, HEAD).mFree[1] = 5;
    mpGroup->setModel(mpUnit);
    mpGroup->resizeUniqueID(2);
    mpGroup->setUniqueID(42, 1);
    support().mRule = 3;
    support().mTargetSequenceBit = 0x10;
    support().mNowSequenceBit = 0x10;
    support().mTargetBeforeMotionFrame = 12.0f;
    mpGroup->mpFreeObject = kxNew<cMotionSequenceSupport>();

    Held<cGeometryJointGroup> shallow = make<cGeometryJointGroup>();
    shallow->copy(mpGroup.get());
    EXPECT_EQ(shallow->getModel(), mpUnit);
    EXPECT_EQ(shallow->getGeometryNum(), 1u);
    ASSERT_NE(shallow->getJointEntry(0), nullptr);
    EXPECT_EQ(shallow->getJointEntry(0)->mpGeometry, nullptr);
    EXPECT_EQ(shallow->getWorldGeometry(0), nullptr);
    EXPECT_EQ(shallow->getUniqueID(1), 42u);
    ASSERT_NE(shallow->mpFreeObject, nullptr);
    EXPECT_NE(shallow->mpFreeObject, mpGroup->mpFreeObject);
    ASSERT_NE(shallow->mpMotionSequenceSupport, nullptr);
    EXPECT_EQ(shallow->mpMotionSequenceSupport->mRule, 3u);
    EXPECT_EQ(shallow->mpMotionSequenceSupport->mTargetSequenceBit, 0x10u);
    EXPECT_EQ(shallow->mpMotionSequenceSupport->mNowSequenceBit, 0u);
    EXPECT_EQ(shallow->mpMotionSequenceSupport->mTargetBeforeMotionFrame, 0.0f);

    Held<cGeometryJointGroup> deep = make<cGeometryJointGroup>();
    deep->copyGroup(mpGroup.get(), true, true, true);
    ASSERT_NE(deep->getWorldGeometry(0), nullptr);
    EXPECT_NE(deep->getWorldGeometry(0), mpGroup->getWorldGeometry(0));
    EXPECT_EQ(deep->getJointEntry(0)->mFree[1], 5u);
    EXPECT_EQ(deep->getJointEntry(0)->mAttachMode, 3);

    // A source without a support switches the copy's own rule off.
    Held<cGeometryJointGroup> plain = make<cGeometryJointGroup>();
    deep->copy(plain.get());
    ASSERT_NE(deep->mpMotionSequenceSupport, nullptr);
    EXPECT_FALSE(deep->mpMotionSequenceSupport->mFlgActive);
    EXPECT_EQ(deep->getUniqueIDNum(), 0u);
}

TEST_F(GeometryJointGroupTest, EntriesGetFreeObjectsOfTheGroupsClass) {
    mpGroup->mGeometryFreeObjectDTI.setDTIRecord(&cMotionSequenceSupport::DTI);
    Held<KxGeomSphere> ball = sphere(vec(0, 0, 0), 1);
    addEntry(*ball, 1, HEAD);
    KxObject* free = mpGroup->getFreeObject(0);
    ASSERT_NE(free, nullptr);
    EXPECT_TRUE(free->isKindOf(&cMotionSequenceSupport::DTI));
    // Set up again with the same class: the object stays.
    mpGroup->setupGeometry(0);
    EXPECT_EQ(mpGroup->getFreeObject(0), free);
    EXPECT_EQ(mpGroup->getFreeObject(1), nullptr);
    EXPECT_EQ(mpGroup->getWorldGeometry(1), nullptr);
    mpGroup->registGeometry(nullptr, false);
    mpGroup->removeGeometry(1, false);
    EXPECT_EQ(mpGroup->getWorldGeometry(1), nullptr);
    // A class the object serialiser would not create (data names it) gives none.
    mpGroup->mGeometryFreeObjectDTI.setDTIRecord(&KxMemoryStream::DTI);
    mpGroup->setupGeometry(0);
    EXPECT_EQ(mpGroup->getFreeObject(0), nullptr);
}

TEST_F(GeometryJointGroupTest, WhileOffTheEntriesAreNotUpdated) {
    placeJoint(HEAD, vec(0, 1, 0));
    Held<KxGeomSphere> ball = sphere(vec(0, 0, 0), 1);
    cGeometryJoint& entry = addEntry(*ball, 3, HEAD);
    mpGroup->setModel(mpUnit);
    mpGroup->setActive(false);
    placeJoint(HEAD, vec(0, 6, 0));
    mpGroup->update();
    const KxSphere& world = static_cast<KxGeomSphere*>(entry.mpAttachGeometry)->mSphere;
    EXPECT_TRUE(sameVector(centreOf(world), vec(0, 1, 0)));
    mpGroup->setActive(true);
    EXPECT_TRUE(sameVector(centreOf(world), vec(0, 6, 0)));
}

}  // namespace
