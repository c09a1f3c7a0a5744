// The QK stage's skip question: asked with pad button 43 while the scenario
// allows a skip (and during the opening demo), and when the window is
// suspended. It pauses the scenario and the BGM; answer 1 resumes, answer 0
// resumes and skips. Both close the dialog at once.
#include "app/unit/uScheduler.h"
#include "game/app/area/sAppArea.h"
#include "game/app/sAppGUI.h"
#include "game/app/sAppPad.h"
#include "game/app/sLauncher.h"
#include "game/app/sOption.h"
#include "game/gui/framework/uSubPanelCtrlGUI.h"
#include "game/gui/front/uSysMsgGUI.h"
#include "game/script/uScriptPlayer.h"
#include "game/setqk/stage/SceneServices.h"
#include "game/setqk/stage/uScene.h"
#include "game/sound/sAppSound.h"
#include "game/unit/sAppUnit.h"
#include "sound/system/sSound.h"

namespace nQK {

namespace {

constexpr u32 SYS_MSG_GUI = 20;
constexpr u32 SUB_PANEL_GUI = 33;
constexpr u32 SKIP_BUTTON = 43;
constexpr s32 SKIP_MESSAGE = 0;
constexpr s32 ANSWER_MODE = 8;
constexpr u32 DIALOG_DRAW_VIEW = 256;
constexpr f32 DEMO_END_MARGIN = 8.0f;
// The message of the current script that skip modes 1, 2 and 4 show.
constexpr s32 SKIP_LABELS[5] = {-1, 12, 4, -1, 36};

uSysMsgGUI* dialog(bool open) {
    sAppGUI* gui = sAppGUI::getInstance();
    cUnit* unit = gui == nullptr ? nullptr : open ? gui->getGUI(SYS_MSG_GUI) : gui->peekGUI(SYS_MSG_GUI);
    return unit != nullptr && unit->isKindOf(&uSysMsgGUI::DTI) ? static_cast<uSysMsgGUI*>(unit) : nullptr;
}

uSubPanelCtrlGUI* subPanel() { return nScene::openGUI<uSubPanelCtrlGUI>(SUB_PANEL_GUI); }

u8 bgmSetting() {
    const sOption* options = sOption::getInstance();
    return options != nullptr ? options->mBgmSetting : 0;
}

void setSeMaster(f32 level) {
    if (sSound* sound = sSound::getInstance()) sound->setSeMasterVol(level, false);
}

// Opens the question; false when there is no dialog to ask with.
bool askSkip(sScenario& scenario, bool pauseBgm) {
    uSysMsgGUI* question = dialog(true);
    if (question == nullptr) return false;
    question->open(SKIP_MESSAGE, ANSWER_MODE, 1, true, true);
    question->setDrawView(DIALOG_DRAW_VIEW);
    if (scenario.getSkipMode() == 4 && bgmSetting() == 0) setSeMaster(1.0f);
    scenario.setPause(true);
    if (sAppSound* sound = sAppSound::getInstance(); sound != nullptr && pauseBgm) sound->pauseBgm();
    return true;
}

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

void resume(sScenario& scenario) {
    scenario.setPause(false);
    if (sAppSound* sound = sAppSound::getInstance()) sound->resumeBgm();
}

void startSkipScenario() {
    if (sAppArea* areas = sAppArea::getInstance()) areas->startScenario(4, 600, sLauncher::EPISODE_QK, 10);
}

// The buttons of a frame that is not paused: 43 asks; any hands the guide back.
void watchButtons(sScenario& scenario, bool& asked) {
    const sAppPad::cPad* pad = sAppPad::getReader();
    if (pad == nullptr) return;
    if (pad->isTrigger(SKIP_BUTTON)) asked = askSkip(scenario, true);
    if (pad->isAnyTrigger(true, false))
        if (uSubPanelCtrlGUI* panel = subPanel()) panel->pushButtonGuide();
}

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
    sScenario* scenario = nScene::scenario();
    if (scenario == nullptr) return;
    if (!scenario->isPaused()) {
        bool asked = false;
        watchButtons(*scenario, asked);
        if (asked) setSkipAsked(true);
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
        bool asked = false;
        watchButtons(*scenario, asked);
        if (asked) setSkipAsked(true);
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
        if (askSkip(*scenario, true)) scene->setSkipAsked(true);
}

void uScene::onResume(void* user) {
    auto* scene = static_cast<uScene*>(user);
    sScenario* scenario = nScene::scenario();
    if (scene == nullptr || scenario == nullptr || scene->getStep() != STEP_OPENING_DEMO || scenario->isPaused()) return;
    const uScheduler* timeline = scene->getTimeline(0);
    const bool running = timeline != nullptr && timeline->getScheduler() != nullptr &&
                         timeline->getFrameF() + DEMO_END_MARGIN < f32(timeline->getFrameNum());
    if (running && askSkip(*scenario, bgmSounding())) scene->setSkipAsked(true);
}

}  // namespace nQK
