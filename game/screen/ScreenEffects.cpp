#include "game/screen/ScreenEffects.h"

#include "core/object/KxDefineClass.h"
#include "core/property/KxPropertyList.h"
#include "fx/filter/PostFilters.h"
#include "game/app/sAppSystems.h"
#include "game/app/sLauncher.h"
#include "game/scenario/sScenario.h"
#include "game/screen/sAppEffect.h"
#include "game/screen/sAppFade.h"
#include "game/unit/sAppUnit.h"

KX_DEFINE_CLASS(uFlashEffect, uAppUnit, 0);
KX_DEFINE_CLASS(uQuakeEffect, uAppUnit, 0);
KX_DEFINE_CLASS(uLineFilter, uAppUnit, 0);

namespace {

// Slot 0 draws in view 0, slot 1 in view 1.
u32 slotView(s32 slot) { return slot == 1 ? 2u : 1u; }

// A new unit of class Unit for `slot`.
template <class Unit>
Unit* createForSlot(s32 slot) {
    Unit* unit = kxNew<Unit>();
    if (unit != nullptr) unit->setSlot(slot);
    return unit;
}

uMasterFader* masterFader() {
    const sAppFade* fade = sAppFade::getInstance();
    return fade != nullptr ? fade->getMasterFader() : nullptr;
}

// The glow rises over 5 frames to 0.9 and falls back to 0 at 24.
constexpr f32 kGlowRise = 0.18f;
constexpr f32 kGlowPeak = 0.9f;
constexpr f32 kGlowPeakTime = 5.0f;
constexpr f32 kGlowEndTime = 24.0f;
constexpr f32 kGlowFall = 0.04736842f;

constexpr f32 kLineStep = 0.1f;

}  // namespace

// ---- uFlashEffect ----

f32 uFlashEffect::mBias = 0.6f;

uFlashEffect::uFlashEffect() {
    setSlot(0);
    setDrawMode(1);
}

uFlashEffect* uFlashEffect::create(s32 slot) { return createForSlot<uFlashEffect>(slot); }

void uFlashEffect::setSlot(s32 slot) {
    mSlot = slot;
    setDrawView(slotView(slot));
}

void uFlashEffect::buildPropertyList(KxPropertyList& list) {
    list.add(KxProperty::field(this, "mFadeTime", KX_PROP_TYPE_F32, &mFadeTime));
    list.add(KxProperty::field(this, "mTime", KX_PROP_TYPE_F32, &mTime));
    list.add(KxProperty::field(this, "mColor", KX_PROP_TYPE_COLOR, &mColor));
    list.add(KxProperty::field(this, "mBias", KX_PROP_TYPE_F32, &mBias));
    uAppUnit::buildPropertyList(list);
}

void uFlashEffect::start(s32 count, f32 fadeTime, f32 holdTime) {
    mFadeTime = fadeTime;
    mHoldTime = holdTime;
    mTime = fadeTime;
    mCount = count;
    setState(STATE_FALL);
}

void uFlashEffect::startGlow() {
    setState(STATE_GLOW);
    mTime = -1.0f;
    mColor = KxColor::WHITE;
}

void uFlashEffect::stop() {
    mHoldTime = mTime = mFadeTime = 0.0f;
    mCount = 0;
    setState(STATE_IDLE);
    if (uMasterFader* master = masterFader()) master->start(0.0f, 0.0f, 0.0f, mColor);
}

void uFlashEffect::move() {
    const f32 delta = mDeltaTime;
    switch (getState()) {
        case STATE_FALL:
            if (mTime <= 0.0f) {
                mTime = 0.0f;
                apply();
                mTime = mHoldTime;
                setState(STATE_HOLD);
            } else {
                apply();
                mTime -= delta;
            }
            break;
        case STATE_HOLD:
            if (mTime > 0.0f) {
                mTime -= delta;
            } else if (mCount >= 2) {
                mTime = mFadeTime;
                --mCount;
                setState(STATE_FALL);
            } else {
                stop();
            }
            break;
        case STATE_GLOW:
            mTime = mTime >= 0.0f ? mTime + delta : 0.0f;
            apply();
            break;
        default:
            break;
    }
}

void uFlashEffect::apply() {
    uMasterFader* master = masterFader();
    if (master == nullptr) return;
    f32 level = 0.0f;
    if (getState() == STATE_FALL) {
        level = mTime >= mFadeTime ? mBias : mTime / mFadeTime * mBias;
    } else if (mTime < kGlowPeakTime) {
        level = mTime * kGlowRise;
    } else if (mTime <= kGlowEndTime) {
        level = kGlowPeak - (mTime - kGlowPeakTime) * kGlowFall;
    } else {
        stop();
        return;
    }
    master->start(level, level, 0.0f, mColor);
}

// ---- uQuakeEffect ----

uQuakeEffect::uQuakeEffect() {
    setSlot(0);
    setDrawMode(1);
}

uQuakeEffect* uQuakeEffect::create(s32 slot) { return createForSlot<uQuakeEffect>(slot); }

void uQuakeEffect::setSlot(s32 slot) {
    mSlot = slot;
    setDrawView(slotView(slot));
}

void uQuakeEffect::buildPropertyList(KxPropertyList& list) {
    using T = uQuakeEffect;
    list.add(KxProperty::field(this, "mFrame", KX_PROP_TYPE_F32, &mFrame));
    list.add(KxProperty::field(this, "mFrameMax", KX_PROP_TYPE_F32, &mFrameMax));
    list.add(KxProperty::field(this, "mSpeed", KX_PROP_TYPE_F32, &mSpeed));
    list.add(KxProperty::field(this, "mPause", KX_PROP_TYPE_BOOL, &mPause));
    list.add(KxProperty::field(this, "mPower", KX_PROP_TYPE_S32, &mPower));
    list.add(KxProperty::field(this, "mQuakeOffset", KX_PROP_TYPE_VECTOR3, &mQuakeOffset));
    list.add(KxProperty::event<&T::onStartEvent>(this, "Start"));
    list.add(KxProperty::event<&T::stop>(this, "Stop"));
    uAppUnit::buildPropertyList(list);
}

f32 uQuakeEffect::amplitudeOf(s32 type) {
    static constexpr f32 kAmplitudes[5] = {0.5f, 1.5f, 3.5f, 7.0f, 0.25f};
    if (type < 0 || type >= TYPE_NUM) return 0.0f;
    return kAmplitudes[type < 5 ? type : type - 5];
}

void uQuakeEffect::start(s32 type, f32 length) {
    mPower = type;
    mFrame = 0.0f;
    mFrameMax = length;
    mPause = false;
    mQuakeOffset = {};
    mSpeed = 1.0f;
    if (sAppEffect* effect = sAppEffect::getInstance(); effect != nullptr && u32(mSlot) < sAppEffect::QUAKE_SLOT_NUM) {
        effect->mQuakeType[mSlot] = type;
    }
    if (type == 2 || type == 7) {
        if (sAppVibration* vibration = sAppVibration::getInstance()) vibration->request(VIBRATION_PATTERN);
    }
}

void uQuakeEffect::stop() {
    mFrame = mFrameMax;
    mQuakeOffset = {};
}

void uQuakeEffect::onStartEvent(s32 n) {
    const sLauncher* launcher = sLauncher::getInstance();
    if (launcher == nullptr || launcher->getEpisodeSet() != sLauncher::EPISODE_VX) {
        start(n, EVENT_FRAMES);
    } else if (n >= 0 && n <= 2) {
        start(n, EVENT_FRAMES);
    } else if (n == 3) {
        start(0, ENDLESS_FRAMES);
    }
}

void uQuakeEffect::move() {
    if (!(mFrame < mFrameMax) || mPause) return;
    f32 amplitude = amplitudeOf(mPower);
    const sScenario* scenario = sScenario::getCurrent();
    if (scenario != nullptr && scenario->isQuakeReduced()) amplitude *= 0.5f;
    const KxVector3 direction = mRandom.nextInSphere();
    mQuakeOffset = {direction.x * amplitude, direction.y * amplitude, direction.z * amplitude, 0.0f};
    if (sAppEffect* effect = sAppEffect::getInstance(); effect != nullptr && u32(mSlot) < sAppEffect::QUAKE_SLOT_NUM) {
        effect->mQuakeOffset[mSlot] = mQuakeOffset;
    }
    mFrame += mSpeed * mDeltaTime;
    if (mFrame >= mFrameMax) {
        mFrame = mFrameMax;
        mQuakeOffset = {};
    }
}

// ---- uLineFilter ----

uLineFilter::uLineFilter() {
    setDrawView(1u);
    setDrawMode(1);
    sAppUnit* units = sAppUnit::getInstance();
    auto* filter = units != nullptr ? kxNew<uRadialBlurFilter>() : nullptr;
    const u64 mask = sAppUnit::GROUP_KEEP;
    if (filter == nullptr) return;
    if (!units->addUnit(sAppUnit::LINE_FILTER, filter, &mask)) {
        kxDelete(filter);
        return;
    }
    filter->setDrawView(1u);
    mpRadialBlurFilter.set(filter);
}

uRadialBlurFilter* uLineFilter::getFilter() const { return static_cast<uRadialBlurFilter*>(mpRadialBlurFilter.get()); }

void uLineFilter::buildPropertyList(KxPropertyList& list) {
    list.add(KxProperty::field(this, "mpRadialBlurFilter", KX_PROP_TYPE_CLASSREF, mpRadialBlurFilter.targetSlot(),
                               KX_PROP_REFERENCE));
    list.add(KxProperty::field(this, "mBlendRate", KX_PROP_TYPE_F32, &mBlendRate));
    uAppUnit::buildPropertyList(list);
}

void uLineFilter::setParams(f32 first, f32 second, f32 third) {
    mFirst = first;
    mSecond = second;
    mThird = third;
}

void uLineFilter::init() {
    if (uRadialBlurFilter* filter = getFilter()) {
        mBlendRate = BLEND_START;
        // Positions of -200 to 200 across and -120 to 120 down, as 0 to 1.
        filter->mParam.mCenter = {(mFirst + 200.0f) * 0.0025f, (mSecond + 120.0f) / 240.0f, 0.0f, 0.0f};
        filter->mParam.mSamples = 2;
        filter->mParam.mWPos = {0.09f, 0.09f, 0.0f, 0.0f};
    }
    setFinished(false);
}

void uLineFilter::move() {
    if (getFilter() == nullptr || isFinished()) return;
    const f32 step = mDeltaTime * kLineStep;
    mBlendRate += step;
    if (mBlendRate >= 1.0f) {
        finish();
        return;
    }
    mBlendRate += step;
    if (mBlendRate >= 1.0f) {
        mBlendRate = 0.0f;
        finish();
    }
}

void uLineFilter::finish() {
    if (uRadialBlurFilter* filter = getFilter()) filter->setShown(false);
    setFinished(true);
    requestDelete();
}

void uLineFilter::requestDelete() {
    if (cUnit* filter = mpRadialBlurFilter.get()) filter->requestDelete();
    mpRadialBlurFilter.set(nullptr);
    uAppUnit::requestDelete();
}
