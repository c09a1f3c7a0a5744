#include "game/gui/message/MessageWindowServices.h"

#include "game/app/sAppFlag.h"
#include "game/app/sLauncher.h"
#include "game/gui/subpanel/uSubPanelCtrlGUI.h"
#include "game/scenario/QKScenario.h"
#include "game/scenario/VXScenario.h"
#include "game/script/VXScriptPlayer.h"
#include "game/script/uScriptPlayer.h"
#include "gui/system/sGUI.h"

namespace nMsgWnd {

bool isStorySet() {
    const s32 set = sLauncher::currentEpisodeSet();
    return set == sLauncher::EPISODE_VX || set == sLauncher::EPISODE_QK;
}

bool isJapanese() {
    const sGUI* gui = sGUI::getInstance();
    return gui == nullptr || gui->getLanguage(0) == 0;
}

bool testStatus(u32 bit) {
    const sScenario* scenario = sScenario::getCurrent();
    return scenario != nullptr && (scenario->mStatus >> bit & 1u) != 0;
}

bool isBackLogOpen() { return isStorySet() && testStatus(STATUS_BACKLOG); }

bool isFlagSet(u32 type, s32 index) {
    const sAppFlag* flags = sAppFlag::getInstance();
    return flags != nullptr && flags->getFlag(type, index);
}

const uSubPanelCtrlGUI* subPanel() { return guiOf<uSubPanelCtrlGUI>(SUB_PANEL_GUI); }

s32 subPanelState() {
    const uSubPanelCtrlGUI* panel = subPanel();
    return panel != nullptr ? panel->mState : -1;
}

RunningPlayer runningPlayer() {
    RunningPlayer out;
    const sScenario* s = sScenario::getCurrent();
    if (s == nullptr) return out;
    const s32 index = s->getRunningPlayerIndex();
    if (index < 0 || index > s32(nQK::sScenario::MAIN_PLAYER)) return out;
    if (s->isKindOf(&nVX::sScenario::DTI)) {
        if (const nVX::uScriptPlayer* p = static_cast<const nVX::sScenario*>(s)->getScriptPlayer(u32(index)))
            out = {true, p->mFlag[0], p->mpScriptObj, p->mTalkChrID};
    } else if (s->isKindOf(&nQK::sScenario::DTI)) {
        if (const nQK::uScriptPlayer* p = static_cast<const nQK::sScenario*>(s)->getScriptPlayer(u32(index)))
            out = {true, p->mFlag[0], p->mpScriptObj, p->mTalkChrID};
    }
    return out;
}

}  // namespace nMsgWnd
