#pragma once
// The sample script of either set against the real sub-panel: the
// controller made by the GUI manager with its set-up, its page-clear and
// button panels on their unit lines, the message input over the pad, and
// player 3 on a running sample manager in place of the fixture's.
#include <algorithm>
#include <functional>
#include <initializer_list>
#include <type_traits>
#include <vector>

#include "game/app/SaveBlocks.h"
#include "game/app/sAppSaveData.h"
#include "game/camera/sAppCamera.h"
#include "game/gui/framework/cGUIObjScript.h"
#include "game/gui/framework/uMsgInput.h"
#include "game/gui/framework/uMsgWndGUI.h"
#include "game/gui/subpanel/cSubPanelSaveData.h"
#include "game/gui/subpanel/SubPanelTestSupport.h"
#include "game/scenario/ScenarioSaveOwners.h"
#include "game/screen/sAppFade.h"
#include "game/script/ScriptSampleSupport.h"
#include "gui/font/rGUIFont.h"
#include "gui/message/rGUIMessage.h"
#include "sampledata/ScriptSample.h"

namespace nScriptTest {

class SampleSubPanelFixture : public nSubPanelTest::SubPanelFixture {
protected:
    sGUI* makeGUI() override { return makeScriptGUIOf<sAppGUI>(); }
    void SetUp() override {
        SubPanelFixture::SetUp();
        if (HasFatalFailure()) return;
        rGUI* layout = addScriptPlayerLayout(*mpResource);
        ASSERT_NE(layout, nullptr);
        mHeld.push_back(layout);
        mpFont = useSampleFont(gui());
        ASSERT_NE(mpFont, nullptr);
        gui().setGUI(0, mpWindow);
    }
    void TearDown() override {
        if (mStop) mStop();
        gui().setGUI(0, nullptr);
        kxDelete(mpWindow);
        kxDelete(mpInput);
        gui().setFontSlot(nullptr, 0);
        kxDelete(mpFont);
        SubPanelFixture::TearDown();
    }
    // Player 3 of the set on a running sample manager whose script is `set`,
    // the window shown, the sub-panel brought to the message state as a
    // script clears it and starts its messages; null when a step fails.
    template <class Scenario, class Player>
    Player* startSampleWith(const nGuiTextFixture::MessageSet& set) {
        constexpr bool qk = std::is_same_v<Player, nQK::uScriptPlayer>;
        kxDelete(mpScenario);
        mpScenario = nullptr;
        mpLauncher->changeEpisodeSet(qk ? sLauncher::EPISODE_QK : sLauncher::EPISODE_VX);
        rGUIMessage* messages = addSampleScript(*mpResource, qk, set, mMessageBytes);
        if (messages == nullptr) return nullptr;
        mHeld.push_back(messages);
        Scenario* scenario = nullptr;
        Player* player = startSamplePlayer<Scenario, Player>(scenario, mStop);
        scenario->mStatus |= 1u << 1;
        mpWindow->show(true);
        if (!prepareSample()) return nullptr;
        for (s32 state : {uSubPanelCtrlGUI::STATE_NONE, uSubPanelCtrlGUI::STATE_MESSAGE}) {
            mpCtrl->setState(state);
            for (u32 f = 0; f < 60 && (mpCtrl->mState != state || mpCtrl->isChangingState()); ++f)
                frame(*player, sAppPad::BUTTON_NUM);
        }
        return mpCtrl->mState == uSubPanelCtrlGUI::STATE_MESSAGE ? player : nullptr;
    }
    // The game stored through the scenario manager, then the manager, player
    // 3, the message window, the controller and the GUIs `guis` made afresh,
    // as a load from the launcher finds them (`ready` readies the fresh
    // manager and GUIs as the test's set-up did), and the store loaded
    // (`loaded` then does what the continue's start step would): the lower
    // panel resumes in the stored state, phase and step, and a second store
    // gives its record byte for byte. Null when the controller does not open.
    template <class Scenario, class Player>
    Player* loadIntoFreshUnits(std::initializer_list<u32> guis, const std::function<void(Scenario&)>& ready = nullptr,
                               const std::function<void(const u8* body)>& loaded = nullptr) {
        constexpr bool qk = std::is_same_v<Player, nQK::uScriptPlayer>;
        const s32 state = mpCtrl->mState, proc = mpCtrl->mStateProc;
        const u32 step = mpCtrl->mLocalRno;
        const bool window = mpWindow->isShown();
        const u32 at = (qk ? nScenarioSave::PLACES_QK : nScenarioSave::PLACES_VX).mSubPanel;
        // The manager stores only over a save-data system.
        sAppSaveData* save = kxNew<sAppSaveData>();
        std::vector<u8> body(nSaveBlock::GAME_BYTES - nSaveBlock::game::BODY, 0xAB), again = body;
        sScenario::getCurrent()->storeToSave(body.data());

        mStop();
        Scenario* fresh = nullptr;
        Player* player = startSamplePlayer<Scenario, Player>(fresh, mStop);
        fresh->mStatus |= 1u << 1;
        gui().setGUI(0, nullptr);
        kxDelete(mpWindow);
        mpWindow = kxNew<uMsgWndGUI>();
        gui().setGUI(0, mpWindow);
        for (u32 id : guis) gui().close(id);
        reopenController();
        for (u32 id : guis) gui().open(id);
        mpUnits->update();
        if (!testing::Test::HasFatalFailure()) {
            EXPECT_FALSE(mpWindow->isShown());
            if (ready) ready(*fresh);
            fresh->loadFromSave(body.data());
            if (loaded) loaded(body.data());
            EXPECT_TRUE(player->isRunning());
            EXPECT_EQ(mpWindow->isShown(), window) << "the window's record shows it as it was";
            EXPECT_EQ(mpCtrl->mState, state);
            EXPECT_EQ(mpCtrl->mStateProc, proc);
            EXPECT_EQ(mpCtrl->mLocalRno, step);
            fresh->storeToSave(again.data());
            const auto record = body.begin() + at;
            const auto differs = std::mismatch(record, record + cSubPanelSaveData::BYTES, again.begin() + at).first;
            EXPECT_EQ(u32(differs - record), cSubPanelSaveData::BYTES) << "the first record byte stored otherwise";
        }
        kxDelete(save);
        return testing::Test::HasFatalFailure() ? nullptr : player;
    }

    // What a test readies once its player runs, before the first frame.
    virtual bool prepareSample() { return true; }
    // What a test's other units do after the unit passes, and between the
    // player's step and its update.
    virtual void afterUnits() {}
    virtual void beforePlayerUpdate() {}
    // What a test holds on the pad once the frame's input is read (a press
    // by program that the pad's own step would otherwise take back).
    virtual void afterInput() {}

public:
    // One frame: the pad (game button `key` pressed in it) and the pointer
    // of mPointer, the message input, every unit's passes (the controller
    // and its panels), then the window and the player; game button `held`
    // held on and repeating.
    template <class Player>
    void frame(Player& player, u32 key, u32 held = sAppPad::BUTTON_NUM) {
        inputWithKeys(mPointer, key, held);
        afterInput();
        mpInput->move();
        mpUnits->update();
        mpUnits->postMoveAll();
        mpUnits->updateAll();
        afterUnits();
        mpWindow->move();
        player.move();
        beforePlayerUpdate();
        player.update();
    }
    // Frames without input until the page waits at its end; false at `limit`.
    template <class Player>
    bool untilPageEnd(Player& player, u32 limit) {
        for (u32 f = 0; f < limit; ++f) {
            if (player.mpScriptObj->getTypingState() == u32(nGUI::MessageText::WAIT_PAGE)) return true;
            frame(player, sAppPad::BUTTON_NUM);
        }
        return false;
    }

    rGUIFont* mpFont = nullptr;
    nSubPanelTest::Mouse mPointer = nSubPanelTest::noPointer();
    uMsgWndGUI* mpWindow = kxNew<uMsgWndGUI>();
    uMsgInput* mpInput = kxNew<uMsgInput>();
    std::vector<uint8_t> mMessageBytes;
    std::function<void()> mStop;
};

// A chapter's passages on the fixture, with the fades and the cameras
// their scripts ask for, read on page by page.
class SamplePassageFixture : public SampleSubPanelFixture {
protected:
    void SetUp() override {
        mpFade = kxNew<sAppFade>();
        mpCameras = kxNew<sAppCamera>();
        SampleSubPanelFixture::SetUp();
        if (HasFatalFailure()) return;
        mpFade->createFaders();
        mpCameras->setupCameras();
    }
    void TearDown() override {
        SampleSubPanelFixture::TearDown();
        kxDelete(mpCameras);
        kxDelete(mpFade);
    }
    // Frames until `done`, the page read on (game button 0 every tenth
    // frame) while it waits at its end; `each` after every frame.
    template <class Player, class Done, class Each>
    bool readUntil(Player& player, u32 limit, Done done, Each each) {
        for (u32 f = 0; f < limit && !done(); ++f) {
            const bool waits = player.mpScriptObj->getTypingState() == u32(nGUI::MessageText::WAIT_PAGE);
            frame(player, waits && f % 10 == 0 ? 0u : sAppPad::BUTTON_NUM);
            each();
        }
        return done();
    }

    sAppFade* mpFade = nullptr;
    sAppCamera* mpCameras = nullptr;
};

}  // namespace nScriptTest
