#pragma once
// What the command family tests share: one player of each set (player 3)
// on a running scenario of its set, with the game systems the commands
// reach (units, flags, effects with their quake and flash units, faders,
// cameras), a stage motion camera, and records built from tag text.
#include <gtest/gtest.h>

#include <string>

#include "game/app/sAppGUI.h"
#include "game/app/sLauncher.h"
#include "game/camera/sAppCamera.h"
#include "game/camera/uAppMotionCamera.h"
#include "game/resource/sAppResource.h"
#include "game/gui/framework/cGUIObjScript.h"
#include "game/scenario/QKScenario.h"
#include "game/scenario/VXScenario.h"
#include "game/screen/sAppEffect.h"
#include "game/script/VXScriptPlayer.h"
#include "game/script/uScriptPlayer.h"
#include "game/support/AreaTestSupport.h"
#include "game/support/SubPanelPhases.h"
#include "gui/message/cGUIMessageAnalyzer.h"
#include "render/camera/uFreeCamera.h"

namespace nCommandTest {

inline cScriptParam parse(const char* code, const char* words) {
    cScriptParam param;
    sAppGUI::parseTagArguments(cGUIMessageAnalyzer::tagCode(code), words, param);
    return param;
}

template <class Scenario, class Player>
class CommandFixture {
public:
    explicit CommandFixture(s32 set) {
        mSystems.setEpisodeSet(set);
        mSystems.mpScenario.reset(kxNew<Scenario>());
        mSystems.mpScenario->setRunning();
        mSystems.mpEffect->createScreenEffects();
        mpCameras->setupCameras();
        mpPlayer = Player::create(3);
        mpText = kxNew<cGUIObjScript>();
        mpPlayer->bindTextObject(mpText);
        scenario().setScriptPlayer(3, mpPlayer);
        mpPlayer->mFlag[0] = 1;
        mpText->setText("<SPD 0>AB");
        mpStage = kxNew<uAppMotionCamera>();
        mpCameras->setStageCamera(mpStage);
    }
    ~CommandFixture() {
        mpCameras->setStageCamera(nullptr);
        kxDelete(mpStage);
        kxDelete(mpPlayer);
        kxDelete(mpText);
        mSystems.step(2);
    }
    Scenario& scenario() { return *static_cast<Scenario*>(mSystems.mpScenario.get()); }
    Player& player() { return *mpPlayer; }
    // Runs the command of a tag; true while it waits.
    bool run(const char* code, const char* words = "") {
        mpPlayer->execCommand(parse(code, words));
        endSubPanelChange();
        return waits();
    }
    // The sub-panel of most of these fixtures is not moved: a state change it
    // was asked for ends at once. Fixtures that move it through all its
    // phases clear mEndSubPanelChanges.
    bool mEndSubPanelChanges = true;
    void endSubPanelChange() {
        if (!mEndSubPanelChanges) return;
        cUnit* unit = mSystems.mpGUI != nullptr ? mSystems.mpGUI->peekGUI(33) : nullptr;
        if (unit != nullptr && unit->isKindOf(&uSubPanelCtrlGUI::DTI))
            nSubPanelTest::endStateChange(*static_cast<uSubPanelCtrlGUI*>(unit));
    }
    bool waits() const { return mpPlayer->mExtendRoutine != 0; }
    // Continuation frames, each after the stage camera's move.
    void frames(u32 count) {
        for (u32 f = 0; f < count; ++f) {
            mpStage->move();
            endSubPanelChange();
            if (waits()) mpPlayer->runExtendRoutine();
            endSubPanelChange();
        }
    }
    // Frames of units and continuations until the wait ends (at most
    // `limit`), `each` between the units and the continuation; how many.
    template <class Each>
    u32 waitFrames(Each each, u32 limit = 60) {
        u32 count = 0;
        while (waits() && count < limit) {
            mSystems.step();
            each();
            frames(1);
            ++count;
        }
        return count;
    }
    u32 waitFrames() {
        return waitFrames([] {});
    }
    KxVector3 eye() const { return mpStage->mCameraPos; }

    // A resource manager a test may make for the dialog's messages: made
    // before the systems and so gone after them, once the dialog has let go.
    nScreenTest::Owned<sAppResource> mpDialogResources;
    nAreaTest::AreaSystems mSystems;
    nScreenTest::Owned<sAppCamera> mpCameras{kxNew<sAppCamera>()};
    Player* mpPlayer = nullptr;
    cGUIObjScript* mpText = nullptr;
    uAppMotionCamera* mpStage = nullptr;
};

class QKCommandTest : public ::testing::Test, public CommandFixture<nQK::sScenario, nQK::uScriptPlayer> {
protected:
    QKCommandTest() : CommandFixture(sLauncher::EPISODE_QK) {}
};

class VXCommandTest : public ::testing::Test, public CommandFixture<nVX::sScenario, nVX::uScriptPlayer> {
protected:
    VXCommandTest() : CommandFixture(sLauncher::EPISODE_VX) {}
};

}  // namespace nCommandTest
