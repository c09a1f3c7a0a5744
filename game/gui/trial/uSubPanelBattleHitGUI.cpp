#include "game/gui/trial/uSubPanelBattleHitGUI.h"

#include "core/object/KxDefineClass.h"
#include "game/app/sAppFlag.h"
#include "game/camera/sAppCamera.h"
#include "game/gui/subpanel/SubPanelQueries.h"
#include "game/gui/subpanel/cSubPanelButton.h"
#include "game/gui/subpanel/uSubPanelButtonGUI.h"
#include "game/gui/subpanel/uSubPanelCtrlGUI.h"
#include "game/scenario/QKScenario.h"
#include "game/script/ScriptBits.h"
#include "game/setqk/stage/uScene.h"
#include "game/setvx/stage/uScene.h"
#include "gui/instance/cGUIInstAnimation.h"

// Abstract in the class tree, as every jury panel; the controller's set-up
// creates it through its class record.
KX_DEFINE_CLASS(uSubPanelBattleHitGUI, uSubPanelBaseGUI, KxDTI::ABSTRACT);

namespace {

constexpr u32 kBattleHitFlagBit = 0x100;
constexpr u32 kBattleHitPointerMode = 1;
constexpr s32 kBattleHitPressButtonKind = 0;

template <class Scene>
bool battleHitCameraOf(cUnit* unit, s32* position) {
    if (unit == nullptr || !unit->isKindOf(&Scene::DTI)) return false;
    *position = static_cast<const Scene*>(unit)->getCameraPosition();
    return true;
}

// The scenario's hit test: a script player is active and the witness slot
// the stage camera shows holds a juror in use in state 0.
bool battleHitJurorInView() {
    const nQK::sScenario* scenario = nSubPanel::setScenario();
    if (scenario == nullptr || !nSubPanel::hasRunningScriptPlayer()) return false;
    cUnit* scene = scenario->getScene();
    s32 camera = -1;
    if (!battleHitCameraOf<nQK::uScene>(scene, &camera) && !battleHitCameraOf<nVX::uScene>(scene, &camera)) return false;
    const s32 slot = scenario->findStandByCamera(camera);
    return slot >= 0 && scenario->getWitnessState(u32(slot)) == 0;
}

// Sets 1 and 2 take the hit only while the running player waits at a page end.
bool battleHitPageEndWaits() {
    const s32 set = nSubPanel::episodeSet();
    if (set != 1 && set != 2) return true;
    return nSubPanel::hasRunningScriptPlayer() && (nSubPanel::runningScriptFlags() & 1u << nScriptBits::PAGE_END) != 0;
}

void battleHitClearViewFlag() {
    sAppFlag* flags = sAppFlag::getInstance();
    u32* word = flags != nullptr ? flags->getEpisodeFlagWord(nSubPanel::episodeSet()) : nullptr;
    if (word != nullptr) *word &= ~kBattleHitFlagBit;
}

}  // namespace

uSubPanelBattleHitGUI::uSubPanelBattleHitGUI(uSubPanelCtrlGUI* owner) : uSubPanelBaseGUI(owner, LAYOUT) {}

void uSubPanelBattleHitGUI::init() {
    uSubPanelBaseGUI::init();
    // Hidden until it appears, also when its layout lacks a part: the shown
    // flag goes into the saved record.
    setShown(false);
    cGUIInstance* panel = findInstance("i_panel");
    if (panel == nullptr || !panel->isKindOf(&cGUIInstAnimation::DTI)) return;
    mpPanel = static_cast<cGUIInstAnimation*>(panel);
    mPanelTouch.bind(this, mpPanel);
    cGUIInstance* null = findInstance("Null");
    if (null == nullptr || !null->isKindOf(&cGUIInstNull::DTI)) return;
    mpNull = static_cast<cGUIInstNull*>(null);
    mPressLook = false;
    playForm(SEQ_OFF, 0, ROUTINE_NONE);
    setPriority(DRAW_PRIORITY);
}

// ---- Parts ----

void uSubPanelBattleHitGUI::playPanel(u32 sequence) {
    mPanelSequence = sequence;
    if (mpPanel != nullptr) setInstanceSequence(mpPanel, sequence);
}

u32 uSubPanelBattleHitGUI::panelSequence() const { return mpPanel != nullptr ? mpPanel->getSequenceId() : mPanelSequence; }

bool uSubPanelBattleHitGUI::inBattleState() const {
    return mpCtrl != nullptr && mpCtrl->mState == uSubPanelCtrlGUI::STATE_BATTLE;
}

void uSubPanelBattleHitGUI::setMode(s32 mode) {
    mMode = mode;
    mRoutineNo = mode == 1 ? 2 : 0;
    mRno &= ~0xFFu;
}

void uSubPanelBattleHitGUI::playForm(u32 sequence, s32 mode, u32 routine, bool keepShown) {
    playPanel(sequence);
    setMode(mode);
    mRoutine = routine;
    if (!keepShown) cUnit::setShown(false);
}

// ---- Forms ----

void uSubPanelBattleHitGUI::enterExam() {
    mPressLook = false;
    playForm(SEQ_APPEAR, 1, ROUTINE_ANIMATION_END);
}

void uSubPanelBattleHitGUI::enterExamFromBattle() {
    mPressLook = false;
    playForm(SEQ_IDLE, 0, ROUTINE_IDLE);
}

void uSubPanelBattleHitGUI::enterBattle() {
    mPressLook = false;
    playForm(SEQ_BATTLE_APPEAR, 1, ROUTINE_ANIMATION_END);
}

void uSubPanelBattleHitGUI::enterBattleFromExam() {
    mPressLook = false;
    playForm(SEQ_BATTLE_IDLE, 0, ROUTINE_IDLE);
}

void uSubPanelBattleHitGUI::leaveExam() { playForm(SEQ_LEAVE, 1, ROUTINE_ANIMATION_END); }
void uSubPanelBattleHitGUI::leaveExamToBattle() { playForm(SEQ_EXAM_TO_BATTLE, 1, ROUTINE_ANIMATION_END); }
void uSubPanelBattleHitGUI::leaveBattle() { playForm(SEQ_BATTLE_LEAVE, 1, ROUTINE_ANIMATION_END); }
void uSubPanelBattleHitGUI::leaveBattleToExam() { playForm(SEQ_BATTLE_TO_EXAM, 1, ROUTINE_ANIMATION_END); }
void uSubPanelBattleHitGUI::confirmHit() { playForm(SEQ_DECIDE, 1, ROUTINE_ANIMATION_END, true); }

// ---- Routines ----

void uSubPanelBattleHitGUI::move() {
    uSubPanelBaseGUI::move();
    if (mRoutine == ROUTINE_ANIMATION_END) stepAnimationEnd();
    else if (mRoutine == ROUTINE_IDLE) stepIdle();
    // Updated once a frame, so that the hit test sees the pointer.
    mPanelTouch.updateHit(false);
}

// Without its part the panel's sequences end at once, so the controller is
// never held by a panel that cannot play.
void uSubPanelBattleHitGUI::stepAnimationEnd() {
    if (mpPanel != nullptr && !mpPanel->isFinished()) return;
    switch (panelSequence()) {
        case SEQ_APPEAR:
        case SEQ_DECIDE:
        case SEQ_BATTLE_TO_EXAM: playForm(SEQ_IDLE, 0, ROUTINE_IDLE, true); return;
        case SEQ_LEAVE:
        case SEQ_BATTLE_LEAVE: playForm(SEQ_OFF, 0, ROUTINE_NONE); return;
        case SEQ_EXAM_TO_BATTLE:
        case SEQ_BATTLE_APPEAR: playForm(SEQ_BATTLE_IDLE, 0, ROUTINE_NONE, true); return;
        default: return;
    }
}

void uSubPanelBattleHitGUI::stepIdle() {
    const u32 sequence = panelSequence();
    if (mPressLook && sequence == SEQ_IDLE) playPanel(SEQ_PRESS_LOOK);
    else if (!mPressLook && sequence == SEQ_PRESS_LOOK) playPanel(SEQ_IDLE);
    uSubPanelButtonGUI* buttons = mpCtrl != nullptr ? mpCtrl->getButtonGUI() : nullptr;
    if (buttons == nullptr) return;
    const cSubPanelButton* press = buttons->getButtonOfKind(kBattleHitPressButtonKind);
    mPressLook = press != nullptr && press->getState() == 1;
}

// ---- The hit ----

bool uSubPanelBattleHitGUI::pollHit() {
    if (mpCtrl == nullptr || mpCtrl->isChangingState() || nSubPanel::systemDialogShown()) return false;
    if (!battleHitPageEndWaits() || !battleHitJurorInView()) return false;
    if (nSubPanel::trigger(HIT_BUTTON)) {
        if (mpPanel != nullptr) mpPanel->setPlay(true);
        if (sAppCamera* camera = sAppCamera::getInstance()) camera->setPointerMode(kBattleHitPointerMode);
        battleHitClearViewFlag();
        return true;
    }
    if (mPanelTouch.isCancelled() || !mPanelTouch.isHeld()) {
        playPanel(inBattleState() ? SEQ_BATTLE_IDLE : SEQ_IDLE);
        if (mpPanel != nullptr) mpPanel->setPlay(true);
    }
    return false;
}

// ---- Save record ----

void uSubPanelBattleHitGUI::storeState(u8* record) const { record[0] = isShown() ? 1 : 0; }

// A set byte comes back appearing; a clear one as the set-up leaves it.
void uSubPanelBattleHitGUI::restoreState(const u8* record) {
    mPressLook = false;
    if (record[0] != 0) playForm(SEQ_APPEAR, 1, ROUTINE_ANIMATION_END);
    else playForm(SEQ_OFF, 0, ROUTINE_NONE);
}
