#pragma once
// cEffect2DParticle: one record of a 2D emitter's pool. A header every
// particle has (list links, slot, flags, the spawn word, age, two position
// keys, the life factor) and a body by particle kind; the emitter appends
// the kind, fade and motion blocks whose sizes its entry decides. Animated
// values are kept as two key slots: flag bit 17 names the current one and
// bit 18 the previous one.
// The records hold what every step reads and writes. What only the draws
// read (the three pass words) and what a step reads only when the spawn
// word asks for it (curve blends, the sprite's rates and spin) lie
// beside the pool, one entry a slot (cEffect2DEmitter::passWord and
// curveKeep): the walks over the records stream fewer bytes without them.
#include <cstdint>

#include "platform/types.h"

struct cEffect2DParticle {
    // mFlags bits. Bits 0-15 are the step's own and cleared by every step.
    static constexpr u32 DEAD = 0x1;
    // A sprite whose body keys (pattern time, colour, size, rotation) are
    // equal in both slots and which no curve, rate nor running pattern
    // steps: the steady walk moves it without reading its body. Set by
    // that walk only, so any other step clears it.
    static constexpr u32 BODY_STILL = 0x2;
    static constexpr u32 LIFE_CHANGED = 0x4;
    static constexpr u32 HAS_DIRECTION = 0x8;
    static constexpr u32 COLOR0_CURVE = 0x2000;
    static constexpr u32 COLOR1_CURVE = 0x4000;
    static constexpr u32 LIVE = 0x10000;
    static constexpr u32 CURRENT_SLOT = 0x20000;
    static constexpr u32 PREVIOUS_SLOT = 0x40000;

    cEffect2DParticle* mpPrev;
    cEffect2DParticle* mpNext;
    u16 mSlot;
    u16 mSpawnNo;
    u32 mFlags;
    u32 mSpawnWord;
    u32 mAge;
    f32 mPos[2][2];  // [key slot][x, y]
    f32 mLifeFactor;

    u32 current() const { return (mFlags & CURRENT_SLOT) != 0 ? 1 : 0; }
    u32 previous() const { return (mFlags & PREVIOUS_SLOT) != 0 ? 1 : 0; }
    u8* bytes() { return reinterpret_cast<u8*>(this); }
    const u8* bytes() const { return reinterpret_cast<const u8*>(this); }
};

// The live successor of `p`, taken as the record after it in the pool when
// the link names that one, as it mostly does: the walk then goes on
// without waiting for the link's load, which only confirms the guess.
// `link` is p's link as read already.
[[gnu::always_inline]] inline cEffect2DParticle* effect2DFollowLoadedLink(const cEffect2DParticle* p,
                                                                       const cEffect2DParticle* link, u32 recordSize) {
    const uintptr_t guess = reinterpret_cast<uintptr_t>(p) + recordSize;
    uintptr_t hidden = guess;
    // The compiler must not learn the two are equal, or it answers the
    // loaded link and the walk waits on it again; the empty statement on
    // the other path keeps a branch, which a conditional move would not.
    asm("" : "+r"(hidden));
    uintptr_t next = reinterpret_cast<uintptr_t>(link);
    if (__builtin_expect(next == hidden, 1)) {
        // A record's successor is never null: the walk's end test is then
        // only on the other path.
        if (guess == 0) __builtin_unreachable();
        return reinterpret_cast<cEffect2DParticle*>(guess);
    }
    asm volatile("" : "+r"(next));
    return reinterpret_cast<cEffect2DParticle*>(next);
}
[[gnu::always_inline]] inline cEffect2DParticle* effect2DFollowLink(const cEffect2DParticle* p, u32 recordSize) {
    return effect2DFollowLoadedLink(p, p->mpNext, recordSize);
}

// The bodies by particle kind, each following the header.
struct cEffect2DSprite : cEffect2DParticle {
    s32 mFactor[2];
    u32 mPatternState;  // bit 0 animated, 1 loop, 2 backwards, 15 no hold; upper half the pattern
    u16 mFrameLast;     // the last frame's index
    u16 mPad;
    f32 mPatternTime[2];
    f32 mFrameSpeed;
    f32 mScaleX[2], mScaleY[2];
    f32 mRotation[2];
    u32 mColor[2];
    f32 mScale;
    f32 mWidth, mHeight;  // the rates of these and of the scale, and the spin, are in the curve keep
};
// Two cache lines: the sprite walks read every byte of it each step.
static_assert(sizeof(cEffect2DSprite) == 128);

// Kinds 1-3 (kind 3 leaves the widths and the pattern unused).
struct cEffect2DStrip : cEffect2DParticle {
    u8 mStripMode;
    u8 mPointNum;
    u16 mPad;
    s32 mFactor[2];
    u32 mColor[2][2];  // [key slot][colour 0, colour 1]
    u32 mGradient;
    f32 mWidth[2], mWidth2[2];
    f32 mScale, mScaleRate, mSizeRate, mSize2Rate;
    u32 mPatternState;
    u16 mFrameLast;
    u16 mPad2;
    f32 mPatternTime[2];
    f32 mFrameSpeed;
    f32 mSize, mSize2;  // kind 1's sizes before the scale
};

struct cEffect2DModel : cEffect2DParticle {
    s32 mFactor[2];
    f32 mRotation[2][4];
    f32 mScale[2][4];
    u32 mColor[2];
    u16 mScrollAt;  // the kind block's offset in the record, 0: none
    u16 mFrameFlags;
    u32 mModelWord;
    s32 mDrawParam;
    u32 mValue;
    f32 mFrame, mFrameSpeed;
    s32 mFrameIndex;
    f32 mSpin[3];
    f32 mScaleRate[3];
};

// What the step needs again of a particle's spawn only when its spawn word
// asks: the colours before the fade, their curve weights and the curves'
// random blends for quantities evaluated again every step, and a sprite's
// scale and size rates and spin. Kept beside the pool, one a slot, rather than in the
// records: only particles with such curves or rates read it, and the walks
// over the records stream fewer bytes without it.
struct cEffect2DCurveKeep {
    u32 mBaseColor[2];  // models: [0]
    u32 mColorWeight[2];
    f32 mFactorBlend;
    f32 mScaleBlend;  // the scale of kinds 0-3
    f32 mSizeBlend[2], mRotationBlend;  // sprites
    f32 mModelScaleBlend[3], mModelRotationBlend[3];
    f32 mScaleRate, mSizeRate[2], mSpin;  // sprites: the scale's, width's and height's rates, rotation speed
};

// Bytes of a kind's base record (header and body), a multiple of 16; 0 for
// kinds past 4.
u32 effect2DBaseRecordBytes(u32 kind);
// The blocks after the base record: the kind block (strip points of kinds
// 1-3 by the strip word, kind 4's scroll part), the fade block and the
// motion block, by type.
u32 effect2DKindBlockBytes(u32 kind, u32 stripWord, bool scroll);
u32 effect2DFadeBlockBytes(u32 type);
u32 effect2DMotionBlockBytes(u32 type);
// Where the blocks lie in a record (0 for a block the record lacks) and the
// record's size.
struct cEffect2DRecordLayout {
    u32 mKindAt = 0, mFadeAt = 0, mMotionAt = 0, mSize = 0;
};
cEffect2DRecordLayout effect2DRecordLayout(u32 kind, u32 stripWord, bool scroll, u32 fadeType, u32 motionType);

// The key arrays the owner's custom particle hook may change, two keys
// each: the sizes (sprites: x and y; strips with size: the two widths) or,
// for kinds without a size, the colours; the factors; and the three pass
// words.
struct cEffect2DHookKeys {
    f32* mpSizeKeys = nullptr;  // null when the colours are handed
    f32* mpSize2Keys = nullptr;
    u32* mpColorKeys[2] = {};  // per key slot its colours; null when the sizes are handed
    u32 mColorNum = 0;         // colours in each slot: 2 for strips, else 1
    s32* mpFactorKeys = nullptr;
    u64* mpPassWords[3] = {};  // the particle's word of each pass
};

