// The scroll-collision unit for collision resources: what it files as its
// owner starts, moves and stands, the owner-move switch, forced moves, the
// world-matrix mode, the joints it follows and the owner's death.
#include "physics/static/uScrollCollisionSbc.h"

#include <gtest/gtest.h>

#include <iterator>

#include "app/unit/uCoord.h"
#include "model/animated/uModel.h"
#include "model/support/ModelTestSupport.h"
#include "model_fixture/ModelWriter.h"
#include "core/object/KxDefineClass.h"
#include "core/property/KxPropertyList.h"
#include "physics/static/SbcScene.h"

// A placed owner.
class uSbcUnitTestOwner : public uCoord {
    KX_DECLARE_CLASS(uSbcUnitTestOwner)
};
KX_DEFINE_CLASS(uSbcUnitTestOwner, uCoord, 0);

namespace {

constexpr u32 kUnitPartMoves = 0, kUnitBodyMoves = 4, kUnitBodyResets = 5;

// A manager with one body of two parts, a placed owner on line 2 and the
// unit on line 5 following it.
class ScrollCollisionSbcTest : public ::testing::Test {
protected:
    void SetUp() override {
        mpCollision = makeSbcCollision(nullptr);
        mpResource = makeSbcResource(2);
        mpOwner.reset(kxNew<uSbcUnitTestOwner>());
        mpOwner->setBeFlag(cUnit::BE_ALIVE);
        mpOwner->setMoveLine(2);
        mpUnit.reset(kxNew<uScrollCollisionSbc>());
        mpUnit->setMoveLine(5);
        ASSERT_TRUE(mpUnit->setResource(mpResource.get()));
        mpUnit->setOwner(mpOwner.get());
        ASSERT_EQ(mpUnit->getOwner(), mpOwner.get());
    }
    void TearDown() override {
        mpUnit.reset();
        mpCollision->update();
        mpOwner.reset();
        mpCollision.reset();
    }
    sCollision::Sbc& body() const { return *mpCollision->getSbcArray().getBody(s32(mpUnit->getSbcHandle())); }
    s32 pending(u32 queue) const { return mpCollision->getPendingCount(queue); }
    // One frame: the owner placed at x, the unit's update, the frame step.
    void frame(f32 x, bool moving) {
        mpOwner->mPos = {x, 0.0f, 0.0f, 0.0f};
        mpOwner->setMove(moving);
        mpOwner->updateLocalMatrix();
        mpOwner->updateWorldMatrix();
        mpUnit->move();
    }

    SbcOwned<sCollision> mpCollision;
    SbcOwned<rCollision> mpResource;
    SbcOwned<uSbcUnitTestOwner> mpOwner;
    SbcOwned<uScrollCollisionSbc> mpUnit;
};

}  // namespace

TEST_F(ScrollCollisionSbcTest, AnOwnerThatStartsMovingFilesOneStoppedMoveThenNoneWhileItStands) {
    frame(5.0f, false);
    EXPECT_FALSE(body().isActive()) << "switched off with its owner";
    EXPECT_EQ(pending(kUnitBodyMoves), 0);
    frame(5.0f, true);
    EXPECT_TRUE(body().isActive());
    EXPECT_EQ(pending(kUnitBodyMoves), 1);
    mpCollision->update();
    EXPECT_EQ(body().mMoveMatrix.getMatrix(0).m[3][0], 5.0f);
    EXPECT_TRUE(body().mMoveMatrix.isStill()) << "filed with stop set";
    for (int i = 0; i < 3; ++i) {
        frame(5.0f, true);
        EXPECT_EQ(pending(kUnitBodyMoves), 0) << "standing, frame " << i;
    }
    // Steps are filed as sweeps; the move matrix takes the first one after
    // a placement as still.
    for (f32 x : {7.0f, 9.0f}) {
        frame(x, true);
        EXPECT_EQ(pending(kUnitBodyMoves), 1);
        mpCollision->update();
    }
    EXPECT_FALSE(body().mMoveMatrix.isStill());
    EXPECT_EQ(body().mMoveMatrix.getMatrix(sCollision::cSbcMoveMatrix::SLOT_PREVIOUS).m[3][0], 7.0f);
}

TEST_F(ScrollCollisionSbcTest, AnOwnerAtTheOriginFilesAResetOnItsFirstMovingFrame) {
    frame(0.0f, true);
    EXPECT_EQ(pending(kUnitBodyResets), 1);
    EXPECT_EQ(pending(kUnitBodyMoves), 0);
}

TEST_F(ScrollCollisionSbcTest, SbcActiveWithoutTheOwnerSwitchForcesAStoppedMove) {
    mpUnit->mOwnerMoveSyncEnable = false;
    frame(3.0f, true);
    mpCollision->update();
    frame(3.0f, true);
    ASSERT_EQ(pending(kUnitBodyMoves), 0);
    mpCollision->setSbcActive(s32(mpUnit->getSbcHandle()), false);
    mpUnit->setSbcActive(true);
    EXPECT_TRUE(body().isActive());
    frame(3.0f, true);
    EXPECT_EQ(pending(kUnitBodyMoves), 1) << "forced though nothing moved";
    mpCollision->update();
    EXPECT_TRUE(body().mMoveMatrix.isStill());

    mpUnit->mOwnerMoveSyncEnable = true;
    mpUnit->setSbcActive(false);
    EXPECT_TRUE(body().isActive()) << "the owner switch decides";
}

// Both parts carry identifier 0. Mode 2 switches the part whose index is
// TargetPartsID but moves the parts carrying it as identifier.
TEST_F(ScrollCollisionSbcTest, LimitModesMoveAndSwitchTheirTargets) {
    struct Case {
        u32 mode;
        u32 index, id;
        u32 queue;
        s32 filed;
    };
    const Case cases[] = {
        {uScrollCollisionSbc::LIMIT_PART_INDEX, 1, 0, kUnitPartMoves, 1},
        {uScrollCollisionSbc::LIMIT_PART_ID, 0, 1, kUnitPartMoves, 0},
        {uScrollCollisionSbc::LIMIT_PART_ID, 0, 0, kUnitPartMoves, 2},
        {uScrollCollisionSbc::LIMIT_BODY, 0, 0, kUnitBodyMoves, 1},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << test.mode << " id " << test.id);
        mpUnit->mLimitMode = test.mode;
        mpUnit->mTargetPartsIndex = test.index;
        mpUnit->mTargetPartsID = test.id;
        frame(1.0f, false);
        const u32 switched = test.mode == uScrollCollisionSbc::LIMIT_PART_ID ? test.id : test.index;
        if (test.mode != uScrollCollisionSbc::LIMIT_BODY) {
            EXPECT_EQ(body().mpParts[switched].mFlgActive, 0);
            EXPECT_EQ(body().mpParts[1 - switched].mFlgActive, 1);
            EXPECT_TRUE(body().isActive());
        } else {
            EXPECT_FALSE(body().isActive());
        }
        frame(2.0f, true);
        EXPECT_EQ(pending(test.queue), test.filed);
        mpCollision->update();
    }
}

TEST_F(ScrollCollisionSbcTest, WorldMatrixModeSendsEveryMoveWithStopSet) {
    mpUnit->mUseJointWorldMatrix = true;
    frame(4.0f, true);
    EXPECT_EQ(pending(kUnitBodyMoves), 1);
    mpCollision->update();
    frame(6.0f, true);
    EXPECT_EQ(pending(kUnitBodyMoves), 1);
    mpCollision->update();
    EXPECT_TRUE(body().mMoveMatrix.isStill()) << "matrix following never sweeps";
    EXPECT_EQ(body().mMoveMatrix.getMatrix(0).m[3][0], 6.0f);
    frame(6.0f, true);
    EXPECT_EQ(pending(kUnitBodyMoves), 0);
}

TEST_F(ScrollCollisionSbcTest, TheOwnersDeathDeletesTheUnitAndTheBodyGoesAtTheNextFrameStep) {
    frame(2.0f, true);
    mpCollision->update();
    const s32 handle = s32(mpUnit->getSbcHandle());
    mpOwner->requestDelete();
    mpUnit->move();
    EXPECT_EQ(mpUnit->getBeFlag(), u32(cUnit::BE_DELETE_REQUESTED));
    mpUnit.reset();
    EXPECT_TRUE(mpCollision->getSbcArray().getBody(handle)->hasResource()) << "until the frame step";
    mpCollision->update();
    EXPECT_FALSE(mpCollision->getSbcArray().getBody(handle)->hasResource());
}

TEST_F(ScrollCollisionSbcTest, OwnersRefusedAndResourcesReplaced) {
    uScrollCollisionSbc later;
    later.setMoveLine(1);
    later.setOwner(mpOwner.get());
    EXPECT_EQ(later.getOwner(), nullptr) << "an owner that moves after the unit";
    later.setMoveLine(2);
    later.setOwner(mpOwner.get());
    EXPECT_EQ(later.getOwner(), nullptr) << "the same line is not earlier";

    const s32 first = s32(mpUnit->getSbcHandle());
    mpCollision->setSbcType(first, 0x20);
    mpCollision->setSbcGroup(0x8, first);
    SbcOwned<rCollision> other = makeSbcResource(1);
    mpUnit->setResourceProperty(other.get());
    const s32 second = s32(mpUnit->getSbcHandle());
    ASSERT_NE(second, -1);
    EXPECT_EQ(mpCollision->getSbcType(second), 0x20u) << "the property keeps the type";
    EXPECT_EQ(mpCollision->getSbcGroupIndex(second), 3u) << "and the group";
    EXPECT_EQ(body().mpOwner, mpOwner.get()) << "and the owner";
    mpUnit->setResourceProperty(other.get());
    EXPECT_EQ(s32(mpUnit->getSbcHandle()), second) << "the same resource keeps the body";
    EXPECT_TRUE(mpUnit->setResource(nullptr));
    EXPECT_EQ(mpUnit->getSbcHandle(), uScrollCollisionSbc::NO_HANDLE);
    frame(1.0f, true);
    EXPECT_FALSE(mpUnit->mMove) << "without a body the update only clears Move";
    mpCollision->update();
}

// Joints of a ten-joint model, joint i at (i, 100, 0), the model at (50, 0, 0).
class ScrollCollisionSbcJointTest : public ModelTest {
protected:
    void SetUp() override {
        ModelTest::SetUp();
        writeNative("model\\tree10", "mod", nModelFixture::writeModel(nModelFixture::jointTree(10)));
        mpModel = request("model\\tree10");
        ASSERT_NE(mpModel, nullptr);
        mpFigure = kxNew<uModel>();
        mpFigure->setModel(mpModel);
        ASSERT_EQ(mpFigure->getJointNum(), 10u);
        mpFigure->mPos = {50.0f, 0.0f, 0.0f, 0.0f};
        for (u32 i = 0; i < 10; ++i) {
            KxMatrix44& m = mpFigure->getJoint(i)->mWorldMatrix;
            m = KxMatrix44::identity();
            m.m[3][0] = f32(i);
            m.m[3][1] = 100.0f;
        }
        mpUnit = kxNew<uScrollCollisionSbc>();
        mpUnit->setMoveLine(5);
        mpUnit->setOwner(mpFigure);
    }
    void TearDown() override {
        kxDelete(mpUnit);
        kxDelete(mpFigure);
        if (mpModel != nullptr) mpManager->release(mpModel);
        ModelTest::TearDown();
    }

    rModel* mpModel = nullptr;
    uModel* mpFigure = nullptr;
    uScrollCollisionSbc* mpUnit = nullptr;
};

TEST_F(ScrollCollisionSbcJointTest, JointIndicesAndNumbersTheModelLacksFollowTheOwner) {
    struct Case {
        const char* name;
        void (*choose)(uScrollCollisionSbc&);
        f32 x, y;
    };
    const Case cases[] = {
        {"no connection", [](uScrollCollisionSbc&) {}, 50.0f, 0.0f},
        {"joint index 5", [](uScrollCollisionSbc& u) { u.setUseJointIndexFlag(true); u.mJointIndex = 5; }, 5.0f, 100.0f},
        {"joint index 12", [](uScrollCollisionSbc& u) { u.setUseJointIndexFlag(true); u.mJointIndex = 12; }, 50.0f, 0.0f},
        {"joint index 255", [](uScrollCollisionSbc& u) { u.setUseJointIndexFlag(true); u.mJointIndex = 255; }, 50.0f, 0.0f},
        {"Connect ON", [](uScrollCollisionSbc& u) { u.connectOn(); }, 0.0f, 100.0f},
        {"joint number 3", [](uScrollCollisionSbc& u) { u.setUseJointNoFlag(true); u.mUseJointNo = 3; }, 3.0f, 100.0f},
        {"joint number 200, unmapped", [](uScrollCollisionSbc& u) { u.setUseJointNoFlag(true); u.mUseJointNo = 200; }, 50.0f, 0.0f},
        {"joint number past the table", [](uScrollCollisionSbc& u) { u.setUseJointNoFlag(true); u.mUseJointNo = 4000; }, 50.0f, 0.0f},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        mpUnit->connectOff();
        test.choose(*mpUnit);
        const KxVector3 p = mpUnit->getTargetPosition();
        EXPECT_EQ(p.x, test.x);
        EXPECT_EQ(p.y, test.y);
    }
    mpUnit->connectOn();
    mpUnit->mOffsetMode = uScrollCollisionSbc::OFFSET_WORLD;
    mpUnit->mOffset = {0.0f, 0.0f, 7.0f, 0.0f};
    EXPECT_EQ(mpUnit->getTargetPosition().z, 7.0f);
    EXPECT_EQ(mpUnit->getTargetMatrix().m[3][2], 7.0f);
}

TEST(uScrollCollisionSbcProperties, FollowTheUnitsInTheirOrderAndReachTheBody) {
    SbcOwned<sCollision> collision = makeSbcCollision(nullptr);
    SbcOwned<rCollision> resource = makeSbcResource(1);
    SbcOwned<uScrollCollisionSbc> unit(kxNew<uScrollCollisionSbc>());
    ASSERT_TRUE(unit->setResource(resource.get()));
    EXPECT_FALSE(unit->loadResource("collision\\missing")) << "no resource manager";
    KxPropertyList base;
    unit->cUnit::buildPropertyList(base);
    KxPropertyList list;
    unit->buildPropertyList(list);
    const char* const names[] = {
        "Owner", "Resource(rCollision)", "SbcHandle", "SbcType", "SbcGroup", "ConnectEnable", "Connect ON",
        "Connect OFF", "UseJointNo(Flag)", "UseJointIndex(Flag)", "UseJointNo", "JointIndex", "UseJointWorldMatrix",
        "EraseWorldMatrixScale", "OffsetMode", "Offset", "LimitMode", "TargetPartsIndex", "TargetPartsID",
        "OwnerMoveSyncEnable", "Sbc Active", "mFlgNextForceUpdate", "mFlgNextForceResetset", "Move", "Pos", "Qt",
        "WMat", "ConnectModelJoint(IO)", "ConnectModelJointIndex(IO)", "UseJointIndex(IO)", "ConnectJointNo(IO)",
        "UseJointNo(IO)"};
    ASSERT_EQ(list.count(), base.count() + std::size(names));
    for (u32 i = 0; i < std::size(names); ++i) EXPECT_STREQ(list.get(s32(base.count() + i))->mName, names[i]);

    KxProperty* group = list.findByName("SbcGroup");
    group->setU32(0x0C);
    EXPECT_EQ(collision->getSbcGroupIndex(s32(unit->getSbcHandle())), 2u);
    EXPECT_EQ(group->getU32(), 0x04u);
    KxProperty* flag = list.findByName("UseJointIndex(Flag)");
    unit->mJointIndex = 4;
    bool on = true;
    flag->callSetter(&on, sizeof(on));
    EXPECT_TRUE(unit->mConnectEnable);
    EXPECT_EQ(unit->mJointIndex, 4u) << "kept when switched on";
    on = false;
    flag->callSetter(&on, sizeof(on));
    EXPECT_FALSE(unit->mConnectEnable);
    EXPECT_EQ(unit->mJointIndex, 0u);
    unit.reset();
    collision->update();
}

TEST_F(ScrollCollisionSbcJointTest, LoadResourceKeepsOneReferenceOfItsOwn) {
    SbcOwned<sCollision> collision = makeSbcCollision(nullptr);
    writeNative("collision\\lid", "sbc", sbcPartsFile({{sbcUnitBox(), 4}}, sbcUnitBox()));
    ASSERT_TRUE(mpUnit->loadResource("collision\\lid"));
    rCollision* loaded = mpUnit->getResource();
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(collision->getSbcResource(s32(mpUnit->getSbcHandle())), loaded);
    EXPECT_EQ(loaded->getRefCount(), 2) << "the unit's and the body's";
    const u32 handle = mpUnit->getSbcHandle();
    EXPECT_FALSE(mpUnit->loadResource("collision\\missing"));
    EXPECT_EQ(mpUnit->getSbcHandle(), handle) << "a failed fetch keeps the body";
    EXPECT_TRUE(mpUnit->setResource(nullptr));
    EXPECT_EQ(loaded->getRefCount(), 1) << "the body's, until the frame step";
    collision->update();
}
