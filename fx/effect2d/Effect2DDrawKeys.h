#pragma once
// What the 2D drawing routines share: a particle's values between its
// previous and current key slots at the unit's sub-step, the colour with the
// call's opacity, and the primitive word of a routine's descriptor kind.
#include <algorithm>

#include "core/math/KxVector.h"
#include "fx/effect2d/Effect2DRoutines.h"
#include "fx/effect2d/cEffect2DParticle.h"
#include "platform/types.h"

struct cEffect2DKeys {
    u32 mPrev, mCur;
    f32 mT;
    s32 mT8;

    cEffect2DKeys(const cEffect2DParticle& p, f32 t)
        : mPrev(p.previous()), mCur(p.current()), mT(t), mT8(fixedT(t)) {}
    // From a particle's key slots, with the sub-step's fixed form taken
    // once for a whole walk.
    cEffect2DKeys(u32 prev, u32 cur, f32 t, s32 t8) : mPrev(prev), mCur(cur), mT(t), mT8(t8) {}
    static s32 fixedT(f32 t) { return std::clamp(effect2DFixed8(t), 0, 256); }
    f32 at(const f32* v) const { return v[mPrev] + (v[mCur] - v[mPrev]) * mT; }
    KxVector2 pos(const f32 (&v)[2][2]) const {
        return {v[mPrev][0] + (v[mCur][0] - v[mPrev][0]) * mT, v[mPrev][1] + (v[mCur][1] - v[mPrev][1]) * mT};
    }
    s32 at8(const s32* v) const {
        // Most factors hold still: equal keys give themselves.
        if (v[mPrev] == v[mCur]) [[likely]]
            return v[mPrev];
        return s32(v[mPrev] + ((s64(v[mCur]) - v[mPrev]) * mT8 >> 8));
    }
    // Per byte, each result kept to 8 bits.
    u32 color(u32 previous, u32 current) const {
        // Most colours hold still: equal keys blend to themselves.
        if (previous == current) [[likely]]
            return previous;
        u32 out = 0;
        for (u32 k = 0; k < 32; k += 8) {
            const s32 a = s32(previous >> k & 0xFF), b = s32(current >> k & 0xFF);
            out |= u32((a + ((b - a) * mT8 >> 8)) & 0xFF) << k;
        }
        return out;
    }
};

// The alpha byte times the call's opacity (8.8); passes past 0 draw the
// geometry white with full factor.
inline u32 effect2DPassColor(u32 color, u32 alpha, u32 pass, s32& factor) {
    const u32 a = ((color >> 24) * alpha >> 8) & 0xFF;
    if (pass != 0) {
        factor = 256;
        return a << 24 | 0xFFFFFF;
    }
    return a << 24 | (color & 0xFFFFFF);
}

// Kind in bits 0-4 and the record index in bits 16-25 of the low half; the
// other bits of the particle's pass word kept.
inline u64 effect2DPrimitiveWord(u64 passWord, u32 kind, u32 record, u32 highBits) {
    const u32 low = (u32(passWord) & ~(0x1Fu | 0x3FFu << 16)) | (kind & 0x1F) | (record & 0x3FF) << 16;
    return u64(u32(passWord >> 32) | highBits) << 32 | low;
}

inline u16 effect2DFactor16(s32 factor) { return u16(std::clamp(factor, 0, 0xFFFF)); }
