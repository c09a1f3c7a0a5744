#pragma once
// Both sets' script players 0-4 on a running scenario of their set, each
// with a text object made here, over the area test systems and a font of
// the characters the player tests type.
#include <gtest/gtest.h>

#include "game/app/sAppGUI.h"
#include "game/app/sLauncher.h"
#include "game/gui/framework/cGUIObjScript.h"
#include "game/gui/framework/uMsgWndGUI.h"
#include "game/scenario/QKScenario.h"
#include "game/scenario/VXScenario.h"
#include "game/script/VXScriptPlayer.h"
#include "game/script/uScriptPlayer.h"
#include "game/support/AreaTestSupport.h"
#include "gui/font/rGUIFont.h"
#include "gui/support/TextTestSupport.h"

namespace nScriptTest {

using nAreaTest::AreaSystems;

// Both sets' players 0-4 on a running scenario, with text objects made here.
template <class Scenario, class Player>
class PlayerFixture {
public:
    explicit PlayerFixture(s32 set) {
        mSystems.setEpisodeSet(set);
        mSystems.mpScenario.reset(kxNew<Scenario>());
        mSystems.mpScenario->setRunning();
        mSystems.mpGUI->setFontSlot(mFont.resource, 0);
    }
    ~PlayerFixture() {
        mSystems.mpGUI->setFontSlot(nullptr, 0);
        for (Player*& p : mPlayers) kxDelete(p);
        for (cGUIObjScript*& t : mTexts) kxDelete(t);
    }
    Scenario& scenario() { return *static_cast<Scenario*>(mSystems.mpScenario.get()); }
    Player& player(u32 n) { return *mPlayers[n]; }
    cGUIObjScript& text(u32 n) { return *mTexts[n]; }
    // One frame of the player: the move step and the request pass.
    void frame(u32 n, u32 frames = 1) {
        for (u32 f = 0; f < frames; ++f) {
            player(n).move();
            player(n).update();
        }
    }
    uMsgWndGUI* window(u32 id) {
        cUnit* unit = mSystems.mpGUI->getGUI(id);
        return kxCast<uMsgWndGUI>(unit);
    }

    AreaSystems mSystems;
    LoadedResource<rGUIFont> mFont{nGuiTextFixture::writeGfd(
        layoutFont({' ', '.', '!', '(', ')', 'A', 'B', 'C', 0x3000, 0x3001, 0x3002, 0x2025, 0xFF08, 0xFF09, 0x3042, 0x3044}))};
    Player* mPlayers[5] = {};
    cGUIObjScript* mTexts[5] = {};
};

class QKPlayerTest : public ::testing::Test, public PlayerFixture<nQK::sScenario, nQK::uScriptPlayer> {
protected:
    QKPlayerTest() : PlayerFixture(sLauncher::EPISODE_QK) {}
    void SetUp() override {
        for (u32 i = 0; i < 5; ++i) {
            mPlayers[i] = nQK::uScriptPlayer::create(static_cast<s32>(i));
            mTexts[i] = kxNew<cGUIObjScript>();
            mPlayers[i]->bindTextObject(mTexts[i]);
            scenario().setScriptPlayer(i, mPlayers[i]);
        }
    }
};

class VXPlayerTest : public ::testing::Test, public PlayerFixture<nVX::sScenario, nVX::uScriptPlayer> {
protected:
    VXPlayerTest() : PlayerFixture(sLauncher::EPISODE_VX) {}
    void SetUp() override {
        for (u32 i = 0; i < 5; ++i) {
            mPlayers[i] = nVX::uScriptPlayer::create(static_cast<s32>(i));
            mTexts[i] = kxNew<cGUIObjScript>();
            mPlayers[i]->bindTextObject(mTexts[i]);
            scenario().setScriptPlayer(i, mPlayers[i]);
        }
    }
};

}  // namespace nScriptTest
