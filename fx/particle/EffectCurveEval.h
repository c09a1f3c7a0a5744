#pragma once
// The evaluators of effect curves: the key search shared by every form, the
// interpolation types (linear, smooth, cubic, step, none), the six forms
// (float, colour, two- and three-component, angle, 16-bit integer) with the
// key-array variants, the Hermite function, the fade envelope and the colour
// conversions. Pure functions of the keys, the time and the random weights;
// they keep no state and allocate nothing. Curves come from the list's
// checked views, so key counts and offsets are trusted here.
#include "core/math/KxVector.h"
#include "fx/particle/cEffectCurve.h"
#include "platform/types.h"

// Where a time falls among the keys. States: 0 between key mIndex and the
// next (mFactor the fraction), 1 exactly on key mIndex, 2 before the first
// key or fewer than two keys, 3 at or after the last key (the curve ended).
struct cEffectKeyPos {
    u32 mIndex = 0;
    u32 mState = 2;
    f32 mFactor = 0.0f;
};
// The same with the factor in 0..255.
struct cEffectKeyPos256 {
    u32 mIndex = 0;
    u32 mState = 2;
    u32 mFactor = 0;
};

inline constexpr u32 EFFECT_KEY_BETWEEN = 0;
inline constexpr u32 EFFECT_KEY_ON = 1;
inline constexpr u32 EFFECT_KEY_BEFORE = 2;
inline constexpr u32 EFFECT_KEY_ENDED = 3;

cEffectKeyPos effectCurveFindKey(const u8* keys, u32 count, u32 keySize, bool loop, u32 time);
cEffectKeyPos256 effectCurveFindKey256(const u8* keys, u32 count, u32 keySize, bool loop, u32 time);

f32 effectHermite(f32 a, f32 b, f32 ma, f32 mb, f32 t);

// A fade envelope block: t0, t1, t2, the closed flag, y0..y3.
struct cEffectEnvelope {
    f32 mT[3];
    u32 mClosed;
    f32 mY[4];
};
cEffectEnvelope effectEnvelopeAt(const u8* bytes);
f32 effectEnvelopeValue(const cEffectEnvelope& envelope, f32 x);

// Each float truncated toward zero and clamped to 0..255, as bytes 0..3.
void effectColorFromFloat4(u8* out, const f32* rgba);
// The colour key's pair (colour A at +4, B at +8) blended by w in 0..256.
void effectColorKeyBlend(u8* out, const u8* key, u32 w);
void effectColorKeyBlend(f32* out, const u8* key, u32 w);

f32 particleEvalCurve(const cEffectCurve* curve, u32 time, f32 x);
f32 particleEvalCurveKeys(u32 count, const u8* keys, bool loop, u32 interpolation, u32 time, f32 x);
u8* particleEvalColorCurve(u8* out, const cEffectCurve* curve, u32 time, u32 w);
void particleEvalColorCurveKeys(u8* out, u32 count, const u8* keys, bool loop, u32 interpolation, u32 time, u32 w);
KxVector4* particleEvalVectorCurve(KxVector4* out, const cEffectCurve* curve, u32 time, const f32* weights,
                                   u32* state = nullptr);
void particleEvalVectorCurveKeys(KxVector4* out, u32 count, const u8* keys, bool loop, u32 interpolation, u32 time,
                                 const f32* weights, u32* state = nullptr);
void particleEvalVector2Curve(f32* out, const cEffectCurve* curve, u32 time, const f32* weights);
KxVector4* particleEvalAngleCurve(KxVector4* out, const cEffectCurve* curve, u32 time, const u32* randoms);
s32 particleEvalIntCurve(const cEffectCurve* curve, u32 time, u32 u);

// A base-and-range integer draw: base + (u mod (range + 1)); a range of
// 0xFFFFFFFF takes u unreduced (range + 1 wraps to 0).
inline u32 effectDrawInteger(u32 base, u32 range, u32 u) {
    if (range == 0) return base;
    return base + (range == 0xFFFFFFFFu ? u : u % (range + 1));
}
