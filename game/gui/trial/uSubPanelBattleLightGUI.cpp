#include "game/gui/trial/uSubPanelBattleLightGUI.h"

#include <cstdio>

#include "core/object/KxDefineClass.h"
#include "game/gui/subpanel/SubPanelQueries.h"
#include "game/gui/subpanel/uSubPanelCtrlGUI.h"
#include "game/gui/subpanel/uSubPanelGUIs.h"
#include "game/scenario/QKScenario.h"
#include "game/script/ScriptPlayerServices.h"
#include "gui/instance/cGUIInstAnimation.h"

// Abstract in the class tree, as every jury panel; the controller's set-up
// creates it through its class record.
KX_DEFINE_CLASS(uSubPanelBattleLightGUI, uSubPanelBaseGUI, KxDTI::ABSTRACT);

namespace {

// The speaker's juror slot 0-5; juror 0 without one.
s32 battleLightSpeakerSlot() {
    s32 speaker = 0;
    const nQK::sScenario* scenario = nSubPanel::setScenario();
    if (scenario == nullptr || !nSubPanel::runningTalkCharacter(&speaker)) return 0;
    const s32 slot = scenario->findWitnessSlot(speaker);
    return slot >= 0 && slot < s32(uSubPanelBattleLightGUI::JUROR_NUM) ? slot : 0;
}

}  // namespace

uSubPanelBattleLightGUI::uSubPanelBattleLightGUI(uSubPanelCtrlGUI* owner) : uSubPanelBaseGUI(owner, LAYOUT) {}

bool uSubPanelBattleLightGUI::findParts() {
    char name[16];
    for (u32 i = 0; i < JUROR_NUM; ++i) {
        std::snprintf(name, sizeof name, "i_spot%02u", i);
        if ((mpSpots[i] = nSubPanel::animationPart(*this, name)) == nullptr) return false;
        play(mpSpots[i], SEQ_SPOT_REST);
    }
    for (u32 i = 0; i < JUROR_NUM; ++i) {
        std::snprintf(name, sizeof name, "i_BG%02u", i);
        if ((mpBgs[i] = nSubPanel::animationPart(*this, name)) == nullptr) return false;
        play(mpBgs[i], SEQ_OFF);
    }
    cGUIInstance* null = findInstance("Null");
    if (null == nullptr || !null->isKindOf(&cGUIInstNull::DTI)) return false;
    mpNull = static_cast<cGUIInstNull*>(null);
    return true;
}

void uSubPanelBattleLightGUI::init() {
    uSubPanelBaseGUI::init();
    if (!findParts()) return;
    mJurorIdx = 0;
    cUnit::setShown(false);
    setPriority(DRAW_PRIORITY);
}

void uSubPanelBattleLightGUI::play(cGUIInstAnimation* part, u32 sequence) {
    if (part != nullptr) setInstanceSequence(part, sequence);
}

void uSubPanelBattleLightGUI::appear() {
    mJurorIdx = battleLightSpeakerSlot();
    startSequence(JUROR_FLOWS[mJurorIdx]);
    play(mpBgs[mJurorIdx], SEQ_APPEAR);
    play(mpSpots[mJurorIdx], SEQ_APPEAR);
    cUnit::setShown(true);
    mRoutine = ROUTINE_ANIMATION_END;
}

void uSubPanelBattleLightGUI::leave() {
    play(mpBgs[mJurorIdx], SEQ_LEAVE);
    play(mpSpots[mJurorIdx], SEQ_LEAVE);
    cUnit::setShown(true);
    mRoutine = ROUTINE_ANIMATION_END;
}

void uSubPanelBattleLightGUI::leaveAfterHit() {
    play(mpBgs[mJurorIdx], SEQ_AFTER_HIT);
    cUnit::setShown(true);
    mRoutine = ROUTINE_ANIMATION_END;
}

void uSubPanelBattleLightGUI::move() {
    if (nScriptPlayerServices::isOptionOpen()) return;
    if (mRoutine == ROUTINE_ANIMATION_END) stepAnimationEnd();
    else if (mRoutine == ROUTINE_IDLE) stepIdle();
    uSubPanelBaseGUI::move();
}

// Without its parts the light's sequences end at once.
void uSubPanelBattleLightGUI::stepAnimationEnd() {
    cGUIInstAnimation* background = mpBgs[mJurorIdx];
    if (background != nullptr && !background->isFinished()) return;
    const u32 sequence = background != nullptr ? background->getSequenceId() : SEQ_OFF;
    if (sequence == SEQ_APPEAR) {
        play(background, SEQ_IDLE);
        mRoutine = ROUTINE_IDLE;
        return;
    }
    if (background != nullptr && sequence != SEQ_LEAVE && sequence != SEQ_AFTER_HIT) return;
    play(background, SEQ_OFF);
    cUnit::setShown(false);
    mRoutine = ROUTINE_NONE;
}

void uSubPanelBattleLightGUI::stepIdle() {
    const uSubPanelBattleGUI* battle = mpCtrl != nullptr ? mpCtrl->getBattleGUI() : nullptr;
    if (battle == nullptr) return;
    const s32 cursor = battle->getCursorPos();
    if (cursor >= 0 && cursor < s32(JUROR_NUM)) play(mpSpots[mJurorIdx], SEQ_SPOT_CURSOR + u32(cursor));
}
