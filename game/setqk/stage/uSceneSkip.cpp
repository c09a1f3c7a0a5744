// The QK stage's skip question: asked with pad button 43 while the scenario
// allows a skip (and during the opening demo), and when the window is
// suspended. It pauses the scenario and the BGM; answer 1 resumes, answer 0
// resumes and skips. Both close the dialog at once.
#include "app/unit/uScheduler.h"
#include "game/app/area/sAppArea.h"
#include "game/app/sAppGUI.h"
#include "game/app/sLauncher.h"
#include "game/gui/subpanel/uSubPanelCtrlGUI.h"
#include "game/gui/front/uSysMsgGUI.h"
#include "game/scenario/sScenario.h"
#include "game/script/uScriptPlayer.h"
#include "game/setqk/stage/SceneServices.h"
#include "game/setqk/stage/uScene.h"
#include "game/sound/sAppSound.h"
#include "game/unit/SceneSkipQuestion.h"

namespace nQK {

namespace {

using namespace nSkipQuestion;

// The message of the current script that skip modes 1, 2 and 4 show.
constexpr s32 SKIP_LABELS[5] = {-1, 12, 4, -1, 36};

// Skip mode 4 raises the SE master while the question is up.
bool raisesSe(const sScenario& scenario) { return scenario.getSkipMode() == 4; }

// Whether a BGM is still sounding, so that the pause has to be asked again.
bool bgmSounding() {
    sAppSound* sound = sAppSound::getInstance();
    return sound != nullptr && !sound->isBgmSlotsReady();
}

// The answer to the skip question once the dialog is done, else -1. While
// it is up, music and voice that came back are paused again.
s32 pendingAnswer() {
    if (sAppSound* sound = sAppSound::getInstance()) {
        if (bgmSounding()) sound->pauseBgm();
        if (sound->isVoicePlaying()) sound->pauseVoice();
    }
    return skipAnswer();
}

void resume(sScenario& scenario) {
    scenario.setPause(false);
    if (sAppSound* sound = sAppSound::getInstance()) sound->resumeBgm();
}

void startSkipScenario() {
    if (sAppArea* areas = sAppArea::getInstance()) areas->startScenario(4, 600, sLauncher::EPISODE_QK, 10);
}

}  // namespace

void uScene::setSkipAsked(bool asked) {
    mSkipAsked = asked;
    moveSceneLine(*this, asked);
}

void uScene::runSkipDialog() {
    sScenario* scenario = nScene::scenario();
    if (scenario == nullptr) return;
    if (!scenario->isPaused()) {
        if (watchButtons(*scenario, true, raisesSe(*scenario))) setSkipAsked(true);
        return;
    }
    const s32 answer = mSkipAsked ? pendingAnswer() : -1;
    if (answer == uSysMsgGUI::ANSWER_FIRST) {
        resume(*scenario);
        if (bgmSetting() == 1) setSeMaster(0.0f);
        if (uSubPanelCtrlGUI* panel = subPanel()) panel->removeButtonGuide();
        const s32 mode = scenario->getSkipMode();
        if (mode == 3) {
            startSkipScenario();
        } else if (mode >= 1 && mode <= 4 && SKIP_LABELS[mode] >= 0) {
            if (uScriptPlayer* player = scenario->getScriptPlayer(0)) player->loadMessage(s32(scenario->mScriptNo), SKIP_LABELS[mode], true);
        }
        scenario->setSkipAllowed(false);
    } else if (answer == uSysMsgGUI::ANSWER_SECOND) {
        resume(*scenario);
        if (scenario->getSkipMode() == 4) setSeMaster(0.0f);
    } else {
        return;
    }
    setSkipAsked(false);
    closeQuestion();
}

// True while the demo plays on; false once a yes has ended it.
bool uScene::runDemoSkip() {
    sScenario* scenario = nScene::scenario();
    if (scenario == nullptr) return true;
    if (!scenario->isPaused()) {
        if (watchButtons(*scenario, true, raisesSe(*scenario))) setSkipAsked(true);
        return true;
    }
    const s32 answer = mSkipAsked ? pendingAnswer() : -1;
    if (answer == uSysMsgGUI::ANSWER_SECOND) {
        setSkipAsked(false);
        resume(*scenario);
        closeQuestion();
        return true;
    }
    if (answer != uSysMsgGUI::ANSWER_FIRST) return true;
    setSkipAsked(false);
    resume(*scenario);
    if (uSubPanelCtrlGUI* panel = subPanel()) panel->removeButtonGuide();
    closeQuestion();
    if (scenario->mScenarioNo == 4 && scenario->mChapterNo == 500 && scenario->mSceneNo == 80) {
        startSkipScenario();
        return true;
    }
    if (uScheduler* timeline = getTimeline(0)) {
        timeline->setPause(true);
        timeline->setScheduler(nullptr);
    }
    if (sAppSound* sound = sAppSound::getInstance()) {
        if (sound->isAnyStreamPaused()) sound->resumeBgm();
        sound->stopStreams(~0ull);
    }
    return false;
}

void uScene::onSuspend(void* user) {
    auto* scene = static_cast<uScene*>(user);
    sScenario* scenario = nScene::scenario();
    if (scene != nullptr && scenario != nullptr && scenario->isSkipAllowed() && !scenario->isPaused())
        if (askSkip(*scenario, true, raisesSe(*scenario))) scene->setSkipAsked(true);
}

void uScene::onResume(void* user) {
    auto* scene = static_cast<uScene*>(user);
    sScenario* scenario = nScene::scenario();
    if (scene == nullptr || scenario == nullptr || scene->getStep() != STEP_OPENING_DEMO || scenario->isPaused()) return;
    const uScheduler* timeline = scene->getTimeline(0);
    if (isDemoPlaying(timeline) && askSkip(*scenario, bgmSounding(), raisesSe(*scenario))) scene->setSkipAsked(true);
}

}  // namespace nQK
