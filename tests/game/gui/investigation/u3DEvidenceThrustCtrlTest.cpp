// The 3D evidence examination: the spot tables, the open request a saved
// game hands it, the view transitions, the turn input and the pick through
// the evidence's collision with its occluders and the back-face retry.
#include "game/gui/investigation/u3DEvidenceThrustCtrl.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "core/io/KxMemoryStream.h"
#include "app/input/sPad.h"
#include "game/app/sAppPad.h"
#include "game/app/sInputAction.h"
#include "game/camera/sAppCamera.h"
#include "game/gui/front/cTouchBuffer.h"
#include "game/camera/uAppMotionCamera.h"
#include "game/gui/investigation/EvidenceThrustParts.h"
#include "game/gui/investigation/uCursorGUI.h"
#include "game/gui/investigation/uEvidenceModel.h"
#include "game/scenario/QKScenario.h"
#include "game/scenario/VXScenario.h"
#include "game/support/CursorTestSupport.h"
#include "game/support/MenuTestSupport.h"
#include "game/support/ScreenTestSupport.h"
#include "game/table/sAppTable.h"
#include "model_fixture/CollisionWriter.h"
#include "physics/collision/rCollision.h"
#include "physics/collision/sCollision.h"
#include "physics/static/uScrollCollisionSbc.h"

namespace {

using nScreenTest::Owned;
using C = u3DEvidenceThrustCtrl;
using nAreaTest::Owned;
constexpr s32 kEvidence = 8;
constexpr f32 kStartCamZ = -100.0f;
constexpr f32 kFov = 40.0f;

template <class Table>
Table& tableOf(Table*& member) {
    if (member == nullptr) member = kxNew<Table>();
    return *member;
}

// Two facing triangles over [x0, x1] x [y0, y1] at depth z (the camera
// looks along +z).
void quad(nModelFixture::SbcPartIn& part, float x0, float x1, float y0, float y1, float z) {
    nModelFixture::SbcTriangleIn a, b;
    a.corners = {x0, y0, z, x0, y1, z, x1, y0, z};
    b.corners = {x1, y0, z, x0, y1, z, x1, y1, z};
    part.triangles.push_back(a);
    part.triangles.push_back(b);
}

class EvidenceThrustBase : public ::testing::Test {
protected:
    virtual bool qk() const = 0;
    void SetUp() override {
        mSystems.setEpisodeSet(qk() ? sLauncher::EPISODE_QK : sLauncher::EPISODE_VX);
        mpCameras->getViewport(0).mRegion = KxRect{0, 0, 1920, 1080};
        fillRows();
        mpCtrl = C::createInstance();
        ASSERT_NE(mpCtrl, nullptr);
        if (uCursorGUI* cursor = mpCtrl->getCursorGUI()) mCursorLayout.attach(*cursor);
    }
    void TearDown() override {
        mCursorLayout.detach();
        if (mpCtrl != nullptr) mpCtrl->requestDelete();
        mSystems.step(2);
        mpCollision->applyReservedRequests();
        nQK::sScenario::useTables(nullptr);
        nVX::sScenario::useVXTables(nullptr);
    }

    // Evidence kEvidence and 13 before the camera at (0, 0, -100); target
    // views 2 (a camera move with a fov), 23 and 25.
    template <class Set>
    void fillSet(Set& set) {
        auto& evidence = tableOf(set.mINV_EVI);
        for (u32 id : {u32(kEvidence), 13u}) {
            evidence.list[id].startCamZ = kStartCamZ;
            evidence.list[id].level = kFov;
        }
        auto& views = tableOf(set.mINV_EVI_TGT);
        for (u32 view : {2u, 23u, 25u}) {
            auto& row = views.list[view];
            row.frame = 10;
            row.camX = 10.0f, row.camY = 20.0f, row.camZ = -300.0f;
            row.tarX = 1.0f, row.tarY = 2.0f, row.tarZ = 3.0f;
            row.Qx = 0.0f, row.Qy = 1.0f, row.Qz = 0.0f, row.Qw = 0.0f;
            row.Fov = 50.0f;
            row.level = 50.0f;
        }
        views.list[23].Fov = -1.0f;
    }
    void fillRows() {
        if (qk()) {
            fillSet(*mpQK);
            nQK::sScenario::useTables(mpQK.get());
        } else {
            fillSet(*mpVX);
            nVX::sScenario::useVXTables(mpVX.get());
        }
    }
    uAppMotionCamera& camera() { return *mpCtrl->getCamera(); }
    uEvidenceModel& model() { return *mpCtrl->getModel(); }
    void frames(u32 count) {
        for (u32 f = 0; f < count; ++f) mpCtrl->move();
    }
    // The evidence's collision given `mesh`, as a loaded resource would be.
    void bind(const nModelFixture::SbcMesh& mesh) {
        mResources.emplace_back(kxNew<rCollision>());
        std::vector<u8> bytes = nModelFixture::sbcFile(mesh);
        KxMemoryStream stream;
        stream.attach(bytes.data(), u32(bytes.size()), KxMemoryStream::READABLE);
        ASSERT_TRUE(mResources.back()->load(stream));
        uScrollCollisionSbc* unit = mpCtrl->getCollision();
        ASSERT_NE(unit, nullptr);
        ASSERT_TRUE(unit->setResource(mResources.back().get()));
        nEvidenceThrust::setBodyGroup(*unit, nEvidenceThrust::GROUP_SPOTS);
    }
    // Examining with the cursor shown at (x, y) from the centre.
    void examine(f32 x, f32 y) {
        mpCtrl->start(true);
        mpCtrl->mRno = C::STEP_EXAMINING;
        uCursorGUI* cursor = mpCtrl->getCursorGUI();
        ASSERT_NE(cursor, nullptr);
        cursor->show(false);
        cursor->setScreenX(x);
        cursor->setScreenY(y);
    }

    nMenuTest::MenuSystems mSystems;
    nCursorTest::CursorLayout mCursorLayout;
    Owned<sAppCamera> mpCameras{kxNew<sAppCamera>()};
    Owned<sCollision> mpCollision{sCollision::create()};
    Owned<nQK::sAppTable> mpQK{kxNew<nQK::sAppTable>()};
    Owned<nVX::sAppTable> mpVX{kxNew<nVX::sAppTable>()};
    std::vector<Owned<rCollision>> mResources;
    C* mpCtrl = nullptr;
};

class EvidenceThrustTest : public EvidenceThrustBase, public ::testing::WithParamInterface<bool> {
protected:
    bool qk() const override { return GetParam(); }
};

class EvidenceThrustVXTest : public EvidenceThrustBase {
protected:
    bool qk() const override { return false; }
};

}  // namespace

TEST(EvidenceSpotTables, HoldEachSetsRowsWithTheirEntries) {
    EXPECT_NE(C::getSpotRow(80, true), nullptr);
    EXPECT_EQ(C::getSpotRow(81, true), nullptr);
    EXPECT_NE(C::getSpotRow(47, false), nullptr);
    EXPECT_EQ(C::getSpotRow(48, false), nullptr);
    const C::SpotRow* row = C::getSpotRow(44, true);
    EXPECT_EQ(row->mEvidence, 43);
    EXPECT_EQ(std::vector<s32>(row->mParts, row->mParts + 8), (std::vector<s32>{1, 2, 3, -4, -5, -999, -999, -999}));
    row = C::getSpotRow(9, false);
    EXPECT_EQ(row->mEvidence, 8);
    EXPECT_EQ(std::vector<s32>(row->mParts, row->mParts + 8), (std::vector<s32>{0, -1, 2, 3, -999, -999, -999, -999}));
    EXPECT_EQ(C::getSpotRow(15, false)->mParts[7], 20);
}

// Ids at or past the set's rows and spot rows past its table open nothing;
// a saved request comes back whole, its floats that are not finite as 0.
TEST_P(EvidenceThrustTest, OpenRefusesRowsPastTheTablesAndRestoresTheCarriedValues) {
    const u32 rows = qk() ? 74 : 64, spots = qk() ? 81 : 48;
    C::OpenRequest request;
    request.mEvidenceId = rows;
    EXPECT_FALSE(mpCtrl->open(request));
    request.mEvidenceId = u32(kEvidence);
    request.mSpotRow = spots;
    EXPECT_FALSE(mpCtrl->open(request));
    EXPECT_EQ(mpCtrl->getEvidenceId(), -1);
    EXPECT_EQ(mpCtrl->getModel(), nullptr);

    request.mSpotRow = 9;
    request.mCarried[0] = std::numeric_limits<f32>::quiet_NaN();
    request.mCarried[1] = std::numeric_limits<f32>::infinity();
    request.mCarried[2] = 2.5f;
    // Through the save record, as a loaded game hands it over.
    u8 record[C::RECORD_BYTES] = {};
    std::memcpy(record, &request.mEvidenceId, 4);
    std::memcpy(record + 4, &request.mSpotRow, 4);
    std::memcpy(record + 8, request.mCarried, 12);
    mpCtrl->restoreState(record);
    EXPECT_EQ(mpCtrl->getEvidenceId(), kEvidence);
    EXPECT_NE(mpCtrl->getModel(), nullptr);
    EXPECT_FALSE(mpCtrl->isOpen()) << "flag (0, 9) clear: set up, not started";
    const C::OpenRequest now = mpCtrl->getOpenRequest();
    EXPECT_EQ(now.mCarried[0], 0.0f);
    EXPECT_EQ(now.mCarried[1], 0.0f);
    EXPECT_EQ(now.mCarried[2], 2.5f);

    mSystems.mpFlag->setFlag(0, C::FLAG_OPEN, true);
    EXPECT_TRUE(mpCtrl->open(request));
    EXPECT_TRUE(mpCtrl->isOpen()) << "flag (0, 9) set: the examination restarts";
    EXPECT_EQ(mpCtrl->getStep(), C::STEP_OPENING);
}

// Set nQK does not draw the evidence while status flag 72 is set.
TEST_P(EvidenceThrustTest, TheModelIsWithheldInSetQKUnderFlag72) {
    EXPECT_FALSE(uEvidenceModel::isWithheld());
    mSystems.mpFlag->setFlag(0, uEvidenceModel::HIDE_FLAG_QK, true);
    EXPECT_EQ(uEvidenceModel::isWithheld(), qk());
}

// A move to a table view eases over its frames; the same view again, or one
// frame, snaps; view 1 comes back to the view saved before; a negative
// "Fov" keeps the camera's; set nVX view 23 never moves the camera.
TEST_P(EvidenceThrustTest, ViewsEaseSnapReturnAndKeepWhatTheirRowsLeave) {
    mpCtrl->setupEvidence(kEvidence);
    ASSERT_NE(mpCtrl->getCamera(), nullptr);
    ASSERT_NE(mpCtrl->getModel(), nullptr);
    const KxVector3 start = camera().mCameraPos;
    EXPECT_EQ(start.z, kStartCamZ);
    const f32 fov = camera().mFov;

    mpCtrl->moveToView(2, true, true, 0, 0.0f);
    EXPECT_TRUE(mpCtrl->isTransitionRunning());
    EXPECT_EQ(mpCtrl->mCamPosTween.mDuration, 10.0f) << "frames 0: the row's";
    frames(5);
    EXPECT_FLOAT_EQ(camera().mCameraPos.x, 5.0f) << "linear half way";
    EXPECT_FLOAT_EQ(camera().mFov, fov + (50.0f - fov) * 0.125f) << "the fov eases in (kind 1)";
    frames(5);
    EXPECT_FALSE(mpCtrl->isTransitionRunning());
    EXPECT_EQ(camera().mCameraPos.z, -300.0f);
    EXPECT_EQ(camera().mFov, 50.0f);
    EXPECT_NEAR(std::fabs(model().mQuat.y), 1.0f, 1e-5f);

    mpCtrl->moveToView(1, true, true, 3, 1.0f);
    EXPECT_EQ(mpCtrl->mCamPosTween.mStart.z, start.z) << "one frame: the start is the end";
    frames(1);
    EXPECT_EQ(camera().mCameraPos.z, start.z) << "back to the view before view 2";
    EXPECT_EQ(camera().mFov, fov);
    EXPECT_FALSE(mpCtrl->isTransitionRunning());

    mpCtrl->moveToView(1, true, true, 0, 0.0f);
    EXPECT_EQ(mpCtrl->mCamPosTween.mDuration, 1.0f) << "already there";
    frames(1);
    EXPECT_FALSE(mpCtrl->isTransitionRunning());

    mpCtrl->moveToView(23, true, false, 0, 4.0f);
    frames(4);
    EXPECT_EQ(camera().mFov, fov) << "a negative Fov keeps the camera's";
    EXPECT_EQ(camera().mTargetPos.x, 1.0f);
    EXPECT_EQ(camera().mCameraPos.z, qk() ? -300.0f : start.z) << "set nVX view 23 keeps the camera";
}

// A turn on one axis stays through a decide in the same frame; a turn on
// both is taken back first.
TEST_P(EvidenceThrustTest, ADecideKeepsAOneAxisTurnAndUndoesATwoAxisOne) {
    mpCtrl->setupEvidence(kEvidence);
    ASSERT_NO_FATAL_FAILURE(examine(0.0f, 0.0f));
    const KxQuaternion before = model().mQuat;
    C::Input input;
    input.mRotationX = 0.5f;
    mpCtrl->applyInput(input);
    EXPECT_FALSE(mpCtrl->mRotatedThisFrame);
    mpCtrl->decide(false);
    EXPECT_NEAR(model().mQuat.y, std::sin(0.25f), 1e-5f);
    const KxQuaternion turned = model().mQuat;
    input.mRotationY = 0.5f;
    input.mCursorX = 30.0f;
    mpCtrl->applyInput(input);
    EXPECT_TRUE(mpCtrl->mRotatedThisFrame);
    EXPECT_EQ(mpCtrl->getCursorGUI()->getScreenX(), 30.0f);
    mpCtrl->decide(true);
    EXPECT_EQ(model().mQuat.y, turned.y);
    EXPECT_EQ(mpCtrl->getCursorGUI()->getScreenX(), 0.0f) << "the cursor goes back too";
    EXPECT_NE(before.y, turned.y);
}

// Evidence 13 of set nVX orbits the camera instead, its pitch held in
// [-60, 75] degrees.
TEST_F(EvidenceThrustVXTest, TheOrbitViewClampsItsPitch) {
    mpCtrl->setupEvidence(13);
    ASSERT_NO_FATAL_FAILURE(examine(0.0f, 0.0f));
    const KxQuaternion quat = model().mQuat;
    for (f32 y : {-10.0f, 10.0f}) {
        C::Input input;
        input.mRotationY = y;
        mpCtrl->applyInput(input);
        const f32 pitch = camera().getSpherical(2, false).pitch;
        EXPECT_NEAR(pitch, y < 0.0f ? C::ORBIT_PITCH_MAX : C::ORBIT_PITCH_MIN, 1e-3f) << y;
    }
    EXPECT_EQ(model().mQuat.w, quat.w) << "the model does not turn";
}

// A drag turns the model half a degree per pixel of a 1280 x 720 screen; a
// tap by the cursor decides, one farther off glides the cursor there,
// halving the distance every frame.
TEST_F(EvidenceThrustVXTest, DragsTurnAndTapsDecideOrGlide) {
    Owned<sInputAction> actions{kxNew<sInputAction>()};
    ASSERT_NE(actions->mpTouchNow, nullptr);
    cTouchBuffer::State& touch = actions->mpTouchNow->mState;
    sAppPad::cPad& reader = mSystems.reader();
    mpCtrl->setupEvidence(kEvidence);
    ASSERT_NO_FATAL_FAILURE(examine(0.0f, 0.0f));
    const auto press = [&](f32 x, bool held, bool tap) {
        touch.mNow = {960.0f + x, 540.0f};
        touch.mTap = tap ? 1 : 0;
        reader.mForcedOn[49] = held;
        mpCtrl->move();
    };
    press(0.0f, true, false);
    press(30.0f, true, false);
    EXPECT_EQ(mpCtrl->getDragMode(), C::DRAG_TURN);
    const f32 angle = 30.0f * 0.017453292f * 0.5f * 1280.0f / 1920.0f;
    EXPECT_NEAR(model().mQuat.y, std::sin(angle / 2.0f), 1e-5f);
    press(30.0f, false, false);
    EXPECT_EQ(mpCtrl->getDragMode(), C::DRAG_NONE);
    EXPECT_FALSE(mpCtrl->takeCursorTap()) << "a drag is no tap";

    press(20.0f, true, false);
    press(20.0f, false, true);
    EXPECT_TRUE(mpCtrl->takeCursorTap()) << "20 pixels off is within 0.025 x 1080";
    uCursorGUI* cursor = mpCtrl->getCursorGUI();
    EXPECT_EQ(cursor->getScreenX(), 0.0f);

    press(200.0f, true, false);
    press(200.0f, false, true);
    EXPECT_FALSE(mpCtrl->takeCursorTap());
    std::vector<f32> glide{cursor->getScreenX()};
    for (int f = 0; f < 4; ++f) {
        press(200.0f, false, false);
        glide.push_back(cursor->getScreenX());
    }
    EXPECT_EQ(glide, (std::vector<f32>{100.0f, 150.0f, 175.0f, 200.0f, 200.0f}));
}

// Spot row 9 of set nVX (0, -1, 2, 3): part 0 and the occluder part 1 answer
// -1 and hide part 2 behind them; row 1 (-4, 5, 6, 7) turns them off, so the
// pick passes through to part 5, past a tiny back face of part 6 over the
// centre pixel by the retry a pixel down and right.
TEST_F(EvidenceThrustVXTest, OccludersAndPartZeroHideWhatLiesBehindAndBackFacesAreRetried) {
    mpCtrl->setupEvidence(kEvidence);
    nModelFixture::SbcMesh mesh;
    mesh.parts.resize(6);
    const std::array<s32, 6> ids = {0, 1, 2, 3, 5, 6};
    for (u32 i = 0; i < ids.size(); ++i) mesh.parts[i].id = ids[i];
    quad(mesh.parts[0], -50.0f, -1.0f, -50.0f, 50.0f, 10.0f);
    quad(mesh.parts[1], 1.0f, 50.0f, -50.0f, 50.0f, 20.0f);
    quad(mesh.parts[2], -50.0f, 50.0f, -50.0f, 50.0f, 30.0f);
    quad(mesh.parts[3], -50.0f, 50.0f, -50.0f, 50.0f, 40.0f);
    quad(mesh.parts[4], -50.0f, 50.0f, -50.0f, 50.0f, 50.0f);
    nModelFixture::SbcTriangleIn back;
    back.corners = {-0.002f, -0.002f, 5.0f, 0.002f, -0.002f, 5.0f, 0.0f, 0.002f, 5.0f};
    mesh.parts[5].triangles = {back};
    ASSERT_NO_FATAL_FAILURE(bind(mesh));
    ASSERT_NO_FATAL_FAILURE(examine(0.0f, 0.0f));

    mpCtrl->applySpotRow(9);
    mpCtrl->applySpotRow(9);
    EXPECT_EQ(mpCtrl->getSpotRowNo(), 9);
    uCursorGUI* cursor = mpCtrl->getCursorGUI();
    struct Case {
        f32 x;
        s32 expected;
    };
    for (Case c : {Case{-200.0f, -1}, Case{200.0f, -1}, Case{0.0f, 2}}) {
        cursor->setScreenX(c.x);
        EXPECT_EQ(mpCtrl->pickSpotUnderCursor(), c.expected) << c.x;
    }
    mpCtrl->applySpotRow(48);
    EXPECT_EQ(mpCtrl->getSpotRowNo(), 9) << "past the table: nothing changes";
    mpCtrl->applySpotRow(1);
    for (f32 x : {-200.0f, 200.0f, 0.0f}) {
        cursor->setScreenX(x);
        EXPECT_EQ(mpCtrl->pickSpotUnderCursor(), 5) << x;
    }
    mpCtrl->applyInput({});
    EXPECT_EQ(mpCtrl->mPickedSpot, 5) << "each input frame picks";
}

INSTANTIATE_TEST_SUITE_P(BothSets, EvidenceThrustTest, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "QK" : "VX"; });
