#include "game/gui/investigation/uInvestigationPointGUI.h"

#include <algorithm>

#include "app/main/sMain.h"
#include "core/object/KxDefineClass.h"
#include "game/app/sAppFlag.h"
#include "game/app/sInputAction.h"
#include "game/app/sLauncher.h"
#include "game/camera/sAppCamera.h"
#include "game/camera/uAppMotionCamera.h"
#include "game/gui/investigation/InvestigationSupport.h"
#include "game/gui/investigation/uInvestigationGUI.h"
#include "gui/instance/cGUIInstAnimation.h"
#include "gui/instance/cGUIInstNull.h"
#include "gui/layout/rGUI.h"
#include "gui/object/cGUIObjPolygon.h"

KX_DEFINE_CLASS(uInvestigationPointGUI, uAppGUI, 0);

uInvestigationPointGUI* uInvestigationPointGUI::mpInstance = nullptr;

namespace {

constexpr u32 kAdjustFit = 5;
constexpr u32 kAdjustFill = 8;
constexpr u32 kAnchorDrawPass = 3;
constexpr s32 kPointerFastFlag = 6;

}  // namespace

uInvestigationPointGUI::uInvestigationPointGUI() : uAppGUI(LAYOUT) {
    if (mpInstance == nullptr) mpInstance = this;
    setPriority(PRIORITY);
}

uInvestigationPointGUI::~uInvestigationPointGUI() {
    if (mpInstance == this) mpInstance = nullptr;
}

void uInvestigationPointGUI::init() {
    reload(true);
    mpPointer = kxCast<cGUIInstAnimation>(findInstance("i_invest_cursor"));
    mpAnchor = kxCast<cGUIInstNull>(findInstance("Null"));
    if (mpPointer != nullptr) {
        mpArea = kxCast<cGUIObjPolygon>(findChild(mpPointer, "pg_area"));
        mpEviArea = kxCast<cGUIObjPolygon>(findChild(mpPointer, "pg_evi_area"));
    }
    setShown(false);
    if (mpAnchor != nullptr) {
        mpAnchor->setDrawPass(kAnchorDrawPass);
        mpAnchor->setDepthState(1);
    }
}

void uInvestigationPointGUI::move() {
    (this->*mRoutine)();
    uAppGUI::move();
}

void uInvestigationPointGUI::play(u32 sequence) {
    if (mpPointer != nullptr) setInstanceSequence(mpPointer, sequence);
}

u32 uInvestigationPointGUI::getSequence() const { return mpPointer != nullptr ? mpPointer->getSequenceId() : 0; }

bool uInvestigationPointGUI::isAnimationFinished() const { return mpPointer == nullptr || mpPointer->isFinished(); }

// ---- Showing and hiding ----

void uInvestigationPointGUI::show() {
    if (isShown()) return;
    setPriority(PRIORITY);
    if (mpOwner != nullptr && mpOwner->mFirstShow != 0) {
        setShown(true);
        play(SEQ_APPEAR);
        mRoutine = &uInvestigationPointGUI::routineAppear;
        return;
    }
    if (mMoved == 0 || mpOwner == nullptr || mpOwner->mMode != 1) {
        play(SEQ_NORMAL);
        setShown(true);
        mRoutine = &uInvestigationPointGUI::routineIdle;
        return;
    }
    if (!mpOwner->isStacked()) {
        if (uAppMotionCamera* camera = uInvestigationGUI::stageMotionCamera()) {
            camera->setRotateTarget(mpOwner->getPointerRotation(), nInvestigation::sceneRotationSpeed());
        }
        mRoutine = &uInvestigationPointGUI::routineTurnThenShow;
        return;
    }
    play(SEQ_NORMAL);
    setShown(true);
    mpOwner->updateHover();
    mRoutine = &uInvestigationPointGUI::routineIdle;
}

void uInvestigationPointGUI::routineAppear() {
    if (!isAnimationFinished()) return;
    if (mpOwner != nullptr) mpOwner->updateHover();
    mRoutine = &uInvestigationPointGUI::routineIdle;
}

void uInvestigationPointGUI::routineTurnThenShow() {
    const uAppMotionCamera* camera = uInvestigationGUI::stageMotionCamera();
    if (camera != nullptr && camera->isRotating()) return;
    mRoutine = &uInvestigationPointGUI::routineIdle;
    if (mpOwner == nullptr || !mpOwner->isFrontShown()) return;
    play(SEQ_NORMAL);
    mpOwner->updateHover();
    setShown(true);
}

void uInvestigationPointGUI::hide() {
    // The decide sequence plays to its end; its routine hides the pointer.
    if (getSequence() == SEQ_DECIDE && mpPointer != nullptr) return;
    play(SEQ_HIDDEN);
    setShown(false);
    mHold = 0;
}

void uInvestigationPointGUI::playDecide() {
    play(SEQ_DECIDE);
    mRoutine = &uInvestigationPointGUI::routineDecideEnd;
}

void uInvestigationPointGUI::routineDecideEnd() {
    if (!isAnimationFinished()) return;
    mRoutine = &uInvestigationPointGUI::routineIdle;
    play(SEQ_HIDDEN);
    setShown(false);
    mHold = 0;
}

void uInvestigationPointGUI::showHitMark(bool examined) {
    const bool pointingQK = sLauncher::currentEpisodeSet() == sLauncher::EPISODE_QK && mpOwner != nullptr &&
                            mpOwner->mPointing != 0;
    play(pointingQK ? SEQ_NORMAL : examined ? SEQ_SPOT_EXAMINED : SEQ_SPOT);
}

void uInvestigationPointGUI::showNormal() { play(SEQ_NORMAL); }

bool uInvestigationPointGUI::isBusy() const { return mRoutine != &uInvestigationPointGUI::routineIdle || mHold != 0; }

// ---- Positions ----

KxVector2 uInvestigationPointGUI::scale() const {
    return getResolutionAdjustFactor(mpAnchor != nullptr ? mpAnchor->getResolutionAdjust() : 0);
}

bool uInvestigationPointGUI::hasCentredMode() const {
    const u32 mode = mpAnchor != nullptr ? mpAnchor->getResolutionAdjust() : 0;
    return mode == kAdjustFit || mode == kAdjustFill;
}

f32 uInvestigationPointGUI::getPixelX() const { return mpAnchor != nullptr ? mpAnchor->getPosX() * scale().x : 0.0f; }
f32 uInvestigationPointGUI::getPixelY() const { return mpAnchor != nullptr ? mpAnchor->getPosY() * scale().y : 0.0f; }
f32 uInvestigationPointGUI::getLayoutX() const { return mpAnchor != nullptr ? mpAnchor->getPosX() : 0.0f; }
f32 uInvestigationPointGUI::getLayoutY() const { return mpAnchor != nullptr ? mpAnchor->getPosY() : 0.0f; }
f32 uInvestigationPointGUI::getDepth() const { return mpAnchor != nullptr ? mpAnchor->getPosZ() : 0.0f; }

void uInvestigationPointGUI::setPosX(f32 x) {
    mMoved = 1;
    if (mpAnchor != nullptr && scale().x != 0.0f) mpAnchor->setPosX(x / scale().x);
}

void uInvestigationPointGUI::setPosY(f32 y) {
    mMoved = 1;
    if (mpAnchor != nullptr && scale().y != 0.0f) mpAnchor->setPosY(y / scale().y);
}

void uInvestigationPointGUI::setDepth(f32 z) {
    mMoved = 1;
    if (mpAnchor != nullptr) mpAnchor->setPosZ(z);
}

void uInvestigationPointGUI::recentre() {
    mMoved = 1;
    if (!hasCentredMode()) return;
    mpAnchor->setPosX(0.0f);
    mpAnchor->setPosY(0.0f);
}

void uInvestigationPointGUI::placeAt(f32 x, f32 y) {
    if (!hasCentredMode()) return;
    const rGUI* layout = getLayout();
    const KxRect viewport = nInvestigation::viewport();
    if (layout != nullptr) {
        setResolutionAdjustFactors(s32(layout->getWidth()), s32(layout->getHeight()), viewport.right - viewport.left,
                                   viewport.bottom - viewport.top);
    }
    mpAnchor->setPosX(x);
    mpAnchor->setPosY(y);
}

namespace {

// Keeps the clamp rectangle (size w at offset o) inside [-extent/2, extent/2].
f32 clampAxis(f32 value, s32 w, f32 o, s32 extent) {
    const s32 left = s32(o + value) - w / 2;
    if (left < -extent / 2) return f32(-extent / 2 + w / 2) - o;
    if (left + w > extent / 2) return f32(extent / 2 - w / 2) - o;
    return value;
}

}  // namespace

void uInvestigationPointGUI::moveBy(const KxVector2& delta) {
    const KxRect viewport = nInvestigation::viewport();
    const s32 w = viewport.right - viewport.left, h = viewport.bottom - viewport.top;
    const sInputAction* input = sInputAction::getInstance();
    const bool pressed = input != nullptr && (input->isTouchOn() || input->isTouchTrigger());
    f32 dx = f32(s32(delta.x)), dy = f32(s32(delta.y));
    if (!pressed) {
        // Key and stick steps are in layout units at 60 frames a second.
        const rGUI* layout = getLayout();
        const sMain* main = sMain::getInstance();
        const f32 layoutWidth = layout != nullptr && layout->getWidth() != 0 ? f32(layout->getWidth()) : f32(w);
        const f32 fps = main != nullptr && main->mFps > 0.0f ? main->mFps : 60.0f;
        const f32 s = layoutWidth != 0.0f ? f32(w) / layoutWidth * (60.0f / fps) : 0.0f;
        dx *= s;
        dy *= s;
    }
    f32 x = getPixelX() + dx, y = getPixelY() + dy;
    if (mpArea != nullptr) {
        const f32 sx = mpAnchor != nullptr ? mpAnchor->getSclX() : 1.0f;
        const s32 aw = s32(f32(s32(mpArea->getSize().x)) * sx);
        const s32 ah = s32(f32(s32(mpArea->getSize().y)) * sx);
        x = clampAxis(x, aw, mpArea->getPosX(), w);
        y = clampAxis(y, ah, mpArea->getPosY(), h);
    }
    setPosX(x);
    setPosY(y);
    const f32 k = nInvestigation::statusFlag(kPointerFastFlag) ? 1.0f : 2.0f;
    mPosX = std::clamp(mPosX + f32(s32(delta.x * k)), -f32(w) / 2.0f, f32(w) / 2.0f);
    mPosY = std::clamp(mPosY + f32(s32(delta.y * k)), -f32(h) / 2.0f, f32(h) / 2.0f);
}
