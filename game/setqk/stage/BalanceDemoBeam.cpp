#include "game/setqk/stage/BalanceDemoBeam.h"

#include <cstdlib>

#include "game/camera/uAppEffect.h"
#include "game/scenario/QKScenario.h"
#include "game/setqk/stage/BalanceDemoServices.h"

namespace nQK::nBalanceDemo {

namespace {
constexpr f32 HOLD_FRAMES = 60.0f;
constexpr f32 BURST_FRAMES = 30.0f;
constexpr f32 QUAKE_FRAMES = 10.0f;
}  // namespace

void cScalesBeam::start(s32 selector) {
    mTurning = true;
    mHolding = false;
    mSelector = selector;
    mDuration = mTimer = tiltDuration(mTilt, mTarget);
    mpRequestSe(2, nullptr);
}

bool cScalesBeam::update(f32 dt) {
    const f32 from = degreesOf(mTilt);
    mAngle = from;
    if (mTurning) {
        mTimer -= dt;
        if (mTimer <= 0.0f) return finish();
        const f32 r = (mDuration - mTimer) / mDuration;
        mAngle = from + r * r * (degreesOf(mTarget) - from);
    } else if (mHolding) {
        mTimer -= dt;
        if (mTimer <= 0.0f) stop();
    }
    return false;
}

bool cScalesBeam::finish() {
    mTurning = false;
    mHolding = true;
    mTimer = HOLD_FRAMES;
    mAngle = degreesOf(mTarget);
    const s32 q = mSelector;
    const s32 kind = q >= 1 && u32(q) <= mKindCount ? mpQuakeKinds[q - 1] : (std::abs(mTarget - mTilt) > 2 ? 1 : 0);
    if (sScenario* scenario = currentScenario()) scenario->startQuake(kind, QUAKE_FRAMES);
    mpRequestSe(3, nullptr);
    mTilt = mTarget;
    if (mTilt != TILT_LIMIT && mTilt != -TILT_LIMIT) return false;
    mTimer += BURST_FRAMES;
    return true;
}

void cScalesBeam::stop() {
    mTurning = mHolding = false;
    mTimer = 0.0f;
}

uAppEffect* cScalesBeam::makeBurst(cResource* list, const uModel* scales) const {
    uAppEffect* effect = makeEffect(list, -1);
    if (effect == nullptr) return nullptr;
    effect->mPos = panPoint(scales, mTilt == TILT_LIMIT ? 1 : 2);
    mpRequestSe(18, effect);
    return effect;
}

}  // namespace nQK::nBalanceDemo
