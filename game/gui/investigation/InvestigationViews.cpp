// The examination's pointer moves and its views: turning between the cuts
// of the stage camera, the two-entry stack of sub-views and the camera's
// rotation that follows the pointer.
#include <algorithm>
#include <cmath>

#include "game/app/sAppFlag.h"
#include "game/app/sAppGUI.h"
#include "game/camera/uAppMotionCamera.h"
#include "game/gui/investigation/InvestigationSupport.h"
#include "game/gui/investigation/uInvestigationFrontGUI.h"
#include "game/gui/investigation/uInvestigationGUI.h"
#include "game/gui/investigation/uInvestigationPointGUI.h"

namespace {

constexpr s32 kFastStatusFlag = 6;
constexpr s32 kSeTurn = 18;
constexpr f32 kInstantSpeed = 9999.0f;
constexpr f32 kCentreFrames = 5.0f;
// The pointer's border where the camera's rotation stays at its limit.
constexpr s32 kRotationBorder = 53;

f32 eyeDistance(const uAppMotionCamera& camera) {
    const f32 x = camera.mCameraPos.x - camera.mTargetPos.x, y = camera.mCameraPos.y - camera.mTargetPos.y,
              z = camera.mCameraPos.z - camera.mTargetPos.z;
    return std::sqrt(x * x + y * y + z * z);
}

// -1..1 across the viewport less its border; 0 when nothing is left of it.
f32 rotationFactor(f32 position, s32 extent) {
    const s32 half = (extent - 2 * kRotationBorder) / 2;
    return half > 0 ? position / f32(half) : 0.0f;
}

f32 scaleByLimits(f32 factor, u32 negativeLimit, u32 positiveLimit) {
    return factor < 0.0f ? factor * f32(negativeLimit) : factor * f32(positiveLimit);
}

}  // namespace

// ---- Pointer ----

KxVector2 uInvestigationGUI::movePointer(const KxVector2& delta, bool edgeTurn) {
    if (!isIdle() || mDecided != 0 || !governingPointerReady()) return {};
    uInvestigationPointGUI* pointer = getPointGUI();
    if (pointer == nullptr) return {};
    pointer->moveBy(delta);
    KxVector2 moved = delta;
    if (mMode != 1) return moved;
    if (uAppMotionCamera* camera = stageMotionCamera()) {
        const u32 mode = nInvestigation::statusFlag(kFastStatusFlag) ? 0 : mScrollMode;
        if (mode == 0 && edgeTurn) {
            KxVector2 pull{};
            this->edgeTurn(*camera, delta, pull);
            moved = {delta.x + pull.x, delta.y + pull.y};
        } else if (mode == 2) {
            const KxRect view = nInvestigation::viewport();
            const f32 fx = rotationFactor(pointer->mPosX, view.right - view.left);
            const f32 fy = rotationFactor(-pointer->mPosY, view.bottom - view.top);
            camera->mRotationX = scaleByLimits(fx, camera->getRotateLimitMinX(), camera->getRotateLimitMaxX());
            camera->mRotationY = scaleByLimits(fy, camera->getRotateLimitMinY(), camera->getRotateLimitMaxY());
        }
    }
    updateHover();
    return moved;
}

// Edge turning: past the thresholds the camera turns instead of the pointer
// moving on, until the cut's limit is reached.
void uInvestigationGUI::edgeTurn(uAppMotionCamera& camera, const KxVector2& delta, KxVector2& pull) {
    const uInvestigationPointGUI* pointer = getPointGUI();
    const f32 d = eyeDistance(camera);
    if (pointer == nullptr || d == 0.0f) return;
    constexpr f32 degrees = uAppMotionCamera::RADIANS_TO_DEGREES;
    f32 yaw = camera.mRotationX, pitch = camera.mRotationY;
    const f32 x = pointer->mPosX + delta.x;
    if (x >= f32(mEdgeLeft) ? x > f32(mEdgeRight) && delta.x > 0.0f : delta.x < 0.0f) {
        yaw += delta.x / d * degrees;
        const bool atLimit = delta.x > 0.0f ? yaw >= f32(camera.getRotateLimitMaxX()) : yaw <= -f32(camera.getRotateLimitMinX());
        if (!atLimit) pull.x = -delta.x;
        mEdgeTurnX = 1;
    }
    const f32 y = pointer->mPosY + delta.y;
    if (y >= f32(mEdgeTop) ? y > f32(mEdgeBottom) && delta.y > 0.0f : delta.y < 0.0f) {
        pitch -= delta.y / d * degrees;
        const bool atLimit = delta.y > 0.0f ? pitch <= -f32(camera.getRotateLimitMinY()) : pitch >= f32(camera.getRotateLimitMaxY());
        if (!atLimit) pull.y = -delta.y;
        mEdgeTurnY = 1;
    }
    if (pull.x != 0.0f || pull.y != 0.0f) getPointGUI()->moveBy(pull);
    camera.mRotationX = yaw;
    camera.mRotationY = pitch;
}

void uInvestigationGUI::dragPointer(const KxVector2& delta) {
    uInvestigationPointGUI* pointer = getPointGUI();
    if (pointer == nullptr) return;
    pointer->setPosX(pointer->getPixelX() + delta.x);
    pointer->setPosY(pointer->getPixelY() + delta.y);
    updateHover();
}

KxVector2 uInvestigationGUI::getPointerRotation() const {
    const uInvestigationPointGUI* pointer = getPointGUI();
    const uAppMotionCamera* camera = stageMotionCamera();
    if (pointer == nullptr || camera == nullptr) return {};
    const KxRect view = nInvestigation::viewport();
    const f32 fx = std::clamp(rotationFactor(pointer->mPosX, view.right - view.left), -1.0f, 1.0f);
    const f32 fy = std::clamp(rotationFactor(-pointer->mPosY, view.bottom - view.top), -1.0f, 1.0f);
    return {scaleByLimits(fx, camera->getRotateLimitMinX(), camera->getRotateLimitMaxX()),
            scaleByLimits(fy, camera->getRotateLimitMinY(), camera->getRotateLimitMaxY())};
}

// ---- Views ----

void uInvestigationGUI::startViewChange(bool instant) {
    uAppMotionCamera* camera = stageMotionCamera();
    if (camera != nullptr && !instant) camera->setPause(true);
    hidePointer();
    if (camera != nullptr) camera->resetRotation(instant ? 0.0f : kCentreFrames);
    mRoutine = &uInvestigationGUI::routineViewChange;
}

void uInvestigationGUI::turnView(bool back, bool silent, bool instant) {
    uAppMotionCamera* camera = stageMotionCamera();
    if (camera == nullptr) return;
    if (!silent) nInvestigation::playSe(0, kSeTurn, this);
    const f32 speed = instant ? kInstantSpeed : 1.0f;
    uInvestigationFrontGUI* front = getFrontGUI();
    if (mCutToggle != 0) {
        camera->mSpeed = back ? -speed : speed;
    } else if (mViewCount == 0) {
        return;
    } else if (!back) {
        camera->mSpeed = speed;
        camera->mCutWord = mViews[u32(mViewIndex + 1) % mViewCount];
    } else {
        camera->mCutWord = u32(mViewIndex) < mViewCount ? mViews[mViewIndex] : mViews[0];
        mViewIndex = mViewIndex - 1 < 0 || u32(mViewIndex) > mViewCount ? s32(mViewCount) - 1 : mViewIndex - 1;
        camera->mCut = mViews[mViewIndex];
        camera->mSpeed = 0.0f;
        camera->mFrame = camera->getCutLength(camera->mCut);
        camera->mOffsetPos = {};
        applyView(s32(camera->mCut));
        camera->mSpeed = -speed;
    }
    if (front != nullptr) back ? front->flashBackArrow() : front->flashForwardArrow();
    startViewChange(instant);
}

void uInvestigationGUI::routineViewChange() {
    stepViewChange();
    if (!isViewChanging() && mEnterPending != 0) enter();
}

void uInvestigationGUI::stepViewChange() {
    uAppMotionCamera* camera = stageMotionCamera();
    uInvestigationPointGUI* pointer = getPointGUI();
    if (camera == nullptr) {
        mRoutine = &uInvestigationGUI::routineIdle;
        return;
    }
    if (camera->isRotating()) return;
    mEdgeTurnX = mEdgeTurnY = 0;
    if ((camera->mAppFlags & uAppMotionCamera::FLAG_PAUSED) != 0) {
        camera->setPause(false);
        if (sAppFlag* flags = sAppFlag::getInstance()) flags->clearFlag(0, kFastStatusFlag);
    }
    const f32 s = camera->mSpeed, f = camera->mFrame;
    if (s > 0.0f) {
        if (f + 1.0f < camera->getCutLength(camera->mCut)) return;
        if (pointer != nullptr) pointer->recentre();
        if (!isStacked()) {
            if (mCutToggle == 0) nextView();
            if (pointer != nullptr) pointer->show();
            updateHover();
        }
        mRoutine = &uInvestigationGUI::routineIdle;
        return;
    }
    if (s < 0.0f) {
        if (f > 0.0f) return;
        mRoutine = &uInvestigationGUI::routineIdle;
        if (pointer != nullptr) pointer->recentre();
        if (mCutToggle == 0 && isStacked()) {
            popViewStack();
            if (isStacked()) {
                camera->mCut = u32(std::max<s16>(mSubViewStack[mSubViewTop].mCut, 0));
                camera->mFrame = camera->getCutLength(camera->mCut);
            } else {
                camera->mCut = u32(mViewIndex) < mViewCount ? mViews[mViewIndex] : camera->mCut;
                camera->mFrame = 0.0f;
            }
            applyView(s32(camera->mCut));
        } else {
            if (pointer != nullptr) pointer->show();
            updateHover();
        }
        camera->mSpeed = 0.0f;
        return;
    }
    if (pointer != nullptr) pointer->recentre();
    mRoutine = &uInvestigationGUI::routineIdle;
}

void uInvestigationGUI::nextView() {
    uAppMotionCamera* camera = stageMotionCamera();
    if (camera == nullptr || mViewCount == 0) return;
    mViewIndex = u32(mViewIndex + 1) >= mViewCount ? 0 : mViewIndex + 1;
    camera->mCut = mViews[mViewIndex];
    camera->mFrame = 0.0f;
    camera->mSpeed = 0.0f;
    camera->mOffsetPos = {};
    applyView(s32(camera->mCut));
}

// A cut outside the list leaves the index as it is, so it never points past
// the views.
void uInvestigationGUI::syncViewIndex() {
    const uAppMotionCamera* camera = stageMotionCamera();
    if (mMode != 1 || mViewCount == 0 || camera == nullptr) return;
    for (u32 i = 0; i < mViewCount; ++i) {
        if (mViews[i] == camera->mCut) mViewIndex = s32(i);
    }
}

void uInvestigationGUI::jumpToView(s32 cut) {
    uAppMotionCamera* camera = stageMotionCamera();
    if (camera == nullptr) return;
    camera->mCut = u32(cut);
    camera->mFrame = 0.0f;
    camera->mSpeed = 0.0f;
    applyView(cut);
    syncViewIndex();
    mSubViewTop = -1;
}

void uInvestigationGUI::enterSubView(s32 fromCut, s32 cut, s32 label, bool restart) {
    uAppMotionCamera* camera = stageMotionCamera();
    if (camera == nullptr || s32(camera->mCut) != fromCut) return;
    if (mSubViewTop != 1) {
        s32 found = -1;
        for (s32 i = 0; label < 0 && i < s32(STACK_NUM); ++i) {
            if (mSubViewStack[i].mCut == cut) found = i;
        }
        if (found >= 0) {
            mSubViewTop = found;
        } else {
            mSubViewTop = std::max(mSubViewTop, -1) + 1;
            mSubViewStack[mSubViewTop].mCut = s16(cut);
            if (label >= 0) mSubViewStack[mSubViewTop].mLabel = s16(label);
        }
    }
    camera->mCutWord = u32(fromCut);
    camera->mCut = u32(cut);
    camera->mFrame = mRestoring != 0 || restart ? camera->getCutLength(camera->mCut) : 0.0f;
    camera->mSpeed = 1.0f;
    applyView(cut);
    startViewChange(false);
}

void uInvestigationGUI::backOut() {
    uAppMotionCamera* camera = stageMotionCamera();
    if (camera == nullptr || !isStacked() || mSubViewTop >= s32(STACK_NUM)) return;
    camera->mCut = u32(std::max<s16>(mSubViewStack[mSubViewTop].mCut, 0));
    camera->mFrame = camera->getCutLength(camera->mCut);
    camera->mSpeed = -1.0f;
    // With two entries the first view is taken, as the list gives it.
    const s32 next = mSubViewTop == 0 ? mViewIndex : mSubViewTop - 1;
    if (u32(next) < mViewCount) camera->mCutWord = mViews[next];
    startViewChange(false);
}

void uInvestigationGUI::popViewStack() {
    if (mSubViewTop < 0 || mSubViewTop >= s32(STACK_NUM)) return;
    cStackEntry& top = mSubViewStack[mSubViewTop];
    mAltLabel = u32(s32(top.mLabel));
    top = cStackEntry{};
    mSubViewTop -= 1;
}

void uInvestigationGUI::returnToFirstView(bool back, bool instant) {
    const uAppMotionCamera* camera = stageMotionCamera();
    if (mViewIndex == 1) {
        turnView(back, true, instant);
    } else if (mViewIndex == 2) {
        turnView(false, true, instant);
    } else if (mCutToggle != 0) {
        if (camera != nullptr && camera->getCutLength(camera->mCut) > 2.0f) {
            if (back && camera->mFrame > 0.0f) turnView(true, true, instant);
            if (!back && camera->mFrame <= 0.0f) turnView(false, true, instant);
        }
    } else {
        hidePointer();
        mRoutine = &uInvestigationGUI::routineViewChange;
    }
    if (sAppGUI* gui = sAppGUI::getInstance()) gui->removeButtonGuide(getFrontGUI());
}

void uInvestigationGUI::routineInitialTurn() {
    uAppMotionCamera* camera = stageMotionCamera();
    if (camera == nullptr) return;
    if (camera->getBeFlag() == cUnit::BE_ALIVE && camera->getDraw()) camera->setRotateTarget(getPointerRotation(), 1.0f);
    mRoutine = &uInvestigationGUI::routineIdle;
}
