// The evidence sub panel over the generated "invest_evidence_sub": its
// set-up and eight guide requests, the name label's chain (compared by
// pointer, its own copies), the style table, the name switch that puts its
// text in at the layout's event 14, the plate's variants and highlight by
// mode, its sequences in mode 0, and the plate kept out of sight in the
// pair-reasoning states.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "app/resource/sResource.h"
#include "game/camera/sAppCamera.h"
#include "game/gui/investigation/uCourtRecordGUI.h"
#include "game/gui/pairreasoning/uPairReasoningSubGUI.h"
#include "game/gui/subpanel/uSubPanelCtrlGUI.h"
#include "game/support/AreaTestSupport.h"
#include "game/support/InMemoryResources.h"
#include "game/support/MenuTestSupport.h"
#include "gui/instance/cGUIInstAnimation.h"
#include "gui/object/cGUIObjMessage.h"
#include "sampledata/PairReasoningSamples.h"

namespace {

using G = uPairReasoningSubGUI;

class PairReasoningSubGUITest : public ::testing::Test {
protected:
    void SetUp() override {
        for (const auto& [path, layout] : nSampleData::pairReasoningLayouts())
            ASSERT_NE(mResources.load(*mpManager, &rGUI::DTI, path, nGuiLayoutFixture::build(layout).bytes), nullptr) << path;
        mpCameras->getViewport(0).mRegion = KxRect{0, 0, 1920, 1080};
        mpSub.reset(kxNew<G>());
        mpSub->init();
        ASSERT_NE(mpSub->mpPlate, nullptr);
        ASSERT_NE(mpSub->mpName, nullptr);
        ASSERT_NE(mpSub->mpNameText, nullptr);
    }
    void TearDown() override {
        mpSub.reset();
        mResources.releaseAll(*mpManager);
    }
    void frame(u32 count = 1) {
        for (u32 i = 0; i < count; ++i) {
            mpSub->move();
            mpSub->update();
        }
    }
    // Frames until the name label's sequence changes (at most a few lengths).
    void settleName() {
        for (u32 i = 0; i < 4 * nSampleData::kPairReasoningSequenceFrames; ++i) frame();
    }
    u32 nameSequence() const { return mpSub->getNameSequence(); }
    // The pair-reasoning panel: playing in mode 1 with the plate up.
    void startPairReasoning() {
        mpSub->setMode(1);
        mpSub->showPlate(true, false);
    }

    nAreaTest::Owned<sResource> mpManager{kxNew<sResource>()};
    nAreaTest::AreaSystems mSystems;
    nAreaTest::Owned<sAppCamera> mpCameras{kxNew<sAppCamera>()};
    InMemoryResources mResources;
    nAreaTest::Owned<G> mpSub;
};

TEST_F(PairReasoningSubGUITest, SetUpFindsThePartsAndFillsTheEightRequests) {
    EXPECT_FALSE(mpSub->isShown());
    EXPECT_FALSE(mpSub->isPlateShown());
    EXPECT_EQ(mpSub->getDrawView(), 1u);
    EXPECT_EQ(mpSub->getPriority(), G::PRIORITY);
    EXPECT_NE(mpSub->mpHitArea, nullptr);
    EXPECT_NE(mpSub->mpText, nullptr);
    ASSERT_NE(mpSub->mpNameNull, nullptr);
    EXPECT_TRUE(mpSub->mpNameNull->getVisible());
    ASSERT_NE(mpSub->mpWindowNull, nullptr);
    EXPECT_TRUE(mpSub->mpWindowNull->getFixFrame());
    EXPECT_EQ(mpSub->mpWindowNull->getFrame(), 0.0f) << "the Japanese window shape";
    EXPECT_NE(mpSub->mpPlateNull, nullptr);
    const std::vector<std::vector<s32>> items = {{28, 56},          {28, 2, 56}, {28, 56, 1},       {28, 2, 56, 1},
                                                 {1},               {28, 2, 7, 56, 9}, {28, 2, 7, 56, 9}, {28, 56, 1}};
    for (u32 request = 0; request < G::GUIDE_NUM; ++request) {
        const cButtonGuideRequest& guide = mpSub->getGuide(request);
        ASSERT_EQ(guide.itemCount(), items[request].size()) << request;
        for (u32 i = 0; i < guide.itemCount(); ++i) {
            EXPECT_EQ(guide.mItems[i].mAction, items[request][i]) << request << " " << i;
            EXPECT_EQ(guide.mItems[i].mCaption, -1);
            s32 style = 0;
            std::memcpy(&style, guide.mItems[i].mBar, sizeof(style));
            EXPECT_EQ(style, 3) << "the pad's style without pointer input";
        }
    }
    s32 area[4] = {};
    mpSub->getMoveArea(area);
    EXPECT_EQ(area[2], 1920) << "pg_hit: viewport 0";
    EXPECT_EQ(area[3], 1080);
}

TEST_F(PairReasoningSubGUITest, TheNameIsComparedByPointerAndRunsItsChain) {
    startPairReasoning();
    char text[8] = "spot";
    mpSub->setName(text);
    EXPECT_EQ(nameSequence(), G::SEQUENCE_OPEN) << "style 1 enters";
    EXPECT_TRUE(mpSub->mNameShown);
    settleName();
    EXPECT_EQ(nameSequence(), G::SEQUENCE_REST);
    EXPECT_EQ(mpSub->getNameText(), "spot");
    std::strcpy(text, "moved");
    mpSub->setName(text);
    EXPECT_EQ(mpSub->getNameText(), "spot") << "the same pointer does nothing, whatever it holds now";
    mpSub->setName("other");
    std::strcpy(text, "gone");
    EXPECT_EQ(mpSub->getNameText(), "other") << "a new text is written at once";
    EXPECT_EQ(mpSub->getPrevNameText(), "spot") << "its own copy of the text before";
    mpSub->setName(nullptr);
    EXPECT_EQ(nameSequence(), G::SEQUENCE_CLOSE);
    EXPECT_FALSE(mpSub->mNameShown);
    settleName();
    EXPECT_EQ(nameSequence(), G::SEQUENCE_OFF);

    // Style 0 enters and rests in its own sequences.
    mpSub->setNameStyle(0);
    mpSub->setName("low");
    EXPECT_EQ(nameSequence(), G::SEQUENCE_NAME_LOW_OPEN);
    settleName();
    EXPECT_EQ(nameSequence(), G::SEQUENCE_NAME_LOW_REST);
    EXPECT_TRUE(mpSub->mNameShown);
    mpSub->setName("");
    EXPECT_EQ(nameSequence(), G::SEQUENCE_NAME_LOW_CLOSE);
    EXPECT_FALSE(mpSub->mNameShown);
}

TEST_F(PairReasoningSubGUITest, TheStyleMovesTheLabelByItsTable) {
    startPairReasoning();
    const struct {
        u32 from;
        s32 style;
        bool empty;
        u32 expected;
    } cases[] = {
        {G::SEQUENCE_REST, 1, true, G::SEQUENCE_CLOSE},
        {G::SEQUENCE_REST, 1, false, G::SEQUENCE_REST},
        {G::SEQUENCE_REST, 0, false, G::SEQUENCE_NAME_LOW_OPEN},
        {G::SEQUENCE_OPEN, 1, true, G::SEQUENCE_OFF},
        {G::SEQUENCE_OPEN, 0, true, G::SEQUENCE_CLOSE},
        {G::SEQUENCE_CLOSE, 1, false, G::SEQUENCE_OPEN},
        {G::SEQUENCE_CLOSE, 0, true, G::SEQUENCE_CLOSE},
        {G::SEQUENCE_OFF, 1, false, G::SEQUENCE_OFF},
        {G::SEQUENCE_OFF, 0, false, G::SEQUENCE_NAME_LOW_OPEN},
        {G::SEQUENCE_NAME_LOW_REST, 1, true, G::SEQUENCE_OPEN},
        {G::SEQUENCE_NAME_LOW_REST, 0, true, G::SEQUENCE_NAME_LOW_CLOSE},
        {G::SEQUENCE_NAME_LOW_OPEN, 0, false, G::SEQUENCE_NAME_LOW_OPEN},
        {G::SEQUENCE_NAME_LOW_CLOSE, 0, false, G::SEQUENCE_NAME_LOW_OPEN},
        {G::SEQUENCE_NAME_LOW_CLOSE, 1, false, G::SEQUENCE_NAME_LOW_CLOSE},
    };
    for (const auto& c : cases) {
        mpSub->hideName();
        if (!c.empty) mpSub->setName(c.empty ? "" : "name");
        mpSub->setInstanceSequence(mpSub->mpName, c.from);
        mpSub->setNameStyle(c.style);
        EXPECT_EQ(nameSequence(), c.expected) << c.from << " style " << c.style << (c.empty ? " empty" : "");
        EXPECT_EQ(mpSub->mNameStyle, c.style);
    }
}

TEST_F(PairReasoningSubGUITest, TheSwitchHoldsThePanelAndPutsItsTextInAtEventFourteen) {
    startPairReasoning();
    mpSub->setName("first");
    settleName();
    ASSERT_EQ(nameSequence(), G::SEQUENCE_REST);
    char line[8] = "line";
    mpSub->switchName(line);
    std::strcpy(line, "xxxx");
    EXPECT_EQ(mpSub->mRno & 0xFFu, 1u);
    EXPECT_EQ(nameSequence(), G::SEQUENCE_NAME_SWITCH);
    // Meanwhile the chain does not run: an emptied name is not taken down.
    mpSub->setName("");
    ASSERT_EQ(nameSequence(), G::SEQUENCE_NAME_SWITCH) << "the chain leaves the switch to its end";
    const f32 elapsed = mpSub->getElapsedTime();
    bool switched = false;
    u32 frames = 0;
    while ((mpSub->mRno & 0xFFu) == 1 && frames < 4 * nSampleData::kPairReasoningSequenceFrames) {
        frame();
        ++frames;
        if (!switched && mpSub->getNameText() == "line") {
            switched = true;
            EXPECT_GE(frames, nSampleData::kPairSubNameEventFrame) << "not before the event's frame";
        }
    }
    EXPECT_TRUE(switched) << "the copy went in at the event";
    EXPECT_EQ(mpSub->mRno & 0xFFu, 0u);
    EXPECT_EQ(mpSub->getElapsedTime(), elapsed) << "no base update while switching";
    frame();
    EXPECT_EQ(nameSequence(), G::SEQUENCE_REST) << "the switch's end rests";
    EXPECT_FALSE(mpSub->mpName->getVisible()) << "an empty name is not shown";
}

TEST_F(PairReasoningSubGUITest, ThePlateVariantsAndTheHighlightFollowTheMode) {
    mpSub->setMode(1);
    mpSub->showPlate(true, true);
    EXPECT_TRUE(mpSub->isPlateShown());
    EXPECT_EQ(mpSub->getPlateSequence(), G::SEQUENCE_PAIR_FIRST) << "a stopped GUI opens with the first";
    frame();
    EXPECT_EQ(mpSub->getPlateSequence(), G::SEQUENCE_PAIR_SECOND) << "and switches the next frame";
    EXPECT_EQ(mpSub->mpPlate->getSequenceId(), G::SEQUENCE_PAIR_SECOND);
    mpSub->setPlateHighlight(true);
    EXPECT_EQ(mpSub->getPlateSequence(), G::SEQUENCE_PAIR_SECOND) << "no highlight in mode 1";
    mpSub->hidePlate();
    EXPECT_FALSE(mpSub->isPlateShown());
    EXPECT_FALSE(mpSub->isShown());

    mpSub->setMode(2);
    mpSub->showPlate(false, false);
    EXPECT_EQ(mpSub->getPlateSequence(), G::SEQUENCE_PAIR_PLAIN);
    mpSub->setPlateHighlight(true);
    EXPECT_EQ(mpSub->getPlateSequence(), G::SEQUENCE_HIGHLIGHT);
    EXPECT_EQ(mpSub->mpName->getSequenceId(), G::SEQUENCE_OFF) << "playing hides the label";
    EXPECT_EQ(mpSub->getPushedGuide(), 6) << "the plate without event pictures";
}

TEST_F(PairReasoningSubGUITest, ModeZeroOpensRestsAndClosesAtTheChosenPlace) {
    mpSub->showPlate(false, false);
    EXPECT_EQ(mpSub->getPlateSequence(), G::SEQUENCE_OPEN) << "the origin lies outside the zone";
    EXPECT_EQ(mpSub->mPlateNormal, 1);
    EXPECT_TRUE(mpSub->mPlateBusy);
    mpSub->setPlateHighlight(true);
    EXPECT_EQ(mpSub->getPlateSequence(), G::SEQUENCE_OPEN) << "no highlight while opening";
    frame(2 * nSampleData::kPairReasoningSequenceFrames);
    EXPECT_EQ(mpSub->getPlateSequence(), G::SEQUENCE_REST);
    EXPECT_FALSE(mpSub->mPlateBusy);
    mpSub->setPlatePlace(0);
    EXPECT_EQ(mpSub->getPlateSequence(), G::SEQUENCE_ALT_REST);
    mpSub->showPlate(false, false);
    EXPECT_EQ(mpSub->getPlateSequence(), G::SEQUENCE_ALT_OPEN) << "re-opened at the alternate place";
    frame(2 * nSampleData::kPairReasoningSequenceFrames);
    EXPECT_EQ(mpSub->getPlateSequence(), G::SEQUENCE_ALT_REST);
    mpSub->hidePlate();
    EXPECT_EQ(mpSub->getPlateSequence(), G::SEQUENCE_ALT_CLOSE);
    EXPECT_FALSE(mpSub->isPlateShown());
    EXPECT_TRUE(mpSub->isShown()) << "mode 0 closes first";
    frame(2 * nSampleData::kPairReasoningSequenceFrames);
    EXPECT_FALSE(mpSub->isShown());
    EXPECT_EQ(mpSub->getPushedGuide(), -1);
}

TEST_F(PairReasoningSubGUITest, TheHitGuideFollowsTheCourtRecordAndTheHit) {
    startPairReasoning();
    for (bool hit : {false, true}) {
        mpSub->updateHitButtonGuide(hit);
        EXPECT_EQ(mpSub->getPushedGuide(), 0) << "no event picture: the default either way";
    }
    nAreaTest::Owned<uCourtRecordGUI> record{kxNew<uCourtRecordGUI>()};
    mSystems.mpGUI->setGUI(34, record.get());
    record->mViewMode = 1;
    mpSub->updateHitButtonGuide(true);
    EXPECT_EQ(mpSub->getPushedGuide(), 4) << "the court record in its mode 1";
    mSystems.mpGUI->setGUI(34, nullptr);
    mpSub->hideName();
    EXPECT_EQ(mpSub->getPushedGuide(), -1) << "taking the name away withdraws the request";
}

TEST_F(PairReasoningSubGUITest, InThePairReasoningStatesThePlateStaysOutOfSightWhileTheNameWorks) {
    nAreaTest::Owned<uSubPanelCtrlGUI> panel{kxNew<uSubPanelCtrlGUI>()};
    mSystems.mpGUI->setGUI(33, panel.get());
    startPairReasoning();
    for (s32 state : {40, 41, 43, 25, 39}) {
        panel->mState = state;
        mpSub->setName(state == 40 ? "a" : state == 41 ? "b" : "c");
        frame();
        EXPECT_EQ(mpSub->isPlateVisible(), state == 25 || state == 39) << state;
        EXPECT_EQ(mpSub->mpPlate->getVisible(), state == 25 || state == 39) << state;
        EXPECT_TRUE(mpSub->mNameShown) << state;
        EXPECT_TRUE(mpSub->mpName->getVisible()) << state;
        EXPECT_TRUE(mpSub->isPlateShown()) << state;
    }
    mSystems.mpGUI->setGUI(33, nullptr);
}

}  // namespace
