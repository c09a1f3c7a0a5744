// Binding an emitter to its entry's records and starting it.
#include <algorithm>
#include <cmath>

#include "fx/effect/EffectHelpers.h"
#include "fx/effect/sEffect.h"
#include "fx/effect2d/Effect2DRecords.h"
#include "fx/effect2d/Effect2DRoutines.h"
#include "fx/effect2d/cEffect2DEmitter.h"
#include "fx/effect2d/rEffect2D.h"
#include "fx/effect2d/uEffect2D.h"
#include "fx/particle/EffectCurveEval.h"
#include "fx/particle/effectRandomTables.h"

namespace {

constexpr u32 bindRound16(u32 n) { return (n + 15) & ~15u; }

// The pass state word of pass flags `f`.
u32 passState(u32 f, bool renderTargetMode, const cEffectBlock& passBlock) {
    u32 state = 0;
    if ((f & 0x1) == 0) state |= 0x40;
    if ((f & 0x2) != 0) state |= 0x1;
    if ((f & 0x4) != 0) state |= 0x2;
    if ((f & 0x8) != 0 || renderTargetMode) state |= 0x8;
    if ((f & 0x10) != 0 && !renderTargetMode) state |= 0x200001;
    if ((f & 0x40) != 0) state |= 0x4;
    if ((f & 0x20) != 0 && passBlock) state |= passBlock.u32At(nE2D::PP_SELECT) == 1 ? 0x20000000 : 0x40000000;
    return state;
}

}  // namespace

u32 cEffect2DEmitter::stripTempBytes(u32 stripWord) {
    u32 n = stripWord >> 8 & 0xFF;
    const u32 s = stripWord >> 4 & 0xF;
    u32 t = 0;
    if (s != 0) {
        t = bindRound16(8 * n);
        n = n != 0 ? n + (n - 1) * s : 0;
    }
    if (n != 0) t += 64 * n + bindRound16(8 * n);
    return t;
}

cEffect2DRecordLayout cEffect2DEmitter::entryLayout(const rEffect2D& effect, u32 entry, u8 (&types)[4]) {
    for (u32 w = 0; w < 4; ++w) types[w] = u8(effect.getRecordType(entry, w));
    if (types[2] > 8 || !effect.getRecord(entry, nE2D::WORD_FADE)) types[2] = 0;
    if (types[3] > 3 || !effect.getRecord(entry, nE2D::WORD_MOTION)) types[3] = 4;
    const cEffectBlock particle = effect.getRecord(entry, nE2D::WORD_PARTICLE);
    const u32 stripAt = nE2D::stripWordAt(types[1]);
    return effect2DRecordLayout(types[1], stripAt != 0 ? particle.u32At(stripAt) : 0,
                                types[1] == 4 && particle.u32At(nE2D::K4_SCROLL) != 0, types[2], types[3]);
}

bool cEffect2DEmitter::bind(uEffect2D& owner, const rEffect2D& effect, u32 entry, u32 index) {
    const E2DEntryState* state = effect.getEntryState(entry);
    if (state == nullptr || (state->mFlags & 0xFFFF) != 0) return false;
    mIndex = s16(index);
    mEntryNo = u16(entry);
    mpEntryState = state;
    u8 types[4];
    const cEffect2DRecordLayout layout = entryLayout(effect, entry, types);
    mEmitterType = types[0], mKind = types[1], mFadeType = types[2], mMotionType = types[3];
    for (u32 w = 0; w < 4; ++w) mRecord[w] = effect.getRecord(entry, w);
    if (!mRecord[nE2D::WORD_EMITTER] || !mRecord[nE2D::WORD_PARTICLE] || mKind >= nE2D::KIND_COUNT) return false;
    if (mKind == 4) {
        const sEffect* effects = sEffect::getInstance();
        if (effects == nullptr || !effect2DModelMaterialsUsable(state->mpResource, *effects)) return false;
    }
    if (mFadeType == 0) mRecord[nE2D::WORD_FADE] = {};
    if (mMotionType == 4) mRecord[nE2D::WORD_MOTION] = {};
    mWrapFlags = mRecord[nE2D::WORD_EMITTER].u32At(nE2D::EM_WRAP);
    const u32 stripAt = nE2D::stripWordAt(mKind);
    mKindAt = u16(layout.mKindAt), mFadeAt = u16(layout.mFadeAt), mMotionAt = u16(layout.mMotionAt);
    start();
    if (stripAt != 0) {
        // Trimmed strips of 2 or 3 points are drawn from 4 when subdivided.
        const u32 word = mRecord[nE2D::WORD_PARTICLE].u32At(stripAt);
        const bool trim = (mRecord[nE2D::WORD_PARTICLE].u32At(nE2D::PA_MODE) & 0x20000) != 0;
        const u32 bytes = std::max(stripTempBytes(word), stripScratchBytes(word >> 8 & 0xFF, word >> 4 & 0xF, trim));
        owner.mTempBuffSize = std::max(owner.mTempBuffSize, bytes);
    }
    return true;
}

void cEffect2DEmitter::start() {
    const cEffectBlock& emitter = mRecord[nE2D::WORD_EMITTER];
    const cEffectBlock& particle = mRecord[nE2D::WORD_PARTICLE];
    s32 seed = emitter.s32At(nE2D::EM_SEED);
    if (seed < 0) {
        sEffect* effects = sEffect::getInstance();
        const bool event = mpOwner != nullptr && (mpOwner->mFlags & uEffect2D::EVENT) != 0;
        seed = s32((effects != nullptr ? effects->nextRandom(event) : 0) & 0xFFF);
    }
    mRandom = u32(seed);
    mSeed = u16(seed);
    mFlags = u16(mFlags & ~(COUNT_CURVE | SHAPE_CURVE | FINISHED)) | ACTIVE_BITS;
    mStateFlags = u8(PARITY_ON | ((emitter.u8At(nE2D::EM_BY_STEP) & 1) != 0 ? BY_STEP : 0) |
                     (particle.u32At(nE2D::PA_MODE) >> 8 & HOOK_NIBBLE));
    mStartDelay = u16(drawRange16(emitter, nE2D::EM_DELAY));
    mAge = 0;
    const f32 angle = emitter.f32At(nE2D::EM_ROTATION) + drawFloat() * emitter.f32At(nE2D::EM_ROTATION + 4);
    mShapeMatrix = KxMatrix44::identity();
    mShapeMatrix.m[0][0] = std::cos(angle), mShapeMatrix.m[0][1] = std::sin(angle);
    mShapeMatrix.m[1][0] = -std::sin(angle), mShapeMatrix.m[1][1] = std::cos(angle);
    mWorldPos = {};
    const KxVector2 at = mpOwner != nullptr ? mpOwner->mScreenPos : KxVector2{};
    mScreenPos = {at.x + emitter.f32At(nE2D::EM_OFFSET), at.y + emitter.f32At(nE2D::EM_OFFSET + 4)};
    if (emitter.u32At(nE2D::EM_COUNT_CURVE) != 0) {
        mCountRandom = drawInteger();
        mFlags |= COUNT_CURVE;
    }
    if (emitter.u32At(nE2D::EM_SHAPE_CURVE) != 0) mFlags |= SHAPE_CURVE;
    const bool targets = mpOwner != nullptr && mpOwner->isRenderTargetMode();
    const cEffectBlock passBlock = particle.sub(nE2D::PA_PASS_BLOCK);
    const u32 passes = mpOwner != nullptr ? std::max(1u, mpOwner->getPassNum()) : 1;
    for (u32 i = 0; i < 3; ++i) mPassState[i] = i < passes ? passState(particle.u32At(8 * i), targets, passBlock) : 0;
    mColorMode = particle.u8At(nE2D::PA_MODE);
    mColorA[0] = particle.u32At(nE2D::PA_COLOR_A), mColorA[1] = particle.u32At(nE2D::PA_COLOR_A + 4);
    const u32 pairB = mKind == 1 || mKind == 2 ? u32(nE2D::K1_COLOR_B) : mKind == 3 ? u32(nE2D::K3_COLOR_B) : 0u;
    const bool second = (mKind == 1 && (particle.u32At(nE2D::K1_SECOND) & 0xF) != 0) ||
                        (mKind == 2 && (particle.u32At(nE2D::K2_STRIP) >> 16 & 0xF) != 0) ||
                        (mKind == 3 && (particle.u32At(nE2D::K3_STRIP) >> 16 & 0xF) != 0);
    mColorB[0] = second ? particle.u32At(pairB) : 0, mColorB[1] = second ? particle.u32At(pairB + 4) : 0;
    mpColorA = mColorA, mpColorB = mColorB;
    resetCycle();
}

void cEffect2DEmitter::restart() {
    freeAllParticles();
    mFlags = u16((mFlags & ~FINISHED) | ACTIVE_BITS);
    resetCycle();
}

void cEffect2DEmitter::resetCycle() {
    const cEffectBlock& emitter = mRecord[nE2D::WORD_EMITTER];
    mRandom = mSeed;
    mLifeState = LIFE_START;
    mDurationAcc = mIntervalAcc = 0.0f;
    if (mEmitterType == 1) {
        if (emitter.f32At(nE2D::EM_DURATION_GROWTH) < 0.0f) mDurationAcc = f32(emitter.u16At(nE2D::EM_DURATION + 2));
        if (emitter.f32At(nE2D::EM_INTERVAL_GROWTH) < 0.0f) mIntervalAcc = f32(emitter.u16At(nE2D::EM_INTERVAL + 2));
    }
    const bool holdBit = mFadeType == 1 || mFadeType == 2 || mFadeType == 5 || mFadeType == 6;
    const bool keep = !holdBit || (mRecord[nE2D::WORD_FADE].u32At(nE2D::FA_HOLD_WORD) & 1) != 0;
    mStateFlags = u8(keep ? mStateFlags | KEEP_HOLD : mStateFlags & ~KEEP_HOLD);
}

f32 cEffect2DEmitter::drawFloat() { return effectRandomFloat(mRandom); }

u32 cEffect2DEmitter::drawInteger() { return effectRandomInteger(mRandom); }

u32 cEffect2DEmitter::drawRange16(const cEffectBlock& record, u32 at) {
    return effectDrawInteger(record.u16At(at), record.u16At(at + 2), drawInteger());
}
