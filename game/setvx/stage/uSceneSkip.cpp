// The VX stage's skip question: asked with pad button 43 while the scenario
// allows a skip (bit 3 of its status word B) and during the opening demo, and
// when the window is suspended. It pauses the scenario and the BGM; the yes
// answer skips to message 34 of the current script (skip mode 1; other modes
// jump nowhere), once the scenario's message is no longer busy. Both answers
// close the dialog at once.
#include "app/unit/uScheduler.h"
#include "game/app/sAppGUI.h"
#include "game/app/sAppPad.h"
#include "game/app/sOption.h"
#include "game/gui/framework/uSubPanelCtrlGUI.h"
#include "game/gui/front/uSysMsgGUI.h"
#include "game/setvx/stage/VXSceneServices.h"
#include "game/script/VXScriptPlayer.h"
#include "game/setvx/stage/uScene.h"
#include "game/sound/sAppSound.h"
#include "game/unit/sAppUnit.h"
#include "sound/system/sSound.h"

namespace nVX {

namespace {

constexpr u32 SYS_MSG_GUI = 20;
constexpr u32 SUB_PANEL_GUI = 33;
constexpr u32 SKIP_BUTTON = 43;
constexpr s32 SKIP_MESSAGE = 0;
constexpr s32 ANSWER_MODE = 8;
constexpr u32 DIALOG_DRAW_VIEW = 256;
constexpr f32 DEMO_END_MARGIN = 8.0f;
constexpr s32 SKIP_MODE = 1;
constexpr s32 SKIP_LABEL = 34;
constexpr u32 SKIP_ALLOWED_BIT = 3;

uSysMsgGUI* dialog(bool open) {
    sAppGUI* gui = sAppGUI::getInstance();
    cUnit* unit = gui == nullptr ? nullptr : open ? gui->getGUI(SYS_MSG_GUI) : gui->peekGUI(SYS_MSG_GUI);
    return unit != nullptr && unit->isKindOf(&uSysMsgGUI::DTI) ? static_cast<uSysMsgGUI*>(unit) : nullptr;
}

uSubPanelCtrlGUI* subPanel() {
    const sAppGUI* gui = sAppGUI::getInstance();
    cUnit* unit = gui != nullptr ? gui->peekGUI(SUB_PANEL_GUI) : nullptr;
    return unit != nullptr && unit->isKindOf(&uSubPanelCtrlGUI::DTI) ? static_cast<uSubPanelCtrlGUI*>(unit) : nullptr;
}

void removeGuide() {
    if (uSubPanelCtrlGUI* panel = subPanel()) panel->removeButtonGuide();
}

u8 bgmSetting() {
    const sOption* options = sOption::getInstance();
    return options != nullptr ? options->mBgmSetting : 0;
}

void setSeMaster(f32 level) {
    if (sSound* sound = sSound::getInstance()) sound->setSeMasterVol(level, false);
}

void resumeBgm() {
    if (sAppSound* sound = sAppSound::getInstance()) sound->resumeBgm();
}

// Opens the question; false when there is no dialog to ask with.
bool askSkip(sScenario& scenario, bool pauseBgm) {
    uSysMsgGUI* question = dialog(true);
    if (question == nullptr) return false;
    question->open(SKIP_MESSAGE, ANSWER_MODE, 1, true, true);
    question->setDrawView(DIALOG_DRAW_VIEW);
    if (bgmSetting() == 0) setSeMaster(1.0f);
    scenario.setPause(true);
    if (sAppSound* sound = sAppSound::getInstance(); sound != nullptr && pauseBgm) sound->pauseBgm();
    return true;
}

// The answer to the skip question once the dialog is done, else -1.
s32 pendingAnswer() {
    const uSysMsgGUI* question = dialog(false);
    if (question == nullptr || question->isBusy() || question->mMessageNo != SKIP_MESSAGE) return -1;
    return question->getResult();
}

void closeQuestion() {
    if (uSysMsgGUI* question = dialog(false)) {
        question->close(true);
        question->setDrawView(1);
    }
}

// The buttons of a frame that is not paused: 43 asks; any hands the guide back.
bool watchButtons(sScenario& scenario, bool pauseBgm) {
    const sAppPad::cPad* pad = sAppPad::getReader();
    if (pad == nullptr) return false;
    const bool asked = pad->isTrigger(SKIP_BUTTON) && askSkip(scenario, pauseBgm);
    if (pad->isAnyTrigger(true, false))
        if (uSubPanelCtrlGUI* panel = subPanel()) panel->pushButtonGuide();
    return asked;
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

// The scenario's pause stops the stage's line; while its own question is
// up the stage moves on the no-pause line, so that it can take the answer.
void uScene::setSkipAsked(bool asked) {
    mSkipAsked = asked;
    sAppUnit* units = sAppUnit::getInstance();
    const u32 line = asked ? sAppUnit::LINE_NOPAUSE_GUI : sAppUnit::LINE_LAYOUT;
    if (units == nullptr || getMoveLine() == line || getMoveLine() == MOVE_LINE_NONE) return;
    const u64 noFlags = 0;
    if (units->removeUnit(this)) units->addUnit(line, this, &noFlags);
}

void uScene::runSkipDialog() {
    sScenario* running = scenario();
    if (running == nullptr) return;
    if (!running->isPaused()) {
        if (mSkipPending != 0) {
            if (running->mMessageBusy != 0) return;
            skipToMessage(*running);
            mSkipPending = 0;
        } else if (watchButtons(*running, true)) {
            setSkipAsked(true);
        }
        return;
    }
    const s32 answer = mSkipAsked ? pendingAnswer() : -1;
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
        if (watchButtons(*running, true)) setSkipAsked(true);
        return true;
    }
    const s32 answer = mSkipAsked ? pendingAnswer() : -1;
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
        if (askSkip(*running, true)) scene->setSkipAsked(true);
}

void uScene::onResume(void* user) {
    auto* scene = static_cast<uScene*>(user);
    sScenario* running = scenario();
    if (scene == nullptr || running == nullptr || scene->getStep() != STEP_OPENING_DEMO || running->isPaused()) return;
    const uScheduler* timeline = scene->getTimeline();
    const bool playing = timeline != nullptr && timeline->getScheduler() != nullptr &&
                         timeline->getFrameF() + DEMO_END_MARGIN < f32(timeline->getFrameNum());
    if (playing && askSkip(*running, false)) scene->setSkipAsked(true);
}

}  // namespace nVX
