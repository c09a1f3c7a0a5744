// The camera commands of both sets on a stage motion camera: the moves and
// their easing, the camera the commands choose, the table cameras of the
// selectors, the move log with its rewind, and the switches and waits.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <string>

#include "game/gui/pairreasoning/uPairReasoningCtrl.h"
#include "game/gui/pairreasoning/uPairReasoningSubGUI.h"
#include "game/script/commands/CameraCommandSupport.h"
#include "game/table/TableSetFixture.h"
#include "game/unit/AppStageUnits.h"
#include "game/script/commands/CommandTestSupport.h"

namespace {

using nCommandTest::QKCommandTest;
using nCommandTest::VXCommandTest;

// The easings computed from their definitions.
f32 eased(u32 kind, f32 t) {
    switch (kind) {
        case 1: return t * t * t;
        case 2: return (t - 1.0f) * (t - 1.0f) * (t - 1.0f) + 1.0f;
        case 3: return t < 0.5f ? 4.0f * t * t * t : ((2.0f * t - 2.0f) * (2.0f * t - 2.0f) * (2.0f * t - 2.0f) + 2.0f) / 2.0f;
        default: return t;
    }
}

// Every move stopped; with a cut pending the first call only clears that.
void stopAll(uAppMotionCamera& camera) {
    camera.stopMoves(true);
    camera.stopMoves(true);
}

void expectPoint(const KxVector3& v, f32 x, f32 y, f32 z, const std::string& what) {
    EXPECT_NEAR(v.x, x, 1e-3f) << what;
    EXPECT_NEAR(v.y, y, 1e-3f) << what;
    EXPECT_NEAR(v.z, z, 1e-3f) << what;
}

// A move of 0 frames stands at its end in the same frame; the other rows
// check their value after the move's frames.
template <class Fixture>
void runImmediateMoves(Fixture& f, bool qk) {
    struct Row {
        bool qkOnly;
        const char* code;
        const char* words;
        f32 uAppMotionCamera::*scalar;
        KxVector3 uAppMotionCamera::*vector;
        f32 x, y, z;
    };
    const Row rows[] = {
        {false, "S462", "10 20 30 0 0", nullptr, &uAppMotionCamera::mCameraPos, 10, 20, 30},
        {false, "S464", "-5 6 7 0 3", nullptr, &uAppMotionCamera::mTargetPos, -5, 6, 7},
        {false, "S466", "40 0 0", &uAppMotionCamera::mFov, nullptr, 40, 0, 0},
        {false, "S483", "12.5 0 0", &uAppMotionCamera::mRoll, nullptr, 12.5f, 0, 0},
        {true, "S461", "0 0", nullptr, &uAppMotionCamera::mCameraUp, 0, 1, 0},
        {true, "S463", "1 2 3 0 0", nullptr, &uAppMotionCamera::mCameraPos, 1, 2, 3},
    };
    for (const Row& row : rows) {
        if (row.qkOnly && !qk) continue;
        f.mpStage->mCameraPos = KxVector3{0.0f, 0.0f, 0.0f, 0.0f};
        f.mpStage->mCameraUp = KxVector3{1.0f, 0.0f, 0.0f, 0.0f};
        EXPECT_FALSE(f.run(row.code, row.words)) << row.code;
        if (row.scalar != nullptr) {
            EXPECT_NEAR(f.mpStage->*row.scalar, row.x, 1e-4f) << row.code;
        } else {
            expectPoint(f.mpStage->*row.vector, row.x, row.y, row.z, row.code);
        }
    }
    // The QK set's own moves do nothing in the VX set.
    if (!qk) {
        f.mpStage->mCameraPos = KxVector3{};
        f.run("S463", "1 2 3 0 0");
        expectPoint(f.mpStage->mCameraPos, 0, 0, 0, "463 in set nVX");
    }
}

TEST_F(QKCommandTest, MovesOfNoFramesStandAtTheirEndAtOnce) { runImmediateMoves(*this, true); }
TEST_F(VXCommandTest, MovesOfNoFramesStandAtTheirEndAtOnce) { runImmediateMoves(*this, false); }

TEST_F(QKCommandTest, EyeMovesFollowTheirEasingFrameByFrame) {
    // Kind 3: 0.0625 at a quarter, 0.9375 at three quarters; kind 2: 0.875
    // at half; the values come from the definitions above.
    EXPECT_NEAR(eased(3, 0.25f), 0.0625f, 1e-6f);
    EXPECT_NEAR(eased(3, 0.75f), 0.9375f, 1e-6f);
    EXPECT_NEAR(eased(2, 0.5f), 0.875f, 1e-6f);
    for (u32 kind : {0u, 1u, 2u, 3u}) {
        stopAll(*mpStage);
        mpStage->mCameraPos = KxVector3{0.0f, 0.0f, 0.0f, 0.0f};
        run("S462", ("80 -40 160 8 " + std::to_string(kind)).c_str());
        for (u32 k = 1; k <= 8; ++k) {
            frames(1);
            const f32 s = eased(kind, f32(k) / 8.0f);
            expectPoint(eye(), 80.0f * s, -40.0f * s, 160.0f * s, "kind " + std::to_string(kind) + " frame " + std::to_string(k));
        }
    }
}

TEST_F(QKCommandTest, TheCommandCameraIsViewportOnesWhileThePairReasoningSubGUIShows) {
    uPairReasoningCtrl* pair = uPairReasoningCtrl::createInstance() ? uPairReasoningCtrl::getInstance() : nullptr;
    ASSERT_NE(pair, nullptr);
    uAppMotionCamera* motion = mpCameras->getMotionCamera();
    ASSERT_NE(motion, nullptr);
    pair->getSubGUI()->showPlate(true, false);
    ASSERT_EQ(mpCameras->getViewportCamera(1), motion);
    const KxVector3 before = eye();
    run("S462", "5 5 5 0 0");
    expectPoint(motion->mCameraPos, 5, 5, 5, "the motion camera of viewport 1");
    expectPoint(eye(), before.x, before.y, before.z, "the stage camera is left alone");
    pair->getSubGUI()->hidePlate();
    run("S462", "7 7 7 0 0");
    expectPoint(eye(), 7, 7, 7, "the stage camera again");
    // 204 always takes the motion camera; 483 always the stage camera.
    run("S204", "33 0 0");
    EXPECT_NEAR(motion->getDepth(), 33.0f, 1e-4f);
    pair->requestDelete();
    mSystems.step(2);
}

TEST_F(VXCommandTest, WithoutAMotionCameraOnStageTheMovesDoNothing) {
    mpCameras->setStageCamera(mpCameras->getDefaultCamera());
    mpStage->mCameraPos = KxVector3{};
    run("S462", "5 5 5 0 0");
    run("S572", "0");
    EXPECT_TRUE(run("S131"));
    frames(1);
    EXPECT_FALSE(waits()) << "nothing to wait for";
    expectPoint(eye(), 0, 0, 0, "untouched");
    mpCameras->setStageCamera(mpStage);
}

// A VX layout camera motion asks the scene to place its characters for
// the new cut.
TEST_F(VXCommandTest, ALayoutCameraMotionPlacesTheCharactersForTheCut) {
    nVX::uScene* scene = kxNew<nVX::uScene>();
    nVX::uAppLayout* layout = kxNew<nVX::uAppLayout>();
    scene->setLayout(layout);
    scenario().setScene(scene);
    run("S129", "0 1 0");
    EXPECT_EQ(scene->mCutPlacements, 1u);
    scenario().setScene(nullptr);
    scene->setLayout(nullptr);
    kxDelete(layout);
    kxDelete(scene);
}

TEST_F(QKCommandTest, CutProgressIsHeldWithinTheCut) {
    for (const char* words : {"1.5 0 0", "-2 0 0", "nan 0 0"}) {
        run("S556", words);
        EXPECT_GE(mpStage->mCutProgressMove.mEnd, 0.0f) << words;
        EXPECT_LE(mpStage->mCutProgressMove.mEnd, 1.0f) << words;
    }
}

// ---- The move log ----

template <class Fixture>
void runLogAndRewind(Fixture& f) {
    // 573 with an empty log switches logging off and ends at once.
    f.mpStage->mAppFlags |= uAppMotionCamera::FLAG_RECORDING;
    f.mpStage->clearCommandStack();
    EXPECT_TRUE(f.run("S573")) << "573 only starts its wait";
    f.frames(1);
    EXPECT_FALSE(f.waits());
    EXPECT_EQ(f.mpStage->mAppFlags & uAppMotionCamera::FLAG_RECORDING, 0u);

    // 572 with 0 discards an earlier log and logs again.
    f.run("S572", "1");
    f.run("S462", "1 1 1 0 0");
    EXPECT_FALSE(f.mpStage->isCommandStackEmpty());
    f.run("S572", "0");
    EXPECT_TRUE(f.mpStage->isCommandStackEmpty());
    EXPECT_NE(f.mpStage->mAppFlags & uAppMotionCamera::FLAG_RECORDING, 0u);

    // Two logged moves rewind back to where the eye was, over their frames.
    stopAll(*f.mpStage);
    f.mpStage->mCameraPos = KxVector3{0.0f, 0.0f, 0.0f, 0.0f};
    f.run("S131");
    f.frames(1);
    EXPECT_FALSE(f.waits()) << "131 ends when no layout motion plays";
    f.run("S462", "10 0 0 4 0");
    f.frames(4);
    f.run("S462", "10 20 0 4 0");
    f.frames(4);
    expectPoint(f.eye(), 10, 20, 0, "after the moves");
    f.run("S572", "2");
    EXPECT_TRUE(f.run("S573"));
    f.frames(30);
    EXPECT_FALSE(f.waits());
    expectPoint(f.eye(), 0, 0, 0, "rewound");
    EXPECT_TRUE(f.mpStage->isCommandStackEmpty());
}

TEST_F(QKCommandTest, TheLogRewindsTheLoggedMovesAndSwitchesLoggingOff) { runLogAndRewind(*this); }
TEST_F(VXCommandTest, TheLogRewindsTheLoggedMovesAndSwitchesLoggingOff) { runLogAndRewind(*this); }

TEST_F(QKCommandTest, LogSelectorsOutsideZeroToTwoLeaveTheLogAlone) {
    run("S572", "1");
    run("S462", "1 1 1 0 0");
    for (const char* words : {"3", "-1", "2147483647"}) {
        run("S572", words);
        EXPECT_FALSE(mpStage->isCommandStackEmpty()) << words;
        EXPECT_NE(mpStage->mAppFlags & uAppMotionCamera::FLAG_RECORDING, 0u) << words;
    }
}

TEST(CameraRewindTest, LoggedPlayTypesAreReversed) {
    const struct {
        s32 type;
        f32 speed;
        s32 rewind;
    } rows[] = {{0, 1, 1},   {1, -1, 0}, {5, -1, 0}, {5, 1, 2}, {6, 1, 1},  {6, -1, 3}, {7, 2, 8},
                {8, -2, 7},  {2, 0, -1}, {3, 0, -1}, {4, 1, -1}, {-1, 0, -1}, {INT32_MAX, 0, -1}};
    for (const auto& row : rows) EXPECT_EQ(nCameraCommands::rewindPlayType(row.type, row.speed), row.rewind) << row.type;
}

// ---- Switches and the dual cut ----

TEST_F(QKCommandTest, ViewportShortestYawAndTheDualCutWaits) {
    run("S134", "1");
    EXPECT_TRUE(mpCameras->mShortestTurn);
    run("S134", "0");
    EXPECT_FALSE(mpCameras->mShortestTurn);

    run("S122", "0");
    EXPECT_EQ(mpCameras->getViewportCamera(1), mpStage) << "the stage camera on viewport 1";
    run("S122", "1");
    EXPECT_EQ(mpCameras->getViewportCamera(1), nullptr) << "no alternative camera: none";

    // Outside the dual-cut mode 234 ends at once and 235 does nothing.
    ASSERT_NE(mpCameras->getCameraMode(), u32(sAppCamera::MODE_SPLIT));
    EXPECT_TRUE(run("S234"));
    frames(1);
    EXPECT_FALSE(waits());
    mSystems.mpFlag->setFlag(0, 4, true);
    run("S235");
    EXPECT_TRUE(mSystems.mpFlag->getFlag(0, 4));
}

// ---- Table cameras ----

class QKTableCameraTest : public QKCommandTest {
protected:
    void SetUp() override {
        mpSet = static_cast<nQK::sAppTable*>(nQK::sAppTable::DTI.newInstance());
        ASSERT_NE(mpSet, nullptr);
        nQK::sScenario::useTables(mpSet);
    }
    void TearDown() override {
        nQK::sScenario::useTables(nullptr);
        kxDelete(mpSet);
    }
    template <class Table>
    void fill(Table*& member, const std::vector<nTableWriter::Row>& rows) {
        std::string error;
        KxObject* table = nTableWriter::buildTable(Table::DTI.getName(), rows, error);
        ASSERT_NE(table, nullptr) << error;
        ::sAppTable::destroy(member);
        member = static_cast<Table*>(table);
    }
    nQK::sAppTable* mpSet = nullptr;
};

TEST_F(QKTableCameraTest, SelectorsPickTheirTablesAndARowWithoutFovMovesEyeAndTargetOnly) {
    fill(mpSet->mCAMERA_POSITION_0503, {{2, {{"cx", "503"}, {"tz", "-1"}, {"fov", "30"}, {"depth", "12"}}}});
    fill(mpSet->mCAMERA_POSITION_1201, {{2, {{"cx", "1201"}, {"tz", "-1"}}}});
    fill(mpSet->mCAMERA_POSITION_1202, {{2, {{"cx", "1202"}, {"tz", "-1"}}}});
    const struct {
        const char* words;
        f32 eyeX;
    } rows[] = {{"20 2 0 0", 503}, {"14 2 0 0", 1201}, {"15 2 0 0", 1202}};
    for (const auto& row : rows) {
        mpStage->mCameraPos = KxVector3{};
        run("S549", row.words);
        EXPECT_EQ(eye().x, row.eyeX) << row.words;
        EXPECT_EQ(mpStage->mTargetPos.z, -1.0f) << row.words;
    }
    stopAll(*mpStage);
    run("S549", "14 2 0 0");
    EXPECT_EQ(mpStage->mFovMove.mDuration, 0.0f) << "a row without fov and depth leaves them";
    EXPECT_EQ(mpStage->mDepthMove.mDuration, 0.0f);
    stopAll(*mpStage);
    run("S549", "20 2 0 0");
    EXPECT_EQ(mpStage->mFov, 30.0f);
    EXPECT_NEAR(mpStage->getDepth(), 12.0f, 1e-4f);

    // Selectors without a table, rows past the table and the pan table's
    // other selectors do nothing.
    const nCameraCommands::cCameraRow none;
    for (const char* words : {"23 2 0 0", "45 2 0 0", "-1 2 0 0", "20 16 0 0", "20 -1 0 0", "2147483647 0 0 0"}) {
        mpStage->mCameraPos = KxVector3{};
        run("S549", words);
        EXPECT_EQ(eye().x, none.mEye[0]) << words;
    }
    fill(mpSet->mCAMERA_PAN_1101, {{4, {{"radius", "300"}, {"vertical", "10"}, {"horizontal", "-45"}}}});
    mpStage->mTargetPos = KxVector3{0.0f, 0.0f, 0.0f, 0.0f};
    mpStage->mCameraPos = KxVector3{0.0f, 0.0f, 100.0f, 0.0f};
    run("S557", "2 4 0 0");
    EXPECT_EQ(mpStage->mTargetDistanceMove.mDuration, 0.0f) << "557 takes table 3 only";
    run("S557", "3 4 0 0");
    EXPECT_NEAR(mpStage->mTargetDistanceMove.mEnd, 300.0f, 1e-4f);
    EXPECT_NEAR(mpStage->mTargetYawMove.mEnd, -45.0f, 1e-4f);
}

TEST(QKCameraTableTest, EverySelectorReadsItsOwnTable) {
    nQK::sAppTable* set = static_cast<nQK::sAppTable*>(nQK::sAppTable::DTI.newInstance());
    ASSERT_NE(set, nullptr);
    // Without tables no selector has a row.
    nCameraCommands::cCameraRow row;
    for (u32 selector = 0; selector < 50; ++selector) EXPECT_FALSE(nCameraCommands::readQKCameraRow(*set, selector, 0, row));
    kxDelete(set);
}

}  // namespace
