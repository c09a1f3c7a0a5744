#include "game/gui/investigation/uInvestigationFrontGUI.h"

#include <cmath>

#include "app/input/sPad.h"
#include "core/object/KxDefineClass.h"
#include "game/app/sAppGUI.h"
#include "game/app/sAppPad.h"
#include "game/app/sAutoPlay.h"
#include "game/app/sInputAction.h"
#include "game/app/sOption.h"
#include "game/camera/sAppCamera.h"
#include "game/gui/framework/uBackLogGUICtrl.h"
#include "game/gui/front/uSysMsgGUI.h"
#include "game/gui/investigation/InvestigationSupport.h"
#include "game/gui/investigation/uInvestigationGUI.h"
#include "game/gui/investigation/uInvestigationPointGUI.h"
#include "game/gui/subpanel/uSubPanelCtrlGUI.h"
#include "game/scenario/sScenario.h"
#include "gui/instance/cGUIInstAnimation.h"
#include "gui/instance/cGUIInstNull.h"
#include "gui/object/cGUIObject.h"

KX_DEFINE_CLASS(uInvestigationFrontGUI, uAppGUI, KxDTI::HIDDEN);
KX_DEFINE_CLASS(uInvestigationEvidenceBgGUIImpl, uAppGUI, 0);

namespace {

constexpr u32 kGuiSubPanel = 33;
constexpr u32 kFrontSysMsgGUI = 20;
constexpr s32 kVerticalFlag = 20;
constexpr u32 kStatusBit13 = 1u << 13;
constexpr f32 kStep = 20.0f;
constexpr f32 kSettleSquared = 16.0f;
constexpr f32 kTapShare = 0.025f;
constexpr u32 kNullDrawPass = 2;
// App pad buttons.
constexpr u32 B_DECIDE = 0, B_FAST = 6, B_FAST_ALT = 57, B_UP = 17, B_RIGHT = 18, B_DOWN = 19, B_LEFT = 20;
constexpr u32 B_STICK = 25, B_BACKLOG = 28, B_POINTER = 49;
constexpr u32 B_TURN_UP = 52, B_TURN_RIGHT = 53, B_TURN_DOWN = 54, B_TURN_LEFT = 55;

// The eleven requests by their buttons, in display order (-1 ends a row).
constexpr s32 kRequestItems[uInvestigationFrontGUI::REQUEST_NUM][7] = {
    {28, 7, 56, 9, 1, -1, -1},     {53, 28, 7, 56, 9, 1, -1}, {55, 28, 7, 56, 9, 1, -1}, {55, 53, 28, 7, 56, 9, 1},
    {52, 28, 7, 56, 9, 1, -1},     {54, 28, 7, 56, 9, 1, -1}, {53, 28, 56, 9, 1, -1, -1}, {55, 28, 56, 9, 1, -1, -1},
    {0, 28, 7, 56, 9, -1, -1},     {53, 0, 28, 7, 56, 9, -1}, {55, 0, 28, 7, 56, 9, -1},
};
constexpr u32 kVerticalBackOnly = 5;

const sAppPad::cPad* pad() { return sAppPad::getReader(); }
bool on(u32 button) { return pad() != nullptr && pad()->isOn(button); }
bool trigger(u32 button) { return pad() != nullptr && pad()->isTrigger(button); }
bool keyOn(u32 button) { return pad() != nullptr && pad()->isKeyOn(button) != 0; }

uSubPanelCtrlGUI* subPanel() {
    sAppGUI* gui = sAppGUI::getInstance();
    return gui != nullptr ? kxCast<uSubPanelCtrlGUI>(gui->peekGUI(kGuiSubPanel)) : nullptr;
}

s32 subPanelState() {
    const uSubPanelCtrlGUI* panel = subPanel();
    return panel != nullptr ? panel->mState : -1;
}

bool autoPlaying() {
    const sAutoPlay* autoPlay = sAutoPlay::getInstance();
    return autoPlay != nullptr && autoPlay->mActive;
}

u8 autoMode() {
    const sOption* option = sOption::getInstance();
    return option != nullptr ? option->mAutoMode : 0;
}

bool dialogActive() {
    sAppGUI* gui = sAppGUI::getInstance();
    const auto* dialog = gui != nullptr ? kxCast<uSysMsgGUI>(gui->peekGUI(kFrontSysMsgGUI)) : nullptr;
    return dialog != nullptr && dialog->getRoutine() != 0;
}

uBackLogGUICtrl* backLog() {
    sAppGUI* gui = sAppGUI::getInstance();
    return gui != nullptr ? kxCast<uBackLogGUICtrl>(gui->peekBackLogGUICtrl()) : nullptr;
}

KxVector2 unitStep(f32 x, f32 y) {
    const f32 length = std::sqrt(x * x + y * y);
    return length != 0.0f ? KxVector2{x / length * kStep, y / length * kStep} : KxVector2{};
}

KxVector2 faster(KxVector2 v) {
    if (on(B_FAST) || on(B_FAST_ALT)) return {v.x * 2.0f, v.y * 2.0f};
    return v;
}

// The mouse or touch position relative to the screen centre.
KxVector2 touchFromCentre() {
    const sInputAction* input = sInputAction::getInstance();
    const KxRect view = nInvestigation::viewport();
    if (input == nullptr) return {};
    return {input->getTouchPosX() - f32(view.right - view.left) / 2.0f, input->getTouchPosY() - f32(view.bottom - view.top) / 2.0f};
}

}  // namespace

uInvestigationFrontGUI::uInvestigationFrontGUI() : uAppGUI(LAYOUT) {}

void uInvestigationFrontGUI::setOwner(uInvestigationGUI* owner) {
    mpOwner = owner;
    if (uBackLogGUICtrl* log = backLog()) {
        log->addOpenListener(this, &uInvestigationFrontGUI::onBackLogOpened);
        log->addCloseListener(this, &uInvestigationFrontGUI::onBackLogClosed);
    }
}

uInvestigationFrontGUI::~uInvestigationFrontGUI() = default;

void uInvestigationFrontGUI::requestDelete() {
    uAppGUI::requestDelete();
    if (uBackLogGUICtrl* log = backLog()) {
        log->removeOpenListener(this);
        log->removeCloseListener(this);
    }
}

void uInvestigationFrontGUI::onBackLogOpened(void* user) { static_cast<uInvestigationFrontGUI*>(user)->mBackLogClosed = 0; }
void uInvestigationFrontGUI::onBackLogClosed(void* user) { static_cast<uInvestigationFrontGUI*>(user)->mBackLogClosed = 1; }

void uInvestigationFrontGUI::init() {
    reload(true);
    setShown(false);
    mpBackArrow = kxCast<cGUIInstAnimation>(findInstance("i_arrow_L"));
    mpForwardArrow = kxCast<cGUIInstAnimation>(findInstance("i_arrow_R"));
    mpUpArrow = kxCast<cGUIInstAnimation>(findInstance("a_arrow_U"));
    mpDownArrow = kxCast<cGUIInstAnimation>(findInstance("a_arrow_D"));
    mpUpArrowMark = mpUpArrow != nullptr ? findChild(mpUpArrow, "arrow") : nullptr;
    mpDownArrowMark = mpDownArrow != nullptr ? findChild(mpDownArrow, "arrow") : nullptr;
    play(mpBackArrow, SEQ_LOOP);
    play(mpForwardArrow, SEQ_LOOP);
    play(mpUpArrow, SEQ_HIDDEN);
    play(mpDownArrow, SEQ_HIDDEN);
    if (auto* anchor = kxCast<cGUIInstNull>(findInstance("Null"))) {
        anchor->setDrawPass(kNullDrawPass);
        anchor->setDepthState(1);
    }
    buildRequests();
}

void uInvestigationFrontGUI::buildRequests() {
    const sInputAction* input = sInputAction::getInstance();
    const s32 style = input != nullptr && !input->isPadMode() ? 4 : 3;
    for (u32 n = 0; n < REQUEST_NUM; ++n) {
        mGuideRequests[n] = cButtonGuideRequest{};
        for (s32 button : kRequestItems[n]) {
            if (button < 0) break;
            mGuideRequests[n].addItem(button, -1, style);
        }
    }
    // The vertical back-only request captions its first button by itself
    // and sets the item's second option byte.
    cButtonGuideRequest::Item& first = mGuideRequests[kVerticalBackOnly].mItems[0];
    first.mCaption = B_TURN_DOWN;
    first.mBar[sizeof(s32) + 1] = 1;
}

void uInvestigationFrontGUI::move() {
    const sOption* option = sOption::getInstance();
    if (option != nullptr && option->mOptionOpen) return;
    (this->*mRoutine)();
    uAppGUI::move();
}

// ---- Arrows ----

void uInvestigationFrontGUI::play(cGUIInstAnimation* arrow, u32 sequence) {
    if (arrow != nullptr) setInstanceSequence(arrow, sequence);
}

u32 uInvestigationFrontGUI::arrowSequence(const cGUIInstAnimation* arrow) const {
    return arrow != nullptr ? arrow->getSequenceId() : SEQ_HIDDEN;
}

bool uInvestigationFrontGUI::finished(const cGUIInstAnimation* arrow) const {
    return arrow == nullptr || const_cast<cGUIInstAnimation*>(arrow)->isFinished();
}

bool uInvestigationFrontGUI::allArrowsFinished() const {
    return finished(mpBackArrow) && finished(mpForwardArrow) && finished(mpUpArrow) && finished(mpDownArrow);
}

bool uInvestigationFrontGUI::verticalFlag() const { return nInvestigation::isQK() && nInvestigation::statusFlag(kVerticalFlag); }

bool uInvestigationFrontGUI::vertical() const {
    const sAppCamera* cameras = sAppCamera::getInstance();
    return verticalFlag() && cameras != nullptr && cameras->getStageCamera() != nullptr;
}

void uInvestigationFrontGUI::flashBackArrow() {
    if (!verticalFlag()) play(mpBackArrow, SEQ_PRESSED);
}

void uInvestigationFrontGUI::flashForwardArrow() {
    if (!verticalFlag()) play(mpForwardArrow, SEQ_PRESSED);
}

// ---- Open and close ----

void uInvestigationFrontGUI::open() {
    if (isShown() || mpOwner == nullptr) return;
    setShown(true);
    const s32 cut = mpOwner->getCurrentCut();
    if (!vertical()) {
        const bool forward = mpOwner->canTurnForward() && cut < 2 && arrowSequence(mpForwardArrow) != SEQ_HIDDEN;
        const bool back = mpOwner->canTurnBack() && cut != 0 && arrowSequence(mpBackArrow) != SEQ_HIDDEN;
        play(mpForwardArrow, forward ? SEQ_IN : SEQ_HIDDEN);
        play(mpBackArrow, back ? SEQ_IN : SEQ_HIDDEN);
        play(mpUpArrow, SEQ_HIDDEN);
        play(mpDownArrow, SEQ_HIDDEN);
        if (nInvestigation::isQK()) {
            for (cGUIInstAnimation* arrow : {mpBackArrow, mpForwardArrow}) if (arrow != nullptr) arrow->setMouseReaction(true);
            for (cGUIInstAnimation* arrow : {mpUpArrow, mpDownArrow}) if (arrow != nullptr) arrow->setMouseReaction(false);
        }
    } else {
        for (cGUIInstAnimation* arrow : {mpBackArrow, mpForwardArrow}) {
            play(arrow, SEQ_HIDDEN);
            if (arrow != nullptr) arrow->setMouseReaction(false);
        }
        const bool down = mpOwner->getCurrentCutFrame() > 0.0f;
        play(mpDownArrow, down ? SEQ_IN : SEQ_HIDDEN);
        play(mpUpArrow, down ? SEQ_HIDDEN : SEQ_IN);
        if (mpDownArrowMark != nullptr) mpDownArrowMark->setVisible(down);
        if (mpUpArrowMark != nullptr) mpUpArrowMark->setVisible(!down);
        for (cGUIInstAnimation* arrow : {mpUpArrow, mpDownArrow}) if (arrow != nullptr) arrow->setMouseReaction(true);
    }
    mRoutine = &uInvestigationFrontGUI::routineOpening;
    mGuideShown = 0;
    showRequest(subPanelState() == uSubPanelCtrlGUI::STATE_INVESTIGATE ? 9 : 1);
    mShownBack = mShownForward = 0;
}

void uInvestigationFrontGUI::openIfSubPanelReady() {
    const s32 state = subPanelState();
    if (state != uSubPanelCtrlGUI::STATE_INVESTIGATE && state != uSubPanelCtrlGUI::STATE_INVESTIGATE_NOBACK) return;
    mRoutine = &uInvestigationFrontGUI::routineReady;
    open();
}

void uInvestigationFrontGUI::close() {
    updateArrows();
    for (cGUIInstAnimation* arrow : {mpBackArrow, mpForwardArrow, mpUpArrow, mpDownArrow}) {
        if (arrowSequence(arrow) == SEQ_LOOP) play(arrow, SEQ_OUT);
    }
    mRoutine = &uInvestigationFrontGUI::routineClosing;
    if (sAppGUI* gui = sAppGUI::getInstance()) gui->removeButtonGuide(this);
    mShownRequest = -1;
}

void uInvestigationFrontGUI::resetInput() {
    mTouchX = mTouchY = 0.0f;
    mFollowX = mFollowY = 0.0f;
    mRoutine = &uInvestigationFrontGUI::routineEmpty;
}

bool uInvestigationFrontGUI::isBusy() const {
    return mRoutine != &uInvestigationFrontGUI::routineEmpty && mRoutine != &uInvestigationFrontGUI::routineReady;
}

void uInvestigationFrontGUI::routineOpening() {
    if (!allArrowsFinished()) return;
    if (!verticalFlag()) {
        for (cGUIInstAnimation* arrow : {mpBackArrow, mpForwardArrow, mpUpArrow, mpDownArrow}) {
            if (arrowSequence(arrow) == SEQ_IN) play(arrow, SEQ_LOOP);
        }
    }
    mRoutine = &uInvestigationFrontGUI::routineReady;
}

void uInvestigationFrontGUI::routineClosing() {
    if (sAppGUI* gui = sAppGUI::getInstance()) gui->removeButtonGuide(this);
    if (!allArrowsFinished()) return;
    setShown(false);
    mRoutine = &uInvestigationFrontGUI::routineEmpty;
}

// ---- The ready routine ----

bool uInvestigationFrontGUI::tryDecide() {
    const uSubPanelCtrlGUI* panel = subPanel();
    if (!trigger(B_DECIDE) || (panel != nullptr && panel->isAnyButtonTouched())) return false;
    mpOwner->decide();
    if (mpOwner->mDecided != 0) mRoutine = &uInvestigationFrontGUI::routineEmpty;
    return true;
}

bool uInvestigationFrontGUI::sawAppearingArrow() const {
    if (verticalFlag()) return arrowSequence(mpUpArrow) == SEQ_IN || arrowSequence(mpDownArrow) == SEQ_IN;
    return arrowSequence(mpBackArrow) == SEQ_IN || arrowSequence(mpForwardArrow) == SEQ_IN;
}

void uInvestigationFrontGUI::routineReady() {
    if (mpOwner == nullptr) return;
    if (sAppPad::cPad* reader = sAppPad::getReader()) reader->mWheelEnabled = false;
    if (mpOwner->mRestoring != 0) return updateArrows();
    if (mpOwner->isBusy() || !mpOwner->isIdle() || mpOwner->isPointingVX() || dialogActive()) return;
    const sScenario* scenario = sScenario::getCurrent();
    if ((scenario != nullptr && (scenario->mStatus & kStatusBit13) != 0) || mBackLogClosed == 0) return;
    updateArrows();
    if (!uSubPanelCtrlGUI::isInputAllowed()) return;
    if (mpOwner->mMode == 1) {
        mpOwner->updateHover();
        updateArrows();
    }
    if (sawAppearingArrow()) return;
    const sInputAction* input = sInputAction::getInstance();
    const bool wheelUp = input != nullptr && input->isWheelUp(), wheelDown = input != nullptr && input->isWheelDown();
    if (autoPlaying() && autoMode() >= 2) {
        if (on(B_TURN_UP) || on(B_TURN_DOWN) || on(B_TURN_LEFT) || on(B_TURN_RIGHT)) handleDirectionButtons(false, false);
        else tryDecide();
        return;
    }
    if (!on(B_POINTER)) mPressConsumed = 0;
    const sAppGUI* gui = sAppGUI::getInstance();
    if (on(B_POINTER) && !(gui != nullptr && gui->isPointerOnButtonGuide())) {
        if (mPressConsumed == 0) handlePointerPress();
        mPressConsumed = 1;
        return;
    }
    KxVector2 v{};
    const sAppPad* pads = sAppPad::getInstance();
    if (on(B_STICK) && pads != nullptr && (pads->mPad[0].Lx != 0 || pads->mPad[0].Ly != 0)) {
        v = unitStep(f32(pads->mPad[0].Lx), -f32(pads->mPad[0].Ly));
    } else if (keyOn(B_UP) || keyOn(B_RIGHT) || keyOn(B_DOWN) || keyOn(B_LEFT)) {
        if (trigger(B_BACKLOG)) return;
        const f32 x = keyOn(B_RIGHT) ? 1.0f : keyOn(B_LEFT) ? -1.0f : 0.0f;
        const f32 y = keyOn(B_UP) ? -1.0f : keyOn(B_DOWN) ? 1.0f : 0.0f;
        if (x == 0.0f && y == 0.0f) return;
        v = unitStep(x, y);
    } else if (on(B_TURN_UP) || on(B_TURN_DOWN) || on(B_TURN_LEFT) || on(B_TURN_RIGHT) || wheelUp || wheelDown) {
        handleDirectionButtons(wheelUp, wheelDown);
        return;
    } else {
        tryDecide();
        return;
    }
    mpOwner->movePointer(faster(v), true);
}

void uInvestigationFrontGUI::handleDirectionButtons(bool wheelUp, bool wheelDown) {
    if (mpOwner->mMode != 1) {
        const f32 x = on(B_TURN_RIGHT) ? 1.0f : on(B_TURN_LEFT) ? -1.0f : 0.0f;
        const f32 y = on(B_TURN_UP) ? -1.0f : on(B_TURN_DOWN) ? 1.0f : 0.0f;
        if (x != 0.0f || y != 0.0f) mpOwner->movePointer(faster(unitStep(x, y)), true);
        return;
    }
    if (mpOwner->isStacked()) return;
    if (verticalFlag()) {
        if ((on(B_TURN_DOWN) || wheelDown) && mpOwner->canTurnBack()) {
            turnBack();
        } else if ((on(B_TURN_UP) || wheelUp) && mpOwner->canTurnForward()) {
            turnForward();
        }
        return;
    }
    if ((on(B_TURN_LEFT) || wheelUp) && mpOwner->canTurnBack()) {
        turnBack();
    } else if ((on(B_TURN_RIGHT) || wheelDown) && mpOwner->canTurnForward()) {
        turnForward();
    }
}

void uInvestigationFrontGUI::turnBack() {
    if (arrowSequence(mpBackArrow) == SEQ_HIDDEN && arrowSequence(mpDownArrow) == SEQ_HIDDEN) return;
    mpOwner->turnView(true, false, false);
    if (verticalFlag()) {
        play(mpDownArrow, SEQ_PRESSED);
    } else {
        play(mpBackArrow, SEQ_PRESSED);
        if (arrowSequence(mpForwardArrow) == SEQ_LOOP) play(mpForwardArrow, SEQ_OUT);
    }
    mRoutine = &uInvestigationFrontGUI::routineTurning;
}

void uInvestigationFrontGUI::turnForward() {
    if (arrowSequence(mpForwardArrow) == SEQ_HIDDEN && arrowSequence(mpUpArrow) == SEQ_HIDDEN) return;
    mpOwner->turnView(false, false, false);
    if (verticalFlag()) {
        play(mpUpArrow, SEQ_PRESSED);
    } else {
        play(mpForwardArrow, SEQ_PRESSED);
        if (arrowSequence(mpBackArrow) == SEQ_LOOP) play(mpBackArrow, SEQ_OUT);
    }
    mRoutine = &uInvestigationFrontGUI::routineTurning;
}

void uInvestigationFrontGUI::routineTurning() {
    if (mpOwner->isViewChanging()) return;
    bool stay = false;
    if (verticalFlag()) {
        for (cGUIInstAnimation* arrow : {mpUpArrow, mpDownArrow}) {
            if (stay) break;
            if (arrowSequence(arrow) == SEQ_PRESSED) {
                play(arrow, SEQ_AFTER_PRESS);
                stay = true;
            } else if (arrowSequence(arrow) == SEQ_AFTER_PRESS) {
                play(arrow, SEQ_HIDDEN);
            }
        }
    } else {
        const s32 cut = mpOwner->getCurrentCut();
        const bool oneFinished = finished(mpBackArrow) || finished(mpForwardArrow);
        if (arrowSequence(mpBackArrow) == SEQ_PRESSED) {
            if (mpOwner->canTurnBack() && cut != 0) {
                play(mpBackArrow, SEQ_LOOP);
            } else {
                play(mpBackArrow, SEQ_OUT);
                play(mpForwardArrow, SEQ_IN);
            }
            stay = true;
        } else if (arrowSequence(mpBackArrow) == SEQ_OUT) {
            if (oneFinished) play(mpBackArrow, SEQ_HIDDEN);
            else stay = true;
        }
        if (arrowSequence(mpForwardArrow) == SEQ_PRESSED) {
            if (mpOwner->canTurnForward() && cut != 2) {
                play(mpForwardArrow, SEQ_LOOP);
            } else {
                play(mpForwardArrow, SEQ_OUT);
                play(mpBackArrow, SEQ_IN);
            }
            stay = true;
        } else if (arrowSequence(mpForwardArrow) == SEQ_OUT) {
            if (oneFinished) play(mpForwardArrow, SEQ_HIDDEN);
            else stay = true;
        }
    }
    if (!stay) mRoutine = &uInvestigationFrontGUI::routineReady;
}

// ---- The pointer press ----

void uInvestigationFrontGUI::handlePointerPress() {
    const sInputAction* input = sInputAction::getInstance();
    if (input == nullptr) return;
    const KxVector2 at{input->getTouchPosX(), input->getTouchPosY()};
    const s32 id = hitTest(at);
    const bool stacked = mpOwner->isStacked();
    cGUIInstAnimation* pressed = nullptr;
    if (id == ID_BACK) {
        pressed = !stacked && mpOwner->canTurnBack() ? mpBackArrow : nullptr;
    } else if (id == ID_FORWARD) {
        pressed = !stacked && mpOwner->canTurnForward() ? mpForwardArrow : nullptr;
    } else if (nInvestigation::isQK() && (id == ID_UP || id == ID_DOWN)) {
        pressed = !stacked ? (id == ID_UP ? mpUpArrow : mpDownArrow) : nullptr;
    } else {
        if (isPointInScreen(s32(at.x), s32(at.y))) {
            mRoutine = &uInvestigationFrontGUI::routineDrag;
            mSettled = mFollowing = 0;
        }
        return;
    }
    if (pressed == nullptr) return;
    play(pressed, SEQ_PRESSED);
    mRoutine = &uInvestigationFrontGUI::routineArrowHeld;
}

void uInvestigationFrontGUI::routineArrowHeld() {
    const sInputAction* input = sInputAction::getInstance();
    const s32 id = input != nullptr ? hitTest({input->getTouchPosX(), input->getTouchPosY()}) : -1;
    if (autoPlaying() && autoMode() == 2) {
        mRoutine = &uInvestigationFrontGUI::routineReady;
        return;
    }
    const bool overArrow = id == ID_BACK || id == ID_FORWARD || (nInvestigation::isQK() && (id == ID_UP || id == ID_DOWN));
    if (on(B_POINTER)) {
        if (overArrow) return;
        for (cGUIInstAnimation* arrow : {mpBackArrow, mpForwardArrow}) {
            if (arrowSequence(arrow) == SEQ_PRESSED) play(arrow, SEQ_AFTER_PRESS);
        }
        for (cGUIInstAnimation* arrow : {mpUpArrow, mpDownArrow}) {
            if (arrow != nullptr && arrowSequence(arrow) == SEQ_PRESSED) arrow->setSpeed(1.0f);
        }
        return;
    }
    mRoutine = &uInvestigationFrontGUI::routineReady;
    if (id == ID_BACK && arrowSequence(mpBackArrow) == SEQ_PRESSED) {
        mpOwner->turnView(true, false, false);
    } else if (id == ID_FORWARD && arrowSequence(mpForwardArrow) == SEQ_PRESSED) {
        mpOwner->turnView(false, false, false);
    } else if (nInvestigation::isQK() && ((id == ID_UP && arrowSequence(mpUpArrow) == SEQ_PRESSED) ||
                                          (id == ID_DOWN && arrowSequence(mpDownArrow) == SEQ_PRESSED))) {
        mpOwner->turnView(mpOwner->canTurnBack(), false, false);
    } else {
        return;
    }
    mRoutine = &uInvestigationFrontGUI::routineTurning;
}

void uInvestigationFrontGUI::routineDrag() {
    if (autoPlaying() && autoMode() == 2) {
        mRoutine = &uInvestigationFrontGUI::routineDragEnd;
        return;
    }
    const sInputAction* input = sInputAction::getInstance();
    const KxRect view = nInvestigation::viewport();
    const uInvestigationPointGUI* pointer = mpOwner->getPointGUI();
    const auto follow = [&] {
        mFollowing = 1;
        if (pointer != nullptr) {
            mFollowX = pointer->getPixelX();
            mFollowY = pointer->getPixelY();
        }
        const KxVector2 touch = touchFromCentre();
        mTouchX = touch.x;
        mTouchY = touch.y;
        mSettled = 0;
    };
    if (input != nullptr && input->isTap()) {
        follow();
        mTapRadius = f32(view.bottom - view.top) * kTapShare;
        const f32 dx = mTouchX - mFollowX, dy = mTouchY - mFollowY;
        if (dx * dx + dy * dy < mTapRadius * mTapRadius) {
            mpOwner->decide();
            mSettled = 1;
            mRoutine = mpOwner->mDecided != 0 ? &uInvestigationFrontGUI::routineEmpty : &uInvestigationFrontGUI::routineDragEnd;
            return;
        }
    } else if (input != nullptr && (input->isTouchOn() || input->isTouchTrigger())) {
        follow();
    } else if (mSettled != 0) {
        mRoutine = &uInvestigationFrontGUI::routineDragEnd;
        return;
    }
    if (mFollowing != 0) {
        const f32 oldX = mFollowX, oldY = mFollowY;
        const f32 dx = mTouchX - mFollowX, dy = mTouchY - mFollowY;
        if (dx * dx + dy * dy > kSettleSquared) {
            mFollowX += dx * 0.5f;
            mFollowY += dy * 0.5f;
        } else {
            mFollowX = mTouchX;
            mFollowY = mTouchY;
            mSettled = 1;
            mFollowing = 0;
        }
        mpOwner->dragPointer({mFollowX - oldX, mFollowY - oldY});
    }
    const KxVector2 moved = mpOwner->movePointer({0.0f, 0.0f}, mDeltaTime != 0.0f);
    if (moved.x * moved.x + moved.y * moved.y > kSettleSquared) {
        mSettled = mFollowing = 0;
    } else if (mFollowing == 0) {
        mSettled = 1;
    }
}

void uInvestigationFrontGUI::routineDragEnd() { mRoutine = &uInvestigationFrontGUI::routineReady; }

// ---- Arrows by the pointer and the guide bar ----

void uInvestigationFrontGUI::updateArrows() {
    if (getLayout() == nullptr || !isReady() || mpOwner == nullptr) return;
    const KxRect view = nInvestigation::viewport();
    const f32 w = f32(view.right - view.left), h = f32(view.bottom - view.top);
    s32 px = 0, py = 0;
    mpOwner->getPointerPos(px, py);
    const f32 x = f32(px) + w / 2.0f, y = f32(py) + h / 2.0f;
    const bool middleRow = y > h / 3.0f && y < h * 2.0f / 3.0f;
    const bool middleColumn = x > w * 0.4f && x < w * 0.6f;
    const struct {
        cGUIInstAnimation* arrow;
        bool inZone;
    } zones[] = {{mpBackArrow, x < w * 0.0625f && middleRow},
                 {mpForwardArrow, x > w * 0.9375f && middleRow},
                 {mpUpArrow, y < h * 0.1f && middleColumn},
                 {mpDownArrow, y > h * 0.9f && middleColumn}};
    for (const auto& zone : zones) {
        if (zone.arrow == nullptr) continue;
        zone.arrow->setVisible(!zone.inZone);
        zone.arrow->setMouseReaction(!zone.inZone);
    }
    for (const cGUIInstAnimation* arrow : {mpBackArrow, mpForwardArrow, mpUpArrow, mpDownArrow}) {
        const u32 s = arrowSequence(arrow);
        if ((s == SEQ_IN || s == SEQ_OUT || s == SEQ_PRESSED) && !finished(arrow)) return;
    }
    const bool stacked = mpOwner->isStacked();
    if (vertical()) {
        play(mpBackArrow, SEQ_HIDDEN);
        play(mpForwardArrow, SEQ_HIDDEN);
        if (stacked) {
            play(mpUpArrow, SEQ_HIDDEN);
            play(mpDownArrow, SEQ_HIDDEN);
        } else if (finished(mpUpArrow) && finished(mpDownArrow)) {
            mpOwner->canTurnForward() ? play(mpUpArrow, SEQ_LOOP) : play(mpDownArrow, SEQ_LOOP);
        }
        return;
    }
    const s32 cut = mpOwner->getCurrentCut();
    const bool many = mpOwner->mViewCount >= 3;
    const auto step = [&](cGUIInstAnimation* arrow, bool possible, s32 endCut) {
        const u32 s = arrowSequence(arrow);
        if (!possible || (many && cut == endCut)) {
            play(arrow, SEQ_HIDDEN);
        } else if (s == SEQ_HIDDEN) {
            play(arrow, SEQ_IN);
        } else if (!stacked) {
            play(arrow, SEQ_LOOP);
        }
        if (arrowSequence(arrow) == SEQ_OUT && finished(arrow)) play(arrow, SEQ_HIDDEN);
    };
    step(mpForwardArrow, mpOwner->canTurnForward(), 2);
    step(mpBackArrow, mpOwner->canTurnBack(), 0);
}

void uInvestigationFrontGUI::showRequest(u32 n) {
    if (sAppGUI* gui = sAppGUI::getInstance()) gui->setButtonGuide(this, mGuideRequests[n]);
    mShownRequest = s32(n);
}

void uInvestigationFrontGUI::updateButtonGuide() {
    if (mpOwner == nullptr || mRoutine == &uInvestigationFrontGUI::routineEmpty || mRoutine == &uInvestigationFrontGUI::routineTurning) return;
    const bool stacked = mpOwner->isStacked();
    const bool state22 = subPanelState() == uSubPanelCtrlGUI::STATE_INVESTIGATE;
    bool b = false, f = false;
    s32 request = -1;
    if (verticalFlag()) {
        b = !stacked && mpOwner->canTurnForward();
        f = !stacked && mpOwner->canTurnBack();
        if (mGuideShown != 0 && b == (mShownBack != 0) && f == (mShownForward != 0)) return;
        if (state22) request = b ? 4 : f ? 5 : 0;
    } else {
        const s32 cut = mpOwner->getCurrentCut();
        const bool many = mpOwner->mViewCount >= 3;
        f = mpOwner->canTurnForward() && !stacked && !(many && cut == 2);
        b = mpOwner->canTurnBack() && !stacked && !(many && cut == 0);
        if (mGuideShown != 0 && b == (mShownBack != 0) && f == (mShownForward != 0)) return;
        if (state22 && mpOwner->mPointing != 0) {
            request = b ? 10 : f ? 9 : 8;
        } else if (state22) {
            request = b && f ? 3 : b ? 2 : f ? 1 : 0;
        }
    }
    if (request >= 0) showRequest(u32(request));
    mGuideShown = 1;
    mShownBack = b ? 1 : 0;
    mShownForward = f ? 1 : 0;
}

// ---- The evidence background ----

uInvestigationEvidenceBgGUIImpl::uInvestigationEvidenceBgGUIImpl() : uAppGUI(LAYOUT) {}

void uInvestigationEvidenceBgGUIImpl::init() {
    reload(true);
    setDrawView(1);
    setShown(false);
    mpInstance = kxCast<cGUIInstAnimation>(uGUI::findInstance(3u));
}

void uInvestigationEvidenceBgGUIImpl::show() {
    setShown(true);
    if (mpInstance != nullptr) setInstanceSequence(mpInstance, 2);
}

void uInvestigationEvidenceBgGUIImpl::hide() {
    if (mpInstance != nullptr) setInstanceSequence(mpInstance, 3);
}

void uInvestigationEvidenceBgGUIImpl::move() {
    if (mpInstance == nullptr) return;
    const u32 sequence = mpInstance->getSequenceId();
    if (sequence == 2 && mpInstance->isFinished()) {
        setInstanceSequence(mpInstance, 1);
    } else if (sequence == 3 && mpInstance->isFinished()) {
        setShown(false);
        setInstanceSequence(mpInstance, 1);
    }
}
