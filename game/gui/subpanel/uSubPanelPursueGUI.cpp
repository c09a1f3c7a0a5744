#include "game/gui/subpanel/uSubPanelPursueGUI.h"

#include "core/object/KxDefineClass.h"
#include "core/property/KxPropertyList.h"
#include "game/app/sAppGUI.h"
#include "game/app/sAppPad.h"
#include "game/app/sInputAction.h"
#include "game/gui/framework/uMsgWndGUI.h"
#include "game/gui/framework/uObjectionGUI.h"
#include "game/gui/investigation/uThumbnailGUI.h"
#include "game/gui/investigation/uTalkCharGUI.h"
#include "game/gui/story/uBackLogGUI.h"
#include "game/gui/trial/uExamBalloonGUI.h"
#include "game/gui/subpanel/SubPanelQueries.h"
#include "game/gui/subpanel/uSubPanelButtonGUI.h"
#include "game/gui/subpanel/uSubPanelCtrlGUI.h"
#include "game/gui/subpanel/uSubPanelGUIs.h"
#include "game/scenario/QKScenario.h"
#include "game/scenario/VXScenario.h"
#include "game/script/ScriptPlayerServices.h"
#include "game/setqk/character/uCharacter.h"
#include "game/setqk/stage/uScene.h"
#include "game/setvx/character/uCharacter.h"
#include "game/setvx/stage/uScene.h"
#include "game/sound/sAppSound.h"
#include "gui/instance/cGUIInstAnimation.h"
#include "gui/instance/cGUIInstNull.h"

KX_DEFINE_CLASS(uSubPanelPursueGUI, uSubPanelBaseGUI, 0);

namespace {

constexpr s32 kPursueCutIn = 6;
constexpr s32 kPursueCutInValueVX = 68;
constexpr s32 kPursueCutInValueQK = 49;
constexpr s32 kPursueLineMessage = 13;
constexpr s32 kPursueLineKind = 10;
constexpr s32 kPursueScriptGroupVX = 14;
constexpr s32 kPursueScriptGroupQK = 15;
constexpr u32 kPursuePlacedStatusBit = 23;
constexpr s32 kPursuePlacedCharacter = 1;
constexpr s32 kPursuePlacedPosition = 31;
constexpr f32 kPursueVolumeFadeMs = 800.0f;
constexpr s32 kPursueMultiPursueState = 1;

// The set's stage types: the scene's character reset and the placing of
// character 1 differ only in their names.
struct cPursueSetQK {
    using Scene = nQK::uScene;
    using Scenario = nQK::sScenario;
    static s32 positionOf(const nQK::uCharacter& character) { return character.getPositionNo(); }
};
struct cPursueSetVX {
    using Scene = nVX::uScene;
    using Scenario = nVX::sScenario;
    static s32 positionOf(const nVX::uCharacter& character) { return character.getPosition(); }
};

template <class Set>
typename Set::Scene* pursueSceneOf(sScenario& scenario) {
    cUnit* unit = scenario.getScene();
    return unit != nullptr && unit->isKindOf(&Set::Scene::DTI) ? static_cast<typename Set::Scene*>(unit) : nullptr;
}

template <class Set>
void pursueResetCharacters(sScenario& scenario) {
    if (auto* scene = pursueSceneOf<Set>(scenario)) scene->resetCharacters();
}

template <class Set>
void pursuePlaceFirstCharacter(sScenario& scenario) {
    auto* scene = pursueSceneOf<Set>(scenario);
    auto* character = scene != nullptr ? scene->getCharacterUnit(kPursuePlacedCharacter) : nullptr;
    if (character != nullptr && Set::positionOf(*character) != kPursuePlacedPosition)
        character->setPosition(kPursuePlacedPosition, 1);
}

template <class Set>
s32 pursuePlayerCharacter(const sScenario& scenario) {
    return static_cast<const typename Set::Scenario&>(scenario).getPlayerCharacterId();
}

nQK::sScenario* pursueScenario() { return nSubPanel::setScenario(); }

bool pursuePartFinished(cGUIInstAnimation* part) { return part == nullptr || part->isFinished(); }

}  // namespace

uSubPanelPursueGUI::uSubPanelPursueGUI(uSubPanelCtrlGUI* owner) : uSubPanelBaseGUI(owner, LAYOUT) {}

void uSubPanelPursueGUI::buildPropertyList(KxPropertyList& list) { uSubPanelBaseGUI::buildPropertyList(list); }

void uSubPanelPursueGUI::init() {
    uSubPanelBaseGUI::init();
    // Hidden until it appears, also when its layout lacks a part: the shown
    // flag goes into the saved record.
    setShown(false);
    mpInstMess = nSubPanel::animationPart(*this, "i_panel06_mess");
    if (mpInstMess == nullptr) return;
    mpInstBase = nSubPanel::animationPart(*this, "i_panel06_base");
    if (mpInstBase == nullptr) return;
    cGUIInstance* null = findInstance("Null_sys_panel06");
    if (null == nullptr || !null->isKindOf(&cGUIInstNull::DTI)) return;
    mpInstNull = static_cast<cGUIInstNull*>(null);
    mTouch.bind(this, mpInstBase);
    setBoth(SEQ_OFF, SEQ_OFF);
    setShown(false);
    setPriority(DRAW_PRIORITY);
    mState = STATE_HIDDEN;
}

// The holder is updated here once a frame (the least reading never updated
// it), so that the multi-witness panel sees touches and the offer reacts.
void uSubPanelPursueGUI::move() {
    if (mWatching) watchSequences();
    if (mpInstBase != nullptr) mTouch.updateHit(false);
    step();
    uSubPanelBaseGUI::move();
}

void uSubPanelPursueGUI::setBoth(u32 mess, u32 base) {
    if (mpInstMess != nullptr) setInstanceSequence(mpInstMess, mess);
    if (mpInstBase != nullptr) setInstanceSequence(mpInstBase, base);
}

u32 uSubPanelPursueGUI::idleBaseSequence() const {
    const uSubPanelCtrlGUI* ctrl = uSubPanelCtrlGUI::ownerOf(this);
    const uSubPanelExamMultiGUI* multi = ctrl != nullptr ? ctrl->getExamMultiGUI() : nullptr;
    return multi != nullptr && multi->mTutorialMode == 2 ? SEQ_TUTORIAL : SEQ_IDLE;
}

void uSubPanelPursueGUI::show() {
    setBoth(SEQ_APPEAR, SEQ_APPEAR);
    setShown(false);
    mWatching = true;
    mState = STATE_OFFERED;
}

void uSubPanelPursueGUI::hide() {
    setBoth(SEQ_LEAVE, SEQ_LEAVE);
    setShown(false);
    mWatching = true;
    if (mState == STATE_OFFERED) mState = STATE_HIDDEN;
}

void uSubPanelPursueGUI::watchSequences() {
    bool done = true;
    for (cGUIInstAnimation* part : {mpInstMess, mpInstBase}) {
        if (part == nullptr) continue;
        if (!part->isFinished()) {
            done = false;
            continue;
        }
        const u32 sequence = part->getSequenceId();
        if (sequence == SEQ_APPEAR) {
            setInstanceSequence(part, part == mpInstBase ? idleBaseSequence() : SEQ_IDLE);
        } else if (sequence == SEQ_LEAVE) {
            setInstanceSequence(part, SEQ_OFF);
            setShown(false);
        }
    }
    if (done) mWatching = false;
}

// ---- The step ----

void uSubPanelPursueGUI::step() {
    const uSubPanelCtrlGUI* ctrl = uSubPanelCtrlGUI::ownerOf(this);
    if (ctrl == nullptr || ctrl->isChangingState()) return;
    const uSubPanelButtonGUI* buttons = ctrl->getButtonGUI();
    const uSubPanelExamMultiGUI* multi = ctrl->getExamMultiGUI();
    if ((buttons != nullptr && buttons->isBusy()) || (multi != nullptr && multi->isCursorMoving())) return;
    if (nSubPanel::systemDialogShown()) return;
    s32 speaker = 0;
    const s32 set = nSubPanel::episodeSet();
    if ((set == 1 || set == 2) && !nSubPanel::runningTalkCharacter(&speaker)) return;
    if (nScriptPlayerServices::isOptionOpen()) return;
    switch (mState) {
    case STATE_OFFERED: {
        const nQK::sScenario* scenario = pursueScenario();
        const s32 speakerSlot = scenario != nullptr ? scenario->findWitnessSlot(speaker) : -1;
        const s32 cursor = multi != nullptr ? multi->getCursorPos() : 0;
        if (speakerSlot == -1 || speakerSlot == cursor) return;
        if (uSubPanelCtrlGUI::isInputAllowed() && nSubPanel::trigger(PRESS_BUTTON)) {
            press(scenario->getStandCharacter(u32(cursor)));
            mState = STATE_CUT_IN;
        } else {
            stepOffered();
        }
        break;
    }
    case STATE_CUT_IN:
        if (pursuePartFinished(mpInstMess) && pursuePartFinished(mpInstBase)) mState = STATE_WAIT_CUT_IN;
        break;
    case STATE_WAIT_CUT_IN: stepWaitCutIn(); break;
    case STATE_HAND_OVER: stepHandOver(); break;
    default: break;
    }
}

// The offer's look: held at the touched sequence while the base is pressed,
// the idle sequences back once the pointer is up or slid off.
void uSubPanelPursueGUI::stepOffered() {
    if (mTouch.isPressedNow()) {
        showTouched();
        return;
    }
    const sInputAction* input = sInputAction::getInstance();
    if (mTouch.isCancelled() || input == nullptr || !input->isTouchOn()) showIdle();
}

void uSubPanelPursueGUI::showIdle() {
    setBoth(SEQ_IDLE, idleBaseSequence());
    for (cGUIInstAnimation* part : {mpInstMess, mpInstBase})
        if (part != nullptr) part->setPlay(true);
}

void uSubPanelPursueGUI::showTouched() {
    setBoth(SEQ_TOUCHED, SEQ_TOUCHED);
    for (cGUIInstAnimation* part : {mpInstMess, mpInstBase}) {
        if (part == nullptr) continue;
        part->setFrame(0.0f, true);
        part->setPlay(false);
    }
}

void uSubPanelPursueGUI::stepWaitCutIn() {
    sAppGUI* gui = sAppGUI::getInstance();
    const cUnit* cutIn = gui != nullptr ? gui->peekGUI(1) : nullptr;
    const u32 routine = cutIn != nullptr ? cutIn->mRno & 0xFFu : 0;
    if (routine == 1 || routine == 3) return;
    const s32 set = nSubPanel::episodeSet();
    if (set == 1 || set == 2) {
        if (sAppSound* sound = sAppSound::getInstance()) sound->fadeVolume(1.0f, kPursueVolumeFadeMs);
    }
    if (uSubPanelCtrlGUI* ctrl = uSubPanelCtrlGUI::ownerOf(this)) ctrl->setState(kPursueMultiPursueState);
    mState = STATE_HAND_OVER;
}

void uSubPanelPursueGUI::stepHandOver() {
    uSubPanelCtrlGUI* ctrl = uSubPanelCtrlGUI::ownerOf(this);
    if (ctrl != nullptr && ctrl->isChangingState()) return;
    uSubPanelExamMultiGUI* multi = ctrl != nullptr ? ctrl->getExamMultiGUI() : nullptr;
    nQK::sScenario* scenario = pursueScenario();
    if (scenario != nullptr) {
        const s32 cursor = multi != nullptr ? multi->getCursorPos() : 0;
        const s32 label = scenario->getPressLabelOf(scenario->getStandCharacter(u32(cursor)));
        if (label != -1) nSubPanel::requestRunningScriptJump(u32(label));
        scenario->clearPressLabels();
        scenario->clearPressEntries();
    }
    if (multi != nullptr) multi->setDisableCursorMove(false);
    if (scenario != nullptr && nSubPanel::statusBit(kPursuePlacedStatusBit)) {
        if (nSubPanel::episodeSet() == 1) pursuePlaceFirstCharacter<cPursueSetVX>(*scenario);
        if (nSubPanel::episodeSet() == 2) pursuePlaceFirstCharacter<cPursueSetQK>(*scenario);
    }
    mState = STATE_HIDDEN;
}

// ---- The press ----

void uSubPanelPursueGUI::press(s32 witness) {
    for (cGUIInstAnimation* part : {mpInstMess, mpInstBase})
        if (part != nullptr) part->setPlay(true);
    nQK::sScenario* scenario = pursueScenario();
    sAppGUI* gui = sAppGUI::getInstance();
    const s32 set = nSubPanel::episodeSet();
    if (gui != nullptr && scenario != nullptr) {
        if (auto* cutIn = kxCast<uObjectionGUI>(gui->getObjectionGUI())) {
            if (set == 1) cutIn->startVX(kPursueCutIn, scenario->mPlayer, true, true, true, kPursueCutInValueVX);
            if (set == 2) cutIn->startQK(kPursueCutIn, scenario->mPlayer, true, true, true, kPursueCutInValueQK);
        }
    }
    nSubPanel::logRunningScriptPage();
    auto* log = gui != nullptr ? kxCast<uBackLogGUI>(gui->peekBackLogGUI()) : nullptr;
    if (log != nullptr && scenario != nullptr) {
        if (set == 1)
            log->addLineVX(scenario->toGlobalScriptNo(kPursueScriptGroupVX, 0), kPursueLineMessage, 0,
                           pursuePlayerCharacter<cPursueSetVX>(*scenario), kPursueLineKind, 1, witness, 0);
        if (set == 2)
            log->addLineQK(scenario->toGlobalScriptNo(kPursueScriptGroupQK, 0), kPursueLineMessage, 0,
                           pursuePlayerCharacter<cPursueSetQK>(*scenario), kPursueLineKind, 1, witness, 0);
    }
    if (scenario != nullptr && scenario->isPressResult(witness)) {
        if (sAppSound* sound = sAppSound::getInstance()) sound->stopStreams(~u64(0));
    }
    if (gui != nullptr) {
        if (auto* window = kxCast<uMsgWndGUI>(gui->getMsgWndGUI())) {
            window->close(true);
            window->setRoutine(4);
        }
        auto* thumbnails = kxCast<uThumbnailGUI>(gui->peekThumbnailGUI());
        if (thumbnails != nullptr && thumbnails->isFading(uThumbnailGUI::WHICH_ALL)) thumbnails->setHidden(true, uThumbnailGUI::WHICH_ALL);
    }
    if (scenario != nullptr) {
        if (set == 1) pursueResetCharacters<cPursueSetVX>(*scenario);
        if (set == 2) pursueResetCharacters<cPursueSetQK>(*scenario);
    }
    // Every balloon goes at once, without its close sequence.
    if (gui != nullptr) {
        if (auto* balloons = kxCast<uExamBalloonGUI>(gui->peekGUI(48))) balloons->closeAll();
    }
    uSubPanelCtrlGUI* ctrl = uSubPanelCtrlGUI::ownerOf(this);
    if (uSubPanelExamMultiGUI* multi = ctrl != nullptr ? ctrl->getExamMultiGUI() : nullptr) {
        multi->clearMarks();
        multi->clearCursorMoving();
        multi->setDisableCursorMove(true);
        multi->setShown(false);
    }
}

// ---- Record ----

void uSubPanelPursueGUI::storeState(u8* record) const {
    record[0] = isShown() ? 1 : 0;
    nSubPanel::writeWord(record, 4, &mState);
}

// The offer comes back whatever the display byte says: the offer itself
// clears that byte, so a game stored with the press offered would otherwise
// come back without it. The offered step brings its idle look back itself.
void uSubPanelPursueGUI::restoreState(const u8* record) {
    if (record[0] != 0) {
        setBoth(SEQ_IDLE, SEQ_IDLE);
        setShown(false);
    }
    s32 state = 0;
    nSubPanel::readWord(record, 4, &state);
    if (state == STATE_OFFERED) mState = STATE_OFFERED;
}
