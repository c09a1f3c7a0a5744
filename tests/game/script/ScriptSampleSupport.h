#pragma once
// What the sample-script tests share: scenario managers whose file 5 is the
// sample script of their set, and the inputs a page end reads besides the
// player.
#include <cstdint>
#include <functional>
#include <vector>

#include "game/app/sAppGUI.h"
#include "game/resource/sAppResource.h"
#include "game/gui/framework/uMsgInput.h"
#include "game/gui/subpanel/uSubPanelCtrlGUI.h"
#include "game/gui/subpanel/uSubPanelGUIs.h"
#include "game/scenario/QKScenario.h"
#include "game/scenario/VXScenario.h"
#include "game/support/MenuTestSupport.h"
#include "gui_text/GuiTextFixture.h"
#include "sampledata/ScriptSample.h"

class rGUI;
class rGUIFont;
class rGUIMessage;

namespace nScriptTest {

inline constexpr s32 kSampleFile = 5;

// A set's manager whose file 5 is the sample script; other files are named
// by the set's tables, as the manager names them.
class sSampleScenarioQK : public nQK::sScenario {
    KX_DECLARE_CLASS(sSampleScenarioQK)

public:
    const char* getScriptNameText(s32 file) const override {
        return file == kSampleFile ? nSampleData::kSampleScriptQK : nQK::sScenario::getScriptNameText(file);
    }
};

class sSampleScenarioVX : public nVX::sScenario {
    KX_DECLARE_CLASS(sSampleScenarioVX)

public:
    const char* getScriptNameText(s32 file) const override {
        return file == kSampleFile ? nSampleData::kSampleScriptVX : nVX::sScenario::getScriptNameText(file);
    }
};

// The sample font, loaded, in slot 0 of `gui`, which draws with its slot
// fonts; null when it does not load. The caller deletes it.
rGUIFont* useSampleFont(sGUI& gui);

// The script players' sample layout, loaded, at the path the players ask
// for in the text language; null when it does not load. The caller
// releases the entry.
rGUI* addScriptPlayerLayout(sAppResource& resource);

// `set` as the loaded sample script of a set, under the path the manager
// resolves the script's name to; `bytes` holds the file while it lives.
// Null when any step fails; the caller releases the entry.
rGUIMessage* addSampleScript(sAppResource& resource, bool qk, const nGuiTextFixture::MessageSet& set,
                             std::vector<uint8_t>& bytes);

// Player 3 on a new running manager of the set (whose file 5 is the sample
// script the caller enters); `stop` takes the player and manager away again.
template <class Scenario, class Player>
Player* startSamplePlayer(Scenario*& scenario, std::function<void()>& stop) {
    scenario = kxNew<Scenario>();
    scenario->setRunning();
    Player* player = Player::create(3);
    scenario->setScriptPlayer(3, player);
    player->init();
    stop = [scenario, player] {
        scenario->setScriptPlayer(3, nullptr);
        player->clear();
        kxDelete(player);
        kxDelete(scenario);
    };
    return player;
}

// The sub-panel in state 1 with its button and page-clear panels, and the message input
// over the pad that auto-play presses; each frame steps the pad, then the
// input.
struct PageEndInputs : nMenuTest::ScriptedWindows {
    explicit PageEndInputs(sAppGUI& gui) : mGui(gui) {
        for (sPad::Pad& pad : mPads->mPad) pad.Be_flag = 0;
        mPads->setup();
        mPanel->mState = mPanel->mStateNext = 1;
        mPanel->mUnitRef[uSubPanelCtrlGUI::UNIT_BUTTON].set(mButtons);
        mPanel->mUnitRef[uSubPanelCtrlGUI::UNIT_PAGE_CLEAR].set(mPageClear);
        // A page-clear panel that was never set up plays its first
        // transition; the pages start with it at rest in kind 0.
        mPageClear->mResType = 0;
        mPageClear->setPanelState(0);
        gui.setGUI(33, mPanel);
    }
    ~PageEndInputs() {
        mGui.setGUI(33, nullptr);
        mPanel->mUnitRef[uSubPanelCtrlGUI::UNIT_BUTTON].set(nullptr);
        mPanel->mUnitRef[uSubPanelCtrlGUI::UNIT_PAGE_CLEAR].set(nullptr);
        kxDelete(mInput);
        kxDelete(mPageClear);
        kxDelete(mButtons);
        kxDelete(mPanel);
    }
    // The page-clear panel steps after the input and plays its layout, as
    // on its unit line.
    void frame() {
        mPads->update();
        mInput->move();
        mPageClear->move();
        mPageClear->update();
    }
    sAppGUI& mGui;
    nAreaTest::Owned<sAppPad> mPads{kxNew<sAppPad>()};
    uSubPanelCtrlGUI* mPanel = kxNew<uSubPanelCtrlGUI>();
    uSubPanelButtonGUI* mButtons = kxNew<uSubPanelButtonGUI>();
    uSubPanelPageClearGUI* mPageClear = kxNew<uSubPanelPageClearGUI>();
    uMsgInput* mInput = kxNew<uMsgInput>();
};

// addSampleScript on a plain resource manager (the model tests' one).
rGUIMessage* addSampleScriptTo(sResource& resource, bool qk, const nGuiTextFixture::MessageSet& set,
                               std::vector<uint8_t>& bytes);

}  // namespace nScriptTest
