#include "game/gui/subpanel/uSubPanelChoiceGUI.h"

#include <cstring>

#include "core/object/KxDefineClass.h"
#include "core/property/KxPropertyList.h"
#include "game/app/sAppGUI.h"
#include "game/app/sAppPad.h"
#include "game/app/sInputAction.h"
#include "game/gui/subpanel/uSubPanelCtrlGUI.h"
#include "game/gui/subpanel/SubPanelQueries.h"
#include "game/gui/subpanel/uSubPanelButtonGUI.h"
#include "game/scenario/QKScenario.h"
#include "game/scenario/VXScenario.h"
#include "game/scenario/sScenario.h"
#include "gui/instance/cGUIInstNull.h"

KX_DEFINE_CLASS(uSubPanelChoiceGUI, uSubPanelBaseGUI, KxDTI::ABSTRACT);

using namespace nSubPanel;

namespace {

using C = cSubPanelChoiceButton;

constexpr s32 SE_MOVE = 17;
constexpr s32 SE_DECIDE = 18;
constexpr u32 GUIDE_ACTION_CHOICE = 9;
constexpr s32 BACKLOG_KIND = 26;
constexpr u32 KEY_UP = 10, KEY_DOWN = 12, KEY_DECIDE = 0;
constexpr u32 kToggleKeys[3] = {42, 57, 41};


void putRequest(cButtonGuideRequest& request, std::initializer_list<s32> actions) {
    request = cButtonGuideRequest{};
    u32 n = 0;
    for (s32 action : actions) request.mItems[n++].mAction = action;
    request.mCount = n;
}


}  // namespace

uSubPanelChoiceGUI::uSubPanelChoiceGUI(uSubPanelCtrlGUI* owner) : uSubPanelBaseGUI(owner, LAYOUT) {}

void uSubPanelChoiceGUI::buildPropertyList(KxPropertyList& list) {
    for (cSubPanelChoiceButton& choice : mChoiceButton)
        list.add(KxProperty::field(this, "mChoiceButton", KX_PROP_TYPE_CLASS, &choice));
    uSubPanelBaseGUI::buildPropertyList(list);
}

bool uSubPanelChoiceGUI::isSpecialScene() { return episodeSet() == 1 && atPosition(4, 302, 3); }

f32 uSubPanelChoiceGUI::columnOffset(u32 count, u32 index) {
    if (count < 1 || count > CHOICE_NUM || index >= count) return 0.0f;
    return 100.0f * f32(index) - 50.0f * f32(count - 1);
}

// ---- Set-up ----

void uSubPanelChoiceGUI::init() {
    uSubPanelBaseGUI::init();
    mpNull = findInstance("Null");
    if (mpNull != nullptr && mpNull->isKindOf(&cGUIInstNull::DTI)) {
        static_cast<cGUIInstNull*>(mpNull)->setDrawPass(2);
        static_cast<cGUIInstNull*>(mpNull)->setDepthState(1);
    }
    cGUIInstance* instances[CHOICE_NUM] = {findInstance(TEMPLATE_INSTANCE)};
    for (u32 i = 1; i < CHOICE_NUM && instances[0] != nullptr; ++i) {
        instances[i] = cloneInstance(instances[0]);
        if (instances[i] == nullptr) continue;
        instances[i]->setActive(true);
        if (mpNull != nullptr) mpNull->addChild(instances[i]);
    }
    if (cGUIInstance* frame = findInstance(FRAME_INSTANCE)) frame->setVisible(false);
    advanceFrame(0.0f);
    const sAppGUI* gui = sAppGUI::getInstance();
    const char* captions = gui == nullptr || gui->getLanguage(0) == 0 ? "msg\\choice_jpn" : "msg\\choice_eng";
    for (u32 i = 0; i < CHOICE_NUM; ++i) {
        mChoiceButton[i].initWithCaption(this, instances[i], captions, CAPTION_OBJECT, 0);
        mChoiceButton[i].mTouch.bind(this, instances[i]);
    }
    setPlay(true);
    mMode = MODE_OFF;
    setSubStep(0);
    mSelected = 0;
    mCount = 0;
    mTouch.clear();
    buildRequests();
}

void uSubPanelChoiceGUI::buildRequests() {
    putRequest(mRequests[REQUEST_A], {28, 7, 56, 9});
    putRequest(mRequests[REQUEST_B], {28, 56, 9});
    putRequest(mRequests[REQUEST_C], {28, 41, 7, 56, 9});
    putRequest(mRequests[REQUEST_D], {28, 42, 7, 56, 9});
}

// ---- The passes ----

void uSubPanelChoiceGUI::move() {
    if (mMode == MODE_OFF) return;
    uSubPanelBaseGUI::move();
    for (cSubPanelChoiceButton& choice : mChoiceButton) choice.mTouch.updateHit(false);
}

void uSubPanelChoiceGUI::update() {
    if (mMode == MODE_OFF) return;
    for (cSubPanelChoiceButton& choice : mChoiceButton) choice.stepAnimation();
    uSubPanelBaseGUI::update();
}

void uSubPanelChoiceGUI::postMove() {
    uSubPanelBaseGUI::postMove();
    switch (mMode) {
    case MODE_APPEAR:
    case MODE_APPEAR_AT_ONCE: appear(); break;
    case MODE_SELECT: select(); break;
    case MODE_CLOSE:
    case MODE_CLOSE_OTHER: close(); break;
    case MODE_DECIDE: decide(); break;
    default: break;
    }
}

void uSubPanelChoiceGUI::draw(cDraw& draw) {
    if (mMode != MODE_OFF) uSubPanelBaseGUI::draw(draw);
}

void uSubPanelChoiceGUI::setMode(s32 mode) {
    if (mode != mMode) mMode = mode;
    if (mode != MODE_SELECT) markChoiceActive(false);
    setSubStep(0);
    mRoutineNo = mode == MODE_OFF ? 0 : mode == MODE_SELECT ? 1 : 2;
}

void uSubPanelChoiceGUI::markChoiceActive(bool on) {
    if (sAppPad* pad = sAppPad::getInstance()) pad->mChoiceActive = on ? 1 : 0;
}

// ---- The scenario's choices ----

// The count, cut to the four buttons.
u32 uSubPanelChoiceGUI::readCount() const {
    const sScenario* scenario = sScenario::getCurrent();
    const u32 count = scenario != nullptr ? scenario->countChoices() : 0;
    return count < CHOICE_NUM ? count : CHOICE_NUM;
}

// The scenario's selected index, kept inside the count.
s32 uSubPanelChoiceGUI::readSelected() const {
    sScenario* scenario = sScenario::getCurrent();
    const s32* word = scenario != nullptr ? scenario->getChoiceTable() : nullptr;
    const s32 index = word != nullptr ? *word : 0;
    return index >= 0 && u32(index) < mCount ? index : 0;
}

void uSubPanelChoiceGUI::writeSelected() const {
    sScenario* scenario = sScenario::getCurrent();
    if (s32* word = scenario != nullptr ? scenario->getChoiceTable() : nullptr) *word = mSelected;
}

// Set VX reads its choice-id table from entry 7 on; set QK keeps three
// words a choice from word 324, its caption id first. Each manager is asked
// for its own table (their class records stand side by side).
s32 uSubPanelChoiceGUI::captionOf(u32 index) const {
    sScenario* scenario = sScenario::getCurrent();
    if (scenario == nullptr) return s32(index);
    if (scenario->isKindOf(&nVX::sScenario::DTI))
        return static_cast<nVX::sScenario*>(scenario)->getChoiceId(nVX::sScenario::CHOICE_ID_FIRST + index);
    if (scenario->isKindOf(&nQK::sScenario::DTI)) return static_cast<nQK::sScenario*>(scenario)->getChoiceCaption(index);
    return s32(index);
}

// ---- Modes ----

void uSubPanelChoiceGUI::fileRequest() {
    sAppGUI* gui = sAppGUI::getInstance();
    if (gui == nullptr) return;
    if (isSpecialScene())
        gui->setButtonGuide(this, mRequests[mChoicesShown ? REQUEST_C : REQUEST_D]);
    else
        gui->setButtonGuide(this, mRequests[isBacklogButtonUsable() ? REQUEST_A : REQUEST_B]);
}

void uSubPanelChoiceGUI::appear() {
    switch (getSubStep()) {
    case 0:
        mCount = readCount();
        mSelected = readSelected();
        mChoicesShown = true;
        fileRequest();
        for (cSubPanelChoiceButton& choice : mChoiceButton) choice.setState(C::STATE_HIDDEN, false);
        for (u32 i = 0; i < mCount; ++i) {
            mChoiceButton[i].setCaption(captionOf(i));
            mChoiceButton[i].setPosition(mBaseX, mBaseY + columnOffset(mCount, i));
        }
        mTimer = 0.0f;
        setSubStep(1);
        break;
    case 1:
        if (mMode == MODE_APPEAR_AT_ONCE) {
            for (u32 i = 0; i < mCount; ++i) mChoiceButton[i].setState(C::STATE_APPEAR_AT_ONCE, false);
            setSubStep(2);
            break;
        }
        mTimer += mDeltaTime;
        {
            bool waiting = false;
            for (u32 i = 0; i < mCount; ++i) {
                if (mChoiceButton[i].getState() != C::STATE_HIDDEN) continue;
                waiting = true;
                if (mTimer > 2.0f * f32(i)) mChoiceButton[i].setState(C::STATE_APPEAR, false);
            }
            if (!waiting) setSubStep(2);
        }
        break;
    default:
        if (!isAnyChoiceAnimating()) {
            mTouch.clear();
            setMode(MODE_SELECT);
        }
        break;
    }
}

bool uSubPanelChoiceGUI::isVisibleChoice(const cSubPanelChoiceButton& choice) const {
    const s32 state = choice.getState();
    return state != C::STATE_LEAVE && !(state == C::STATE_APPEAR && choice.isAnimating());
}

void uSubPanelChoiceGUI::selectByPointer(bool& found) {
    found = false;
    if (!mTouch.updateHeld()) return;
    for (u32 i = 0; i < mCount; ++i) {
        if (mChoiceButton[i].mTouch.isHeld()) {
            if (s32(i) == mSelected)
                mTouch.setBit(i);
            else {
                mSelected = s32(i);
                mTouch.clearHeld();
            }
            found = true;
            break;
        }
        mTouch.clearBit(i);
        if (s32(i) == mSelected) mTouch.clearHeld();
    }
    const s32 scenarioSelected = readSelected();
    for (u32 i = 0; i < mCount; ++i) {
        cSubPanelChoiceButton& choice = mChoiceButton[i];
        if (!isVisibleChoice(choice)) continue;
        if (choice.mTouch.isHeld()) {
            choice.setState(C::STATE_TOUCHED, false);
            if (s32(i) != scenarioSelected) playSe(SE_MOVE, this);
        } else {
            choice.setState(s32(i) == mSelected ? C::STATE_SELECTED : C::STATE_NORMAL, false);
        }
    }
    if (found) writeSelected();
}

void uSubPanelChoiceGUI::selectByKeys() {
    if (!mChoicesShown || mCount == 0) return;
    if (heldAndRepeating(KEY_UP)) {
        playSe(SE_MOVE, this);
        mSelected = mSelected > 0 ? mSelected - 1 : s32(mCount) - 1;
    } else if (heldAndRepeating(KEY_DOWN)) {
        playSe(SE_MOVE, this);
        mSelected = u32(mSelected) + 1 < mCount ? mSelected + 1 : 0;
    }
}

void uSubPanelChoiceGUI::toggleInSpecialScene() {
    if (!isSpecialScene()) return;
    bool toggled = false;
    for (u32 key : kToggleKeys) toggled = toggled || trigger(key);
    if (!toggled) return;
    for (cSubPanelChoiceButton& choice : mChoiceButton) choice.setState(mChoicesShown ? C::STATE_LEAVE : C::STATE_APPEAR, false);
    mChoicesShown = !mChoicesShown;
    if (sAppGUI* gui = sAppGUI::getInstance()) {
        gui->removeButtonGuide(this);
        gui->setButtonGuide(this, mRequests[mChoicesShown ? REQUEST_C : REQUEST_D]);
    }
}

void uSubPanelChoiceGUI::showSelection() {
    for (u32 i = 0; i < mCount; ++i) {
        cSubPanelChoiceButton& choice = mChoiceButton[i];
        if (isVisibleChoice(choice)) choice.setState(s32(i) == mSelected ? C::STATE_SELECTED : C::STATE_NORMAL, false);
    }
    writeSelected();
}

void uSubPanelChoiceGUI::select() {
    if (systemDialogShown()) return;
    markChoiceActive(true);
    mSelected = readSelected();
    const sAppGUI* gui = sAppGUI::getInstance();
    if (gui != nullptr && !gui->hasButtonGuideAction(this, GUIDE_ACTION_CHOICE)) fileRequest();
    bool found = false;
    selectByPointer(found);
    if (found) return;
    selectByKeys();
    toggleInSpecialScene();
    showSelection();
}

void uSubPanelChoiceGUI::close() {
    if (getSubStep() == 0) {
        if (mChoicesShown)
            for (cSubPanelChoiceButton& choice : mChoiceButton)
                choice.setState(mMode == MODE_CLOSE ? C::STATE_LEAVE : C::STATE_CLOSE, false);
        setSubStep(1);
    } else if (!isAnyChoiceAnimating()) {
        setMode(MODE_OFF);
    }
}

void uSubPanelChoiceGUI::decide() {
    if (getSubStep() == 0) {
        playSe(SE_DECIDE, this);
        for (u32 i = 0; i < CHOICE_NUM; ++i)
            mChoiceButton[i].setState(s32(i) == mSelected ? C::STATE_DECIDED : C::STATE_LEAVE, false);
        setSubStep(1);
        return;
    }
    if (isAnyChoiceAnimating()) return;
    if (mpCtrl != nullptr) {
        u32* words = episodeSet() == 1 ? mpCtrl->mEventFlagVX : mpCtrl->mEventFlagQK;
        words[0] |= EVENT_DECIDED;
    }
    setMode(MODE_OFF);
    if (sAppGUI* gui = sAppGUI::getInstance()) gui->removeButtonGuide(this);
}

// ---- Queries ----

bool uSubPanelChoiceGUI::isDecided() {
    if (isSpecialScene() && !mChoicesShown) return false;
    if (systemDialogShown() || mMode != MODE_SELECT) return false;
    return (mSelected >= 0 && mTouch.isClicked(u32(mSelected))) || trigger(KEY_DECIDE);
}

bool uSubPanelChoiceGUI::isAnyChoiceAnimating() const {
    bool animating = false;
    for (const cSubPanelChoiceButton& choice : mChoiceButton) animating = choice.isAnimating() || animating;
    return animating;
}

bool uSubPanelChoiceGUI::isBacklogButtonUsable() {
    uSubPanelCtrlGUI* ctrl = mpCtrl;
    uSubPanelButtonGUI* buttons = ctrl != nullptr ? ctrl->getButtonGUI() : nullptr;
    const cSubPanelButton* button = buttons != nullptr ? buttons->getButtonOfKind(BACKLOG_KIND) : nullptr;
    bool usable = false;
    if (button != nullptr && button->getKind() == BACKLOG_KIND) {
        if (button->mProc == cSubPanelButton::PROC_HIDDEN || button->isDisabled())
            usable = ctrl->mStateNext == uSubPanelCtrlGUI::STATE_BACKLOG && mBacklogUsable;
        else
            usable = true;
    }
    if (ctrl != nullptr && ctrl->isChangingState() && ctrl->mStateNext == uSubPanelCtrlGUI::STATE_BACKLOG) usable = false;
    if (ctrl != nullptr && ctrl->mState != uSubPanelCtrlGUI::STATE_BACKLOG &&
        ctrl->mStateNext != uSubPanelCtrlGUI::STATE_BACKLOG)
        mBacklogUsable = usable;
    return usable;
}

// ---- The record ----

void uSubPanelChoiceGUI::storeState(u8* record) const {
    writeWord(record, 0, &mMode);
    writeWord(record, 4, &mCount);
    writeWord(record, 8, &mSelected);
    for (u32 i = 0; i < CHOICE_NUM; ++i) mChoiceButton[i].storeState(record + 12 + i * cSubPanelButtonAnime::RECORD_BYTES);
    storeRoutine(record + ROUTINE_OFFSET);
}

// From a save file: a mode outside 0-6 restores 0, the count is cut to the
// four buttons and the index kept inside it; a routine number that does not
// belong to the mode is not taken, so the panel never stays busy.
void uSubPanelChoiceGUI::restoreState(const u8* record) {
    s32 mode = 0, selected = 0, routine = 0;
    u32 count = 0;
    readWord(record, 0, &mode);
    readWord(record, 4, &count);
    readWord(record, 8, &selected);
    setMode(mode >= 0 && mode < MODE_NUM ? mode : MODE_OFF);
    mCount = count < CHOICE_NUM ? count : CHOICE_NUM;
    mSelected = selected >= 0 && u32(selected) < mCount ? selected : 0;
    for (u32 i = 0; i < CHOICE_NUM; ++i)
        mChoiceButton[i].restoreState(record + 12 + i * cSubPanelButtonAnime::RECORD_BYTES);
    const s32 first = mChoiceButton[0].getState();
    if (first == C::STATE_NORMAL || first == C::STATE_SELECTED || first == C::STATE_TOUCHED || first == C::STATE_APPEAR)
        mChoicesShown = true;
    readWord(record, ROUTINE_OFFSET, &routine);
    if (routine == mRoutineNo || (routine >= 0 && routine <= 1)) mRoutineNo = routine;
}
