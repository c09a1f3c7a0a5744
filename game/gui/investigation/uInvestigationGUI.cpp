#include "game/gui/investigation/uInvestigationGUI.h"

#include "app/resource/sResource.h"
#include "core/object/KxDefineClass.h"
#include "game/app/sAppGUI.h"
#include "game/camera/sAppCamera.h"
#include "game/camera/uAppMotionCamera.h"
#include "game/gui/framework/uMsgWndGUI.h"
#include "game/gui/front/uSysMsgGUI.h"
#include "game/gui/investigation/InvestigationSupport.h"
#include "game/gui/investigation/uInvestigationFrontGUI.h"
#include "game/gui/investigation/uInvestigationPointGUI.h"
#include "game/gui/pairreasoning/uPairReasoningSubGUI.h"
#include "game/gui/story/uEventcutGUI.h"
#include "fx/effect2d/uEffect2D.h"
#include "game/unit/sAppUnit.h"
#include "physics/static/uScrollCollisionSbc.h"

KX_DEFINE_CLASS(uInvestigationGUI, uAppUnit, 0);
KX_DEFINE_CLASS(uInvestigationGUI::cHit, KxObject, KxDTI::HIDDEN);

uInvestigationGUI* uInvestigationGUI::mpInstance = nullptr;

namespace {

constexpr u32 kGuiMsgWnd = 0;
constexpr u32 kGuiEventcut = 4;
constexpr u32 kInvestSysMsgGUI = 20;
constexpr s32 kSeDecide = 18;
constexpr s32 kSeEffectType = 2;
constexpr s32 kSeEffect = 95;
constexpr s32 kStatusNoDecideA = 19;
constexpr s32 kStatusNoDecideB = 28;
constexpr u32 kEffectFlags = 4;
constexpr const char* kDecideEffect = "effect\\qk_efc_018\\qk_efc018_000";
constexpr f32 kEffectWidth = 480.0f;
constexpr f32 kEffectHeight = 320.0f;

cUnit* guiOf(u32 id, bool open) {
    sAppGUI* gui = sAppGUI::getInstance();
    if (gui == nullptr) return nullptr;
    return open ? gui->getGUI(id) : gui->peekGUI(id);
}

bool unitLive(const cUnit* unit) {
    return unit != nullptr && unit->getBeFlag() == cUnit::BE_ALIVE && unit->getDraw() && unit->isShown();
}

}  // namespace

template <class T>
T* uInvestigationGUI::own(const cUnitRef& ref) const {
    return kxCast<T>(ref.get());
}

uInvestigationFrontGUI* uInvestigationGUI::getFrontGUI() const { return own<uInvestigationFrontGUI>(mpFrontGUI); }
uInvestigationPointGUI* uInvestigationGUI::getPointGUI() const { return own<uInvestigationPointGUI>(mpPointGUI); }
uInvestigationPointGUI* uInvestigationGUI::getSubPointGUI() const { return own<uInvestigationPointGUI>(mpSubPointGUI); }
uScrollCollisionSbc* uInvestigationGUI::getPickSurface() const { return own<uScrollCollisionSbc>(mpPickSurface); }

uCamera* uInvestigationGUI::stageCamera() {
    const sAppCamera* cameras = sAppCamera::getInstance();
    return kxCast<uCamera>(cameras != nullptr ? cameras->getStageCamera() : nullptr);
}

uAppMotionCamera* uInvestigationGUI::stageMotionCamera() { return kxCast<uAppMotionCamera>(stageCamera()); }

// Files `unit` on `line`; without the unit manager (or room on it) the unit
// is dropped and the reference stays empty.
void uInvestigationGUI::adopt(cUnitRef& ref, cUnit* unit, u32 line) {
    sAppUnit* units = sAppUnit::getInstance();
    if (unit == nullptr) return;
    if (units == nullptr || !units->addUnit(line, unit, nullptr)) {
        kxDelete(unit);
        return;
    }
    ref.set(unit);
}

uInvestigationGUI::uInvestigationGUI() {
    if (mpInstance == nullptr) mpInstance = this;
    clearSpots();
    auto* front = kxNew<uInvestigationFrontGUI>();
    if (front != nullptr) front->setOwner(this);
    adopt(mpFrontGUI, front, sAppUnit::LINE_ETC);
    for (cUnitRef* ref : {&mpPointGUI, &mpSubPointGUI}) {
        auto* pointer = kxNew<uInvestigationPointGUI>();
        if (pointer != nullptr) pointer->mpOwner = this;
        adopt(*ref, pointer, ref == &mpPointGUI ? sAppUnit::LINE_GUI_01 : sAppUnit::LINE_GUI_00);
    }
    adopt(mpEvidenceSubGUI, kxNew<uPairReasoningSubGUI>(), sAppUnit::LINE_GUI_00);
    adopt(mpPickSurface, kxNew<uScrollCollisionSbc>(), sAppUnit::LINE_ETC);
    // The message window and the event pictures are taken when first
    // needed: opening them here would start them before their owners do.
}

uInvestigationGUI::~uInvestigationGUI() {
    if (mpInstance == this) mpInstance = nullptr;
    setLayoutParameter(nullptr);
}

uInvestigationGUI* uInvestigationGUI::create() { return kxNew<uInvestigationGUI>(); }

uInvestigationPointGUI* uInvestigationGUI::activePointer() {
    uInvestigationPointGUI* own = mpInstance != nullptr ? mpInstance->getPointGUI() : nullptr;
    return own != nullptr ? own : uInvestigationPointGUI::getInstance();
}

void uInvestigationGUI::requestDelete() {
    if (sAppCamera* cameras = sAppCamera::getInstance()) {
        cameras->setViewportCamera(2, stageCamera());
        cameras->setViewportCamera(1, nullptr);
    }
    for (cUnitRef* ref : {&mpFrontGUI, &mpPointGUI, &mpSubPointGUI, &mpPickSurface, &mpEvidenceSubGUI}) {
        if (cUnit* unit = ref->get()) unit->requestDelete();
        ref->set(nullptr);
    }
    uAppUnit::requestDelete();
}

void uInvestigationGUI::setLayoutParameter(cResource* parameter) {
    if (sResource* manager = sResource::getInstance()) manager->hold(mpLayoutParameter, parameter);
}

void uInvestigationGUI::move() {
    if (mDepthCurve.mTime < mDepthCurve.mDuration) {
        mDepthCurve.mTime = std::min(mDepthCurve.mTime + mDeltaTime, mDepthCurve.mDuration);
    }
    (this->*mRoutine)();
    uInvestigationPointGUI* pointer = getPointGUI();
    if (pointer != nullptr && mDepthCurve.mDuration != 0.0f) pointer->setDepth(mDepthCurve.getValue());
    if (uInvestigationFrontGUI* front = getFrontGUI()) front->updateButtonGuide();
}

// ---- Script set-up ----

void uInvestigationGUI::clearSpots() {
    for (cHit& spot : mSpots) spot.clear();
}

void uInvestigationGUI::begin(u32 defaultLabel) {
    mCarriedValueB = 1;
    mViewIndex = 0;
    mViewCount = 0;
    mMode = 1;
    mFirstShow = 1;
    mDefaultLabel = defaultLabel;
    clearSpots();
    mConditionCount = 0;
    for (cCondition& condition : mConditions) condition = cCondition{};
    for (cStackEntry& entry : mSubViewStack) entry = cStackEntry{};
    mSubViewTop = -1;
    mPointing = 0;
    mCutToggle = 0;
}

void uInvestigationGUI::addView(u32 cut) {
    if (mViewCount >= VIEW_MAX) return;
    mViews[mViewCount++] = cut;
}

void uInvestigationGUI::addFlagCondition(s32 type, s32 index) {
    mConditionsMet = 0;
    if (mConditionCount >= s32(CONDITION_MAX)) return;
    mConditions[mConditionCount++] = {type, index};
}

bool uInvestigationGUI::checkFlagConditions() {
    bool met = mConditionCount > 0;
    for (s32 i = 0; met && i < mConditionCount; ++i) met = nInvestigation::flag(mConditions[i].mType, mConditions[i].mIndex);
    mConditionsMet = met ? 1 : 0;
    return met;
}

void uInvestigationGUI::setPointingMode(bool on, u32 label) {
    mPointing = on ? 1 : 0;
    if (on) mAltLabel = label;
}

void uInvestigationGUI::hidePointer() {
    if (uInvestigationPointGUI* pointer = getPointGUI()) pointer->hide();
}

void uInvestigationGUI::hidePointerAndPicture() {
    if (auto* pictures = kxCast<uEventcutGUI>(guiOf(kGuiEventcut, false))) {
        mpEventcutGUI.set(pictures);
        pictures->hidePicture(0);
    }
    hidePointer();
}

// ---- The examination ----

void uInvestigationGUI::enter() {
    mDecided = 0;
    // A view change is not broken off: the entry follows once its cut has
    // played, else a script that enters a sub-view and then examines at once
    // would leave the examination without its pointer and input.
    if (isViewChanging()) {
        mEnterPending = 1;
        return;
    }
    mEnterPending = 0;
    uInvestigationFrontGUI* front = getFrontGUI();
    if (mMode == 1) {
        if (front != nullptr && !front->isShown()) {
            if (mFirstShow != 0) {
                mDepthClass = 0;
                if (uInvestigationPointGUI* pointer = getPointGUI()) pointer->show();
                pickSpotAtPointer();
            }
            // Back to taking input: opened for the player once the sub-panel
            // is in its examination state.
            front->resetInput();
            front->openIfSubPanelReady();
            if (uAppMotionCamera* camera = stageMotionCamera()) camera->stopMoves(false);
        }
        mPickedSpot = NONE;
        updateHover();
        if (!isStacked()) {
            syncViewIndex();
            if (u32(mViewIndex) < mViewCount) applyView(s32(mViews[mViewIndex]));
        }
    }
    mRoutine = &uInvestigationGUI::routineAwaitReady;
}

void uInvestigationGUI::routineAwaitReady() {
    if (isBusy() || isViewChanging()) return;
    mFirstShow = 0;
    mRoutine = &uInvestigationGUI::routineIdle;
    uInvestigationPointGUI* pointer = getPointGUI();
    if (mMode == 1 && pointer != nullptr && !pointer->isShown()) {
        pointer->show();
        mRoutine = &uInvestigationGUI::routineAwaitReady;
    }
    updateHover();
}

void uInvestigationGUI::leave() {
    if (mMode == 1) {
        if (uInvestigationFrontGUI* front = getFrontGUI()) front->close();
        hidePointer();
        mDecided = 0;
    }
    mEnterPending = 0;
    mRoutine = &uInvestigationGUI::routineIdle;
}

void uInvestigationGUI::decide() {
    uInvestigationPointGUI* pointer = getPointGUI();
    if (mPointing == 0 && !nInvestigation::statusFlag(kStatusNoDecideA) && !nInvestigation::statusFlag(kStatusNoDecideB)) {
        if (pointer == nullptr || !pointer->isShown()) return;
        pointer->playDecide();
        if (mDecided == 0) nInvestigation::playSe(0, kSeDecide, this);
    }
    if (mPointing != 0 && nInvestigation::isQK()) {
        const KxRect view = nInvestigation::viewport();
        const f32 w = f32(view.right - view.left), h = f32(view.bottom - view.top);
        uEffect2D* unit = w != 0.0f && h != 0.0f ? uEffect2D::createPlaying(kDecideEffect, kEffectFlags) : nullptr;
        if (unit != nullptr) {
            const f32 px = pointer != nullptr ? pointer->getPixelX() : 0.0f;
            const f32 py = pointer != nullptr ? pointer->getPixelY() : 0.0f;
            unit->mScreenPos = {(px * kEffectWidth + w * kEffectWidth / 2.0f) / w, (py * kEffectHeight + h * kEffectHeight / 2.0f) / h};
            adopt(mEffectRef, unit, sAppUnit::LINE_GUI_01);
            nInvestigation::playSe(kSeEffectType, kSeEffect, this);
        }
    }
    if (mMode != 1) return;
    mPickedSpot = pickSpotAtPointer();
    mDecided = 1;
    if (mPointing != 0 && u32(mPickedSpot) >= SPOT_NUM) {
        // Pointing mode takes no decision on empty space.
        mDecided = 0;
        return;
    }
    if (uInvestigationFrontGUI* front = getFrontGUI()) front->resetInput();
}

void uInvestigationGUI::openFront() {
    if (isStacked()) return;
    if (uInvestigationFrontGUI* front = getFrontGUI()) front->resetInput();
}

// ---- Queries ----

bool uInvestigationGUI::isFrontShown() const {
    const uInvestigationFrontGUI* front = getFrontGUI();
    return front != nullptr && front->isShown();
}

bool uInvestigationGUI::isShown() const {
    const uInvestigationPointGUI* pointer = getPointGUI();
    return isFrontShown() && pointer != nullptr && pointer->isShown();
}

bool uInvestigationGUI::isPointerActive() const { return unitLive(getPointGUI()); }
bool uInvestigationGUI::isZoomPointerActive() const { return unitLive(getSubPointGUI()); }

bool uInvestigationGUI::isOwnWorkBusy() const {
    const uInvestigationFrontGUI* front = getFrontGUI();
    if (front != nullptr && front->isBusy()) return true;
    if (isViewChanging()) return true;
    for (const uInvestigationPointGUI* pointer : {getPointGUI(), getSubPointGUI()}) {
        if (pointer != nullptr && pointer->isBusy()) return true;
    }
    return false;
}

bool uInvestigationGUI::isBusy() const {
    if (isOwnWorkBusy()) return true;
    if (const auto* window = kxCast<uMsgWndGUI>(guiOf(kGuiMsgWnd, false)); window != nullptr && window->isBusy()) return true;
    const auto* sub = own<uPairReasoningSubGUI>(mpEvidenceSubGUI);
    return sub != nullptr && sub->isShown() && sub->mPlateBusy;
}

bool uInvestigationGUI::isHitReady() const {
    const uInvestigationFrontGUI* front = getFrontGUI();
    return mOnSpot != 0 && (front == nullptr || !front->isBusy() || front->isReady() || front->isDragging());
}

bool uInvestigationGUI::isFrontInPointerInput() const {
    const uInvestigationFrontGUI* front = getFrontGUI();
    return front != nullptr && front->isDragging();
}

bool uInvestigationGUI::isPointingVX() const { return mPointing != 0 && nInvestigation::isVX(); }

bool uInvestigationGUI::canTurnForward() const {
    if (mCutToggle != 0) {
        const uAppMotionCamera* camera = stageMotionCamera();
        return camera != nullptr && camera->getCutLength(camera->mCut) > 2.0f && camera->mFrame <= 0.0f;
    }
    return !isStacked() && mViewCount > 1;
}

bool uInvestigationGUI::canTurnBack() const {
    if (mCutToggle != 0) {
        const uAppMotionCamera* camera = stageMotionCamera();
        return camera != nullptr && camera->getCutLength(camera->mCut) > 2.0f && camera->mFrame > 0.0f;
    }
    return !isStacked() && mViewCount > 1;
}

s32 uInvestigationGUI::getCurrentCut() const {
    const uAppMotionCamera* camera = stageMotionCamera();
    return camera != nullptr ? s32(camera->mCut) : 0;
}

f32 uInvestigationGUI::getCurrentCutFrame() const {
    const uAppMotionCamera* camera = stageMotionCamera();
    return camera != nullptr ? camera->mFrame : 0.0f;
}

namespace {

void truncatedPos(const uInvestigationPointGUI* pointer, s32& x, s32& y) {
    x = y = 0;
    if (pointer == nullptr) return;
    const f32 px = pointer->getPixelX(), py = pointer->getPixelY();
    // Off every integer (not finite or too large) reads as the centre.
    if (!(px > -2.0e9f && px < 2.0e9f && py > -2.0e9f && py < 2.0e9f)) return;
    x = s32(px);
    y = s32(py);
}

}  // namespace

void uInvestigationGUI::getPointerPos(s32& x, s32& y) const { truncatedPos(getPointGUI(), x, y); }
void uInvestigationGUI::getZoomPointerPos(s32& x, s32& y) const { truncatedPos(getSubPointGUI(), x, y); }

bool uInvestigationGUI::governingPointerReady() const {
    const bool sub = nInvestigation::statusFlag(kStatusNoDecideA) || nInvestigation::statusFlag(kStatusNoDecideB);
    const uInvestigationPointGUI* pointer = sub ? getSubPointGUI() : getPointGUI();
    if (pointer == nullptr || pointer->isBusy() || !pointer->isShown()) return false;
    const auto* dialog = kxCast<uSysMsgGUI>(guiOf(kInvestSysMsgGUI, true));
    return dialog == nullptr || dialog->getRoutine() == 0;
}
