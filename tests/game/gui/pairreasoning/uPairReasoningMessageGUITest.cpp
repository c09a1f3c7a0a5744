// The pair-reasoning line over the generated "together_change" (with and
// without its "Event00" state): the move's length from the layout event
// by set, the font animation by the line's characters, the close of an
// empty line, its own copy of the text; and the title's switch variable.
#include <gtest/gtest.h>

#include <string>

#include "app/resource/sResource.h"
#include "game/camera/sAppCamera.h"
#include "game/gui/pairreasoning/uPairReasoningDemoGUI.h"
#include "game/gui/pairreasoning/uPairReasoningMessageGUI.h"
#include "game/support/AreaTestSupport.h"
#include "game/support/InMemoryResources.h"
#include "gui/instance/cGUIInstAnimation.h"
#include "gui/object/cGUIObjChildAnimationRoot.h"
#include "gui/support/TextTestSupport.h"
#include "gui/variable/cGUIVariable.h"
#include "sampledata/MessageWindowLayouts.h"
#include "sampledata/PairReasoningSamples.h"
#include "game/screen/ScreenEffects.h"
#include "game/screen/sAppEffect.h"

namespace {

using Line = uPairReasoningMessageGUI;

class PairReasoningMessageGUITest : public ::testing::Test {
protected:
    void SetUp() override {
        // Room for the tags of the texts laid out here.
        mSystems.mpGUI.reset();
        void* block = kxAllocatorOf(&sAppGUI::DTI)->allocTagged(sizeof(sAppGUI), 16, sAppGUI::DTI.getId());
        mSystems.mpGUI.reset(::new (block) sAppGUI(sGUI::Settings{1024, 1024, 1024, 0}));
        // The layouts bind their font when they load.
        ASSERT_NE(mResources.load(*mpManager, &rGUIFont::DTI, nSampleData::kMsgWndFont, fontBytes()), nullptr);
        for (const auto& [path, layout] : nSampleData::pairReasoningLayouts())
            if (std::string(path) != nSampleData::kPairLineLayout) ASSERT_NE(mResources.load(*mpManager, &rGUI::DTI, path, nGuiLayoutFixture::build(layout).bytes), nullptr) << path;
        mpCameras->getViewport(0).mRegion = KxRect{0, 0, 1920, 1080};
        mSystems.setEpisodeSet(sLauncher::EPISODE_QK);
    }
    void TearDown() override {
        mpLine.reset();
        mResources.releaseAll(*mpManager);
    }
    void make(bool withEventState = true) {
        ASSERT_NE(mResources.load(*mpManager, &rGUI::DTI, nSampleData::kPairLineLayout,
                                  nGuiLayoutFixture::build(nSampleData::pairLineLayout(withEventState)).bytes),
                  nullptr);
        mpLine.reset(kxNew<Line>());
        mpLine->init();
        ASSERT_NE(mpLine->mpFont, nullptr);
        ASSERT_NE(mpLine->mpFontRoot, nullptr);
        ASSERT_NE(mpLine->mpTextNull, nullptr);
        ASSERT_NE(mpLine->mpBigFontText, nullptr);
        ASSERT_NE(mpLine->mpFontText, nullptr);
    }
    void frame(u32 count = 1) {
        for (u32 i = 0; i < count; ++i) {
            mpLine->mDeltaTime = 1.0f;
            mpLine->move();
            mpLine->update();
        }
    }
    // Frames until the layout's event starts the move.
    void runToMove() {
        for (u32 i = 0; i < 100 && mpLine->getRoutine() == Line::ROUTINE_SHOWN; ++i) frame();
        ASSERT_EQ(mpLine->getRoutine(), u32(Line::ROUTINE_MOVE));
    }
    void fireEvent() { mpLine->onObjectEvent(mpLine->mpFont->mId, mpLine->mpFont->getAnimationId(), 0); }
    static std::vector<uint8_t> fontBytes() {
        std::vector<uint32_t> list;
        for (uint32_t c = ' '; c <= 'z'; ++c) list.push_back(c);
        return nGuiTextFixture::writeGfd(layoutFont(list));
    }

    nAreaTest::Owned<sResource> mpManager{kxNew<sResource>()};
    nAreaTest::AreaSystems mSystems;
    nAreaTest::Owned<sAppCamera> mpCameras{kxNew<sAppCamera>()};
    InMemoryResources mResources;
    nAreaTest::Owned<Line> mpLine;
};

TEST_F(PairReasoningMessageGUITest, TheEventStartsTheMoveOfTheLayoutsLength) {
    make();
    EXPECT_EQ(mpLine->mEventEnd, nSampleData::kPairLineEventEnd);
    mpLine->setText("line");
    mpLine->show();
    EXPECT_EQ(mpLine->getRoutine(), u32(Line::ROUTINE_SHOWN));
    EXPECT_TRUE(mpLine->isShowing());
    u32 frames = 0;
    while (mpLine->getRoutine() == Line::ROUTINE_SHOWN && frames < 100) {
        frame();
        ++frames;
    }
    ASSERT_EQ(mpLine->getRoutine(), u32(Line::ROUTINE_MOVE)) << mpLine->mpFont->getFrame();
    EXPECT_FLOAT_EQ(mpLine->mMove.mDuration, f32(nSampleData::kPairLineEventEnd) - mpLine->mpFont->getFrame());
    frame(nSampleData::kPairLineEventEnd);
    EXPECT_EQ(mpLine->getRoutine(), u32(Line::ROUTINE_IDLE)) << "both animations ended";
    EXPECT_FALSE(mpLine->isShown());
}

TEST_F(PairReasoningMessageGUITest, WithoutTheEventStateTheMoveLastsToFrame76) {
    make(false);
    EXPECT_EQ(mpLine->mEventEnd, 76u);
    mpLine->setText("line");
    mpLine->show();
    runToMove();
    EXPECT_FLOAT_EQ(mpLine->mMove.mDuration, 76.0f - mpLine->mpFont->getFrame());
}

// Set nVX moves for 4 frames at least; set nQK only lengthens a negative move.
TEST_F(PairReasoningMessageGUITest, ShortMovesBySet) {
    make();
    struct Case {
        s32 set;
        f32 left, duration;
    };
    for (const Case c : {Case{sLauncher::EPISODE_VX, 2, 4}, Case{sLauncher::EPISODE_VX, -3, 4}, Case{sLauncher::EPISODE_QK, 2, 2},
                         Case{sLauncher::EPISODE_QK, 0, 0}, Case{sLauncher::EPISODE_QK, -3, 4}}) {
        mSystems.setEpisodeSet(c.set);
        mpLine->setText("line");
        mpLine->show();
        frame(6);
        mpLine->mEventEnd = u32(s32(mpLine->mpFont->getFrame()) + s32(c.left));
        fireEvent();
        EXPECT_EQ(mpLine->getRoutine(), u32(Line::ROUTINE_MOVE));
        EXPECT_FLOAT_EQ(mpLine->mMove.mDuration, c.duration) << c.set << " " << c.left;
        mpLine->close(true, false);
        frame(2 * nSampleData::kPairReasoningSequenceFrames);
    }
}

TEST_F(PairReasoningMessageGUITest, TheFontAnimationFollowsTheFirstLinesCharacters) {
    make();
    struct Case {
        const char* text;
        u32 sequence;
    };
    for (const Case c : {Case{"abcd", 1}, Case{"abcde", 1000018}, Case{"abcdef", 1000018}, Case{"abcdefg", 1000019}}) {
        mpLine->setText(c.text);
        mpLine->show();
        EXPECT_EQ(mpLine->mpFontRoot->getChildSequenceId(), c.sequence) << c.text;
    }
}

// A line without text ends at once, yet stays displayed; the text is the
// line's own copy.
TEST_F(PairReasoningMessageGUITest, AnEmptyLineClosesAtOnceAndTheTextIsItsOwn) {
    make();
    std::string text = "spoken";
    mpLine->setText(text.c_str());
    text.assign("gone!!");
    EXPECT_STREQ(mpLine->getText(), "spoken");
    mpLine->show();
    mpLine->setText("");
    mpLine->close(false, false);
    EXPECT_EQ(mpLine->getRoutine(), u32(Line::ROUTINE_IDLE));
    EXPECT_TRUE(mpLine->isShown());
    EXPECT_FALSE(mpLine->isShowing());
    const std::string longText(3000, 'a');
    mpLine->setText(longText.c_str());
    EXPECT_EQ(std::string(mpLine->getText()).size(), Line::TEXT_LIMIT - 1);
}

// A line that closes with its flash flashes the screen while the scenario
// allows flashes; a close without it, or a quick one, does not.
TEST_F(PairReasoningMessageGUITest, AClosingFlashFlashesTheScreenWhileTheScenarioAllowsIt) {
    make();
    mSystems.mpEffect->createScreenEffects();
    mSystems.step();
    sScenario& scenario = *mSystems.mpScenario;
    struct Case {
        bool quick, flash, enabled, flashing;
    };
    for (Case c : {Case{false, true, true, true}, Case{false, false, true, false}, Case{true, true, true, false},
                   Case{false, true, false, false}}) {
        SCOPED_TRACE(testing::Message() << c.quick << c.flash << c.enabled);
        uFlashEffect* flash = mSystems.mpEffect->getFlashEffect(0);
        ASSERT_NE(flash, nullptr);
        flash->stop();
        scenario.setFlashEnabled(c.enabled);
        mpLine->setText("spoken");
        mpLine->show();
        mpLine->close(c.quick, c.flash);
        EXPECT_EQ(flash->getState() != uFlashEffect::STATE_IDLE, c.flashing);
    }
}

TEST_F(PairReasoningMessageGUITest, TheTitleKeepsItsSwitchUnlessHeldAt99) {
    nAreaTest::Owned<uPairReasoningDemoGUI> title{kxNew<uPairReasoningDemoGUI>()};
    title->init();
    ASSERT_NE(title->mpTitle, nullptr);
    ASSERT_NE(title->mpSwitch, nullptr);
    title->mSwitchValue = 3;
    title->move();
    EXPECT_EQ(title->mpSwitch->getValue(), 3);
    title->mpSwitch->setValue(99, false);
    title->mSwitchValue = 4;
    title->move();
    EXPECT_EQ(title->mpSwitch->getValue(), 99);
}

}  // namespace
