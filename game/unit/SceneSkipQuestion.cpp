#include "game/unit/SceneSkipQuestion.h"

#include "app/unit/uScheduler.h"
#include "game/app/sAppGUI.h"
#include "game/app/sAppPad.h"
#include "game/app/sOption.h"
#include "game/gui/subpanel/uSubPanelCtrlGUI.h"
#include "game/gui/front/uSysMsgGUI.h"
#include "game/scenario/sScenario.h"
#include "game/sound/sAppSound.h"
#include "game/unit/sAppUnit.h"
#include "sound/system/sSound.h"

namespace nSkipQuestion {

namespace {

constexpr u32 SYS_MSG_GUI = 20;
constexpr u32 SUB_PANEL_GUI = 33;
constexpr u32 SKIP_BUTTON = 43;
constexpr s32 SKIP_MESSAGE = 0;
constexpr s32 ANSWER_MODE = 8;
constexpr u32 DIALOG_DRAW_VIEW = 256;
constexpr f32 DEMO_END_MARGIN = 8.0f;

uSysMsgGUI* dialog(bool open) {
    sAppGUI* gui = sAppGUI::getInstance();
    cUnit* unit = gui == nullptr ? nullptr : open ? gui->getGUI(SYS_MSG_GUI) : gui->peekGUI(SYS_MSG_GUI);
    return kxCast<uSysMsgGUI>(unit);
}

}  // namespace

u8 bgmSetting() {
    const sOption* options = sOption::getInstance();
    return options != nullptr ? options->mBgmSetting : 0;
}

void setSeMaster(f32 level) {
    if (sSound* sound = sSound::getInstance()) sound->setSeMasterVol(level, false);
}

uSubPanelCtrlGUI* subPanel() {
    const sAppGUI* gui = sAppGUI::getInstance();
    cUnit* unit = gui != nullptr ? gui->peekGUI(SUB_PANEL_GUI) : nullptr;
    return kxCast<uSubPanelCtrlGUI>(unit);
}

bool openQuestion() {
    uSysMsgGUI* question = dialog(true);
    if (question == nullptr) return false;
    question->open(SKIP_MESSAGE, ANSWER_MODE, 1, true, uSysMsgGUI::SOUND_DECIDE);
    question->setDrawView(DIALOG_DRAW_VIEW);
    return true;
}

bool askSkip(sScenario& scenario, bool pauseBgm, bool raiseSe) {
    if (!openQuestion()) return false;
    if (raiseSe && bgmSetting() == 0) setSeMaster(1.0f);
    scenario.setPause(true);
    if (sAppSound* sound = sAppSound::getInstance(); sound != nullptr && pauseBgm) sound->pauseBgm();
    return true;
}

s32 skipAnswer() {
    const uSysMsgGUI* question = dialog(false);
    if (question == nullptr || question->mMessageNo != SKIP_MESSAGE) return -1;
    if (!question->isAnswered()) return -1;
    return question->getResult();
}

void closeQuestion() {
    if (uSysMsgGUI* question = dialog(false)) {
        question->close(true);
        question->setDrawView(1);
    }
}

bool watchButtons(sScenario& scenario, bool pauseBgm, bool raiseSe) {
    const sAppPad::cPad* pad = sAppPad::getReader();
    if (pad == nullptr) return false;
    const bool asked = pad->isTrigger(SKIP_BUTTON) && askSkip(scenario, pauseBgm, raiseSe);
    if (pad->isAnyTrigger(true, false))
        if (uSubPanelCtrlGUI* panel = subPanel()) panel->pushButtonGuide();
    return asked;
}

void moveSceneLine(cUnit& scene, bool asked) {
    sAppUnit* units = sAppUnit::getInstance();
    const u32 line = asked ? sAppUnit::LINE_NOPAUSE_GUI : sAppUnit::LINE_LAYOUT;
    if (units == nullptr || scene.getMoveLine() == line || scene.getMoveLine() == cUnit::MOVE_LINE_NONE) return;
    const u64 noFlags = 0;
    if (units->removeUnit(&scene)) units->addUnit(line, &scene, &noFlags);
}

bool isDemoPlaying(const uScheduler* timeline) {
    return timeline != nullptr && timeline->getScheduler() != nullptr &&
           timeline->getFrameF() + DEMO_END_MARGIN < f32(timeline->getFrameNum());
}

}  // namespace nSkipQuestion
