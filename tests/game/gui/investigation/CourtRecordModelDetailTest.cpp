// The court record's detail view of the sample evidence in 3D, in both
// sets: its camera on viewport 2 and back, the model growing with the
// detail, the first spot row of the evidence with its negated entries, the
// 12-frame input lock, the orbit's pitch limits, scripted views, motions
// and the zoom's spot actions.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "game/app/sAppFlag.h"
#include "game/camera/sAppCamera.h"
#include "game/camera/uAppMotionCamera.h"
#include "game/gui/framework/uSubTitlesWindowGUI.h"
#include "game/gui/investigation/InvestigationSupport.h"
#include "game/gui/investigation/u3DEvidenceThrustCtrl.h"
#include "game/gui/investigation/uCourtRecordGUI.h"
#include "game/gui/investigation/uCursorGUI.h"
#include "game/gui/investigation/uEvidenceModel.h"
#include "game/gui/pairreasoning/uPairReasoningSubGUI.h"
#include "game/scenario/QKScenario.h"
#include "game/scenario/VXScenario.h"
#include "game/support/CursorTestSupport.h"
#include "game/support/EvidenceRowsSupport.h"
#include "game/support/InMemoryResources.h"
#include "game/support/MenuTestSupport.h"
#include "game/unit/sAppUnit.h"
#include "gui/instance/cGUIInstAnimation.h"
#include "gui/layout/rGUI.h"
#include "physics/collision/sCollision.h"
#include "physics/static/uScrollCollisionSbc.h"
#include "render/camera/sCamera.h"
#include "sampledata/OverlayLayouts.h"

namespace {

using nAreaTest::Owned;
using Detail = uCourtRecordGUI::cDetail;
constexpr u32 kScreenW = 1920, kScreenH = 1080;

struct Point {
    f32 x, y, z;
};

class ModelDetailBase : public ::testing::Test {
protected:
    virtual bool qk() const = 0;
    void SetUp() override {
        mSystems.setEpisodeSet(qk() ? sLauncher::EPISODE_QK : sLauncher::EPISODE_VX);
        if (!qk()) mSystems.mpScenario.reset(kxNew<nVX::sScenario>());
        static_cast<nQK::sScenario*>(mSystems.mpScenario.get())->setRunning();
        mpCameras->setupCameras();
        mpCameras->getViewport(0).mRegion = KxRect{0, 0, s32(kScreenW), s32(kScreenH)};
        ASSERT_NO_FATAL_FAILURE(nEvidenceRows::useSampleEvidenceTables(*mpQK, *mpVX, qk()));
        ASSERT_NO_FATAL_FAILURE(nEvidenceRows::loadSampleEvidence(mResources, *mpManager, qk()));
        mpRecord = kxNew<uCourtRecordGUI>();
        scenario().clearEvidence();
        scenario().addEvidence(nSampleData::evidenceSampleId(qk()));
        detail().setup(mpRecord);
    }
    void TearDown() override {
        mCursorLayout.detach();
        detail().close();
        detail().destroyPanels();
        mSystems.step(2);
        kxDelete(mpRecord);
        mpCollision->applyReservedRequests();
        mResources.releaseAll(*mpManager);
        nEvidenceRows::stopUsingSampleTables();
    }
    nQK::sScenario& scenario() { return *static_cast<nQK::sScenario*>(mSystems.mpScenario.get()); }
    Detail& detail() { return mpRecord->mDetail; }
    // The detail opened, set up and started as the record's hand-over does;
    // the units come to life, then the cursor takes the test's layout.
    void openModel() {
        ASSERT_EQ(detail().open(0), Detail::KIND_MODEL);
        detail().setup3D();
        ASSERT_NE(detail().getModel(), nullptr);
        ASSERT_NE(detail().getCamera(), nullptr);
        ASSERT_NE(detail().getCursor(), nullptr);
        mSystems.step();
        mCursorLayout.attach(*detail().getCursor());
        detail().start();
    }
    // A frame of the units, the collision and the detail.
    void frames(u32 count) {
        for (u32 f = 0; f < count; ++f) {
            mSystems.step();
            mpCollision->applyReservedRequests();
            detail().input();
            detail().update();
        }
    }
    void hold(u32 button, bool on) { mSystems.reader().mForcedOn[button] = on; }
    // The cursor over a model-space point seen by the detail's camera.
    void pointAt(const Point& p) {
        f32 x = 0.0f, y = 0.0f;
        nEvidenceRows::screenPointOf(*detail().getCamera(), p.x, p.y, p.z, kScreenW, kScreenH, x, y);
        detail().getCursor()->setScreenX(x);
        detail().getCursor()->setScreenY(y);
        detail().mSpotCache = -999;
    }
    static Point frontOf(u32 box, f32 y) {
        const nModelFixture::FlatBox b = nSampleData::evidenceBox(box);
        return {(b.low[0] + b.high[0]) / 2.0f, y, b.low[2]};
    }

    nMenuTest::MenuSystems mSystems;
    nCursorTest::CursorLayout mCursorLayout;
    Owned<sAppCamera> mpCameras{kxNew<sAppCamera>()};
    Owned<sAppFlag> mpFlags{kxNew<sAppFlag>()};
    Owned<sCollision> mpCollision{sCollision::create()};
    Owned<sResource> mpManager{kxNew<sResource>()};
    InMemoryResources mResources;
    Owned<nQK::sAppTable> mpQK{kxNew<nQK::sAppTable>()};
    Owned<nVX::sAppTable> mpVX{kxNew<nVX::sAppTable>()};
    uCourtRecordGUI* mpRecord = nullptr;
};

class ModelDetailTest : public ModelDetailBase, public ::testing::WithParamInterface<bool> {
protected:
    bool qk() const override { return GetParam(); }
};

class ModelDetailQKTest : public ModelDetailBase {
protected:
    bool qk() const override { return true; }
};

class ModelDetailVXTest : public ModelDetailBase {
protected:
    bool qk() const override { return false; }
};

}  // namespace

// The camera on viewport 2 at (0, 0, startCamZ) toward the origin, the
// model drawn there only and growing with the detail to scale 1 in 8
// frames; the evidence's first spot row applied, zoom state 1, the cursor
// appearing. Tearing down gives viewport 2 back to the stage camera.
TEST_P(ModelDetailTest, SetUpPutsTheCameraOnViewportTwoAndTearDownGivesItBack) {
    ASSERT_NO_FATAL_FAILURE(openModel());
    sCamera& cameras = *mpCameras;
    EXPECT_EQ(cameras.getViewportCamera(Detail::VIEWPORT), detail().getCamera());
    const uAppMotionCamera& camera = *detail().getCamera();
    EXPECT_EQ(camera.mCameraPos.z, nSampleData::kEvidenceCamZ);
    EXPECT_EQ(camera.mTargetPos.z, 0.0f);
    uEvidenceModel& model = *detail().getModel();
    EXPECT_EQ(model.getDrawView(), 1u << Detail::VIEWPORT);
    EXPECT_EQ(model.mScale.x, 0.0f);
    EXPECT_EQ(detail().mZoomState, u32(Detail::ZOOM_OUT));
    EXPECT_EQ(detail().mCursorState, u32(Detail::CURSOR_APPEARING));
    EXPECT_EQ(detail().mSpotRowApplied, 1);
    const auto* row = u3DEvidenceThrustCtrl::getSpotRow(nSampleData::evidenceSpotRow(qk()), qk());
    EXPECT_TRUE(std::equal(row->mParts, row->mParts + Detail::SPOT_ENTRIES, detail().mSpotIds));
    ASSERT_NE(detail().getCollision(), nullptr);
    EXPECT_NE(detail().getCollision()->mUnitGroup & sAppUnit::GROUP_KEEP, 0u) << "the area's clean-up keeps it";
    frames(8);
    EXPECT_FLOAT_EQ(model.mScale.x, 1.0f);

    detail().destroy3D();
    EXPECT_EQ(detail().getModel(), nullptr);
    EXPECT_EQ(detail().getCamera(), nullptr);
    EXPECT_EQ(cameras.getViewportCamera(Detail::VIEWPORT), mpCameras->getStageCamera());
    EXPECT_EQ(detail().pickSpot(), -1) << "no camera, no pick";
}

// A screen that has hidden viewport 2 (as the launcher leaves it without a
// stage) shows it while the model is up and hides it again after; one
// that shows it keeps it shown.
TEST_P(ModelDetailTest, TheModelShowsOnViewportTwoEvenWhereTheScreenHidItAndLeavesItAsItWas) {
    for (const bool shown : {false, true}) {
        SCOPED_TRACE(shown ? "shown before" : "hidden before");
        mpCameras->setViewportVisible(Detail::VIEWPORT, shown);
        ASSERT_NO_FATAL_FAILURE(openModel());
        EXPECT_TRUE(mpCameras->getViewport(Detail::VIEWPORT).mVisible);
        mCursorLayout.detach();
        detail().destroy3D();
        EXPECT_EQ(mpCameras->getViewport(Detail::VIEWPORT).mVisible, shown);
        mSystems.step(2);
    }
}

// The spot boxes answer their ids and make the model ready; set nQK's
// plate (row entry -3) blocks the box behind it and answers -3, so the
// cursor shows no spot and the record does not count the model ready.
// Box 1's recorded flag is set: its icon is the examined-before variant.
TEST_F(ModelDetailQKTest, ANegativeEntryBlocksRaysButIsReportedNegated) {
    ASSERT_NO_FATAL_FAILURE(openModel());
    frames(Detail::INPUT_LOCK_FRAMES);
    const s32 evidence = s32(mpRecord->getDetailIndex(0));
    ASSERT_TRUE(scenario().setSpotFlag(evidence, nSampleData::evidenceSpotPart(true, 1), 1, 40));
    ASSERT_TRUE(scenario().setSpotFlag(evidence, 3, 1, 41)) << "the plate's spot, flag set, still not examinable";
    mpFlags->setFlag(1, 40);
    mpFlags->setFlag(1, 41);
    const nModelFixture::FlatBox plate = nSampleData::evidenceBox(nSampleData::kEvidenceOccluderBox);
    const f32 plateY = (plate.low[1] + plate.high[1]) / 2.0f;
    struct Case {
        const char* what;
        Point at;
        s32 spot;
        u32 sequence;
    };
    const s32 box0 = nSampleData::evidenceSpotPart(true, 0), box1 = nSampleData::evidenceSpotPart(true, 1);
    for (const Case& c : {Case{"box 0", frontOf(0, 0.0f), box0, uCursorGUI::SEQ_SPOT},
                          Case{"box 1", frontOf(1, 3.0f), box1, uCursorGUI::SEQ_SPOT_ALT},
                          Case{"box 1 behind the plate", frontOf(1, plateY), -3, uCursorGUI::SEQ_NORMAL},
                          Case{"the gap", {0.0f, 0.0f, 0.0f}, -1, uCursorGUI::SEQ_NORMAL}}) {
        pointAt(c.at);
        EXPECT_EQ(detail().getSpotAtCursor(), c.spot) << c.what;
        EXPECT_EQ(mpRecord->isDetailModelReady(), c.spot >= 0) << c.what;
        detail().mCursorState = Detail::CURSOR_ACTIVE;
        detail().updateCursor();
        EXPECT_EQ(detail().getCursor()->getSequence(), c.sequence) << c.what;
    }
    EXPECT_FALSE(detail().applySpotRowIfCurrent(0)) << "row 0 names another evidence";
    EXPECT_TRUE(detail().applySpotRowIfCurrent(s32(nSampleData::evidenceSpotRow(true))));
    EXPECT_FALSE(detail().applySpotRowIfCurrent(81));
}

// For 12 frames after the start neither the cursor (stick 25) nor the
// model (pad right) moves; then the cursor moves 8 x 1080 x 0.0025 a frame
// and the model turns 6 degrees a frame about y.
TEST_P(ModelDetailTest, UnderTheInputLockNeitherCursorNorModelMoves) {
    ASSERT_NO_FATAL_FAILURE(openModel());
    const KxQuaternion start = detail().getModel()->mQuat;
    mSystems.mpPad->mPad[0].Lx = 32767;
    hold(25, true);
    hold(18, true);
    frames(u32(Detail::INPUT_LOCK_FRAMES) - 1);
    EXPECT_EQ(detail().getCursor()->getScreenX(), 0.0f);
    EXPECT_EQ(detail().getModel()->mQuat.y, start.y);
    frames(2);
    hold(25, false);
    hold(18, false);
    EXPECT_NEAR(detail().getCursor()->getScreenX(), 21.6f, 1.0f);
    EXPECT_NEAR(detail().getModel()->mQuat.y, std::sin(0.10471976f / 2.0f), 1e-4f);
}

// The orbit view's pitch stops at each mode's limits, and the turn then
// answers false; under the lock nothing turns at all.
TEST_F(ModelDetailVXTest, TheOrbitsPitchStopsAtEachModesLimits) {
    ASSERT_NO_FATAL_FAILURE(openModel());
    detail().mOrbitView = 1;
    EXPECT_FALSE(detail().rotatePitch(0.1f)) << "locked";
    detail().mInputLock = 0.0f;
    struct Case {
        u32 mode;
        u32 type;
        f32 min, max;
    };
    for (const Case& c : {Case{0, 1, -8.0f, 45.0f}, Case{1, 2, -60.0f, 75.0f}, Case{2, 2, -75.0f, 0.0f}}) {
        detail().setOrbitMode(c.mode);
        EXPECT_FALSE(detail().rotatePitch(10.0f)) << c.mode;
        const f32 one = detail().getCamera()->getSpherical(c.type, false).pitch;
        EXPECT_FALSE(detail().rotatePitch(-10.0f)) << c.mode;
        const f32 other = detail().getCamera()->getSpherical(c.type, false).pitch;
        EXPECT_NEAR(std::fmin(one, other), c.min, 1e-2f) << c.mode;
        EXPECT_NEAR(std::fmax(one, other), c.max, 1e-2f) << c.mode;
        EXPECT_TRUE(detail().rotateYaw(0.01f));
    }
}

// A view equal to the camera and rotation is taken in one frame; the move
// view runs its frames, the scripts wait meanwhile, and view 1 brings the
// saved view back.
TEST_P(ModelDetailTest, ScriptedViewsMoveOverTheirFramesAndViewOneRestoresTheSavedView) {
    ASSERT_NO_FATAL_FAILURE(openModel());
    uAppMotionCamera& camera = *detail().getCamera();
    detail().saveView();
    const KxVector3 eye = camera.mCameraPos;
    detail().moveToView(1, true, true, 0, 0.0f);
    EXPECT_TRUE(detail().isBusy());
    frames(1);
    EXPECT_FALSE(detail().isBusy()) << "the saved view is where the camera is";

    detail().moveToView(s32(nSampleData::kEvidenceMoveView), true, true, 0, 0.0f);
    frames(nSampleData::kEvidenceMoveFrames - 1);
    EXPECT_TRUE(detail().isBusy());
    frames(1);
    EXPECT_FALSE(detail().isBusy());
    EXPECT_NEAR(camera.mCameraPos.y, nSampleData::kEvidenceMoveCam[1], 1e-3f);
    EXPECT_NEAR(camera.mCameraPos.z, nSampleData::kEvidenceMoveCam[2], 1e-3f);
    EXPECT_NEAR(std::fabs(detail().getModel()->mQuat.y), nSampleData::kEvidenceMoveQuat[1], 1e-4f);

    detail().moveToView(1, true, true, 0, 1.0f);
    frames(1);
    EXPECT_FALSE(detail().isBusy()) << "one frame: taken at once";
    EXPECT_EQ(camera.mCameraPos.z, eye.z);
    EXPECT_NEAR(detail().getModel()->mQuat.w, 1.0f, 1e-4f);
}

// Set nQK plays only motions its list holds: motion 1 installs the wait
// until its end, motion 5 plays nothing and installs none; without a model
// nothing plays.
TEST_F(ModelDetailQKTest, MotionsMissingFromTheListPlayNothingAndInstallNoWait) {
    ASSERT_NO_FATAL_FAILURE(openModel());
    detail().playModelMotion(5, false, 0);
    EXPECT_FALSE(detail().isBusy());
    EXPECT_NE(detail().getModelMotionNo(), 5);
    detail().playModelMotion(1, false, 0);
    EXPECT_EQ(detail().getModelMotionNo(), 1);
    EXPECT_TRUE(detail().isBusy());
    frames(nSampleData::kEvidenceTurnFrames + 2);
    EXPECT_FALSE(detail().isBusy()) << "the motion ended";
    detail().playModelMotion(1, true, 3);
    EXPECT_EQ(detail().getModel()->getMotionLayer(3).mMotionNo, 1) << "the layer asked for";
    detail().destroy3D();
    detail().playModelMotion(1, false, 0);
    EXPECT_FALSE(detail().isBusy());
    EXPECT_EQ(detail().getModelMotionNo(), -1);
}

// Set nVX asks layer 0 for any motion and waits for its end; one missing
// from the model's list ends at once, so the script is not held.
TEST_F(ModelDetailVXTest, AMotionMissingFromTheListHoldsTheScriptNoLongerThanAFrame) {
    ASSERT_NO_FATAL_FAILURE(openModel());
    detail().playModelMotion(5, false, 0);
    frames(1);
    EXPECT_FALSE(detail().isBusy());
}

// Every spot-action row is {0, 0, 0.0}: an examine request on the sample
// evidence (not evidence 0) finds no action, and the zoom stays out.
TEST_P(ModelDetailTest, WithTheEmptySpotActionTablesAnExamineLeavesTheCameraWhereItIs) {
    ASSERT_NO_FATAL_FAILURE(openModel());
    frames(Detail::INPUT_LOCK_FRAMES);
    pointAt(frontOf(0, 0.0f));
    const KxVector3 target = detail().getCamera()->mTargetPos;
    detail().beginExamine();
    EXPECT_EQ(detail().mExamineRequested, 1);
    frames(1);
    EXPECT_EQ(detail().mExamineRequested, 0) << "consumed by the zoom";
    EXPECT_EQ(detail().mZoomState, u32(Detail::ZOOM_OUT));
    EXPECT_EQ(detail().getCamera()->mTargetPos.x, target.x);
}

INSTANTIATE_TEST_SUITE_P(BothSets, ModelDetailTest, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "QK" : "VX"; });

// Set nVX: with a Japanese GUI no subtitles collision exists; in English it
// does and the subtitle pick finds the lines' parts.
TEST_F(ModelDetailVXTest, WithAJapaneseGUINoSubtitlesCollisionExists) {
    mSystems.mpGUI->setLanguage(0u, 0u);
    ASSERT_NO_FATAL_FAILURE(openModel());
    EXPECT_EQ(detail().getSubtitlesCollision(), nullptr);
    EXPECT_EQ(detail().pickSubtitle(), -1);
    detail().destroy3D();
    mSystems.mpGUI->setLanguage(1u, 0u);
    detail().setup3D();
    EXPECT_NE(detail().getSubtitlesCollision(), nullptr);
}

// In English the shown subtitle goes and comes with the cursor: once the
// hidden cursor has played out the line leaves (sequence 3), examining
// brings it back (2); with no subtitle shown the line is left alone.
TEST_F(ModelDetailVXTest, TheShownSubtitleLeavesAndComesBackWithTheCursor) {
    mSystems.mpGUI->setLanguage(1u, 0u);
    ASSERT_NE(mResources.load(*mpManager, &rGUI::DTI, nSampleData::kSubtitlesLayout,
                              nGuiLayoutFixture::build(nSampleData::subtitlesLayout()).bytes),
              nullptr);
    ASSERT_NO_FATAL_FAILURE(openModel());
    frames(Detail::INPUT_LOCK_FRAMES);
    auto* subtitles = kxCast<uSubTitlesWindowGUI>(detail().getPanel(Detail::PANEL_SUBTITLES));
    ASSERT_NE(subtitles, nullptr);
    ASSERT_TRUE(subtitles->mpLine != nullptr && subtitles->mpLine->isKindOf(&cGUIInstAnimation::DTI));
    const auto line = [&] { return static_cast<cGUIInstAnimation*>(subtitles->mpLine)->getSequenceId(); };
    ASSERT_EQ(subtitles->getCurrentIndex(), -1);
    for (bool shown : {false, true}) {
        if (shown) {
            pointAt(frontOf(0, 0.0f));
            detail().updateSubtitle();
            ASSERT_EQ(subtitles->getCurrentIndex(), 0);
        }
        const u32 before = line();
        detail().hideCursor();
        uCursorGUI& cursor = *detail().getCursor();
        for (int f = 0; f < 60 && !cursor.isSequenceFinished(); ++f) cursor.advanceFrame(1.0f);
        detail().updateCursor();
        ASSERT_EQ(detail().mCursorState, u32(Detail::CURSOR_NONE));
        EXPECT_EQ(line(), shown ? uSubTitlesWindowGUI::SEQ_DISAPPEAR : before) << "shown " << shown;
        detail().beginExamine();
        EXPECT_EQ(line(), shown ? uSubTitlesWindowGUI::SEQ_APPEAR : before) << "shown " << shown;
    }
}

// A drag that turns the model lights the evidence sub panel's plate while
// it turns; the press alone and the release do not, and a plate closed in
// mid-drag does not keep the drag's mark.
TEST_F(ModelDetailVXTest, ADragTurningTheModelLightsTheSubPanelWhileItTurns) {
    ASSERT_NO_FATAL_FAILURE(openModel());
    frames(Detail::INPUT_LOCK_FRAMES);
    auto* sub = kxCast<uPairReasoningSubGUI>(detail().getPanel(Detail::PANEL_EVIDENCE));
    ASSERT_NE(sub, nullptr);
    sub->mPlateBusy = false;
    sAppPad::cPad& pad = mSystems.reader();
    constexpr u32 kPointer = 49;
    struct Step {
        const char* what;
        bool on, trigger, release;
        bool rotating;
        u32 sequence;
    };
    for (const Step& s : {Step{"press", true, true, false, false, sub->getPlateSequence()},
                          Step{"hold", true, false, false, true, uPairReasoningSubGUI::SEQUENCE_HIGHLIGHT},
                          Step{"still held", true, false, false, true, uPairReasoningSubGUI::SEQUENCE_HIGHLIGHT},
                          Step{"release", false, false, true, false, uPairReasoningSubGUI::SEQUENCE_REST}}) {
        pad.mForcedOn[kPointer] = s.on;
        pad.mForcedTrigger[kPointer] = s.trigger;
        pad.mForcedRelease[kPointer] = s.release;
        detail().examineByPointer();
        EXPECT_EQ(sub->isRotating(), s.rotating) << s.what;
        EXPECT_EQ(sub->getPlateSequence(), s.sequence) << s.what;
    }
    pad.mForcedRelease[kPointer] = false;
    // A plate closed in mid-drag is lit again by the next drag.
    pad.mForcedOn[kPointer] = pad.mForcedTrigger[kPointer] = true;
    detail().examineByPointer();
    pad.mForcedTrigger[kPointer] = false;
    detail().examineByPointer();
    ASSERT_TRUE(sub->isRotating());
    sub->hidePlate();
    EXPECT_FALSE(sub->isRotating());
    sub->mPlateBusy = false;
    detail().examineByPointer();
    EXPECT_EQ(sub->getPlateSequence(), uPairReasoningSubGUI::SEQUENCE_HIGHLIGHT);
    pad.mForcedOn[kPointer] = false;
}

// Full auto-play reads no pad: opened from a sub-panel state it does not
// play (here 0), it presses back (button 1) and nothing moves; from state 5
// the cursor follows auto-play's copy of it; in the orbit view the steering
// turns the pitch toward row 10's window in orbit mode 1.
TEST_F(ModelDetailVXTest, FullAutoPlayLeavesOrSteersInPlaceOfThePad) {
    ASSERT_NO_FATAL_FAILURE(openModel());
    mSystems.mpAutoPlay->mActive = true;
    mSystems.mpOption->mAutoMode = 2;
    detail().mInputLock = 0.0f;
    hold(18, true);
    const KxQuaternion start = detail().getModel()->mQuat;
    mpRecord->mDetailFromState = 0;
    detail().examineByPad();
    const sAppPad::cPad& pad = mSystems.reader();
    EXPECT_NE(pad.mPendingForceOn & mSystems.mpPad->mPadMask[1], 0u) << "back pressed";
    EXPECT_EQ(detail().getModel()->mQuat.y, start.y) << "the held pad is not read";
    hold(18, false);
    mpRecord->mDetailFromState = 5;
    detail().mScreen.mPointerX = 50.0f;
    detail().examineByPad();
    EXPECT_NEAR(detail().getCursor()->getScreenX(), 50.0f, 1e-3f) << "the cursor follows auto-play's copy";

    mpVX->mEVIDENCE_UPDATE_THRUST_3D = kxNew<nVX::APP_TABLE_EVIDENCE_UPDATE_THRUST_3D>();
    auto& row = mpVX->mEVIDENCE_UPDATE_THRUST_3D->list[10];
    row.angleX = 30.0f, row.angleY = -180.0f, row.angleZ = 180.0f;
    detail().mOrbitView = 1;
    detail().setOrbitMode(1);
    KxVector2 rotation{};
    ASSERT_TRUE(detail().getAutoOrbitStep(rotation));
    const f32 before = detail().getCamera()->getSpherical(2, false).pitch;
    EXPECT_NE(rotation.y, 0.0f);
    EXPECT_EQ(rotation.x, 0.0f) << "the yaw lies in the window";
    detail().rotatePitch(rotation.y);
    const f32 after = detail().getCamera()->getSpherical(2, false).pitch;
    EXPECT_LT(std::fabs(after - 30.0f), std::fabs(before - 30.0f)) << "toward the row's pitch";
}
