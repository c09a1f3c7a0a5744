// The VX stage's skip question: asked with pad button 43 while the scenario
// allows a skip (bit 3 of its status word B) and during the opening demo, and
// when the window is suspended. It pauses the scenario and the BGM; the yes
// answer skips to message 34 of the current script (skip mode 1; other modes
// jump nowhere), once the scenario's message is no longer busy. Both answers
// close the dialog at once.
#include "app/unit/uScheduler.h"
#include "game/gui/subpanel/uSubPanelCtrlGUI.h"
#include "game/gui/front/uSysMsgGUI.h"
#include "game/setvx/stage/VXSceneServices.h"
#include "game/script/VXScriptPlayer.h"
#include "game/setvx/stage/uScene.h"
#include "game/sound/sAppSound.h"
#include "game/unit/SceneSkipQuestion.h"

namespace nVX {

namespace {

using namespace nSkipQuestion;

constexpr s32 SKIP_MODE = 1;
constexpr s32 SKIP_LABEL = 34;
constexpr u32 SKIP_ALLOWED_BIT = 3;

void removeGuide() {
    if (uSubPanelCtrlGUI* panel = subPanel()) panel->removeButtonGuide();
}

void resumeBgm() {
    if (sAppSound* sound = sAppSound::getInstance()) sound->resumeBgm();
}

// Skip mode 1 shows message 34 of the scenario's script; other modes jump
// nowhere. The skip is used up.
void skipToMessage(sScenario& running) {
    removeGuide();
    if (running.getSkipMode() == SKIP_MODE)
        if (uScriptPlayer* player = running.getScriptPlayer(0)) player->loadMessage(running.getScriptNo(), SKIP_LABEL, true);
    running.setStatusBBit(SKIP_ALLOWED_BIT, false);
}

using nScene::scenario;

}  // namespace

void uScene::setSkipAsked(bool asked) {
    mSkipAsked = asked;
    moveSceneLine(*this, asked);
}

void uScene::runSkipDialog() {
    sScenario* running = scenario();
    if (running == nullptr) return;
    if (!running->isPaused()) {
        if (mSkipPending != 0) {
            if (running->mMessageBusy != 0) return;
            skipToMessage(*running);
            mSkipPending = 0;
        } else if (watchButtons(*running, true, true)) {
            setSkipAsked(true);
        }
        return;
    }
    const s32 answer = mSkipAsked ? skipAnswer() : -1;
    if (answer == uSysMsgGUI::ANSWER_FIRST) {
        running->setPause(false);
        if (running->mMessageBusy == 0) {
            resumeBgm();
            skipToMessage(*running);
            if (bgmSetting() == 1) setSeMaster(0.0f);
        } else {
            mSkipPending = 1;
            removeGuide();
            resumeBgm();
            setSeMaster(0.0f);
        }
    } else if (answer == uSysMsgGUI::ANSWER_SECOND) {
        running->setPause(false);
        resumeBgm();
        setSeMaster(0.0f);
    } else {
        return;
    }
    setSkipAsked(false);
    closeQuestion();
}

// True while the demo plays on; false once a yes has ended it.
bool uScene::runDemoSkip() {
    sScenario* running = scenario();
    if (running == nullptr) return true;
    if (!running->isPaused()) {
        if (watchButtons(*running, true, true)) setSkipAsked(true);
        return true;
    }
    const s32 answer = mSkipAsked ? skipAnswer() : -1;
    if (answer != uSysMsgGUI::ANSWER_FIRST && answer != uSysMsgGUI::ANSWER_SECOND) return true;
    setSkipAsked(false);
    running->setPause(false);
    resumeBgm();
    closeQuestion();
    if (answer == uSysMsgGUI::ANSWER_SECOND) return true;
    removeGuide();
    if (uScheduler* timeline = getTimeline()) {
        timeline->setPause(true);
        timeline->setScheduler(nullptr);
    }
    if (sAppSound* sound = sAppSound::getInstance()) sound->stopStreams(~0ull);
    return false;
}

void uScene::onSuspend(void* user) {
    auto* scene = static_cast<uScene*>(user);
    sScenario* running = scenario();
    if (scene != nullptr && running != nullptr && running->isStatusB11() && !running->isPaused())
        if (askSkip(*running, true, true)) scene->setSkipAsked(true);
}

void uScene::onResume(void* user) {
    auto* scene = static_cast<uScene*>(user);
    sScenario* running = scenario();
    if (scene == nullptr || running == nullptr || scene->getStep() != STEP_OPENING_DEMO || running->isPaused()) return;
    const uScheduler* timeline = scene->getTimeline();
    if (isDemoPlaying(timeline) && askSkip(*running, false, true)) scene->setSkipAsked(true);
}

}  // namespace nVX
