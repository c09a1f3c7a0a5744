#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "game/app/sAppSaveData.h"
#include "game/camera/uAppMotionCamera.h"
#include "game/unit/AppStageUnits.h"
#include "game/unit/sAppUnit.h"
#include "game/support/CameraTestSupport.h"

using namespace nCameraTest;

namespace {

using Record = u8[uAppMotionCamera::SAVE_RECORD_SIZE];

class AppMotionCameraRecordsTest : public ::testing::Test {
protected:
    void SetUp() override {
        mpCamera->setCameraList(nullptr);
        mpCamera->mCurveCut = 0;  // no cut change pending
        mpCamera->mAppFlags |= uAppMotionCamera::FLAG_RECORDING;
    }
    void steps(u32 count) {
        for (u32 i = 0; i < count; ++i) mpCamera->move();
    }
    // The newest record's kind and bytes 4 and 5.
    std::array<u8, 3> newest() const {
        const u8* at = mpCamera->getCommandStack() + mpCamera->getStackPosition();
        return {at[0], at[4], at[5]};
    }

    AppSystems mSystems;
    Owned<uAppMotionCamera> mpCamera{kxNew<uAppMotionCamera>()};
};

TEST_F(AppMotionCameraRecordsTest, ARewindPlaysTheLastStepBackwards) {
    const KxVector3 start{0, 200, -700, 0};
    mpCamera->pushCommandMarker();
    mpCamera->moveCameraPos({100, 50, -300, 0}, 30, 1, false);
    mpCamera->moveRoll(20, 0, 0, true);
    steps(30);
    EXPECT_FLOAT_EQ(mpCamera->mCameraPos.x, 100.0f);

    EXPECT_FALSE(mpCamera->rewindCommands());
    EXPECT_TRUE(mpCamera->isCommandStackEmpty());
    // The eye runs back over 30 frames; the roll recorded with 0 frames over 0.001.
    EXPECT_EQ(mpCamera->mEyeMove.mDuration, 30.0f);
    EXPECT_EQ(mpCamera->mEyeMove.mKind, 1);
    EXPECT_FLOAT_EQ(mpCamera->mRollMove.mDuration, 0.001f);
    steps(15);
    EXPECT_GT(mpCamera->mCameraPos.x, 1.0f);
    steps(15);
    EXPECT_FLOAT_EQ(mpCamera->mCameraPos.x, start.x);
    EXPECT_FLOAT_EQ(mpCamera->mCameraPos.z, start.z);
    EXPECT_FLOAT_EQ(mpCamera->mRoll, 0.0f);
    EXPECT_FALSE(mpCamera->rewindCommands());
}

TEST_F(AppMotionCameraRecordsTest, LayoutMotionsMergeWithTheNewestRecord) {
    struct Case {
        u8 older;
        u8 newer;
        s32 merged;  // -1: pushed as a record of its own
    } const cases[] = {{1, 0, 2}, {8, 7, 2}, {3, 0, 0}, {0, 1, 3}, {7, 8, 3}, {2, 8, 8}, {0, 0, -1}, {5, 1, -1}};
    for (const Case& c : cases) {
        mpCamera = Owned<uAppMotionCamera>(kxNew<uAppMotionCamera>());
        mpCamera->pushLayoutMotionCommand(4, c.older);
        mpCamera->pushCommandMarker();
        mpCamera->pushLayoutMotionCommand(4, c.newer);
        const u32 expected = c.merged >= 0 ? 128 - 10 : 128 - 16;
        EXPECT_EQ(mpCamera->getStackPosition(), expected) << int(c.older) << " " << int(c.newer);
        if (c.merged >= 0) {
            EXPECT_EQ(mpCamera->getCommandStack()[128 - 6 + 5], c.merged);
        }
    }
    // Another motion number, and a stack holding only a marker.
    mpCamera = Owned<uAppMotionCamera>(kxNew<uAppMotionCamera>());
    mpCamera->pushLayoutMotionCommand(4, 1);
    mpCamera->pushLayoutMotionCommand(5, 0);
    EXPECT_EQ(mpCamera->getStackPosition(), 116u);
    mpCamera = Owned<uAppMotionCamera>(kxNew<uAppMotionCamera>());
    mpCamera->pushCommandMarker();
    mpCamera->pushLayoutMotionCommand(4, 1);
    EXPECT_EQ(mpCamera->getStackPosition(), 124u);
}

TEST_F(AppMotionCameraRecordsTest, ARewindReplaysALayoutMotionOnTheScenesLayout) {
    Owned<sAppUnit> units(kxNew<sAppUnit>());  // files the layout's cameras
    Owned<nQK::uScene> scene(kxNew<nQK::uScene>());
    Owned<nQK::uAppLayout> layout(kxNew<nQK::uAppLayout>());
    mpCamera->mRepeat = mpCamera->mCutRepeat = true;
    mpCamera->pushLayoutMotionCommand(6, 8);
    // Without a scene the record goes and the rewind still reports it.
    EXPECT_TRUE(mpCamera->rewindCommands());
    EXPECT_TRUE(mpCamera->mRepeat);
    scene->setLayout(layout.get());
    mSystems.mpScenario->setScene(scene.get());
    mpCamera->pushLayoutMotionCommand(6, 8);
    EXPECT_TRUE(mpCamera->rewindCommands());
    EXPECT_EQ(layout->getCameraCut(), 6);
    EXPECT_EQ(layout->getPlayType(), 8);
    EXPECT_EQ(layout->getCameraSpeed(), -2.0f);
    EXPECT_FALSE(mpCamera->mRepeat || mpCamera->mCutRepeat);
    mSystems.mpScenario->setScene(nullptr);
}

TEST_F(AppMotionCameraRecordsTest, AFullStackDropsWhatNoLongerFits) {
    uAppMotionCamera::VectorMove vector;
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(mpCamera->pushVectorMoveCommand(1, vector));
    mpCamera->pushLayoutMotionCommand(1, 0);
    mpCamera->pushCommandMarker();
    ASSERT_EQ(mpCamera->getStackPosition(), 10u);
    EXPECT_FALSE(mpCamera->pushMoveCommand(3, uAppMotionCamera::ScalarMove{}));
    EXPECT_EQ(mpCamera->getStackPosition(), 10u);
    mpCamera->pushCommandMarker();
    mpCamera->pushLayoutMotionCommand(2, 0);
    EXPECT_EQ(mpCamera->getStackPosition(), 0u);
}

TEST_F(AppMotionCameraRecordsTest, TheSaveRecordLandsEveryMoveAtItsEnd) {
    mSystems.setEpisodeSet(sLauncher::EPISODE_VX);
    mpCamera->moveCameraPos({10, 20, 30, 0}, 40, 2, false);
    mpCamera->moveTargetPos({1, 2, 3, 0}, 40, 1, false);
    mpCamera->moveBaseFov(30, 40, 0, false);
    mpCamera->moveRoll(15, 40, 0, false);
    mpCamera->moveDepth(900, 40, 0, false);
    mpCamera->moveCameraOffset({0, 5, 0, 0}, 40, 0, false);
    mpCamera->mRepeat = mpCamera->mCutRepeat = true;
    steps(3);
    Record record = {};
    mpCamera->storeToSave(record);

    Owned<uAppMotionCamera> restored(kxNew<uAppMotionCamera>());
    restored->mCurveCut = 0;
    restored->mAppFlags = uAppMotionCamera::FLAG_EYE_OFFSET | uAppMotionCamera::FLAG_TARGET_OFFSET;
    restored->loadFromSave(record);
    EXPECT_EQ(restored->mAppFlags, uAppMotionCamera::FLAG_RESTORED);
    EXPECT_TRUE(restored->mRepeat && restored->mCutRepeat);
    EXPECT_EQ(restored->getStackPosition(), mpCamera->getStackPosition());
    EXPECT_EQ(std::memcmp(restored->getCommandStack(), mpCamera->getCommandStack(), 128), 0);
    restored->move();
    EXPECT_FLOAT_EQ(restored->mCameraPos.x, 10.0f);
    EXPECT_FLOAT_EQ(restored->mTargetPos.z, 3.0f);
    EXPECT_FLOAT_EQ(restored->mFov, 30 * 0.9375f);
    EXPECT_FLOAT_EQ(restored->mRoll, 15.0f);
    EXPECT_FLOAT_EQ(restored->getDepth(), 900.0f);
    EXPECT_FLOAT_EQ(restored->mCameraOffset.y, 5.0f);
    EXPECT_FALSE(restored->isMoving());

    // The depth record goes the same way.
    u8 depth[uAppMotionCamera::DEPTH_RECORD_SIZE] = {};
    mpCamera->storeDepthToSave(depth);
    restored->stopMoves(true);
    restored->loadDepthFromSave(depth);
    EXPECT_FLOAT_EQ(restored->getDepth(), 900.0f);

    // Through the save data's place of the live set.
    Owned<sAppSaveData> save(kxNew<sAppSaveData>());
    mpCamera->storeToSave();
    EXPECT_EQ(std::memcmp(save->getCameraRecord(0), record, sizeof(record)), 0);
}

TEST_F(AppMotionCameraRecordsTest, RecordsFromASaveFileAreBoundedBeforeUse) {
    Record record = {};
    const auto setPosition = [&](u32 position) { std::memcpy(record + 572, &position, 4); };
    // A position past the stack: empty.
    setPosition(200);
    mpCamera->loadFromSave(record);
    EXPECT_TRUE(mpCamera->isCommandStackEmpty());
    // A kind above 12, and a record running past the stack's end.
    for (auto [position, kind] : {std::pair<u32, u8>{100, 13}, {120, 1}, {126, 3}}) {
        std::memset(record + 444, 0, 128);
        record[444 + position] = kind;
        setPosition(position);
        mpCamera->loadFromSave(record);
        EXPECT_FALSE(mpCamera->rewindCommands()) << int(kind);
        EXPECT_TRUE(mpCamera->isCommandStackEmpty()) << int(kind);
    }
    // Moves with values that are not finite load stopped.
    const f32 nan = std::numeric_limits<f32>::quiet_NaN();
    const f32 one = 1.0f;
    std::memcpy(record + 16, &nan, 4);  // eye move start x
    std::memcpy(record + 52, &one, 4);  // eye move duration
    std::memcpy(record + 256 + 16, &nan, 4);  // fov move duration
    setPosition(128);
    mpCamera->loadFromSave(record);
    EXPECT_EQ(mpCamera->mEyeMove.mDuration, 0.0f);
    EXPECT_EQ(mpCamera->mFovMove.mDuration, 0.0f);
}

}  // namespace
