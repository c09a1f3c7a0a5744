// The QK character on the numbered positions: coordinates from the
// resource or the POSITION table, the court places' bust-up and mirroring,
// the scripted moves and turns, and the neck and band joint constraints.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "app/unit/uCoord.h"
#include "game/app/sAppFlag.h"
#include "game/app/sLauncher.h"
#include "game/camera/sAppCamera.h"
#include "game/camera/uAppMotionCamera.h"
#include "game/scenario/QKScenario.h"
#include "game/setqk/character/uCharacter.h"
#include "game/setqk/character/uFSMCharacter.h"
#include "game/setqk/stage/uScene.h"
#include "game/table/sAppTable.h"
#include "game/unit/sAppUnit.h"
#include "model/animated/uModel.h"
#include "model/support/ModelTestSupport.h"
#include "render/camera/sCamera.h"
#include "render/camera/uFreeCamera.h"
#include "stage_writer/CharacterSamples.h"

namespace {

using nQK::uCharacter;
using Coordinate = nQK::rCharacter::cCoordinateByPosition;

constexpr f32 kEps = 1e-3f;

f32 yawDegrees(uCharacter& c) { return c.getAngle().y * nQK::DEGREES_PER_RADIAN; }

class CharacterPlacementTest : public ModelTest {
protected:
    void SetUp() override {
        std::filesystem::create_directories(mDir.host("resource"));
        ModelTest::SetUp();
        mpLauncher->changeEpisodeSet(sLauncher::EPISODE_QK);
        std::string error;
        ASSERT_TRUE(nStageWriter::writeCharacterSample(mDir.path(), 1, error)) << error;
        cResource* resource = mpManager->getResource(&nQK::rCharacter::DTI, nStageWriter::characterPath(1).c_str(),
                                                     sResource::OPTION_SYNC);
        ASSERT_NE(resource, nullptr);
        mpResource = static_cast<nQK::rCharacter*>(resource);
        mpTables = kxNew<nQK::sAppTable>();
        ASSERT_NE(mpTables, nullptr);
        mpTables->mPOSITION = &mPositions;
        mpTables->mMATERIAL000 = &mMaterial000;
        mpTables->mMATERIAL230 = &mMaterial230;
        nQK::sScenario::useTables(mpTables);
    }
    void TearDown() override {
        for (cUnit* unit : mUnits) {
            if (unit->getMoveLine() == cUnit::MOVE_LINE_NONE) kxDelete(unit);
        }
        mUnits.clear();
        mpUnits.reset();
        nQK::sScenario::useTables(nullptr);
        if (mpTables != nullptr) {
            mpTables->mPOSITION = nullptr;
            mpTables->mMATERIAL000 = nullptr;
            mpTables->mMATERIAL230 = nullptr;
        }
        kxDelete(mpTables);
        if (mpResource != nullptr) mpManager->release(mpResource);
        ModelTest::TearDown();
    }
    uCharacter* makeCharacter(s32 id = 0, bool withResource = true) {
        auto* character = kxNew<uCharacter>();
        EXPECT_TRUE(mpUnits->addUnit(sAppUnit::LINE_CHARACTER, character, 0));
        character->setBeFlag(cUnit::BE_ALIVE);
        character->mDeltaTime = 1.0f;
        if (withResource) character->setResource(mpResource);
        character->mId = id;
        mUnits.push_back(character);
        return character;
    }
    Coordinate* addCoordinate(s32 place, s32 position, KxVector3 point, f32 scale, f32 rotY, s32 cameraBits = 0) {
        auto* entry = kxNew<Coordinate>();
        entry->mPlaceId = place;
        entry->mPosition = position;
        entry->mCameraPosition = cameraBits;
        entry->mCoordinate = point;
        entry->mScale = scale;
        entry->mRotY = rotY;
        mpResource->mCoordinates.push(entry);
        return entry;
    }
    void setRow(u32 position, f32 x, f32 ang, f32 scale, u32 bustup) {
        auto& row = mPositions.list[position];
        row.x = x;
        row.y = 0.0f;
        row.z = 0.0f;
        row.ang = ang;
        row.scale = scale;
        row.bustup = bustup;
    }

    Owned<sLauncher> mpLauncher{kxNew<sLauncher>()};
    Owned<sAppFlag> mpFlags{kxNew<sAppFlag>()};
    Owned<sAppUnit> mpUnits{kxNew<sAppUnit>()};
    nQK::rCharacter* mpResource = nullptr;
    nQK::sAppTable* mpTables = nullptr;
    nQK::APP_TABLE_POSITION mPositions{};
    nQK::APP_TABLE_MATERIAL000 mMaterial000{};
    nQK::APP_TABLE_MATERIAL230 mMaterial230{};
    std::vector<cUnit*> mUnits;
};

// ---- Positions ----

TEST_F(CharacterPlacementTest, CoordinatesComeFromTheResourceThenTheTable) {
    addCoordinate(1, 4, {10.0f, 1.0f, 2.0f, 0.0f}, 1.5f, 45.0f);
    addCoordinate(nQK::rCharacter::ANY_PLACE, 6, {-3.0f, 0.0f, 0.0f, 0.0f}, 0.5f, -30.0f);
    setRow(4, 99.0f, 10.0f, 3.0f, 0);
    setRow(8, 7.0f, 90.0f, 2.0f, 0);
    uCharacter* c = makeCharacter();
    struct Case {
        s32 place, position;
        f32 x, scale, yaw;
    } cases[] = {
        {7, 4, 10.0f, 1.5f, 45.0f},   // a court place reads the entries of place 1
        {1, 4, 10.0f, 1.5f, 45.0f},
        {2, 4, 99.0f, 3.0f, 10.0f},   // no entry for place 2: the table row
        {30, 6, -3.0f, 0.5f, -30.0f}, // place 61 fits every place
        {2, 8, 7.0f, 2.0f, 90.0f},
    };
    for (const Case& k : cases) {
        c->setPosition(k.position, k.place);
        EXPECT_NEAR(c->mPos.x, k.x, kEps) << k.place << "/" << k.position;
        EXPECT_NEAR(c->mScale.x, k.scale, kEps) << k.place << "/" << k.position;
        EXPECT_NEAR(c->mScale.y, k.scale, kEps);
        EXPECT_NEAR(yawDegrees(*c), k.yaw, kEps) << k.place << "/" << k.position;
        EXPECT_EQ(c->getPositionNo(), k.position);
        EXPECT_EQ(c->getPlaceNo(), k.place);
        KxVector3 point{};
        f32 rotation = 0.0f, scale = 0.0f;
        ASSERT_TRUE(c->getCoordinate(point, rotation, scale));
        EXPECT_NEAR(point.x, k.x, kEps);
        EXPECT_NEAR(rotation, k.yaw, kEps);
        EXPECT_NEAR(scale, k.scale, kEps);
    }
}

TEST_F(CharacterPlacementTest, PositionsPastTheTableReadNoRow) {
    uCharacter* c = makeCharacter();
    c->mPos = KxVector3{5.0f, 5.0f, 5.0f, 0.0f};
    for (s32 position : {64, 1000, -1, INT32_MIN}) {
        c->setPosition(position, 2);
        EXPECT_EQ(c->mPos.x, 0.0f) << position;
        EXPECT_EQ(c->mScale.x, 1.0f) << position;
        KxVector3 point{};
        f32 rotation = 0.0f, scale = 0.0f;
        EXPECT_FALSE(c->getCoordinate(point, rotation, scale)) << position;
    }
}

TEST_F(CharacterPlacementTest, CourtPlacesTakeTheBustUpFlagAndTheMirrorSign) {
    setRow(1, 0.0f, 0.0f, 2.0f, 0);
    setRow(2, 0.0f, 0.0f, 2.0f, 1);
    setRow(16, 0.0f, 0.0f, 2.0f, 0);
    setRow(50, 0.0f, 0.0f, 2.0f, 0);
    struct Case {
        s32 id, place, position;
        bool reverseFlag, bustUp;
        f32 sign;
    } cases[] = {
        {0, 1, 1, true, false, -1.0f},  {0, 23, 1, true, false, -1.0f}, {0, 1, 1, false, false, 1.0f},
        {0, 1, 2, true, true, 1.0f},    {0, 4, 1, true, false, 1.0f},   {0, 4, 2, true, false, 1.0f},
        {2, 1, 50, true, false, -1.0f}, {3, 1, 50, true, false, 1.0f},  {162, 7, 16, true, false, -1.0f},
        {0, 1, 16, true, false, 1.0f},
    };
    for (const Case& k : cases) {
        mpResource->mReverseFlagType = k.reverseFlag ? 0 : -1;
        mpResource->mReverseFlagNo = k.reverseFlag ? 5 : -1;
        uCharacter* c = makeCharacter(k.id);
        c->mScale.x = -1.0f;  // mirrored before: the sign comes from the placement alone
        c->setPosition(k.position, k.place);
        const std::string label = std::to_string(k.id) + "@" + std::to_string(k.place) + "/" + std::to_string(k.position);
        EXPECT_NEAR(c->mScale.x, 2.0f * k.sign, kEps) << label;
        EXPECT_NEAR(c->mScale.y, 2.0f, kEps) << label;
        EXPECT_EQ(c->isBustUp(), k.bustUp) << label;
        EXPECT_EQ(c->getCancelCamera(), k.bustUp) << label;
        EXPECT_EQ(c->getLODType(), k.bustUp ? 1 : -1) << label;
    }
    mpResource->mReverseFlagType = mpResource->mReverseFlagNo = -1;
}

TEST_F(CharacterPlacementTest, PlacingStopsTheScriptedMovesButNotTheSpeed) {
    setRow(3, 1.0f, 0.0f, 1.0f, 0);
    uCharacter* c = makeCharacter();
    c->startScriptMove(KxVector3{9.0f, 0.0f, 0.0f, 0.0f}, 10.0f, 0, false);
    c->startScriptRotateTo(90.0f, 10.0f, 0, false);
    c->startScriptScale(2.0f, 10.0f, 0, false);
    c->startScriptSpeed(2.0f, 10.0f, 0, false);
    EXPECT_TRUE(c->isScriptMoving());
    c->setPosition(3, 2);
    EXPECT_FALSE(c->isScriptMoving());
    EXPECT_EQ(c->mScriptScale.mStart, 1.0f);
    EXPECT_EQ(c->mScriptSpeed.mDuration, 10.0f);
}

TEST_F(CharacterPlacementTest, ADeferredPositionRequestTakesEffectAtTheNextMove) {
    addCoordinate(1, 5, {4.0f, 0.0f, 0.0f, 0.0f}, 1.0f, 0.0f);
    uCharacter* c = makeCharacter();
    c->requestPosition(5, true);
    EXPECT_EQ(c->mPos.x, 0.0f);
    EXPECT_EQ(c->getPositionNo(), 5);
    c->move();
    EXPECT_NEAR(c->mPos.x, 4.0f, kEps);
    EXPECT_EQ(c->getPlaceNo(), 1);
    EXPECT_EQ(c->mState & uCharacter::STATE_REPLACE, 0u);
    c->mPos.x = 0.0f;
    c->move();
    EXPECT_EQ(c->mPos.x, 0.0f) << "the request is done once";
    c->requestPosition(5, false);
    EXPECT_NEAR(c->mPos.x, 4.0f, kEps) << "without deferral at once";
}

TEST_F(CharacterPlacementTest, BustUpAndFreePlacements) {
    uCharacter* c = makeCharacter();
    c->setBustUpPosition(KxVector3{1.0f, 2.0f, 3.0f, 0.0f}, 0.8f, 20.0f, 9, 4);
    EXPECT_TRUE(c->isBustUp());
    EXPECT_EQ(c->getLODType(), 1);
    EXPECT_NEAR(c->mPos.z, 3.0f, kEps) << "the arguments stand in for a missing entry";
    EXPECT_NEAR(c->mScale.x, 0.8f, kEps);
    EXPECT_NEAR(yawDegrees(*c), 20.0f, kEps);

    c->placeAt(5.0f, 6.0f, 7.0f, -45.0f);
    EXPECT_FALSE(c->isBustUp());
    EXPECT_EQ(c->getPositionNo(), -1);
    EXPECT_NEAR(c->mPos.y, 6.0f, kEps);
    EXPECT_EQ(c->mScale.x, 1.0f);
    EXPECT_NEAR(yawDegrees(*c), -45.0f, kEps);

    c->setTransform(KxVector3{}, 10.0f, 30.0f);
    EXPECT_NEAR(c->getAngle().x * nQK::DEGREES_PER_RADIAN, 30.0f, kEps) << "pitch off a bust-up";
}

// While the stage camera shows a look-down cut the character takes the
// resource's entry for its position, action and cut: its point, angle and
// scale, its scripted changes and neck turn stopped (character 120 its own
// scale); once the cut is gone it stands on its position again.
TEST_F(CharacterPlacementTest, ALookDownCutPlacesTheCharacterUntilTheCutEnds) {
    Owned<nQK::sScenario> scenario{kxNew<nQK::sScenario>()};
    scenario->setRunning();
    auto* scene = kxNew<nQK::uScene>();
    scenario->setScene(scene);
    scene->enterPlace(1);
    Owned<sAppCamera> cameras{kxNew<sAppCamera>()};
    auto* stage = kxNew<uAppMotionCamera>();
    cameras->setStageCamera(stage);
    auto* entry = kxNew<nQK::cLookDownCutPosition>();
    entry->mPosition = 3;
    entry->mCut = 13;
    entry->mAction = 0;
    entry->mCoordinate = {5.0f, 1.0f, 7.0f, 0.0f};
    entry->mAngle = 90.0f;
    entry->mScale = 1.2f;
    mpResource->mLookDownCutPositions.push(entry);
    setRow(3, -60.0f, 0.0f, 1.0f, 0);
    for (s32 id : {1, 120}) {
        SCOPED_TRACE(id);
        uCharacter* c = makeCharacter(id);
        c->setPosition(3, 8);
        stage->mCut = 1;
        c->updateLookDownCut();
        c->applyLookDownCut();
        EXPECT_NEAR(c->mPos.x, -60.0f, kEps) << "no look-down cut on the stage camera";
        stage->mCut = 13;
        c->startScriptMove(KxVector3{0.0f, 0.0f, 50.0f, 0.0f}, 30.0f, 0, false);
        c->updateLookDownCut();
        c->applyLookDownCut();
        EXPECT_NEAR(c->mPos.x, 5.0f, kEps);
        EXPECT_NEAR(c->mPos.z, 7.0f, kEps);
        EXPECT_NEAR(yawDegrees(*c), 90.0f, kEps);
        EXPECT_FALSE(c->isScriptMoving()) << "the scripted move stops";
        const KxVector3 scale = id == 120 ? KxVector3{0.9f, 1.06f, 1.06f, 0.0f} : KxVector3{1.2f, 1.2f, 1.2f, 0.0f};
        EXPECT_NEAR(c->mScale.x, scale.x, kEps);
        EXPECT_NEAR(c->mScale.y, scale.y, kEps);
        stage->mCut = 1;
        c->updateLookDownCut();
        c->applyLookDownCut();
        EXPECT_NEAR(c->mPos.x, -60.0f, kEps) << "back on its position";
        EXPECT_NEAR(c->mScale.x, 1.0f, kEps);
    }
    cameras->setStageCamera(nullptr);
    kxDelete(stage);
    scenario->setScene(nullptr);
    kxDelete(scene);
}

TEST_F(CharacterPlacementTest, CameraOffsetsAndTurnOffsets) {
    uCharacter* bare = makeCharacter(0, false);
    KxVector3 eye{}, target{};
    f32 frames = 0.0f;
    EXPECT_FALSE(bare->getCameraOffset(3, eye, target, frames));
    EXPECT_EQ(bare->getNeckLeftOffset(), 0.0f);

    auto* entry = kxNew<nQK::rCharacter::cCameraOffsetByPosition>();
    entry->mPosition = 3;
    entry->mCameraOffset = KxVector3{1.0f, 2.0f, 3.0f, 0.0f};
    entry->mFrame = 12.0f;
    mpResource->mCameraOffsets.push(entry);
    mpResource->mBodyRightOffset = 15.0f;
    uCharacter* c = makeCharacter();
    ASSERT_TRUE(c->getCameraOffset(3, eye, target, frames));
    EXPECT_EQ(eye.y, 2.0f);
    EXPECT_EQ(frames, 12.0f);
    EXPECT_FALSE(c->getCameraOffset(4, eye, target, frames));
    EXPECT_EQ(c->getBodyRightOffset(), 15.0f);
}

// ---- Scripted changes ----

TEST_F(CharacterPlacementTest, RotatingToANegativeAngleFromAPositiveOneTakesTheShortWay) {
    uCharacter* c = makeCharacter();
    c->setAngleY(170.0f / nQK::DEGREES_PER_RADIAN);
    c->startScriptRotateTo(-90.0f, 10.0f, 0, false);
    EXPECT_NEAR(c->mScriptRotY.mStart, -190.0f, kEps);
    EXPECT_EQ(c->mScriptRotY.mEnd, -90.0f);
    for (u32 i = 0; i < 5; ++i) c->move();
    EXPECT_NEAR(c->mScriptRotY.getValue(), -140.0f, kEps) << "through -140, not through 40";
    for (u32 i = 0; i < 5; ++i) c->move();
    EXPECT_NEAR(yawDegrees(*c), -90.0f, kEps);
    EXPECT_FALSE(c->isScriptMoving());

    c->startScriptRotateTo(90.0f, 4.0f, 0, false);
    EXPECT_NEAR(c->mScriptRotY.mStart, -90.0f, kEps) << "a finished turn starts from its value";
    c->move();
    c->startScriptRotateBy(10.0f, 4.0f, 0, false);
    EXPECT_NEAR(c->mScriptRotY.mStart, -45.0f, kEps) << "a running turn starts from its current value";
    EXPECT_NEAR(c->mScriptRotY.mEnd, -35.0f, kEps);
}

TEST_F(CharacterPlacementTest, TheImmediateFlagCompletesAChangeAtOnce) {
    uCharacter* c = makeCharacter();
    c->startScriptMove(KxVector3{6.0f, 0.0f, 0.0f, 0.0f}, 0.001f, 1, true);
    EXPECT_EQ(c->mScriptPos.mTime, c->mScriptPos.mDuration);
    EXPECT_EQ(c->mScriptPos.mKind, 1);
    c->move();
    EXPECT_NEAR(c->mPos.x, 6.0f, kEps);
    // A negative frames value keeps the length and time.
    c->startScriptMoveBy(KxVector3{1.0f, 0.0f, 0.0f, 0.0f}, -1.0f, 2, false);
    EXPECT_EQ(c->mScriptPos.mDuration, 0.001f);
    EXPECT_NEAR(c->mScriptPos.mEnd.x, 7.0f, kEps);
}

TEST_F(CharacterPlacementTest, ScaleAndSpeedChangesKeepTheMirror) {
    uCharacter* c = makeCharacter();
    c->mScale = KxVector3{-2.0f, 2.0f, 2.0f, 0.0f};
    c->startScriptScale(1.0f, 2.0f, 0, false);
    EXPECT_EQ(c->mScriptScale.mStart, 2.0f);
    c->move();
    EXPECT_NEAR(c->mScale.x, -1.5f, kEps);
    EXPECT_NEAR(c->mScale.y, 1.5f, kEps);
    c->startScriptSpeed(3.0f, 2.0f, 0, false);
    EXPECT_EQ(c->mScriptSpeed.mStart, c->mActionCtrl.getSpeed());
    c->mScriptSpeedHold = true;
    c->move();
    EXPECT_EQ(c->mScriptSpeed.mTime, 0.0f) << "a held change does not advance";
}

TEST_F(CharacterPlacementTest, MovingToACoordinate) {
    uCharacter* bare = makeCharacter(0, false);
    EXPECT_FALSE(bare->moveToCoordinate(0, 10.0f, 0, false, false, 2));
    addCoordinate(1, 2, {8.0f, 0.0f, 0.0f, 0.0f}, 1.0005f, 30.0f, 1 << 3);
    addCoordinate(1, 2, {2.0f, 0.0f, 0.0f, 0.0f}, 2.0f, 30.0f, 1 << 4);
    uCharacter* c = makeCharacter();
    EXPECT_FALSE(c->moveToCoordinate(3, 10.0f, 0, false, false, 5)) << "no entry";

    c->mScale = KxVector3{-1.0f, 1.0f, 1.0f, 0.0f};
    ASSERT_TRUE(c->moveToCoordinate(3, 10.0f, 0, true, false, 2));
    EXPECT_EQ(c->mScriptPos.mEnd.x, 8.0f);
    EXPECT_TRUE(c->mScriptPosHold);
    EXPECT_TRUE(c->mScriptRotYHold);
    EXPECT_EQ(c->mScriptScale.mDuration, 0.0f) << "the scale matches within 0.001: set at once";
    EXPECT_NEAR(c->mScale.x, -1.0005f, 1e-6f);
    EXPECT_NEAR(c->mScale.z, 1.0005f, 1e-6f);
    c->move();
    EXPECT_EQ(c->mScriptPos.mTime, 0.0f) << "held";

    c->mPositionNo = 2;
    ASSERT_TRUE(c->moveToCoordinate(4, 10.0f, 0, false, false, -1));
    EXPECT_EQ(c->mScriptPos.mEnd.x, 2.0f) << "the current position and camera position 4";
    EXPECT_EQ(c->mScriptScale.mDuration, 10.0f);
    EXPECT_NEAR(c->mScriptScale.mStart, 1.0005f, 1e-6f);
    EXPECT_EQ(c->mScriptScale.mEnd, 2.0f);
    for (u32 i = 0; i < 10; ++i) c->move();
    EXPECT_NEAR(c->mScale.x, -2.0f, kEps) << "the mirror stays";
}

// ---- Neck and band ----

// A joint of no model, posed with the animated yaw about Y.
struct PosedJoint {
    uModel::Joint joint;
    PosedJoint() {
        joint.mScale = KxVector3{1.0f, 1.0f, 1.0f, 0.0f};
        joint.mTrans = KxVector3{0.0f, 1.0f, 0.0f, 0.0f};
    }
    void pose(f32 yawDegrees, u16 order) {
        joint.mQuat = uCoord::quaternionOf(uCoord::rotationOfAngles({0.2f, yawDegrees / nQK::DEGREES_PER_RADIAN, 0.0f, 0.0f}, order));
    }
    f32 worldYaw() const { return joint.mWorldMatrix.toEulerXZY().y * nQK::DEGREES_PER_RADIAN; }
    f32 worldPitch() const { return joint.mWorldMatrix.toEulerXZY().x; }
};

TEST_F(CharacterPlacementTest, AnIdleNeckTurnStartsFromTheAnimatedYawOfTheNextFrame) {
    uCharacter* c = makeCharacter();
    ASSERT_EQ(c->mOrder, uCoord::ORDER_XZY);
    PosedJoint j;
    j.pose(10.0f, c->mOrder);
    nQK::cCharacterJointConstraint& neck = c->mNeckConstraint;
    neck.mRotY.mStart = 77.0f;  // a stale start is not used
    neck.startRotation(40.0f, 10.0f, 0, false);
    EXPECT_TRUE(neck.mCaptureStart);
    neck.updateJoint(&j.joint, c);
    EXPECT_NEAR(neck.mRotY.mStart, 10.0f, kEps);
    EXPECT_NEAR(j.worldYaw(), 13.0f, kEps);
    EXPECT_NEAR(j.worldPitch(), 0.2f, kEps) << "the other angles stay the animation's";
    EXPECT_NEAR(j.joint.mWorldMatrix.m[3][1], 1.0f, kEps) << "the joint's translation";
    for (u32 i = 0; i < 20; ++i) neck.updateJoint(&j.joint, c);
    EXPECT_NEAR(j.worldYaw(), 40.0f, kEps) << "held at the end";

    // A running turn turned again starts from its current value.
    neck.startRotation(0.0f, 4.0f, 0, false);
    EXPECT_NEAR(neck.mRotY.mStart, 40.0f, kEps);
    EXPECT_FALSE(neck.mCaptureStart);
}

TEST_F(CharacterPlacementTest, AMirroredCharacterTurnsItsNeckTheOtherWay) {
    uCharacter* c = makeCharacter();
    c->mScale.x = -1.0f;
    PosedJoint j;
    j.pose(10.0f, c->mOrder);
    c->mNeckConstraint.startRotation(40.0f, 1.0f, 0, true);
    c->mNeckConstraint.updateJoint(&j.joint, c);
    EXPECT_NEAR(j.worldYaw(), -20.0f, kEps) << "+30 from the animation becomes -30";
}

TEST_F(CharacterPlacementTest, ConstraintsWithoutAJointAndUnknownOrders) {
    uCharacter* bare = makeCharacter(0, false);
    EXPECT_FALSE(bare->mNeckConstraint.hasJoint());
    bare->mNeckConstraint.startRotation(30.0f, 10.0f, 0, false);
    EXPECT_FALSE(bare->isScriptMoving()) << "a constraint without a joint does not count";

    uCharacter* c = makeCharacter();
    c->mOrder = 6;
    PosedJoint j;
    j.pose(25.0f, uCoord::ORDER_XZY);
    c->mNeckConstraint.startRotation(80.0f, 1.0f, 0, true);
    c->mNeckConstraint.updateJoint(&j.joint, c);
    EXPECT_NEAR(j.worldYaw(), 25.0f, kEps) << "no split: the animated rotation stays";
}

TEST_F(CharacterPlacementTest, TheBandReturnsToTheAnimationAndFollowsIt) {
    uCharacter* other = makeCharacter(5);
    other->startBandRotation(50.0f, 1.0f, 0, true);
    EXPECT_FALSE(other->mBandConstraint.isRotating()) << "only characters 23 and 154 have a band";

    uCharacter* c = makeCharacter(23);
    c->setResource(mpResource);  // the band joint comes with the resource for 23
    EXPECT_TRUE(c->mBandConstraint.hasJoint());
    PosedJoint j;
    j.pose(0.0f, c->mOrder);
    c->startBandRotation(50.0f, 2.0f, 0, false);
    EXPECT_TRUE(c->isScriptMoving());
    c->mBandConstraint.updateJoint(&j.joint, c);
    c->mBandConstraint.updateJoint(&j.joint, c);
    EXPECT_NEAR(j.worldYaw(), 50.0f, kEps);

    c->returnBandRotation(20.0f, 0);
    for (u32 i = 1; i <= 20; ++i) {
        j.pose(5.0f, c->mOrder);
        c->mBandConstraint.updateJoint(&j.joint, c);
        if (i == 10) {
            EXPECT_NEAR(j.worldYaw(), 27.5f, kEps) << "halfway back to the animated yaw";
        }
    }
    EXPECT_NEAR(j.worldYaw(), 5.0f, kEps);
    for (f32 animated : {8.0f, -12.0f, 3.0f}) {
        j.pose(animated, c->mOrder);
        c->mBandConstraint.updateJoint(&j.joint, c);
        EXPECT_NEAR(j.worldYaw(), animated, kEps) << "the animation again";
    }
    EXPECT_FALSE(c->mBandConstraint.isRotating());
    EXPECT_FALSE(c->isScriptMoving());

    c->startBandRotation(30.0f, 10.0f, 0, false);
    c->returnBandRotation(0.0f, 0);
    EXPECT_FALSE(c->mBandConstraint.isRotating()) << "0 frames stops the band";
}

TEST_F(CharacterPlacementTest, TurningToAPositionWithZeroFramesTurnsTheBodyAtOnce) {
    addCoordinate(1, 3, {0.0f, 0.0f, 0.0f, 0.0f}, 1.0f, 60.0f);
    addCoordinate(1, 4, {0.0f, 0.0f, 0.0f, 0.0f}, 1.0f, -20.0f);
    uCharacter* c = makeCharacter();
    c->setPosition(4, 1);
    c->mNeckConstraint.startRotation(30.0f, 10.0f, 0, false);
    c->turnToPosition(3, 0.0f, 0);
    EXPECT_FALSE(c->mNeckConstraint.isRotating());
    EXPECT_EQ(c->getPositionNo(), 4) << "the position number is restored";
    c->move();
    EXPECT_NEAR(yawDegrees(*c), 60.0f, kEps);

    // With frames the neck blends back while the body turns.
    c->mNeckConstraint.startRotation(30.0f, 10.0f, 0, false);
    c->mNeckConstraint.mRotY.mStart = 5.0f;
    c->turnToPosition(4, 8.0f, 2);
    EXPECT_EQ(c->mNeckConstraint.mRotY.mStart, 30.0f);
    EXPECT_EQ(c->mNeckConstraint.mRotY.mDuration, 8.0f);
    EXPECT_EQ(c->mNeckConstraint.mRotY.mKind, 2);
    EXPECT_TRUE(c->mNeckConstraint.mCaptureEnd);
    EXPECT_EQ(c->mScriptRotY.mEnd, -20.0f);
    EXPECT_EQ(c->mScriptRotY.mDuration, 8.0f);
}

TEST_F(CharacterPlacementTest, TurningNeckAndBodyTogether) {
    addCoordinate(1, 6, {0.0f, 0.0f, 0.0f, 0.0f}, 1.0f, 40.0f);
    uCharacter* bare = makeCharacter(0, false);
    bare->turnNeckAndBody(20.0f, 5.0f, 10.0f, 0, false, 6);
    EXPECT_EQ(bare->getPositionNo(), -1) << "nothing without a resource";
    uCharacter* c = makeCharacter();
    c->mPlaceNo = 1;
    c->turnNeckAndBody(20.0f, 5.0f, 10.0f, 0, false, 6);
    EXPECT_EQ(c->getPositionNo(), 6);
    EXPECT_EQ(c->mNeckConstraint.mRotY.mEnd, 20.0f);
    EXPECT_EQ(c->mScriptRotY.mEnd, 45.0f);
}

// ---- Appearance, leaving and talking ----

TEST_F(CharacterPlacementTest, ANumberedCharacterBecomesActiveOnItsFourthMove) {
    for (s32 id : {0, 1}) {
        uCharacter* c = makeCharacter(id);
        c->init();
        EXPECT_EQ(c->mRno, 0u);
        u32 moves = 0;
        while (!c->isActive() && moves < 10) {
            c->move();
            ++moves;
        }
        EXPECT_EQ(moves, id == 0 ? 1u : 4u) << id;
        EXPECT_EQ(c->mRno, 1u) << "byte 1 back to 0";
    }
}

TEST_F(CharacterPlacementTest, LeavingDeletesAtOnceOrAfterTheFade) {
    uCharacter* now = makeCharacter(1);
    now->fadeOutAndKill(0.0f);
    EXPECT_EQ(now->getBeFlag(), cUnit::BE_DELETE_REQUESTED);

    uCharacter* c = makeCharacter(1);
    c->mRno = uCharacter::ROUTINE_ACTIVE;
    c->fadeOutAndKill(4.0f);
    EXPECT_EQ(c->getRoutine(), u32(uCharacter::ROUTINE_LEAVING));
    u32 moves = 0;
    while (c->mAlphaFadeCtrl.isFading() && moves < 20) {
        c->move();
        ++moves;
        EXPECT_EQ(c->getBeFlag(), cUnit::BE_ALIVE) << "on stage while the fade runs: " << moves;
    }
    EXPECT_EQ(moves, 4u);
    EXPECT_LE(c->mTransparency, 0.01f);
    c->move();
    EXPECT_EQ(c->getBeFlag(), cUnit::BE_DELETE_REQUESTED) << "deleted in the move after the fade";
}

TEST_F(CharacterPlacementTest, ForcedTalkingWinsOverForcedSilence) {
    uCharacter* c = makeCharacter();
    struct Case {
        u32 bits;
        bool before, after;
    } cases[] = {
        {uCharacter::STATE_FORCED_TALKING | uCharacter::STATE_FORCED_SILENT, false, true},
        {uCharacter::STATE_FORCED_TALKING, false, true},
        {uCharacter::STATE_FORCED_SILENT, true, false},
        {0, true, true},  // no running script player: the bit keeps its value
        {0, false, false},
    };
    for (const Case& k : cases) {
        c->mState = k.bits | (k.before ? uCharacter::STATE_TALKING : 0u);
        c->move();
        EXPECT_EQ(c->isTalking(), k.after) << k.bits << " " << k.before;
    }
}

TEST_F(CharacterPlacementTest, WaitingActionsEventsEyeBlendAndReset) {
    uCharacter* c = makeCharacter();
    c->mState |= uCharacter::STATE_NO_RETURN_MOTION;
    c->setActionAndWait(1, true);
    EXPECT_NE(c->mState & uCharacter::STATE_WAIT_CONTROLLER, 0u);
    EXPECT_EQ(c->mState & uCharacter::STATE_NO_RETURN_MOTION, 0u);
    c->mMotionCtrl.setEventEnable(true);
    c->mMotionCtrl.mEvent = 1;
    EXPECT_FALSE(c->isActionEventReached()) << "the change is not acknowledged yet";
    c->mPreviousActionNo = c->getAction();
    EXPECT_TRUE(c->isActionEventReached());

    c->startEyeBlend(2.0f);
    c->move();
    c->move();
    EXPECT_EQ(c->mEyeBlendLength, 2.0f);
    c->move();
    EXPECT_EQ(c->mEyeBlendLength, 0.0f);
    EXPECT_EQ(c->mEyeBlendTime, 0.0f);

    c->startScriptMove(KxVector3{3.0f, 0.0f, 0.0f, 0.0f}, 10.0f, 0, false);
    c->fadeOut(0.0f);
    c->resetScriptState();
    EXPECT_FALSE(c->isScriptMoving());
    EXPECT_EQ(c->mScriptPos.mStart.x, 0.0f);
    EXPECT_NEAR(c->mTransparency, 1.0f, kEps) << "shown at once";
}

// ---- Material patterns ----

TEST_F(CharacterPlacementTest, MaterialPatternsReadOnlyTheRowsOfTheCharactersTable) {
    mMaterial230.list[32].id = 7;
    mMaterial230.list[32].no = 4;
    mMaterial000.list[31].id = u32(-1);
    mMaterial000.list[31].no = 2;
    struct Case {
        s32 id, pattern;
        bool valid;
        s32 part, animation;
    } cases[] = {
        {68, 32, true, 7, 4},   {68, 33, false, 0, 0}, {1, 31, true, -1, 2}, {1, 32, false, 0, 0},
        {138, 32, false, 0, 0}, {1, -1, false, 0, 0},  {9, 33, true, -1, 33},  // no table: the pattern itself
        {23, 0, false, 0, 0},   // a table the set has not loaded
    };
    for (const Case& k : cases) {
        uCharacter* c = makeCharacter(k.id, false);
        s32 part = 0, animation = 0;
        EXPECT_EQ(c->findMaterialPattern(k.pattern, part, animation), k.valid) << k.id << "/" << k.pattern;
        if (!k.valid) continue;
        EXPECT_EQ(part, k.part) << k.id << "/" << k.pattern;
        EXPECT_EQ(animation, k.animation) << k.id << "/" << k.pattern;
    }
}

TEST_F(CharacterPlacementTest, TheRequestedPatternBecomesTheAppliedOneEachMove) {
    uCharacter* c = makeCharacter(1);
    c->mRequestedPattern = 31;
    c->move();
    EXPECT_EQ(c->mAppliedPattern, 31);
    c->mRequestedPattern = -1;
    c->move();
    EXPECT_EQ(c->mAppliedPattern, -1) << "also when none is requested";
}

// ---- Eyes ----

TEST_F(CharacterPlacementTest, TheEyeOffsetFollowsTheBlendAndTheMirror) {
    mpResource->mLeftEye.mControlId = 3;
    mpResource->mLeftEye.mLeftOffset = 0.25f;
    mpResource->mLeftEye.mRightOffset = -0.5f;
    mpResource->mRightEye.mControlId = 4;
    uCharacter* c = makeCharacter();
    c->mEyeSideState = 1;
    f32 expected[2] = {0.0f, 0.0f};
    mpResource->applyEyeOffset(3, expected, 1, 0, 1.0f);
    f32 mirroredExpected[2] = {0.0f, 0.0f};
    mpResource->applyEyeOffset(3, mirroredExpected, -1, 0, 1.0f);
    ASSERT_NE(expected[0], mirroredExpected[0]) << "the sample's offsets tell the sides apart";

    f32 pair[2] = {0.0f, 0.0f};
    c->startEyeBlend(4.0f);
    c->mEyeBlendTime = 2.0f;
    c->applyEyeState(3, pair, false);
    EXPECT_EQ(pair[0], 0.0f) << "weight 0 until twice the time passes the length";
    EXPECT_EQ(c->mState & uCharacter::STATE_LEFT_EYE_SET, 0u) << "no mark from the frame step";
    c->mEyeBlendTime = 2.5f;
    c->applyEyeState(3, pair, true);
    EXPECT_FLOAT_EQ(pair[0], expected[0]);
    EXPECT_NE(c->mState & uCharacter::STATE_LEFT_EYE_SET, 0u);

    c->startEyeBlend(0.0f);
    c->mScale.x = -1.0f;
    f32 mirrored[2] = {0.0f, 0.0f};
    c->applyEyeState(3, mirrored, false);
    EXPECT_FLOAT_EQ(mirrored[0], mirroredExpected[0]) << "the side state turns with the mirror";
    c->mId = 162;
    c->mPositionNo = 16;
    f32 held[2] = {0.7f, 0.0f};
    c->applyEyeState(4, held, false);
    EXPECT_EQ(held[0], 0.0f) << "character 162 mirrored on position 16 drops the eye's x";
}

TEST_F(CharacterPlacementTest, TheFrameStepFilesBothEyesUnlessAnotherControllerSetThem) {
    mpResource->mLeftEye.mControlId = 3;
    mpResource->mRightEye.mControlId = 4;
    uCharacter* c = makeCharacter();
    c->mState |= uCharacter::STATE_RIGHT_EYE_SET;
    c->mOverrideNum = 0;
    c->move();
    bool left = false, right = false;
    for (u32 i = 0; i < c->getMaterialOverrideNum(); ++i) {
        left = left || c->getMaterialOverride(i).mPart == 3;
        right = right || c->getMaterialOverride(i).mPart == 4;
    }
    EXPECT_TRUE(left);
    EXPECT_FALSE(right);
    EXPECT_TRUE(c->isShown()) << "no layout: the display bit stays set";
}

// ---- Side parts ----

TEST_F(CharacterPlacementTest, SidePartsFollowTheCameraOfTheCharactersView) {
    Owned<sCamera> cameras{kxNew<sCamera>()};
    Owned<uFreeCamera> camera{kxNew<uFreeCamera>()};
    cameras->setViewportCamera(1, camera.get());
    mpResource->mLeftPartsNo = 5;
    mpResource->mRightPartsNo = 6;
    uCharacter* c = makeCharacter();
    ASSERT_NE(c->findJoint(4), nullptr) << "the sample model has a joint 4";
    struct Case {
        u32 view;
        bool use;
        f32 threshold;
        bool left, right;
    } cases[] = {
        {2, true, -2.0f, true, false},  // every side is at least -2
        {2, true, 2.0f, false, true},   // and below 2
        {2, false, -2.0f, false, false}, {2, false, 2.0f, false, false},
        {8, true, -2.0f, false, false},  // draw view 8 changes nothing
    };
    for (const Case& k : cases) {
        c->setPartsDisp(false, 5);
        c->setPartsDisp(false, 6);
        c->setDrawView(k.view);
        c->mUseLeftRightParts = k.use;
        mpResource->mPartsSideThreshold = k.threshold;
        c->updateLeftRightParts();
        EXPECT_EQ(c->getPartsDisp(5), k.left) << k.view << " " << k.use << " " << k.threshold;
        EXPECT_EQ(c->getPartsDisp(6), k.right) << k.view << " " << k.use << " " << k.threshold;
    }
    c->setPartsDisp(true, 5);
    c->setPartsDisp(true, 6);
    c->mUseLeftRightParts = false;
    c->setDrawView(2);
    c->updateLeftRightParts();
    EXPECT_FALSE(c->getPartsDisp(5));
    EXPECT_FALSE(c->getPartsDisp(6));
    cameras->setViewportCamera(1, nullptr);
    mpResource->mLeftPartsNo = mpResource->mRightPartsNo = -1;
}

// ---- Actions ----

TEST_F(CharacterPlacementTest, ANewActionResetsTheScriptedSpeedSidePartsAndFrameTime) {
    uCharacter* c = makeCharacter();
    for (bool keepScale : {false, true}) {
        c->startScriptSpeed(2.0f, 10.0f, 0, false);
        c->mUseLeftRightParts = false;
        c->mBlendFramesAccepted = 0;
        c->mDeltaTimeScale = 0.5f;
        c->mState = keepScale ? uCharacter::STATE_RESET_SCALE_ON_END : 0u;
        c->addMaterialOverride(uCharacter::OVERRIDE_COLOR, 1, KxVector4{});
        c->setAction(1);
        EXPECT_EQ(c->mScriptSpeed.mDuration, 0.0f);
        EXPECT_TRUE(c->mUseLeftRightParts);
        EXPECT_EQ(c->mBlendFramesAccepted, 1);
        EXPECT_EQ(c->getMaterialOverrideNum(), 0u);
        EXPECT_EQ(c->mDeltaTimeScale, keepScale ? 0.5f : 1.0f) << keepScale;
    }
}

TEST_F(CharacterPlacementTest, OnlyTheTwoStageViewsAreTestedAgainstACamera) {
    uCharacter* c = makeCharacter();
    for (u32 view : {0u, 8u, 16u}) {
        c->setDrawView(view);
        EXPECT_TRUE(c->isVisibleInView()) << view;
    }
    for (u32 view : {2u, 4u, 6u}) {
        c->setDrawView(view);
        EXPECT_FALSE(c->isVisibleInView()) << "no camera manager: " << view;
    }
}

TEST_F(CharacterPlacementTest, StateMachineCharactersKeepTheReverseFlagAndFlagPartsInStep) {
    mpResource->mReverseFlagType = 0;
    mpResource->mReverseFlagNo = 40;
    uCharacter* plain = makeCharacter();
    plain->mScale.x = -1.0f;
    plain->updateFlagParts();
    EXPECT_FALSE(mpFlags->getFlag(0, 40)) << "only state-machine characters";

    auto* c = kxNew<nQK::uFSMCharacter>();
    ASSERT_TRUE(mpUnits->addUnit(sAppUnit::LINE_CHARACTER, c, 0));
    mUnits.push_back(c);
    c->setBeFlag(cUnit::BE_ALIVE);
    c->setResource(mpResource);
    c->mScale.x = -1.0f;
    c->updateFlagParts();
    EXPECT_TRUE(mpFlags->getFlag(0, 40)) << "set while mirrored";
    c->mScale.x = 1.0f;
    c->updateFlagParts();
    EXPECT_FALSE(mpFlags->getFlag(0, 40)) << "cleared otherwise";
    mpResource->mReverseFlagType = mpResource->mReverseFlagNo = -1;

    c->mId = 19;
    mpFlags->setFlag(4, 247);
    c->setPartsDisp(false, 14);
    c->setPartsDisp(false, 52);
    c->setPartsDisp(true, 82);
    c->setPartsDisp(true, 57);
    c->setPartsDisp(false, 87);
    c->updateFlagParts();
    EXPECT_TRUE(c->getPartsDisp(14));
    EXPECT_FALSE(c->getPartsDisp(82));
    EXPECT_TRUE(c->getPartsDisp(87));

    c->mId = 16;
    mpFlags->setFlag(0, 69);
    c->setPartsDisp(false, 14);
    c->setPartsDisp(false, 18);
    c->updateFlagParts();
    EXPECT_TRUE(c->getPartsDisp(18));
    EXPECT_TRUE(mpFlags->getFlag(0, 69));
    c->setPartsDisp(true, 14);
    c->updateFlagParts();
    EXPECT_FALSE(mpFlags->getFlag(0, 69)) << "cleared once part 14 shows";
}

TEST_F(CharacterPlacementTest, SettlingAnAction) {
    uCharacter* c = makeCharacter();
    c->setAction(1);
    EXPECT_FALSE(c->isActionSettled()) << "not acknowledged";
    c->move();
    ASSERT_TRUE(c->isActionAcknowledged());
    c->mActionCtrl.mScheduler.mLoop = false;
    EXPECT_TRUE(c->isActionSettled()) << "an ordinary character needs no readiness checks";
    c->mActionCtrl.mScheduler.mLoop = true;
    c->getMotionLayer(0).mInterCount = 2.0f;
    EXPECT_FALSE(c->isActionSettled()) << "a looping action blends in first";
    c->getMotionLayer(0).mInterCount = 0.0f;
    EXPECT_TRUE(c->isActionSettled());
    c->setBeFlag(cUnit::BE_NEW);
    EXPECT_FALSE(c->isActionSettled());
    c->setBeFlag(cUnit::BE_ALIVE);

    // The kept frame time returns to normal once the action settles.
    c->mActionCtrl.mScheduler.mLoop = false;
    c->mState |= uCharacter::STATE_RESET_SCALE_ON_END;
    c->mDeltaTimeScale = 0.5f;
    c->move();
    EXPECT_EQ(c->mDeltaTimeScale, 1.0f);
    EXPECT_EQ(c->mState & uCharacter::STATE_RESET_SCALE_ON_END, 0u);
}

}  // namespace
