#include "core/math/KxRandom.h"

namespace {

// The f32 value of 2 pi / 2^32: a step as an angle over one turn.
constexpr f32 kStepToAngle = 1.4629181e-9f;

// (cos a * q, y, sin a * q): a point at height y on a circle of radius q.
KxVector3 onCircle(f32 angle, f32 radius, f32 height) {
    return {std::cos(angle) * radius, height, std::sin(angle) * radius, 0.0f};
}

}  // namespace

KxVector3 KxRandom::nextInSphere() {
    const f32 h = toSigned(next());
    const f32 angle = static_cast<f32>(next()) * kStepToAngle;
    // The cube root spreads the radius so that the ball is filled uniformly.
    const f32 r = std::pow(toUnit(next()), 0.33333334f);
    return onCircle(angle, r * std::sqrt(1.0f - h * h), r * h);
}

KxVector3 KxRandom::nextOnSphere() {
    const f32 y = toSigned(next());
    const f32 angle = static_cast<f32>(next()) * kStepToAngle;
    return onCircle(angle, std::sqrt(1.0f - y * y), y);
}

constinit KxSharedRandom kxGlobalRandom{KxRandom::DEFAULT_SEED};

void KxSharedRandom::setSeed(u32 seed) {
    const std::lock_guard hold(mLock);
    mRandom.setSeed(seed);
}

u32 KxSharedRandom::next() {
    const std::lock_guard hold(mLock);
    return mRandom.next();
}

KxVector3 KxSharedRandom::nextInSphere() {
    const std::lock_guard hold(mLock);
    return mRandom.nextInSphere();
}

KxVector3 KxSharedRandom::nextOnSphere() {
    const std::lock_guard hold(mLock);
    return mRandom.nextOnSphere();
}

KxRandom KxSharedRandom::snapshot() {
    const std::lock_guard hold(mLock);
    return mRandom;
}
