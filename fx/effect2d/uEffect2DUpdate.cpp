// The 2D effect unit on the time line: move, update, the end of the unit
// and its placement.
#include <algorithm>
#include <cmath>

#include "fx/effect/sEffect.h"
#include "fx/effect2d/cEffect2DEmitter.h"
#include "fx/effect2d/rEffect2D.h"
#include "fx/effect2d/uEffect2D.h"

namespace {

// Steps one update may run: the count is kept in a byte, and a time line
// from data (a huge frame rate or coefficient) must not stall the frame.
constexpr u32 kMaxSteps = 255;

}  // namespace

void uEffect2D::setParentValue(KxObject* unit) {
    setParent(kxCast<uCoord>(unit), mParentNo);
}

void uEffect2D::setParent(uCoord* parent, s32 joint) {
    uCoord::setParent(parent, joint);
    mParentBound = parent != nullptr;
    if (parent != nullptr) mFlags |= WORLD_POS;
}

bool uEffect2D::parentDied() {
    if (!mParentBound) return false;
    const uCoord* parent = getParent();
    if (parent != nullptr && parent->isAlive()) return false;
    uCoord::setParent(nullptr, mParentNo);
    mParentBound = false;
    return true;
}

void uEffect2D::endUnit() {
    mFlags &= u16(~END_REQUESTED);
    if ((mFlags & SCHEDULER) != 0) {
        mFlags |= SLEEP;
    } else {
        requestDelete();
    }
}

bool uEffect2D::applyEndType() {
    switch (getEndType()) {
        case 0: finish(); return false;
        case 1: mFlags |= END_REQUESTED; return true;
        case 2: keepHoldOff(); return false;
        default: return false;
    }
}

void uEffect2D::move() {
    if (!isPlaying()) {
        if (parentDied()) {
            endUnit();
            return;
        }
        if (getEffect2D() != nullptr && !setupEmitters()) {
            endUnit();
            return;
        }
    }
    const u32 kill = getKillNo();
    const sEffect* effects = sEffect::getInstance();
    if (kill != 0 && effects != nullptr && kill >= effects->mKillNoMin && kill <= effects->mKillNoMax) endUnit();
}

void uEffect2D::updateWorldMatrix() {
    if (parentDied()) applyEndType();
    uCoord* parent = getParent();
    if (parent == nullptr) {
        uCoord::updateWorldMatrix();
        return;
    }
    const KxMatrix44* m = mParentNo >= 0 ? parent->getWorldMatrix(mParentNo) : nullptr;
    if (m == nullptr) m = &parent->worldMatrix();
    setWorldMatrix(*m);
    mPos = KxVector3{m->m[3][0], m->m[3][1], m->m[3][2], 0.0f};
}

u32 uEffect2D::takeSteps() {
    f32 steps;
    if ((mFlags & FIRST_UPDATE) != 0) {
        steps = f32(mLoopFrame & 0xFF) + std::trunc(mTimeInterpolationRate) - 1.0f;
        mFlags &= u16(~FIRST_UPDATE);
    } else {
        const sEffect* effects = sEffect::getInstance();
        const f32 fps = effects != nullptr ? effects->getEffectFps() : 60.0f;
        if (fps > 0.0f) mTimeInterpolationRate += mBaseFps / fps * (mDeltaTime * mDeltaTimeCoef);
        steps = std::trunc(mTimeInterpolationRate);
    }
    // A time line that is no number, or runs backwards, stands still.
    if (!(mTimeInterpolationRate >= 0.0f) || !(mTimeInterpolationRate < 65536.0f)) mTimeInterpolationRate = 0.0f;
    mTimeInterpolationRate -= std::trunc(mTimeInterpolationRate);
    mStepFraction = u32(mTimeInterpolationRate * 256.0f);
    return steps >= 0.0f ? u32(std::min(steps, f32(kMaxSteps))) : 0;
}

// The life counts down by the steps; its end applies the end type. False
// when the unit has ended.
bool uEffect2D::spendLife(u32 steps) {
    if (mLifeFrame == 0) return true;
    if (steps < mRemainingLife) {
        mRemainingLife = u16(mRemainingLife - steps);
        return true;
    }
    mRemainingLife = 0;
    if (!applyEndType()) return true;
    endUnit();
    return false;
}

void uEffect2D::update() {
    if (!isPlaying()) {
        if (parentDied()) endUnit();
        return;
    }
    updateWorldMatrix();
    if ((mFlags & END_REQUESTED) != 0) {
        endUnit();
        return;
    }
    if ((mFlags & RESTART) != 0) restart();
    if ((mFlags & SLEEP) != 0) return;
    const u32 steps = takeSteps();
    mSteps = u8(steps);
    if (!spendLife(steps)) return;
    for (u32 i = 0; i < mGeneratorNum; ++i) {
        cEffect2DEmitter* emitter = getEmitter(i);
        if ((emitter->mFlags & 0x1) != 0) emitter->refreshPosition();
    }
    for (u32 s = 0; s < steps; ++s) {
        u16 alive = 0;
        for (u32 i = 0; i < mGeneratorNum; ++i) {
            cEffect2DEmitter* emitter = getEmitter(i);
            if ((emitter->mFlags & 0x1) != 0 && emitter->step()) ++alive;
        }
        mGeneratorMoveNum = alive;
    }
    if (mGeneratorMoveNum == 0) {
        endUnit();
        return;
    }
    if ((mFlags & TIMER_CONTROL) == 0) mTimer += steps;
}

bool uEffect2D::getBoundingSphere(f32 sphere[4]) {
    sphere[0] = mPos.x, sphere[1] = mPos.y, sphere[2] = mPos.z, sphere[3] = 100.0f;
    return true;
}

void uEffect2D::addPosition(const KxVector3& offset, const KxVector3& second) {
    const bool parented = getParent() != nullptr;
    uCoord::addPosition(offset, second);
    if (parented) mPos = KxVector3{mPos.x + offset.x, mPos.y + offset.y, mPos.z + offset.z, 0.0f};
    for (u32 i = 0; i < mGeneratorNum; ++i) {
        KxVector4& at = getEmitter(i)->mWorldPos;
        at = KxVector4{at.x + offset.x, at.y + offset.y, at.z + offset.z, at.w};
    }
}
