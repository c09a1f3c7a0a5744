#include "game/gui/subpanel/cScrollGUI.h"

#include <cmath>

#include "app/main/sMain.h"
#include "core/object/KxDefineClass.h"
#include "game/app/sInputAction.h"
#include "game/gui/framework/uAppGUI.h"
#include "gui/instance/cGUIInstAnimation.h"
#include "gui/object/cGUIObj2D.h"
#include "gui/object/cGUIObjPolygon.h"

KX_DEFINE_CLASS_NO_CREATE(cScrollGUI, KxObject, KxDTI::ABSTRACT);

namespace {

constexpr const char* kHitNames[3] = {"pg_hit_size", "pg_hit_old", "pg_hit_new"};

// `value` rounded half away from zero; 0 when it is not finite or lies
// outside the s32 range.
s32 roundedOrZero(f32 value) {
    if (!std::isfinite(value) || value >= 2147483520.0f || value <= -2147483520.0f) return 0;
    return s32(std::lround(value));
}

}  // namespace

// ---- Parts and sequences ----

void cScrollGUI::bind(cGUIInstAnimation* instance) {
    mpInstance = instance;
    bindParts(instance);
    onBind();
}

void cScrollGUI::bindParts(cGUIInstAnimation* instance) {
    mpBarRoot = mpTrack = mpKnob = nullptr;
    for (cGUIObjPolygon*& hit : mpHit) hit = nullptr;
    uGUI* owner = instance != nullptr ? instance->getOwner() : nullptr;
    if (owner == nullptr || !owner->isKindOf(&uAppGUI::DTI)) return;
    auto* gui = static_cast<uAppGUI*>(owner);
    mpBarRoot = kxCast<cGUIObjNull>(gui->findChild(instance, "Null"));
    mpTrack = kxCast<cGUIObjNull>(gui->findChild(instance, "Null_empty"));
    mpKnob = kxCast<cGUIObjNull>(gui->findChild(instance, "nob"));
    for (u32 i = 0; i < 3; ++i) mpHit[i] = kxCast<cGUIObjPolygon>(gui->findChild(instance, kHitNames[i]));
}

u32 cScrollGUI::currentSequence() const { return mpInstance != nullptr ? mpInstance->getSequenceId() : SEQ_OFF; }

void cScrollGUI::playSequence(u32 sequence) {
    if (mpInstance != nullptr) mpInstance->setSequenceId(sequence);
}

void cScrollGUI::saveTransforms() {
    if (mpKnob != nullptr) {
        mSavedKnobPos = mpKnob->mPosition;
        mSavedKnobSclY = mpKnob->getSclY();
    }
    if (mpTrack != nullptr) {
        mSavedTrackPos = mpTrack->mPosition;
        mSavedTrackSclY = mpTrack->getSclY();
    }
}

void cScrollGUI::restoreTransforms() {
    if (mpKnob != nullptr) {
        mpKnob->setPosition(mSavedKnobPos);
        mpKnob->setSclY(mSavedKnobSclY);
    }
    if (mpTrack != nullptr) {
        mpTrack->setPosition(mSavedTrackPos);
        mpTrack->setSclY(mSavedTrackSclY);
    }
}

void cScrollGUI::onOpenStep() {
    if (currentSequence() != SEQ_OPENING || mpInstance == nullptr || !mpInstance->isFinished()) return;
    saveTransforms();
    playSequence(SEQ_SHOWN);
}

void cScrollGUI::onCloseStep() {
    if (currentSequence() != SEQ_CLOSING || mpInstance == nullptr || !mpInstance->isFinished()) return;
    mActive = false;
    saveTransforms();
    playSequence(SEQ_OFF);
}

// ---- Set-up ----

void cScrollGUI::reset() {
    if (mpBarRoot != nullptr) mpBarRoot->setVisible(false);
    resetMotion();
    mRange = 0.0f;
    mTouch.clear();
    onReset();
}

void cScrollGUI::resetMotion() {
    mMotionStart = KxVector4{};
    mMotionDelta = KxVector4{};
    mLastPointer = KxVector2{0.0f, 0.0f};
    mMotionElapsed = 0.0f;
    mMotionRunning = false;
    mDragging = false;
}

void cScrollGUI::setDragCallbacks(void* user, Callback onStart, Callback onEnd, bool contentDrag) {
    mpStartUser = mpEndUser = user;
    mpOnStart = onStart;
    mpOnEnd = onEnd;
    mContentDrag = contentDrag;
}

void cScrollGUI::setRange(f32 trackLength, f32 contentLength, f32 viewLength) {
    if (mpTrack != nullptr) mpTrack->setSclY(trackLength);
    f32 knob = trackLength;
    mRange = 0.0f;
    if (contentLength > viewLength) {
        knob = contentLength != 0.0f ? trackLength * viewLength / contentLength : trackLength;
        mRange = contentLength - viewLength;
    } else if (contentLength == viewLength) {
        knob = trackLength + 10.0f;
    }
    if (mpKnob != nullptr) mpKnob->setSclY(knob);
}

// ---- Geometry ----

f32 cScrollGUI::getTrackLength() const { return mpTrack != nullptr ? mpTrack->getSclY() : 0.0f; }
f32 cScrollGUI::getKnobLength() const { return mpKnob != nullptr ? mpKnob->getSclY() : 0.0f; }
f32 cScrollGUI::getKnobPosY() const { return mpKnob != nullptr ? mpKnob->getPosY() : 0.0f; }

f32 cScrollGUI::getHalfTravel() const {
    if (mpTrack == nullptr || mpKnob == nullptr) return 0.0f;
    return getTrackLength() + 10.0f - getKnobLength();
}

// With T or R 0 every mapping is 0: no division by either.
f32 cScrollGUI::knobPosOf(f32 position) const {
    const f32 T = getHalfTravel();
    if (T == 0.0f || mRange == 0.0f) return 0.0f;
    const f32 y = (position - mRange * 0.5f) * (2.0f * T / mRange);
    return std::isfinite(y) ? y : 0.0f;
}

s32 cScrollGUI::positionOf(f32 y) const {
    const f32 T = getHalfTravel();
    if (T == 0.0f || mRange == 0.0f) return 0;
    return roundedOrZero((T + y) * (0.5f / T) * mRange);
}

f32 cScrollGUI::snapPosOf(s32 position) const {
    const f32 T = getHalfTravel();
    if (T == 0.0f || mRange == 0.0f) return 0.0f;
    const f32 y = f32(position) * 2.0f * T / mRange - T;
    return std::isfinite(y) ? y : 0.0f;
}

s32 cScrollGUI::getScrollPos() const { return positionOf(getKnobPosY()); }

void cScrollGUI::setKnobPosY(f32 y) {
    if (mpKnob != nullptr) mpKnob->setPosY(y);
}

// ---- Opening and closing ----

void cScrollGUI::openAt(f32 position) {
    mActive = true;
    saveTransforms();
    playSequence(SEQ_SHOWN);
    restoreTransforms();
    if (mpBarRoot != nullptr) mpBarRoot->setVisible(true);
    setKnobPosY(knobPosOf(position));
}

void cScrollGUI::openAnimated(f32 position) {
    if (mpBarRoot != nullptr) mpBarRoot->setVisible(true);
    setKnobPosY(knobPosOf(position));
    saveTransforms();
    mActive = true;
    playSequence(SEQ_OPENING);
    restoreTransforms();
}

void cScrollGUI::closeAnimated() {
    if (mpBarRoot != nullptr) mpBarRoot->setVisible(true);
    saveTransforms();
    playSequence(SEQ_CLOSING);
    restoreTransforms();
}

void cScrollGUI::hideBar() {
    if (mpBarRoot != nullptr) mpBarRoot->setVisible(false);
    saveTransforms();
    playSequence(SEQ_OFF);
    restoreTransforms();
}

bool cScrollGUI::isOpening() const { return currentSequence() == SEQ_OPENING; }

// ---- Motion ----

void cScrollGUI::scrollBy(f32 delta, f32 duration) {
    mMotionStart = mpKnob != nullptr ? mpKnob->mPosition : KxVector4{};
    const f32 T = getHalfTravel();
    const f32 dy = mRange != 0.0f ? delta * 2.0f * T / mRange : 0.0f;
    mMotionDelta = KxVector4{0.0f, std::isfinite(dy) ? dy : 0.0f, 0.0f, 0.0f};
    mMotionDuration = duration;
    mMotionElapsed = 0.0f;
    mMotionRunning = true;
}

void cScrollGUI::scrollToEnd(f32 duration) { scrollBy(std::trunc(mRange), duration); }
void cScrollGUI::scrollToStart(f32 duration) { scrollBy(-std::trunc(mRange), duration); }

void cScrollGUI::stepMotion() {
    const sMain* main = sMain::getInstance();
    mMotionElapsed += main != nullptr ? main->mDeltaTime : 1.0f;
    const KxVector4& s = mMotionStart;
    const KxVector4& d = mMotionDelta;
    if (mMotionElapsed >= mMotionDuration) {
        if (mpKnob != nullptr) mpKnob->setPosition(KxVector4{s.x + d.x, s.y + d.y, s.z + d.z, s.w + d.w});
        resetMotion();
        return;
    }
    const f32 t = mMotionElapsed / mMotionDuration;
    if (mpKnob != nullptr) mpKnob->setPosition(KxVector4{s.x + d.x * t, s.y + d.y * t, s.z + d.z * t, s.w + d.w * t});
}

// ---- The pointer ----

bool cScrollGUI::hitsPolygon(const KxVector2& point) const {
    if (mpInstance == nullptr) return false;
    for (cGUIObjPolygon* hit : mpHit)
        if (hit != nullptr && mpInstance->hitTestObject(hit, point, 1.0f)) return true;
    return false;
}

void cScrollGUI::drag() {
    const bool held = mTouch.updateHeld();
    const sInputAction* input = sInputAction::getInstance();
    const KxVector2 pointer = input != nullptr ? *input->getTouchPos() : KxVector2{0.0f, 0.0f};
    const bool hasLast = !(mLastPointer.x == 0.0f && mLastPointer.y == 0.0f);
    if (held && hasLast) {
        if (!mDragging) {
            if (hitsPolygon(pointer)) {
                mDragging = mKnobGrabbed = true;
                mDragFactor = DRAG_KNOB;
                if (mpOnStart != nullptr) mpOnStart(mpStartUser);
            } else if (mContentDrag) {
                mDragging = true;
                mDragFactor = DRAG_CONTENT;
                if (mpOnStart != nullptr) mpOnStart(mpStartUser);
            }
        } else if (mpKnob != nullptr) {
            mMotionStart = mpKnob->mPosition;
            const f32 T = mRange != 0.0f ? getHalfTravel() : 0.0f;
            f32 y = mpKnob->getPosY() + (pointer.y - mLastPointer.y) * mDragFactor;
            y = std::isfinite(y) ? std::fmin(std::fmax(y, -T), T) : 0.0f;
            const KxVector4& p = mpKnob->mPosition;
            mpKnob->setPosition(KxVector4{p.x, y, p.z, p.w});
            mCurrentPos = positionOf(y);
        }
        mLastPointer = pointer;
    } else if (held) {
        mLastPointer = pointer;
    } else if (mDragging) {
        mCurrentPos = getScrollPos();
        const KxVector4& s = mMotionStart;
        if (mpKnob != nullptr) mpKnob->setPosition(KxVector4{s.x, snapPosOf(mCurrentPos), s.z, s.w});
        mDragging = mKnobGrabbed = false;
        mLastPointer = KxVector2{0.0f, 0.0f};
        if (mpOnEnd != nullptr) mpOnEnd(mpEndUser);
    }
}

void cScrollGUI::update() {
    if (!mActive) return;
    if (mpTrack != nullptr && mpTrack->getVisible() && !mInputLocked && !mMotionRunning) drag();
    if (mMotionRunning) stepMotion();
    if (currentSequence() == SEQ_OPENING) {
        onOpenStep();
        restoreTransforms();
    } else if (currentSequence() == SEQ_CLOSING) {
        onCloseStep();
        restoreTransforms();
    }
    onUpdate();
}
