#include "game/gui/investigation/uDialUnlockCtrl.h"

#include "core/object/KxDefineClass.h"
#include "game/app/sAppPad.h"
#include "game/app/sAutoPlay.h"
#include "game/app/sOption.h"
#include "game/sound/sAppSound.h"
#include "render/camera/sCamera.h"
#include "render/camera/uCamera.h"
#include "game/unit/sAppUnit.h"

KX_DEFINE_CLASS(uDialUnlockCtrl, uAppUnit, 0);

uDialUnlockCtrl* uDialUnlockCtrl::mpInstance = nullptr;

namespace {

bool autoClearRuns() {
    const sAutoPlay* autoPlay = sAutoPlay::getInstance();
    const sOption* option = sOption::getInstance();
    return autoPlay != nullptr && autoPlay->mActive && option != nullptr && option->mAutoMode == 2;
}

}  // namespace

uDialUnlockCtrl::uDialUnlockCtrl() {
    if (mpInstance == nullptr) mpInstance = this;
}

uDialUnlockCtrl::~uDialUnlockCtrl() {
    if (mpInstance == this) mpInstance = nullptr;
}

uDialUnlockCtrl* uDialUnlockCtrl::createInstance() {
    if (mpInstance != nullptr) return mpInstance;
    auto* ctrl = kxNew<uDialUnlockCtrl>();
    sAppUnit* units = sAppUnit::getInstance();
    if (ctrl != nullptr && units != nullptr && !units->addUnit(sAppUnit::LINE_GUI, ctrl, nullptr)) {
        kxDelete(ctrl);
        return nullptr;
    }
    return ctrl;
}

void uDialUnlockCtrl::setup(f32 first, f32 second, f32 third) {
    mSetup[0] = first;
    mSetup[1] = second;
    mSetup[2] = third;
    for (u8& digit : mDigits) digit = 0;
    mSelectedDial = 0;
    mInputRoutine = 0;
    mAutoDelay = AUTO_DELAY;
    mDialCount = DIAL_MAX;
    if (sAutoPlay* autoPlay = sAutoPlay::getInstance()) {
        mDialCount = autoPlay->getDialCount();
        autoPlay->loadDialAnswer(mAnswer);
    }
    setRoutine(ROUTINE_INPUT);
}

bool uDialUnlockCtrl::isAnswerShown() const {
    u32 rest = mAnswer;
    for (u32 i = mDialCount < DIAL_MAX ? mDialCount : DIAL_MAX; i > 0; --i) {
        if (mDigits[i - 1] != rest % 10) return false;
        rest /= 10;
    }
    return true;
}

void uDialUnlockCtrl::move() {
    switch (getRoutine()) {
        case ROUTINE_INPUT:
            if (mInputEnabled) takeInput();
            if (getRoutine() == ROUTINE_INPUT) stepAutoClear();
            break;
        case ROUTINE_OPENED: {
            const sAppPad::cPad* pad = sAppPad::getReader();
            if (pad != nullptr && pad->isTrigger(BUTTON_INPUT)) {
                setDialsVisible(false);
                setRoutine(ROUTINE_DONE);
            } else if (sAutoPlay* autoPlay = sAutoPlay::getInstance(); autoPlay != nullptr && autoPlay->mActive) {
                autoPlay->pressButton(BUTTON_INPUT, true);
            }
            break;
        }
        default:
            break;
    }
}

// The presses of this frame, forced ones included.
void uDialUnlockCtrl::takeInput() {
    const sAppPad::cPad* pad = sAppPad::getReader();
    if (pad == nullptr) return;
    if (mInputRoutine == 0) {
        if (pad->isTrigger(BUTTON_INPUT)) mInputRoutine = 1;
        return;
    }
    const u32 count = mDialCount < DIAL_MAX ? mDialCount : DIAL_MAX;
    if (count == 0) return;
    if (mSelectedDial >= count) mSelectedDial = count - 1;
    u8& digit = mDigits[mSelectedDial];
    if (pad->isTrigger(BUTTON_DIGIT_UP)) digit = u8((digit + 1) % 10);
    if (pad->isTrigger(BUTTON_DIGIT_DOWN)) digit = u8((digit + 9) % 10);
    if (pad->isTrigger(BUTTON_NEXT_DIAL)) mSelectedDial = (mSelectedDial + 1) % count;
    if (pad->isTrigger(BUTTON_PREVIOUS_DIAL)) mSelectedDial = (mSelectedDial + count - 1) % count;
    if (pad->isTrigger(BUTTON_CONFIRM) && isAnswerShown()) setRoutine(ROUTINE_OPENED);
}

// Auto clear turns the dials once the lock's own delay has run out, and
// confirms through the page pacing once every dial shows its digit.
void uDialUnlockCtrl::stepAutoClear() {
    sAutoPlay* autoPlay = sAutoPlay::getInstance();
    if (autoPlay == nullptr || !autoClearRuns()) return;
    if (mAutoDelay >= 0.0f) {
        mAutoDelay -= sAutoPlay::frameTime();
        return;
    }
    const sAutoPlay::cDialView view{mInputRoutine == 1, mSelectedDial, mDigits};
    if (autoPlay->stepDial(view)) autoPlay->pressButtonWhenReady(BUTTON_CONFIRM);
}

// ---- The lock as the script commands drive it ----

void uDialUnlockCtrl::startView(f32 first, f32 second, f32 third) {
    sCamera* cameras = sCamera::getInstance();
    if (!mViewTaken && cameras != nullptr) {
        mSavedViewportCamera.set(cameras->getViewportCamera(LOCK_VIEWPORT));
        mViewTaken = true;
    }
    setup(first, second, third);
}

void uDialUnlockCtrl::finish() {
    setRoutine(ROUTINE_CLOSING);
    kill();
}

void uDialUnlockCtrl::kill() {
    sCamera* cameras = sCamera::getInstance();
    if (mViewTaken && cameras != nullptr) {
        cUnit* saved = mSavedViewportCamera.get();
        cameras->setViewportCamera(LOCK_VIEWPORT, saved != nullptr && saved->isKindOf(&uCamera::DTI) ? static_cast<uCamera*>(saved) : nullptr);
    }
    mSavedViewportCamera.set(nullptr);
    mViewTaken = false;
    if (sAppSound* sound = sAppSound::getInstance()) sound->releaseSeBankQK(SE_BANK);
    mActive = false;
    requestDelete();
}
