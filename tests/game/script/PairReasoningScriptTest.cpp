// A pair-reasoning script typed by the QK player over the least controller
// and GUIs: it sets the reasoning up, enables a point and points; the
// player hits point 3 and decides, the script jumps on the hit to its
// second label, which opens balloon 1 with the spotlight's effect, waits
// for it, closes balloon 0, waits again and ends the reasoning.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "gui/instance/cGUIInstAnimation.h"
#include "game/app/sAppFlag.h"
#include "game/app/sAppGUI.h"
#include "game/gui/framework/cGUIObjScript.h"
#include "game/gui/framework/uMsgWndGUI.h"
#include "game/gui/subpanel/uSubPanelCtrlGUI.h"
#include "game/gui/story/StoryRecordGUIs.h"
#include "game/gui/pairreasoning/uPairReasoningCtrl.h"
#include "game/script/ScriptSampleSupport.h"
#include "game/script/uScriptPlayer.h"
#include "game/support/AppResourceFixture.h"
#include "game/unit/sAppUnit.h"
#include "gui/font/rGUIFont.h"
#include "gui/layout/rGUI.h"
#include "gui/message/rGUIMessage.h"
#include "sampledata/ScriptSample.h"

namespace {

using namespace nScriptTest;

constexpr u32 kPairLabel = 0;
constexpr u32 kBalloonLabel = 1;

class PairReasoningScriptTest : public AppResourceFixture {
protected:
    sGUI* makeGUI() override { return makeScriptGUIOf<sAppGUI>(); }
    void SetUp() override {
        AppResourceFixture::SetUp();
        mpLauncher->changeEpisodeSet(sLauncher::EPISODE_QK);
        mpFlag = kxNew<sAppFlag>();
        mpUnits = kxNew<sAppUnit>();
        rGUI* layout = addScriptPlayerLayout(*mpResource);
        ASSERT_NE(layout, nullptr);
        mHeld.push_back(layout);
        mpFont = useSampleFont(*mpGUI);
        ASSERT_NE(mpFont, nullptr);

        // The script: the reasoning of topic 3 with point 3 enabled points
        // (its speaker name 4, labels 0 and 1); on a hit of point 3 it
        // jumps to the balloon label.
        nGuiTextFixture::MessageSet set;
        set.name = "pair";
        set.messages = {"<S508 3><S578 0 3 1><S510 4 0 1>あ<S589 0 3 " + std::to_string(kBalloonLabel) + ">いう",
                        "<S580 1 0 100 120 1><S582>う<S581 0><S582>あ<S511>い"};
        set.labels = {{"PAIR", kPairLabel}, {"BALLOON", kBalloonLabel}};
        rGUIMessage* messages = addSampleScript(*mpResource, true, set, mMessageBytes);
        ASSERT_NE(messages, nullptr);
        mHeld.push_back(messages);

        mpScenario = kxNew<sSampleScenarioQK>();
        mpScenario->setRunning();
        mpPlayer = nQK::uScriptPlayer::create(3);
        mpScenario->setScriptPlayer(3, mpPlayer);
        mpPlayer->init();
        mpPanel = kxNew<uSubPanelCtrlGUI>();
        app().setGUI(33, mpPanel);
        // The player serves its requests beside its message window.
        mpWindow = kxNew<uMsgWndGUI>();
        app().setGUI(0, mpWindow);
        mpWindow->show(true);
    }
    void TearDown() override {
        if (uPairReasoningCtrl* ctrl = uPairReasoningCtrl::getInstance()) ctrl->requestDelete();
        app().setGUI(33, nullptr);
        kxDelete(mpPanel);
        app().setGUI(0, nullptr);
        kxDelete(mpWindow);
        if (mpScenario != nullptr) {
            mpScenario->setScriptPlayer(3, nullptr);
            mpPlayer->clear();
            kxDelete(mpPlayer);
            kxDelete(mpScenario);
        }
        app().closeAll();
        step(3);
        mpGUI->setFontSlot(nullptr, 0);
        kxDelete(mpFont);
        for (cResource* resource : mHeld) mpResource->release(resource);
        kxDelete(mpUnits);
        kxDelete(mpFlag);
        AppResourceFixture::TearDown();
    }
    sAppGUI& app() { return *static_cast<sAppGUI*>(mpGUI); }
    void step(u32 frames = 1) {
        for (u32 f = 0; f < frames; ++f) {
            cUnitRefList::getInstance().update();
            mpUnits->update();
        }
    }
    // A frame: the player types and waits, the sub-panel and the GUIs move.
    template <class Done>
    u32 runUntil(u32 limit, Done done) {
        u32 frame = 0;
        for (; frame < limit && !done(); ++frame) {
            mpPlayer->move();
            mpPlayer->update();
            mpPanel->move();
            step();
        }
        return frame;
    }
    cGUIObjScript& text() { return *mpPlayer->mpScriptObj; }
    static uPairReasoningCtrl* ctrl() { return uPairReasoningCtrl::getInstance(); }

    sAppFlag* mpFlag = nullptr;
    sAppUnit* mpUnits = nullptr;
    rGUIFont* mpFont = nullptr;
    std::vector<uint8_t> mMessageBytes;
    std::vector<cResource*> mHeld;
    sSampleScenarioQK* mpScenario = nullptr;
    nQK::uScriptPlayer* mpPlayer = nullptr;
    uSubPanelCtrlGUI* mpPanel = nullptr;
    uMsgWndGUI* mpWindow = nullptr;
};

TEST_F(PairReasoningScriptTest, AScriptPointsJumpsOnTheHitAndOpensAndClosesABalloon) {
    ASSERT_TRUE(mpPlayer->loadMessage(kSampleFile, kPairLabel, false));
    runUntil(100, [&] { return mpPlayer->mExtendRoutine == 510; });
    ASSERT_EQ(mpPlayer->mExtendRoutine, 510u) << "the script points";
    ASSERT_NE(ctrl(), nullptr);
    EXPECT_EQ(ctrl()->getNumber(), 3);
    EXPECT_NE(ctrl()->getHitMask() & (1u << 3), 0u);
    runUntil(10, [&] { return mpPanel->mState == 40; });
    EXPECT_EQ(mpPanel->mState, 40) << "the sub-panel points without a camera cut";
    runUntil(30, [&] { return mpPanel->mStateProc == uSubPanelCtrlGUI::PROC_RUN && mpPanel->mLocalRno == 1; });

    // The controller points; the player hits point 3 and decides.
    ctrl()->setPointing(true);
    runUntil(3, [] { return false; });
    EXPECT_EQ(mpPlayer->mExtendRoutine, 510u) << "until a choice is made";
    // A decision stops the pointing, so the hit stays as it was decided.
    ctrl()->mHitNo = 3;
    ctrl()->setPointing(false);
    mpPanel->mChoiceStatus = 1;
    mpFlag->setFlag(0, 18, true);

    // The jump on the hit loads the balloon label, which opens balloon 1
    // after ten frames with the spotlight's fade mode.
    runUntil(200, [&] { return mpPlayer->mLabelNo == kBalloonLabel; });
    ASSERT_EQ(mpPlayer->mLabelNo, kBalloonLabel) << "the script jumped on the hit";
    auto balloonGui = [&] { return static_cast<uTogetherBalloonGUI*>(app().peekGUI(47)); };
    const u32 opening = runUntil(30, [&] { return balloonGui() != nullptr && balloonGui()->mBalloonKind >= 0; });
    EXPECT_GE(opening, 10u) << "after ten frames";
    uTogetherBalloonGUI* balloon = balloonGui();
    ASSERT_NE(balloon, nullptr);
    EXPECT_EQ(balloon->mBalloonKind, 1);
    const auto* spotlight = static_cast<const uSpotLightGUI*>(app().peekGUI(40));
    ASSERT_NE(spotlight, nullptr);
    EXPECT_EQ(spotlight->mSclMove.mDuration, 70.0f) << "the spotlight's mode 15 behind balloon 1 shrinks it";

    // Balloon 0 closes; the script ends the reasoning and types to its end.
    runUntil(200, [&] { return ctrl() == nullptr; });
    // Without its layout the balloon has no closing sequence to play: it keeps its kind.
    EXPECT_EQ(balloon->mBalloonKind, 1);
    EXPECT_EQ(ctrl(), nullptr) << "511 ended the reasoning";
    runUntil(50, [&] { return text().getShownChars() >= 3; });
    EXPECT_EQ(text().getShownChars(), 3u) << "the balloon label typed on to its end";
}

}  // namespace
