#include "game/gui/subpanel/SubPanelInvestigationStates.h"

#include "core/math/KxColor.h"
#include "game/gui/subpanel/SubPanelQueries.h"
#include "game/gui/subpanel/cSubPanelButton.h"
#include "game/gui/subpanel/uSubPanelButtonGUI.h"
#include "game/gui/subpanel/uSubPanelTopicGUI.h"
#include "game/scenario/QKScenario.h"
#include "game/screen/sAppFade.h"
#include "game/screen/uFader.h"
#include "game/script/ScriptPlayerCore.h"

namespace nSubPanelInvestigationStates {
namespace {

using C = uSubPanelCtrlGUI;

constexpr u32 kTalkStatusBit = 9;
constexpr s32 kTalkKindBack = 5;
constexpr s32 kTalkKindPresent = 2, kTalkKindPresentAlt = 27;
constexpr s32 kTalkKindCourtRecord = 3, kTalkKindCourtRecordAlt = 26;
constexpr s32 kTalkSeBack = 19, kTalkSeDecide = 23;
// The wait code of the own talk's leaving fade.
constexpr s32 kTalkLeaveWaitCode = 2;

void setTalkStatus(bool on) { nSubPanel::setStatusBit(kTalkStatusBit, on); }

uMasterFader* talkMaster() {
    sAppFade* fade = sAppFade::getInstance();
    return fade != nullptr ? fade->getMasterFader() : nullptr;
}

// Step 3: once the leaving fade has ended, every frame.
void talkReportOwnTalkLeft(C& ctrl) {
    const uMasterFader* master = talkMaster();
    if (!C::mUseFadeOnSubTopic || master == nullptr || !master->isMoving()) ctrl.raiseEvent(EVENT_OWN_TALK_LEFT);
}

bool talkDecidedButtonDone(const C& ctrl) {
    uSubPanelButtonGUI* buttons = ctrl.getButtonGUI();
    const cSubPanelButton* button = buttons != nullptr ? buttons->getButtonOfKind(ctrl.mButtonDecType) : nullptr;
    return button != nullptr && button->mProc == cSubPanelButton::PROC_DECIDED;
}

void talkChooseOrDecide(C& ctrl) {
    uSubPanelTopicGUI* topics = ctrl.getTopicGUI();
    if (topics != nullptr && topics->isDecided()) {
        topics->setMode(uSubPanelTopicGUI::STATE_DECIDE);
        setTalkStatus(false);
        ctrl.mLocalRno = 2;
        return;
    }
    if (!ctrl.pollButtonDecision()) return;
    nSubPanel::playSe(ctrl.mButtonDecType == kTalkKindBack ? kTalkSeBack : kTalkSeDecide, &ctrl);
    ctrl.markDecidedButton();
    ctrl.mLocalRno = 1;
    setTalkStatus(false);
}

void talkLeaveByButton(C& ctrl) {
    if (!talkDecidedButtonDone(ctrl)) return;
    switch (ctrl.mButtonDecType) {
    case kTalkKindPresent:
    case kTalkKindPresentAlt: ctrl.setState(C::STATE_TALK_PRESENT); break;
    case kTalkKindCourtRecord:
    case kTalkKindCourtRecordAlt: ctrl.setState(C::STATE_CFILE); break;
    case kTalkKindBack: {
        nQK::sScenario* scenario = nSubPanel::setScenario();
        if (scenario == nullptr || scenario->getInvestigationResult() != OWN_TALK_MODE) {
            ctrl.setState(C::STATE_DETECTIVE_TOP);
            break;
        }
        scenario->setInvestigationResult(0);
        ctrl.mLocalRno = 3;
        if (!C::mUseFadeOnSubTopic) {
            talkReportOwnTalkLeft(ctrl);
        } else if (uMasterFader* master = talkMaster()) {
            master->start(0.0f, 1.0f, cScriptPlayerCore::getFadeFrames(kTalkLeaveWaitCode), KxColor::BLACK);
        }
        break;
    }
    default: break;
    }
}

}  // namespace

void talkRunStart(C&) { setTalkStatus(true); }

void talkRun(C& ctrl) {
    switch (ctrl.mLocalRno) {
    case 0: talkChooseOrDecide(ctrl); break;
    case 1: talkLeaveByButton(ctrl); break;
    case 2: {
        const uSubPanelTopicGUI* topics = ctrl.getTopicGUI();
        if (topics != nullptr && topics->isBusy()) break;
        ctrl.raiseEvent(EVENT_TOPIC_CHOSEN);
        ctrl.mLocalRno = 4;
        break;
    }
    case 3: talkReportOwnTalkLeft(ctrl); break;
    default: break;
    }
}

}  // namespace nSubPanelInvestigationStates
