#include "game/gui/story/uPairReasoningCtrl.h"

#include "core/object/KxDefineClass.h"
#include "game/app/cAppMainLink.h"
#include "game/app/sAppFlag.h"
#include "game/app/sAppPad.h"
#include "game/app/sAutoPlay.h"
#include "game/app/sLauncher.h"
#include "game/app/sOption.h"
#include "game/table/sAppTable.h"
#include "game/unit/sAppUnit.h"

KX_DEFINE_CLASS(uPairReasoningCtrl, uAppUnit, 0);

uPairReasoningCtrl* uPairReasoningCtrl::mpInstance = nullptr;

uPairReasoningCtrl::uPairReasoningCtrl() {
    if (mpInstance == nullptr) mpInstance = this;
    setCurrentStep(-1);
}

uPairReasoningCtrl::~uPairReasoningCtrl() {
    releaseItemNames();
    if (mpInstance == this) mpInstance = nullptr;
}

// Filed on the GUI line when a unit manager runs, which then releases it.
uPairReasoningCtrl* uPairReasoningCtrl::createInstance() {
    if (mpInstance != nullptr) return mpInstance;
    auto* ctrl = kxNew<uPairReasoningCtrl>();
    sAppUnit* units = sAppUnit::getInstance();
    if (ctrl != nullptr && units != nullptr && !units->addUnit(sAppUnit::LINE_GUI, ctrl, nullptr)) {
        kxDelete(ctrl);
        return nullptr;
    }
    return ctrl;
}

bool uPairReasoningCtrl::isCurrentEntryDone() const {
    const cAppMainLink* main = cAppMainLink::getInstance();
    return isCurrentEntryDone(main != nullptr ? main->getAppTable() : nullptr);
}

bool uPairReasoningCtrl::isCurrentEntryDone(const ::sAppTable* set) const {
    if (mCurrentEntry < 0 || static_cast<u32>(mCurrentEntry) >= ENTRY_COUNT) return false;
    if (set == nullptr || !set->isKindOf(&nQK::sAppTable::DTI)) return false;
    const auto* row = kxTableRow(static_cast<const nQK::sAppTable*>(set)->mPAIR_REASONING, static_cast<u32>(mCurrentEntry));
    return row != nullptr && row->showCharacter != 0;
}

// ---- The pointing routine ----

void uPairReasoningCtrl::setupQuestion() {
    if (sAutoPlay* autoPlay = sAutoPlay::getInstance()) autoPlay->loadPairStep(sAutoPlay::getCurrentCaption());
}

void uPairReasoningCtrl::setPointer(f32 x, f32 y) {
    mPointerX = x < mPointerArea[0] ? mPointerArea[0] : x > mPointerArea[2] ? mPointerArea[2] : x;
    mPointerY = y < mPointerArea[1] ? mPointerArea[1] : y > mPointerArea[3] ? mPointerArea[3] : y;
}

void uPairReasoningCtrl::move() {
    tickWork();
    if (mFinishRequested && !mStillTaken) {
        // The freeze: the still picture is taken and the routine idles.
        mStillTaken = true;
        setRoutine(1);
        return;
    }
    if ((mRno & 0xFFu) != ROUTINE_POINTING) return;
    const sAutoPlay* autoPlay = sAutoPlay::getInstance();
    const sOption* option = sOption::getInstance();
    if (autoPlay != nullptr && autoPlay->mActive && option != nullptr && option->mAutoMode == 2) {
        stepAutoClear();
    } else {
        applyCameraInput();
    }
}

void uPairReasoningCtrl::applyCameraInput() {
    const sAppPad::cPad* pad = sAppPad::getReader();
    if (pad == nullptr) return;
    const f32 across = (pad->isOn(11) ? 1.0f : 0.0f) - (pad->isOn(13) ? 1.0f : 0.0f);
    const f32 zoom = (pad->isOn(10) ? 1.0f : 0.0f) - (pad->isOn(12) ? 1.0f : 0.0f);
    if (mCameraMode == CAMERA_CUT) {
        const f32 progress = mCutProgress + across * CUT_STEP;
        mCutProgress = progress < 0.0f ? 0.0f : progress > 1.0f ? 1.0f : progress;
    } else if (mCameraMode == CAMERA_FREE) {
        mFreeCameraPos.x += across * TURN_STEP;
        mFreeCameraPos.y += zoom * ZOOM_STEP;
    }
}

// The VX set points once the camera is where the row wants it (or at once
// under flag (0, 87)); the QK set turns the camera while its step asks to.
void uPairReasoningCtrl::stepAutoClear() {
    sAutoPlay* autoPlay = sAutoPlay::getInstance();
    sAutoPlay::cPairCameraView view;
    view.mCaption = sAutoPlay::getCurrentCaption();
    view.mCameraMode = mCameraMode;
    view.mCutProgress = mCutProgress;
    view.mX = mFreeCameraPos.x;
    view.mY = mFreeCameraPos.y;
    view.mZ = mFreeCameraPos.z;
    const sLauncher* launcher = sLauncher::getInstance();
    const bool vx = launcher != nullptr && launcher->getEpisodeSet() == sLauncher::EPISODE_VX;
    bool point = false;
    if (vx) {
        const sAppFlag* flags = sAppFlag::getInstance();
        point = (flags != nullptr && flags->getFlag(0, 87)) || !autoPlay->stepPairCamera(view);
    } else {
        point = !autoPlay->stepPairCamera(view);
    }
    if (!point) {
        applyCameraInput();
        return;
    }
    f32 x = mPointerX, y = mPointerY;
    if (autoPlay->stepPairPointer(view, x, y)) setPointer(x, y);
}

void uPairReasoningCtrl::showMessage(const char* name, s32 icon, s32 character) {
    mMessageName = name != nullptr ? name : "";
    mMessageIcon = icon;
    mMessageCharacter = character;
    mMessageFrames = mWorkFrames;
}
