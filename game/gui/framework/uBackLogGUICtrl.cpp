#include "game/gui/framework/uBackLogGUICtrl.h"

#include "core/object/KxDefineClass.h"
#include "game/app/sAppFlag.h"
#include "game/app/sAppGUI.h"
#include "game/app/sAppPad.h"
#include "game/app/sLauncher.h"
#include "game/app/sOption.h"
#include "game/gui/subpanel/uSubPanelCtrlGUI.h"
#include "game/gui/story/uBackLogGUI.h"
#include "game/scenario/sScenario.h"
#include "game/sound/sAppSound.h"

KX_DEFINE_CLASS(uBackLogGUICtrl, cUnit, KxDTI::ABSTRACT);

namespace {

constexpr u32 ID_BIG_FONT = 1;
constexpr u32 ID_SYSTEM_DIALOG = 20;
// Bit 7 of the set's flag word keeps the back log shut.
constexpr u32 FLAG_NO_BACKLOG = 1u << 7;

uSubPanelCtrlGUI* subPanel() {
    sAppGUI* guis = sAppGUI::getInstance();
    cUnit* unit = guis != nullptr ? guis->peekSubPanelCtrlGUI() : nullptr;
    return kxCast<uSubPanelCtrlGUI>(unit);
}

s32 currentSet() { return sLauncher::currentEpisodeSet(); }

bool isOptionOpen() {
    const sOption* option = sOption::getInstance();
    return option != nullptr && option->mOptionOpen;
}

void requestSe(s32 number) {
    sAppSound* sound = sAppSound::getInstance();
    if (sound == nullptr) return;
    if (currentSet() == sLauncher::EPISODE_VX) {
        sound->requestSeVX(0, number, nullptr, true);
    } else if (currentSet() == sLauncher::EPISODE_QK) {
        sound->requestSeQK(0, number, nullptr, true);
    }
}

bool isBackLogBlockedByFlag() {
    sAppFlag* flags = sAppFlag::getInstance();
    const u32* word = flags != nullptr ? flags->getEpisodeFlagWord(currentSet()) : nullptr;
    return word != nullptr && (*word & FLAG_NO_BACKLOG) != 0;
}

}  // namespace

void uBackLogGUICtrl::removeFrom(std::vector<Entry>& list, void* user) {
    for (auto it = list.begin(); it != list.end(); ++it) {
        if (it->user == user) {
            list.erase(it);
            return;
        }
    }
}

void uBackLogGUICtrl::callAll(const std::vector<Entry>& list) {
    const std::vector<Entry> walk = list;
    for (const Entry& entry : walk) {
        if (entry.user != nullptr && entry.function != nullptr) entry.function(entry.user);
    }
}

bool uBackLogGUICtrl::mayClose() const {
    const sAppPad::cPad* pad = sAppPad::getReader();
    const uSubPanelCtrlGUI* panel = subPanel();
    return pad != nullptr && pad->isTrigger(BUTTON_CANCEL) && panel != nullptr &&
           panel->mState == uSubPanelCtrlGUI::STATE_BACKLOG && panel->mStateProc == uSubPanelCtrlGUI::PROC_RUN && !isOptionOpen() && mOpened;
}

bool uBackLogGUICtrl::mayOpen() const {
    uSubPanelCtrlGUI* panel = subPanel();
    const sAppPad::cPad* pad = sAppPad::getReader();
    const ::sScenario* scenario = ::sScenario::getCurrent();
    if (panel == nullptr || pad == nullptr) return false;
    const s32 state = panel->mState;
    if (state != 43) {
        const s32 set = currentSet();
        if ((set == sLauncher::EPISODE_VX || set == sLauncher::EPISODE_QK) && isBackLogBlockedByFlag()) return false;
        if (state != 39 && state != 41) {
            if (scenario == nullptr || !scenario->isMenuAllowed()) return false;
            if (state == 11 && (scenario->isStatusA01() || scenario->isStatusA06())) return false;
        }
    }
    if (panel->isChangingState() || panel->isAnyPanelBusy()) return false;
    for (u32 button : HELD_BLOCKERS) {
        if (pad->isOn(button)) return false;
    }
    if (!pad->isTrigger(BUTTON_BACKLOG) || state == uSubPanelCtrlGUI::STATE_BACKLOG) return false;
    if (state == 11 && scenario != nullptr && scenario->isStatusB01()) return false;
    sAppGUI* guis = sAppGUI::getInstance();
    const cUnit* bigFont = guis != nullptr ? guis->getGUI(ID_BIG_FONT) : nullptr;
    if (bigFont != nullptr && ((bigFont->mRno & 0xFFu) == 1 || (bigFont->mRno & 0xFFu) == 3)) return false;
    if (state == 14 || (state == 15 && panel->mStatePrev == 14) || panel->mStateProc != uSubPanelCtrlGUI::PROC_RUN) return false;
    if (scenario != nullptr && scenario->isStatusB00()) return false;
    if (isOptionOpen()) return false;
    return !(state == uSubPanelCtrlGUI::STATE_DIAL_UNLOCK && panel->mState42Flag);
}

void uBackLogGUICtrl::move() {
    sAppGUI* guis = sAppGUI::getInstance();
    if (guis == nullptr) return;
    const cUnit* dialog = guis->peekGUI(ID_SYSTEM_DIALOG);
    if (dialog != nullptr && (dialog->mRno & 0xFFu) != 0) return;
    cUnit* log = guis->peekBackLogGUI();
    if (log != nullptr && log->isKindOf(&uBackLogGUI::DTI) && static_cast<uBackLogGUI*>(log)->isAtRest()) {
        const s32 pending = mPending;
        mPending = PENDING_NONE;
        if (pending == PENDING_OPEN) callAll(mOpenListeners);
        if (pending == PENDING_CLOSE) callAll(mCloseListeners);
    }
    if (mayClose()) {
        subPanel()->setState(0);
        requestSe(SE_CLOSE);
        mOpened = false;
        mPending = PENDING_CLOSE;
        return;
    }
    if (!mayOpen()) return;
    subPanel()->setState(uSubPanelCtrlGUI::STATE_BACKLOG);
    requestSe(SE_OPEN);
    mOpened = true;
    mPending = PENDING_OPEN;
}
