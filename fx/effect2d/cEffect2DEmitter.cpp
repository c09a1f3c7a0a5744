#include "fx/effect2d/cEffect2DEmitter.h"

#include <algorithm>
#include <cstring>

#include "fx/effect/EffectHelpers.h"
#include "fx/effect2d/Effect2DRoutines.h"

void cEffect2DEmitter::initPool(uEffect2D* owner, u32 capacity, u32 recordSize, u8* storage) {
    mpOwner = owner;
    mCapacity = u16(capacity);
    mRecordSize = u16(recordSize);
    mIndex = -1;
    mEntryNo = 0xFFFF;
    mFlags = ACTIVE_BITS;
    mLiveNum = 0;
    mEmitterType = 0, mKind = 5, mFadeType = 0, mMotionType = 0;
    for (cEffectBlock& record : mRecord) record = cEffectBlock();
    mKindAt = mFadeAt = mMotionAt = 0;
    mpLiveHead = mpLiveTail = nullptr;
    mpStorage = storage;
    u64* const passWords = reinterpret_cast<u64*>(storage + passWordsAt(capacity, recordSize));
    for (u32 pass = 0; pass < PASS_WORD_NUM; ++pass) mpPassWords[pass] = passWords + pass * capacity;
    mpCurveKeeps = reinterpret_cast<cEffect2DCurveKeep*>(passWords + PASS_WORD_NUM * capacity);
    mpStillSteps = reinterpret_cast<StillStep*>(mpCurveKeeps + capacity);
    mpFreeHead = capacity != 0 ? record(0) : nullptr;
    mpFreeTail = capacity != 0 ? record(capacity - 1) : nullptr;
    for (u32 i = 0; i < capacity; ++i) {
        cEffect2DParticle* p = record(i);
        p->mpPrev = i != 0 ? record(i - 1) : nullptr;
        p->mpNext = i + 1 < capacity ? record(i + 1) : nullptr;
        p->mSlot = u16(i);
        p->mFlags &= ~cEffect2DParticle::LIVE;
    }
}

cEffect2DParticle* cEffect2DEmitter::takeParticle() {
    cEffect2DParticle* p = mpFreeHead;
    if (p == nullptr) return nullptr;
    mpFreeHead = p->mpNext;
    if (mpFreeHead != nullptr) {
        mpFreeHead->mpPrev = nullptr;
    } else {
        mpFreeTail = nullptr;
    }
    p->mpPrev = mpLiveTail;
    p->mpNext = nullptr;
    if (mpLiveTail != nullptr) {
        mpLiveTail->mpNext = p;
    } else {
        mpLiveHead = p;
    }
    mpLiveTail = p;
    p->mFlags = (p->mFlags | cEffect2DParticle::LIVE | cEffect2DParticle::PREVIOUS_SLOT) & ~cEffect2DParticle::CURRENT_SLOT;
    return p;
}

cEffect2DParticle* cEffect2DEmitter::freeParticle(cEffect2DParticle* p) {
    cEffect2DParticle* next = p->mpNext;
    p->mFlags &= ~cEffect2DParticle::LIVE;
    if (p->mpPrev != nullptr) {
        p->mpPrev->mpNext = next;
    } else {
        mpLiveHead = next;
    }
    if (next != nullptr) {
        next->mpPrev = p->mpPrev;
    } else {
        mpLiveTail = p->mpPrev;
    }
    p->mpPrev = mpFreeTail;
    p->mpNext = nullptr;
    if (mpFreeTail != nullptr) {
        mpFreeTail->mpNext = p;
    } else {
        mpFreeHead = p;
    }
    mpFreeTail = p;
    return next;
}

void cEffect2DEmitter::freeAllParticles() {
    for (cEffect2DParticle* p = mpLiveHead; p != nullptr;) p = freeParticle(p);
}

u32 cEffect2DEmitter::pickColor(const u32* pair) {
    u8 a[4], b[4], out[4];
    std::memcpy(a, &pair[0], 4);
    std::memcpy(b, &pair[1], 4);
    effectPickColor(out, a, b, mColorMode, mRandom);
    u32 color;
    std::memcpy(&color, out, 4);
    return color;
}

u32 cEffect2DEmitter::pickColor0() { return pickColor(mColorA); }
u32 cEffect2DEmitter::pickColor1() { return pickColor(mColorB); }

u32 cEffect2DEmitter::fadeColorByType(u32 color, f32 factor) const {
    if (mFadeType == 0 || mFadeType > 8) return color;
    // A fade factor from data past 0..1 (or NaN) scales no byte past 8 bits.
    const s32 f = std::clamp(effect2DFixed8(factor), 0, 256);
    const bool rgb = mFadeType % 2 == 0;
    u32 out = 0;
    for (u32 k = 0; k < 4; ++k) {
        const s32 byte = s32(color >> (8 * k) & 0xFF);
        const bool scaled = rgb ? k < 3 : k == 3;
        out |= u32((scaled ? byte * f >> 8 : byte) & 0xFF) << (8 * k);
    }
    return out;
}

KxVector2* cEffect2DEmitter::points(cEffect2DParticle& particle, u32 slot) const {
    const u32 n = static_cast<cEffect2DStrip&>(particle).mPointNum;
    return reinterpret_cast<KxVector2*>(particle.bytes() + mKindAt + slot * 8 * n);
}

f32* cEffect2DEmitter::stripValues(cEffect2DParticle& particle) const {
    const u32 n = static_cast<cEffect2DStrip&>(particle).mPointNum;
    return reinterpret_cast<f32*>(particle.bytes() + mKindAt + 16 * n);
}

// The hook keys hold a pointer for each pass's word.
static_assert(sizeof(cEffect2DHookKeys::mpPassWords) / sizeof(u64*) == cEffect2DEmitter::PASS_WORD_NUM);

cEffect2DHookKeys cEffect2DEmitter::hookKeys(cEffect2DParticle& particle) const {
    cEffect2DHookKeys keys;
    for (u32 pass = 0; pass < PASS_WORD_NUM; ++pass) keys.mpPassWords[pass] = &passWord(particle, pass);
    switch (mKind) {
        case 0: {
            auto& sprite = static_cast<cEffect2DSprite&>(particle);
            keys.mpSizeKeys = sprite.mScaleX, keys.mpSize2Keys = sprite.mScaleY;
            keys.mpFactorKeys = sprite.mFactor;
            break;
        }
        case 1:
        case 2:
        case 3: {
            auto& strip = static_cast<cEffect2DStrip&>(particle);
            if (mKind == 1) {
                keys.mpSizeKeys = strip.mWidth, keys.mpSize2Keys = strip.mWidth2;
            } else {
                keys.mpColorKeys[0] = strip.mColor[0], keys.mpColorKeys[1] = strip.mColor[1], keys.mColorNum = 2;
            }
            keys.mpFactorKeys = strip.mFactor;
            break;
        }
        case 4: {
            auto& model = static_cast<cEffect2DModel&>(particle);
            keys.mpColorKeys[0] = &model.mColor[0], keys.mpColorKeys[1] = &model.mColor[1], keys.mColorNum = 1;
            keys.mpFactorKeys = model.mFactor;
            break;
        }
        default: break;
    }
    return keys;
}

KxVector2 cEffect2DEmitter::direction(const cEffect2DParticle& particle) const {
    if (mMotionAt == 0) return {};
    KxVector2 d;
    std::memcpy(&d, particle.bytes() + mMotionAt, sizeof d);
    return d;
}

void cEffect2DEmitter::storePoints(cEffect2DStrip& particle, const KxVector2* placed, bool bothKeys) const {
    const u32 n = particle.mPointNum;
    std::memcpy(points(particle, particle.current()), placed, 8 * n);
    if (bothKeys) std::memcpy(points(particle, particle.previous()), placed, 8 * n);
}

void cEffect2DEmitter::placeSpreadPoints(cEffect2DStrip& particle, const KxVector2* source, bool bothKeys) const {
    const f32* v = stripValues(particle);
    const KxMatrix44 m = effect2DOrientation(v[4], direction(particle), particle.mFlags);
    const f32 sx = particle.mScale * v[0], sy = particle.mScale * v[2];
    KxVector2 placed[256];
    for (u32 i = 0; i < particle.mPointNum; ++i) {
        const f32 x = source[i].x * sx, y = source[i].y * sy;
        placed[i] = {x * m.m[0][0] + y * m.m[1][0], x * m.m[0][1] + y * m.m[1][1]};
    }
    storePoints(particle, placed, bothKeys);
}

void cEffect2DEmitter::placeLinePoints(cEffect2DStrip& particle, bool bothKeys) const {
    const f32* v = stripValues(particle);
    const KxMatrix44 m = effect2DOrientation(v[2], direction(particle), particle.mFlags);
    const KxVector2 axis{EFFECT2D_AXIS.x * m.m[0][0] + EFFECT2D_AXIS.y * m.m[1][0],
                         EFFECT2D_AXIS.x * m.m[0][1] + EFFECT2D_AXIS.y * m.m[1][1]};
    const u32 n = particle.mPointNum;
    // One point has no spacing: it stays at the particle's position.
    const f32 step = n > 1 ? particle.mScale * v[0] / f32(n - 1) : 0.0f;
    KxVector2 placed[256];
    for (u32 i = 0; i < n; ++i) placed[i] = {axis.x * step * f32(i), axis.y * step * f32(i)};
    storePoints(particle, placed, bothKeys);
}
