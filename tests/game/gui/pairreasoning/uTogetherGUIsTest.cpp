// The balloon and caption of reasoning together over their generated
// layouts: kinds outside 0-3, a new kind opened while the old one closes,
// the place in 400ths and 240ths of the view over the aspect scales, the
// restore at rest and of unsound kinds; the caption's still form through
// its later forms and both sets' records, and the draw's text-setting
// rule; and the evidence GUI's set-up.
#include <gtest/gtest.h>

#include <array>
#include <cstring>

#include "app/resource/sResource.h"
#include "game/app/sOption.h"
#include "game/camera/sAppCamera.h"
#include "game/gui/pairreasoning/uTogetherGUIs.h"
#include "game/gui/subpanel/uSubPanelCtrlGUI.h"
#include "game/support/AreaTestSupport.h"
#include "game/support/InMemoryResources.h"
#include "gui/instance/cGUIInstAnimation.h"
#include "gui/instance/cGUIInstNull.h"
#include "sampledata/PairReasoningSamples.h"

namespace {

using Balloon = uTogetherBalloonGUI;
using Caption = uTogetherCaptionGUI;

class TogetherGUIsTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (const auto& [path, layout] : nSampleData::pairReasoningLayouts())
            ASSERT_NE(mResources.load(*mpManager, &rGUI::DTI, path, nGuiLayoutFixture::build(layout).bytes), nullptr) << path;
        mpCameras->getViewport(0).mRegion = KxRect{0, 0, 1280, 720};
        mpBalloon->init();
        mpCaption->init();
        ASSERT_NE(mpBalloon->mpBalloon, nullptr);
        ASSERT_NE(mpBalloon->mpNull, nullptr);
        ASSERT_NE(mpCaption->mpCaption, nullptr);
    }
    void TearDown() override {
        mpBalloon.reset();
        mpCaption.reset();
        mResources.releaseAll(*mpManager);
    }
    void frame(u32 count = 1) {
        for (u32 i = 0; i < count; ++i) {
            for (uAppGUI* gui : {static_cast<uAppGUI*>(mpBalloon.get()), static_cast<uAppGUI*>(mpCaption.get())}) {
                gui->mDeltaTime = 1.0f;
                gui->move();
                gui->update();
            }
        }
    }
    u32 balloonSequence() const { return mpBalloon->mpBalloon->getSequenceId(); }
    static std::array<u8, Balloon::RECORD_BYTES> balloonRecord(s32 kind) {
        std::array<u8, Balloon::RECORD_BYTES> record{};
        const f32 place[3] = {10.0f, 20.0f, 30.0f};
        std::memcpy(record.data(), &kind, sizeof kind);
        std::memcpy(record.data() + 16, place, sizeof place);
        return record;
    }

    nAreaTest::Owned<sResource> mpManager{kxNew<sResource>()};
    nAreaTest::AreaSystems mSystems;
    nAreaTest::Owned<sAppCamera> mpCameras{kxNew<sAppCamera>()};
    InMemoryResources mResources;
    nAreaTest::Owned<Balloon> mpBalloon{kxNew<Balloon>()};
    nAreaTest::Owned<Caption> mpCaption{kxNew<Caption>()};
};

TEST_F(TogetherGUIsTest, TheBalloonOpensOnlyItsFourKindsAndANewKindRestsAfterAClosing) {
    EXPECT_EQ(mpBalloon->mBalloonKind, -1);
    EXPECT_FALSE(mpBalloon->isShown());
    for (const s32 kind : {4, -1, -2}) {
        mpBalloon->open(kind, 1.0f, 1.0f, 1.0f);
        EXPECT_EQ(mpBalloon->mBalloonKind, -1) << kind;
        EXPECT_EQ(balloonSequence(), 10012u) << kind;
        EXPECT_FALSE(mpBalloon->isShown()) << kind;
    }
    mpBalloon->close();
    EXPECT_EQ(mpBalloon->mRoutine, nullptr) << "nothing open: nothing to close";

    mpBalloon->open(0, 0.0f, 0.0f, 0.0f);
    EXPECT_EQ(balloonSequence(), 1000002u);
    frame(nSampleData::kPairReasoningSequenceFrames + 2);
    EXPECT_EQ(balloonSequence(), 1000001u) << "at rest";
    mpBalloon->close();
    EXPECT_EQ(balloonSequence(), 1000003u);
    EXPECT_TRUE(mpBalloon->isBusy());
    mpBalloon->open(3, 0.0f, 0.0f, 0.0f);
    frame(2 * nSampleData::kPairReasoningSequenceFrames + 4);
    EXPECT_EQ(balloonSequence(), 1000067u) << "the new kind rests";
    EXPECT_EQ(mpBalloon->mBalloonKind, 3);
    EXPECT_TRUE(mpBalloon->isShown());
    mpBalloon->close();
    frame(nSampleData::kPairReasoningSequenceFrames + 2);
    EXPECT_EQ(mpBalloon->mBalloonKind, -1);
    EXPECT_FALSE(mpBalloon->isShown());
}

TEST_F(TogetherGUIsTest, TheBalloonsPlaceCountsInFractionsOfTheView) {
    mpBalloon->open(1, 400.0f, 240.0f, -7.5f);
    const KxVector2 scale = mpBalloon->getResolutionAdjustFactor(mpBalloon->mpNull->getResolutionAdjust());
    ASSERT_NE(scale.x, 0.0f);
    EXPECT_NEAR(mpBalloon->mpNull->getPosX(), 1280.0f / scale.x, 1e-3f);
    EXPECT_NEAR(mpBalloon->mpNull->getPosY(), 720.0f / scale.y, 1e-2f);
    EXPECT_FLOAT_EQ(mpBalloon->mpNull->getPosZ(), -7.5f);
    // Without a view the place is 0, never a division by nothing.
    mpCameras->getViewport(0).mRegion = KxRect{0, 0, 0, 0};
    mpBalloon->open(1, 400.0f, 240.0f, 0.0f);
    EXPECT_FLOAT_EQ(mpBalloon->mpNull->getPosX(), 0.0f);
}

TEST_F(TogetherGUIsTest, TheBalloonRestoresAtRestAndLeavesUnsoundKindsAlone) {
    mpBalloon->restore(balloonRecord(2).data());
    EXPECT_EQ(balloonSequence(), 1000064u) << "resting at once";
    EXPECT_TRUE(mpBalloon->isShown());
    EXPECT_FLOAT_EQ(mpBalloon->mpNull->getPosY(), 20.0f);
    std::array<u8, Balloon::RECORD_BYTES> stored{};
    mpBalloon->store(stored.data());
    EXPECT_EQ(stored, balloonRecord(2));
    for (const s32 kind : {4, -2, 1 << 30}) {
        mpBalloon->restore(balloonRecord(kind).data());
        EXPECT_EQ(mpBalloon->mBalloonKind, 2) << kind;
        EXPECT_EQ(balloonSequence(), 1000064u) << kind;
    }
    mpBalloon->restore(balloonRecord(-1).data());
    EXPECT_EQ(balloonSequence(), 10012u);
    EXPECT_FALSE(mpBalloon->isShown());
}

TEST_F(TogetherGUIsTest, TheStillCaptionStaysStillThroughItsFormsAndItsRecords) {
    mpCaption->showStill();
    EXPECT_EQ(mpCaption->getSequence(), 1000000u);
    mpCaption->playSecondForm();
    EXPECT_EQ(mpCaption->getSequence(), 1000001u);
    EXPECT_FLOAT_EQ(mpCaption->getSpeed(), 0.0f);
    mpCaption->playThirdForm();
    EXPECT_FLOAT_EQ(mpCaption->getSpeed(), 0.0f);
    EXPECT_TRUE(mpCaption->isShown());

    std::array<u8, Caption::RECORD_BYTES> qk{};
    mpCaption->storeQK(qk.data());
    mpCaption->show(0);
    EXPECT_FLOAT_EQ(mpCaption->getSpeed(), 1.0f);
    mpCaption->restoreQK(qk.data());
    EXPECT_EQ(mpCaption->getSequence(), 1000002u);
    EXPECT_FLOAT_EQ(mpCaption->getSpeed(), 0.0f) << "an nQK save keeps it still";

    std::array<u8, Caption::RECORD_BYTES_VX> vx{};
    mpCaption->hide();
    mpCaption->storeVX(vx.data());
    mpCaption->showStill();
    mpCaption->restoreVX(vx.data());
    EXPECT_FALSE(mpCaption->isShown());
    EXPECT_FLOAT_EQ(mpCaption->getSpeed(), 0.0f) << "an nVX restore keeps the speed";

    // Shown bytes other than 0 and 1 leave it as it was.
    qk[8] = 2;
    vx[4] = 7;
    mpCaption->showFirstForm();
    mpCaption->restoreQK(qk.data());
    mpCaption->restoreVX(vx.data());
    EXPECT_TRUE(mpCaption->isShown());
    EXPECT_EQ(mpCaption->getSequence(), 1000000u);
    mpCaption->show(2);
    EXPECT_EQ(mpCaption->getSequence(), 1000000u) << "index 2 does nothing";
}

TEST_F(TogetherGUIsTest, OnlyTheTextSettingOneHidesTheCaptionWithTheText) {
    nAreaTest::Owned<sOption> option{kxNew<sOption>()};
    nAreaTest::Owned<uSubPanelCtrlGUI> panel{kxNew<uSubPanelCtrlGUI>()};
    mSystems.mpGUI->setGUI(33, panel.get());
    mpCaption->showFirstForm();
    struct Case {
        u8 setting;
        s32 state;
        u8 hideWithText;
        bool hidden;
    };
    for (const Case c : {Case{1, 2, 0, true}, Case{1, 3, 0, true}, Case{1, 0, 1, true}, Case{1, 0, 0, false},
                         Case{0, 2, 0, false}, Case{0, 3, 1, false}, Case{2, 2, 1, false}}) {
        option->mTextSetting = c.setting;
        panel->mState = c.state;
        mpCaption->mHideWithText = c.hideWithText;
        EXPECT_EQ(mpCaption->hiddenNow(), c.hidden) << int(c.setting) << " " << c.state << " " << int(c.hideWithText);
    }
    mSystems.mpGUI->setGUI(33, nullptr);
}

TEST_F(TogetherGUIsTest, TheEvidenceGUISetsUpHidden) {
    nAreaTest::Owned<uTogetherEvidenceGUI> evidence{kxNew<uTogetherEvidenceGUI>()};
    evidence->init();
    ASSERT_NE(evidence->mpCursor, nullptr);
    EXPECT_NE(evidence->mpNullPos, nullptr);
    EXPECT_NE(evidence->mpNull, nullptr);
    EXPECT_NE(evidence->mpFindText, nullptr);
    EXPECT_EQ(evidence->mpCursor->getSequenceId(), 10012u);
    EXPECT_FALSE(evidence->isShown());
}

}  // namespace
