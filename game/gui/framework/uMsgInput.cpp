#include "game/gui/framework/uMsgInput.h"

#include "app/input/sMouse.h"
#include "core/object/KxDefineClass.h"
#include "game/app/sAppFlag.h"
#include "game/app/sAppGUI.h"
#include "game/app/sAppPad.h"
#include "game/app/sAutoPlay.h"
#include "game/app/sInputAction.h"
#include "game/app/sLauncher.h"
#include "game/app/sOption.h"
#include "game/gui/subpanel/uSubPanelCtrlGUI.h"
#include "game/gui/subpanel/uSubPanelGUIs.h"
#include "game/gui/investigation/uCourtRecordGUI.h"
#include "game/gui/story/uBackLogGUI.h"
#include "game/scenario/QKScenario.h"
#include "game/scenario/VXScenario.h"
#include "game/scenario/sScenario.h"
#include "render/device/sRender.h"

KX_DEFINE_CLASS(uMsgInput, uAppUnit, 0);

uMsgInput* uMsgInput::mpCurrent = nullptr;

namespace {

constexpr u32 BUTTON_DECIDE = 0;
constexpr u32 BUTTON_CANCEL = 1;
constexpr u32 STATUS_BACKLOG = 4;
constexpr u32 GUI_BACKLOG = 2;
constexpr u32 GUI_SUB_PANEL = 33;
constexpr u32 GUI_COURT_RECORD = 34;
constexpr s32 LAST_SCRIPT_PLAYER = 3;
constexpr u32 MOUSE_RIGHT = 1u << 1;

template <class T>
T* peekGUI(u32 id) {
    const sAppGUI* gui = sAppGUI::getInstance();
    cUnit* unit = gui != nullptr ? gui->peekGUI(id) : nullptr;
    return kxCast<T>(unit);
}

bool isStorySet(s32 set) { return set == sLauncher::EPISODE_VX || set == sLauncher::EPISODE_QK; }

bool isBackLogOpen(const sScenario* scenario) { return scenario != nullptr && (scenario->mStatus >> STATUS_BACKLOG & 1u) != 0; }

bool isPlayerRunning(const sScenario* scenario) {
    if (scenario == nullptr) return false;
    const s32 index = scenario->getRunningPlayerIndex();
    return index >= 0 && index <= LAST_SCRIPT_PLAYER;
}

bool isAutoPlayRunning() {
    const sAutoPlay* autoPlay = sAutoPlay::getInstance();
    return autoPlay != nullptr && autoPlay->mActive;
}

// Auto-play runs while the assist option ("奥の手設定") is 0.
bool isAutoPlayUnassisted() {
    const sOption* option = sOption::getInstance();
    return isAutoPlayRunning() && option != nullptr && option->mAssist == 0;
}

// Strictly inside the render device's screen.
bool isOnScreen(s32 x, s32 y) {
    const sRender* render = sRender::getInstance();
    return render != nullptr && x > 0 && x < render->mScreenSize[0] && y > 0 && y < render->mScreenSize[1];
}

bool isRightMouseHeld() {
    const sMouse* mouse = sMouse::getInstance();
    return mouse != nullptr && (mouse->getState().buttons & MOUSE_RIGHT) != 0;
}

}  // namespace

// What one frame's steps share.
struct uMsgInput::Frame {
    const sScenario* mpScenario = nullptr;
    s32 mSet = sLauncher::EPISODE_NONE;
    uSubPanelCtrlGUI* mpPanel = nullptr;
    uSubPanelPageClearGUI* mpPageClear = nullptr;
    const sAppPad::cPad* mpPad = nullptr;
    const sInputAction* mpActions = nullptr;
    s32 mKind = 0;
    bool mAllowed = false;
    // The pointer lies on the screen, and the right button leaves it there.
    bool mPointerOnScreen = false;
    bool mInside = false;

    bool isOn(u32 button) const { return mpPad != nullptr && mpPad->isOn(button); }
    bool isTrigger(u32 button) const { return mpPad != nullptr && mpPad->isTrigger(button); }
    // The touch test of the held-touch bit.
    bool isTouchHeld() const { return mpActions != nullptr && mpActions->isHold() && !isAutoPlayRunning() && mPointerOnScreen; }
    bool isTouchArea(u32 n) const { return mpPageClear != nullptr && n < 2; }
};

uMsgInput::uMsgInput() { mpCurrent = this; }

uMsgInput::~uMsgInput() {
    if (mpCurrent == this) mpCurrent = nullptr;
}

void uMsgInput::ignoreHeldCancel() {
    const sScenario* scenario = sScenario::getCurrent();
    // The VX manager shares the QK one's code but not its place in the class tree.
    const bool managed = scenario != nullptr && (scenario->isKindOf(&nQK::sScenario::DTI) || scenario->isKindOf(&nVX::sScenario::DTI));
    cUnit* input = managed ? static_cast<const nQK::sScenario*>(scenario)->getMsgInput() : nullptr;
    const sAppPad::cPad* pad = sAppPad::getReader();
    if (input != nullptr && input->isKindOf(&uMsgInput::DTI) && pad != nullptr && pad->isOn(BUTTON_CANCEL))
        static_cast<uMsgInput*>(input)->mWaitCancelRelease = 1;
}

void uMsgInput::init() {
    uAppUnit::init();
    mFlags = 0;
    mDecideHoldTime = 0.0f;
    mSpareHoldTime = 0.0f;
    mCancelHoldTime = 0.0f;
}

void uMsgInput::move() {
    uAppUnit::move();
    mFlags = 0;
    Frame frame;
    if (!takeFrame(frame)) return;
    updateHolds(frame);
    updateButtons(frame);
    updateGestures(frame);
    updateExtraButtons(frame);
}

bool uMsgInput::takeFrame(Frame& frame) {
    frame.mpScenario = sScenario::getCurrent();
    frame.mSet = sLauncher::currentEpisodeSet();
    frame.mpPanel = peekGUI<uSubPanelCtrlGUI>(GUI_SUB_PANEL);
    frame.mpPad = sAppPad::getReader();
    frame.mpActions = sInputAction::getInstance();
    if (frame.mpPanel == nullptr || (isStorySet(frame.mSet) && !isPlayerRunning(frame.mpScenario))) {
        mDecideHoldTime = 0.0f;
        return false;
    }
    uSubPanelCtrlGUI& panel = *frame.mpPanel;
    if (panel.isChangingState() || panel.isAnyPanelBusy()) return false;
    if (panel.isAnyButtonTouched()) mPanelTouched = 1;
    if (frame.mpActions != nullptr && frame.mpActions->isTouchRelease()) mPanelTouched = 0;
    if (mWaitCancelRelease != 0 && !frame.isOn(BUTTON_CANCEL)) mWaitCancelRelease = 0;
    const uCourtRecordGUI* record = peekGUI<uCourtRecordGUI>(GUI_COURT_RECORD);
    if (record != nullptr && record->isBusy() && panel.mCourtRecordPass == 0 && !isBackLogOpen(frame.mpScenario)) {
        if (frame.mSet == sLauncher::EPISODE_VX) return false;
        const sAppFlag* flags = sAppFlag::getInstance();
        if (frame.mSet == sLauncher::EPISODE_QK && (flags == nullptr || !flags->getFlag(1, 73))) return false;
    }
    frame.mpPageClear = panel.getPageClearGUI();
    if (frame.mpPageClear == nullptr) return false;
    frame.mKind = frame.mpPageClear->mResType;
    frame.mAllowed = panel.isInputAllowed();
    if (frame.mpActions != nullptr) frame.mPointerOnScreen = isOnScreen(frame.mpActions->getTouchX(), frame.mpActions->getTouchY());
    frame.mInside = !isRightMouseHeld() || frame.mPointerOnScreen;
    return true;
}

// Steps 6-9: the long holds and the held touch.
void uMsgInput::updateHolds(const Frame& frame) {
    const f32 dt = mDeltaTime;
    if (frame.mAllowed && frame.isOn(BUTTON_DECIDE)) {
        mDecideHoldTime += dt;
        if (mDecideHoldTime > LONG_HOLD) mFlags |= DECIDE_LONG;
    } else {
        mDecideHoldTime = 0.0f;
    }
    const s32 k = frame.mKind;
    if ((k == 0 || k == 3 || k == 5) && frame.isTouchHeld()) mFlags |= TOUCH_HELD;
    const uSubPanelCtrlGUI& panel = *frame.mpPanel;
    if (panel.mState == 7 && (panel.mStatePrev == 4 || (panel.mStatePrev == 16 && k == 1)) && frame.isTouchHeld())
        mFlags |= TOUCH_HELD;
    if (mWaitCancelRelease == 0 && frame.mAllowed && frame.isOn(BUTTON_CANCEL)) {
        mCancelHoldTime += dt;
        if (mCancelHoldTime <= LONG_HOLD)
            mFlags &= ~CANCEL_LONG;
        else if (frame.mInside)
            mFlags |= CANCEL_LONG;
    } else {
        mCancelHoldTime = 0.0f;
        mFlags &= ~CANCEL_LONG;
    }
}

// Steps 10 and 11: decide and cancel, held and pressed.
void uMsgInput::updateButtons(const Frame& frame) {
    const bool held = frame.mKind != 4 && frame.mAllowed;
    if (held && frame.isOn(BUTTON_DECIDE)) mFlags |= DECIDE_HELD;
    if (frame.mAllowed && frame.isTrigger(BUTTON_DECIDE)) mFlags |= DECIDE_PRESSED;
    if (mWaitCancelRelease == 0 && held && frame.isOn(BUTTON_CANCEL) && frame.mInside) mFlags |= CANCEL_HELD;
    if (frame.mAllowed && frame.isTrigger(BUTTON_CANCEL)) mFlags |= CANCEL_PRESSED;
}

// Step 12: the touch gestures, by page-clear kind.
void uMsgInput::updateGestures(const Frame& frame) {
    const sInputAction* actions = frame.mpActions;
    if (actions == nullptr || actions->getTouchY() < 0) return;
    const uSubPanelCtrlGUI& panel = *frame.mpPanel;
    const s32 state = panel.mState;
    const bool gesturesOpen = frame.mpPageClear->mState != 0 || state == 1 || state == 46 ||
                              (state == 7 && (panel.mStatePrev == 16 || panel.mStatePrev == 4));
    if (!gesturesOpen) return;
    switch (frame.mKind) {
        case 0:
        case 3:
        case 5:
            if (actions->isTouchTrigger() && !isAutoPlayRunning()) mFlags |= TOUCH_PRESSED;
            break;
        case 1:
        case 2: updateTouchAreas(frame); break;
        case 4: {
            const uBackLogGUI* backLog = peekGUI<uBackLogGUI>(GUI_BACKLOG);
            if (backLog != nullptr && backLog->isScrollDragging()) break;
            if (frame.mpPageClear->mTouchR.isHeld()) mFlags |= DECIDE_HELD;
            if (frame.mpPageClear->mTouch.isHeld()) mFlags |= CANCEL_HELD;
            break;
        }
        default: break;
    }
}

// The two touch areas of page-clear kinds 1 and 2.
void uMsgInput::updateTouchAreas(const Frame& frame) {
    const cSubPanelButtonTouch& first = frame.mpPageClear->mTouch;
    const cSubPanelButtonTouch& second = frame.mpPageClear->mTouchR;
    if (frame.mpActions->isTouchTrigger()) mTapBlocked = 0;
    if ((first.isClicked() || frame.mpActions->isMouseButton1Trigger()) && !isAutoPlayUnassisted()) mFlags |= CANCEL_PRESSED;
    if (second.isClicked()) mFlags |= DECIDE_PRESSED;
    if (second.isHeld()) mFlags |= DECIDE_HELD;
    if (second.isFlickRight()) {
        mFlags = (mFlags & ~DECIDE_PRESSED) | PAGE_BACKWARD;
    } else if (second.isFlickLeft()) {
        mFlags |= PAGE_FORWARD;
    } else if (first.isTap() && mTapBlocked == 0) {
        mFlags = (mFlags & ~DECIDE_PRESSED) | PAGE_BACKWARD;
    } else if (second.isTap() && mTapBlocked == 0) {
        mFlags |= PAGE_FORWARD;
    }
}

// Steps 13 and 14: the page buttons, their keys and the wheel.
void uMsgInput::updateExtraButtons(const Frame& frame) {
    const s32 k = frame.mKind;
    const sAppPad::cPad* pad = frame.mpPad;
    if (k == 1 || k == 2) {
        const bool unassisted = isAutoPlayUnassisted();
        const sInputAction* actions = frame.mpActions;
        const auto pressed = [&](u32 padButton, u32 keyButton, bool wheel) {
            const bool byPad = pad != nullptr && (pad->isPadTrigger(padButton) || pad->isKeyTrigger(keyButton) != 0);
            return (frame.mAllowed && byPad) || (wheel && !unassisted);
        };
        if (pressed(13, 20, actions != nullptr && actions->isWheelUp())) mFlags |= CANCEL_PRESSED;
        if (pressed(11, 18, actions != nullptr && actions->isWheelDown())) mFlags |= DECIDE_PRESSED;
    } else if (k == 4 && frame.mAllowed) {
        if (frame.isOn(10)) mFlags |= CANCEL_HELD;
        if (frame.isOn(12)) mFlags |= DECIDE_HELD;
    }
}
