// The data set's sample evidence (EvidenceSamples.h) under the 3D
// examination: set up from the generated evidence and target-view rows, its
// spot row applied, the cursor put where the boxes project through the
// evidence camera picks each box's spot, the plate in front of box 1 hides
// it, and in set nVX with an English GUI the subtitle collision shows each
// spot's line.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "game/camera/sAppCamera.h"
#include "game/camera/uAppMotionCamera.h"
#include "game/gui/framework/uSubTitlesWindowGUI.h"
#include "game/gui/investigation/u3DEvidenceThrustCtrl.h"
#include "game/gui/investigation/uCursorGUI.h"
#include "game/gui/investigation/uEvidenceModel.h"
#include "game/scenario/QKScenario.h"
#include "game/scenario/VXScenario.h"
#include "game/support/CursorTestSupport.h"
#include "game/support/EvidenceRowsSupport.h"
#include "game/support/InMemoryResources.h"
#include "game/support/MenuTestSupport.h"
#include "game/table/sAppTable.h"
#include "gui/message/rGUIMessage.h"
#include "model/resource/rModel.h"
#include "model/resource/rMotionList.h"
#include "physics/collision/rCollision.h"
#include "physics/collision/sCollision.h"
#include "sampledata/EvidenceSamples.h"

namespace {

using C = u3DEvidenceThrustCtrl;
using nAreaTest::Owned;
constexpr u32 kScreenW = 1920, kScreenH = 1080;


struct Point {
    f32 x, y, z;
};

// Where the cursor points (a model-space point) and the spot it should pick.
struct PickCase {
    const char* what;
    Point at;
    s32 expected;
};

class EvidenceSampleBase : public ::testing::Test {
protected:
    virtual bool qk() const = 0;
    void SetUp() override {
        mSystems.setEpisodeSet(qk() ? sLauncher::EPISODE_QK : sLauncher::EPISODE_VX);
        mpCameras->setupCameras();
        mpCameras->getViewport(0).mRegion = KxRect{0, 0, s32(kScreenW), s32(kScreenH)};
        ASSERT_NO_FATAL_FAILURE(nEvidenceRows::useSampleEvidenceTables(*mpQK, *mpVX, qk()));
        ASSERT_NO_FATAL_FAILURE(nEvidenceRows::loadSampleEvidence(mResources, *mpManager, qk()));
        mpCtrl = C::createInstance();
        ASSERT_NE(mpCtrl, nullptr);
        // The units come to life first: the cursor binds its own layout's
        // parts then, and the test's layout goes on after.
        mSystems.step();
        if (uCursorGUI* cursor = mpCtrl->getCursorGUI()) mCursorLayout.attach(*cursor);
    }
    void TearDown() override {
        mCursorLayout.detach();
        if (mpCtrl != nullptr) mpCtrl->requestDelete();
        mSystems.step(2);
        mpCollision->applyReservedRequests();
        mResources.releaseAll(*mpManager);
        nEvidenceRows::stopUsingSampleTables();
    }
    // The sample evidence set up, its spot row applied, examining with the
    // cursor shown.
    void examineSample() {
        mpCtrl->setupEvidence(s32(nSampleData::evidenceSampleId(qk())));
        ASSERT_NE(mpCtrl->getModel(), nullptr);
        ASSERT_NE(mpCtrl->getCollision(), nullptr);
        mpCtrl->applySpotRow(s32(nSampleData::evidenceSpotRow(qk())));
        ASSERT_EQ(mpCtrl->getSpotRowNo(), s32(nSampleData::evidenceSpotRow(qk())));
        mpCtrl->start(true);
        mpCtrl->mRno = C::STEP_EXAMINING;
        mpCtrl->getCursorGUI()->show(false);
    }
    // The cursor over a model-space point.
    void pointAt(const Point& p) {
        f32 x = 0.0f, y = 0.0f;
        nEvidenceRows::screenPointOf(*mpCtrl->getCamera(), p.x, p.y, p.z, kScreenW, kScreenH, x, y);
        mpCtrl->getCursorGUI()->setScreenX(x);
        mpCtrl->getCursorGUI()->setScreenY(y);
    }
    void expectPicks(const std::vector<PickCase>& cases) {
        for (const PickCase& c : cases) {
            pointAt(c.at);
            EXPECT_EQ(mpCtrl->pickSpotUnderCursor(), c.expected) << c.what;
        }
    }
    // The front faces' middles of boxes 0 and 1 above the plate, the plate,
    // and the gap between the boxes.
    static Point frontOf(u32 box, f32 y) {
        const nModelFixture::FlatBox b = nSampleData::evidenceBox(box);
        return {(b.low[0] + b.high[0]) / 2.0f, y, b.low[2]};
    }

    nMenuTest::MenuSystems mSystems;
    nCursorTest::CursorLayout mCursorLayout;
    Owned<sAppCamera> mpCameras{kxNew<sAppCamera>()};
    Owned<sCollision> mpCollision{sCollision::create()};
    Owned<sResource> mpManager{kxNew<sResource>()};
    InMemoryResources mResources;
    Owned<nQK::sAppTable> mpQK{kxNew<nQK::sAppTable>()};
    Owned<nVX::sAppTable> mpVX{kxNew<nVX::sAppTable>()};
    C* mpCtrl = nullptr;
};

class EvidenceSampleTest : public EvidenceSampleBase, public ::testing::WithParamInterface<bool> {
protected:
    bool qk() const override { return GetParam(); }
};

// Set nVX, in English (true) or Japanese.
class EvidenceSubtitleTest : public EvidenceSampleBase, public ::testing::WithParamInterface<bool> {
protected:
    bool qk() const override { return false; }
};

}  // namespace

// The rows' start view: the camera on the axis at startCamZ looking at the
// origin, its field of view the row's level; the model shown on viewport 2.
TEST_P(EvidenceSampleTest, TheRowsSetUpTheModelBeforeTheStartCamera) {
    ASSERT_NO_FATAL_FAILURE(examineSample());
    const uAppMotionCamera& camera = *mpCtrl->getCamera();
    EXPECT_EQ(camera.mCameraPos.z, nSampleData::kEvidenceCamZ);
    EXPECT_EQ(camera.mTargetPos.z, 0.0f);
    EXPECT_EQ(camera.mFov, nSampleData::kEvidenceFov);
    uEvidenceModel& model = *mpCtrl->getModel();
    EXPECT_EQ(model.getDrawView(), 1u << C::VIEWPORT);
    EXPECT_NE(model.getMotionList(0), nullptr) << "the two-motion list";
    EXPECT_NE(model.getMotionList(0)->getMotion(1), nullptr);
    EXPECT_EQ(model.getMotionList(0)->getMotion(2), nullptr);
    mpCtrl->playModelMotion(1, false);
    EXPECT_EQ(mpCtrl->getModelMotionNo(), 1);
}

// Each spot box answers its part id where it shows; the plate in front of
// box 1's lower part answers -1 and hides the box behind it; the gap and
// the space around the boxes answer -1.
TEST_P(EvidenceSampleTest, ThePickFindsEachSpotWhereItsBoxShowsAndThePlateHidesWhatLiesBehind) {
    ASSERT_NO_FATAL_FAILURE(examineSample());
    const nModelFixture::FlatBox plate = nSampleData::evidenceBox(nSampleData::kEvidenceOccluderBox);
    const f32 plateY = (plate.low[1] + plate.high[1]) / 2.0f;
    const std::vector<PickCase> cases = {
        {"box 0", frontOf(0, 0.0f), nSampleData::evidenceSpotPart(qk(), 0)},
        {"box 0, low", frontOf(0, -5.0f), nSampleData::evidenceSpotPart(qk(), 0)},
        {"box 1 above the plate", frontOf(1, 3.0f), nSampleData::evidenceSpotPart(qk(), 1)},
        {"box 1 behind the plate", frontOf(1, plateY), -1},
        {"the plate beside box 1", {21.0f, plateY, plate.low[2]}, -1},
        {"the gap", {0.0f, 0.0f, 0.0f}, -1},
        {"above the boxes", {14.0f, 12.0f, -6.0f}, -1},
    };
    expectPicks(cases);
    // Through the frame's input, which picks and sets the cursor's look.
    pointAt(frontOf(0, 0.0f));
    mpCtrl->applyInput({});
    EXPECT_EQ(mpCtrl->mPickedSpot, nSampleData::evidenceSpotPart(qk(), 0));
}

// Frames of every unit: a model turned half round about y carries its
// collision, so box 1 now answers where box 0 showed; the plate, turned
// behind the boxes, hides nothing.
TEST_P(EvidenceSampleTest, TheCollisionFollowsTheTurnedModel) {
    ASSERT_NO_FATAL_FAILURE(examineSample());
    mSystems.step();
    mpCollision->applyReservedRequests();
    pointAt(frontOf(0, 0.0f));
    EXPECT_EQ(mpCtrl->pickSpotUnderCursor(), nSampleData::evidenceSpotPart(qk(), 0)) << "a frame on, unturned";
    C::Input input;
    input.mRotationX = 3.14159265f;
    mpCtrl->applyInput(input);
    mSystems.step();
    mpCollision->applyReservedRequests();
    const nModelFixture::FlatBox plate = nSampleData::evidenceBox(nSampleData::kEvidenceOccluderBox);
    const std::vector<PickCase> cases = {
        {"box 1 where box 0 was", frontOf(0, 3.0f), nSampleData::evidenceSpotPart(qk(), 1)},
        {"box 1 where the plate hid it", {-14.0f, (plate.low[1] + plate.high[1]) / 2.0f, -6.0f}, nSampleData::evidenceSpotPart(qk(), 1)},
        {"box 0 where box 1 was", frontOf(1, -4.0f), nSampleData::evidenceSpotPart(qk(), 0)},
    };
    expectPicks(cases);
}

INSTANTIATE_TEST_SUITE_P(BothSets, EvidenceSampleTest, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "QK" : "VX"; });

// Set nVX in English: the subtitle collision shows line n over the part of
// id 10 + n, and takes it away over the plate (id 1); in Japanese no
// subtitle collision is loaded.
TEST_P(EvidenceSubtitleTest, TheSecondCollisionShowsEachSpotsLineInEnglish) {
    mSystems.mpGUI->setLanguage(GetParam() ? 1u : 0u, 0u);
    ASSERT_NO_FATAL_FAILURE(examineSample());
    const uSubTitlesWindowGUI* subtitles = mpCtrl->getSubtitlesGUI();
    ASSERT_NE(subtitles, nullptr) << "the controller builds its own window";
    uCursorGUI* cursor = mpCtrl->getCursorGUI();
    const auto lineAt = [&](const Point& p) {
        pointAt(p);
        const f32 x = cursor->getScreenX(), y = cursor->getScreenY();
        // Frames of every unit: the delay after a line goes (half a second)
        // passes first.
        for (int f = 0; f < 20; ++f) {
            mSystems.step();
            mpCollision->applyReservedRequests();
            cursor->setScreenX(x);
            cursor->setScreenY(y);
        }
        return mpCtrl->mSubtitlePart;
    };
    const nModelFixture::FlatBox plate = nSampleData::evidenceBox(nSampleData::kEvidenceOccluderBox);
    if (!GetParam()) {
        EXPECT_EQ(lineAt(frontOf(0, 0.0f)), -1) << "no subtitles in Japanese";
        return;
    }
    const std::vector<std::string> lines = nSampleData::evidenceSubtitleLines().messages;
    EXPECT_EQ(lineAt(frontOf(0, 0.0f)), nSampleData::evidenceSubtitlePart(0));
    EXPECT_EQ(subtitles->getCurrentIndex(), 0);
    EXPECT_NE(subtitles->getLineText().find(lines[0]), std::string::npos) << subtitles->getLineText();
    EXPECT_EQ(lineAt({14.0f, (plate.low[1] + plate.high[1]) / 2.0f, plate.low[2]}), 1) << "the plate";
    EXPECT_EQ(subtitles->getCurrentIndex(), -1);
    EXPECT_EQ(lineAt(frontOf(1, 3.0f)), nSampleData::evidenceSubtitlePart(1));
    EXPECT_EQ(subtitles->getCurrentIndex(), 1);
    EXPECT_NE(subtitles->getLineText().find(lines[1]), std::string::npos) << subtitles->getLineText();
}

INSTANTIATE_TEST_SUITE_P(VX, EvidenceSubtitleTest, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "English" : "Japanese"; });
