#include "fx/particle/EffectCurveEval.h"

#include <cmath>
#include <cstring>

#include "core/math/KxCubicCurve.h"

namespace {

constexpr f32 kAngleUnit = 0.0015339808f;  // 2π / 4096

template <class T>
T readAt(const u8* bytes, u64 offset) {
    T value;
    std::memcpy(&value, bytes + offset, sizeof value);
    return value;
}

u32 curveKeyTime(const u8* keys, u32 index, u32 keySize) { return readAt<u32>(keys, u64(index) * keySize); }

// The search of both factor forms: the key index and state, and for state 0
// the time within the segment and the segment's length.
struct Found {
    u32 index = 0;
    u32 state = EFFECT_KEY_BEFORE;
    u32 into = 0;
    u32 length = 1;
};

Found findKey(const u8* keys, u32 count, u32 keySize, bool loop, u32 time) {
    Found found;
    if (count < 2) return found;
    const u32 first = curveKeyTime(keys, 0, keySize);
    const u32 last = curveKeyTime(keys, count - 1, keySize);
    if (loop) {
        // Equal first and last times leave no period to wrap by.
        if (time == first || time == last || first == last) return found;
        const u32 period = last - first;
        if (time < first) time = last - (first - time) % period;
        else if (time > last) time = first + (time - last) % period;
    } else {
        if (time <= first) return found;
        if (time >= last) {
            found.index = count - 1;
            found.state = EFFECT_KEY_ENDED;
            return found;
        }
    }
    u32 i = 1;
    for (; i < count; ++i) {
        const u32 at = curveKeyTime(keys, i, keySize);
        if (at == time) {
            found.index = i;
            found.state = EFFECT_KEY_ON;
            return found;
        }
        if (at > time) break;
    }
    if (i >= count) {
        // Times that do not rise; the checked curves never get here.
        found.index = count - 1;
        found.state = EFFECT_KEY_ON;
        return found;
    }
    found.index = i - 1;
    found.state = EFFECT_KEY_BETWEEN;
    const u32 start = curveKeyTime(keys, i - 1, keySize);
    found.into = time - start;
    found.length = curveKeyTime(keys, i, keySize) - start;
    return found;
}

f32 lerp(f32 a, f32 b, f32 f) { return a * (1.0f - f) + b * f; }
KxVector4 lerp(const KxVector4& a, const KxVector4& b, f32 f) { return a * (1.0f - f) + b * f; }
KxVector4 curveHermite(const KxVector4& a, const KxVector4& b, const KxVector4& ma, const KxVector4& mb, f32 t) {
    return {effectHermite(a.x, b.x, ma.x, mb.x, t), effectHermite(a.y, b.y, ma.y, mb.y, t),
            effectHermite(a.z, b.z, ma.z, mb.z, t), effectHermite(a.w, b.w, ma.w, mb.w, t)};
}
f32 curveHermite(f32 a, f32 b, f32 ma, f32 mb, f32 t) { return effectHermite(a, b, ma, mb, t); }

f32 cubicThrough(const f32 (&p)[4], f32 t) {
    KxCubicCurve curve;
    kxCurveThroughFourValues(curve, p[0], p[1], p[2], p[3]);
    return curve.evaluateScalar(t);
}
KxVector3 point(const KxVector4& v) { return {v.x, v.y, v.z, 0.0f}; }
// Three components through the point fit (w stays 0); colours through the
// four-component fit.
KxVector4 cubicThrough(const KxVector4 (&p)[4], f32 t, bool fourComponents) {
    KxCubicCurve curve;
    if (fourComponents) {
        kxCurveThroughFourVectors(curve, p[0], p[1], p[2], p[3]);
        return curve.evaluate(t);
    }
    kxCurveThroughFourPoints(curve, point(p[0]), point(p[1]), point(p[2]), point(p[3]));
    KxVector4 value = curve.evaluate(t);
    value.w = 0.0f;
    return value;
}

// The keys and offset of the cubic through the segment at `index`.
void cubicKeys(u32 index, u32 n, bool loop, u32 (&keys)[4], f32& offset) {
    offset = 1.0f;
    if (!loop) {
        if (index == 0) {
            offset = 0.0f;
            for (u32 k = 0; k < 4; ++k) keys[k] = k;
        } else if (index == n - 2) {
            offset = 2.0f;
            for (u32 k = 0; k < 4; ++k) keys[k] = n - 4 + k;
        } else {
            for (u32 k = 0; k < 4; ++k) keys[k] = index - 1 + k;
        }
        return;
    }
    if (index == 0) {
        keys[0] = n - 2, keys[1] = 0, keys[2] = 1, keys[3] = 2;
    } else if (index == n - 2) {
        keys[0] = index - 1, keys[1] = index, keys[2] = 0, keys[3] = 1;
    } else if (index == n - 3) {
        keys[0] = index - 1, keys[1] = index, keys[2] = index + 1, keys[3] = 0;
    } else {
        for (u32 k = 0; k < 4; ++k) keys[k] = index - 1 + k;
    }
}

// The value at a found position, for every interpolation type. `value(i)`
// gives key i's value; `cubic(p, t)` the cubic through four values.
template <class V, class ValueAt, class Cubic>
V interpolate(u32 index, u32 state, f32 f, u32 n, bool loop, u32 interpolation, const ValueAt& value,
              const V& neutral, const Cubic& cubic) {
    // A curve without keys has no key 0 to answer.
    if (n == 0) return neutral;
    if (state != EFFECT_KEY_BETWEEN || interpolation == cEffectCurve::STEP) return value(index);
    if (interpolation > cEffectCurve::STEP) return neutral;
    if (interpolation == cEffectCurve::SMOOTH) {
        const u32 second = loop ? (index < n - 2 ? index + 1 : 0) : index + 1;
        const u32 third = !loop ? index + 2 : (second < n - 2 ? second + 1 : 0);
        if (loop || third < n) {
            const V a = value(index), b = value(second), c = value(third);
            return curveHermite(a, b, b - a, c - b, f);
        }
    }
    // The cubic needs four keys, or three on a loop; fewer fall back to linear.
    if (interpolation == cEffectCurve::CUBIC && n >= (loop ? 3u : 4u)) {
        u32 keys[4];
        f32 offset;
        cubicKeys(index, n, loop, keys, offset);
        const V p[4] = {value(keys[0]), value(keys[1]), value(keys[2]), value(keys[3])};
        return cubic(p, offset + f);
    }
    const u32 second = loop && index == n - 2 ? 0 : index + 1;
    return lerp(value(index), value(second), f);
}

template <class ValueAt>
f32 evalScalar(u32 count, const u8* keys, u32 keySize, bool loop, u32 interpolation, u32 time, const ValueAt& value) {
    const cEffectKeyPos pos = effectCurveFindKey(keys, count, keySize, loop, time);
    return interpolate<f32>(pos.mIndex, pos.mState, pos.mFactor, count, loop, interpolation, value, 0.0f,
                            [](const f32(&p)[4], f32 t) { return cubicThrough(p, t); });
}

template <class ValueAt>
KxVector4 evalVector(u32 count, const u8* keys, u32 keySize, bool loop, u32 interpolation, u32 time,
                     const ValueAt& value, u32* state) {
    const cEffectKeyPos pos = effectCurveFindKey(keys, count, keySize, loop, time);
    if (state != nullptr) *state = pos.mState;
    return interpolate<KxVector4>(pos.mIndex, pos.mState, pos.mFactor, count, loop, interpolation, value, KxVector4{},
                                  [](const KxVector4(&p)[4], f32 t) { return cubicThrough(p, t, false); });
}

f32 floatKeyValue(const u8* key, f32 x) { return readAt<f32>(key, 4) + x * readAt<f32>(key, 8); }

s32 curveBlendByte(s32 c0, s32 c1, u32 k) { return c0 + ((s32(k) * (c1 - c0)) >> 8); }

void evalColor(u8* out, u32 count, const u8* keys, bool loop, u32 interpolation, u32 time, u32 w, bool single) {
    const cEffectKeyPos256 pos = effectCurveFindKey256(keys, count, cEffectCurve::COLOR_KEY, loop, time);
    auto keyAt = [&](u32 i) { return keys + u64(i) * cEffectCurve::COLOR_KEY; };
    auto keyBytes = [&](u32 i, u8* bytes) {
        if (single) std::memcpy(bytes, keyAt(i) + 4, 4);
        else effectColorKeyBlend(bytes, keyAt(i), w);
    };
    if (count != 0 && (pos.mState != EFFECT_KEY_BETWEEN || interpolation == cEffectCurve::STEP)) {
        keyBytes(pos.mIndex, out);
        return;
    }
    if (count == 0 || interpolation > cEffectCurve::STEP) {
        out[0] = out[1] = out[2] = 0xFF;
        out[3] = 0;
        return;
    }
    if (interpolation == cEffectCurve::LINEAR) {
        u8 a[4], b[4];
        keyBytes(pos.mIndex, a);
        keyBytes(loop && pos.mIndex == count - 2 ? 0 : pos.mIndex + 1, b);
        for (u32 c = 0; c < 4; ++c) out[c] = u8(curveBlendByte(a[c], b[c], pos.mFactor));
        return;
    }
    auto value = [&](u32 i) {
        f32 channels[4];
        if (single) {
            for (u32 c = 0; c < 4; ++c) channels[c] = f32(keyAt(i)[4 + c]);
        } else {
            effectColorKeyBlend(channels, keyAt(i), w);
        }
        return KxVector4{channels[0], channels[1], channels[2], channels[3]};
    };
    const KxVector4 color = interpolate<KxVector4>(pos.mIndex, pos.mState, f32(pos.mFactor) / 256.0f, count, loop,
                                                   interpolation, value, KxVector4{},
                                                   [](const KxVector4(&p)[4], f32 t) { return cubicThrough(p, t, true); });
    const f32 channels[4] = {color.x, color.y, color.z, color.w};
    effectColorFromFloat4(out, channels);
}

}  // namespace

cEffectKeyPos effectCurveFindKey(const u8* keys, u32 count, u32 keySize, bool loop, u32 time) {
    const Found found = findKey(keys, count, keySize, loop, time);
    cEffectKeyPos pos;
    pos.mIndex = found.index;
    pos.mState = found.state;
    if (found.state == EFFECT_KEY_BETWEEN) pos.mFactor = f32(found.into) / f32(found.length);
    return pos;
}

cEffectKeyPos256 effectCurveFindKey256(const u8* keys, u32 count, u32 keySize, bool loop, u32 time) {
    const Found found = findKey(keys, count, keySize, loop, time);
    cEffectKeyPos256 pos;
    pos.mIndex = found.index;
    pos.mState = found.state;
    // 64 bits: the difference times 256 does not fit 32 for long segments.
    if (found.state == EFFECT_KEY_BETWEEN) pos.mFactor = u32((u64(found.into) * 256) / found.length);
    return pos;
}

f32 effectHermite(f32 a, f32 b, f32 ma, f32 mb, f32 t) {
    return (2 * a - 2 * b + ma + mb) * t * t * t + (3 * b - 3 * a - 2 * ma - mb) * t * t + ma * t + a;
}

cEffectEnvelope effectEnvelopeAt(const u8* bytes) {
    cEffectEnvelope envelope;
    std::memcpy(&envelope, bytes, sizeof envelope);
    return envelope;
}

f32 effectEnvelopeValue(const cEffectEnvelope& e, f32 x) {
    const bool closed = e.mClosed != 0;
    if (!(x > 0.0f)) return e.mY[0];
    if (x >= 1.0f) return closed ? e.mY[0] : e.mY[3];
    static constexpr s32 kPoints[6][4] = {{-1, 0, 1, 2}, {0, 1, 2, 3}, {1, 2, 3, -1},
                                          {2, 0, 1, 2},  {0, 1, 2, 0}, {1, 2, 0, 1}};
    const u32 segment = (x <= e.mT[1] ? 0 : x <= e.mT[2] ? 1 : 2) + (closed ? 3 : 0);
    const s32 prev = kPoints[segment][0], i0 = kPoints[segment][1], i1 = kPoints[segment][2],
              next = kPoints[segment][3];
    auto T = [&](s32 i) { return i == 3 ? 1.0f : e.mT[i]; };
    const f32 d = (i0 == 2 ? 1.0f : T(i1)) - T(i0);
    f32 m0 = e.mY[i1] - e.mY[i0];
    if (segment != 0) {
        const f32 dp = (i0 == 0 ? 1.0f : T(i0)) - T(prev);
        m0 = 0.5f * (e.mY[i1] - (e.mY[prev] + (1.0f - d / dp) * (e.mY[i0] - e.mY[prev])));
    }
    f32 m1 = e.mY[i1] - e.mY[i0];
    if (segment != 2) {
        const f32 dn = (i1 == 2 ? 1.0f : T(next)) - T(i1);
        m1 = 0.5f * (e.mY[i1] + (d / dn) * (e.mY[next] - e.mY[i1]) - e.mY[i0]);
    }
    const f32 value = effectHermite(e.mY[i0], e.mY[i1], m0, m1, (x - T(i0)) / d);
    if (!(value > 0.0f)) return 0.0f;
    return value < 1.0f ? value : 1.0f;
}

void effectColorFromFloat4(u8* out, const f32* rgba) {
    for (u32 c = 0; c < 4; ++c) {
        const f32 v = std::trunc(rgba[c]);
        out[c] = !(v > 0.0f) ? 0 : v >= 255.0f ? 255 : u8(v);
    }
}

void effectColorKeyBlend(u8* out, const u8* key, u32 w) {
    for (u32 c = 0; c < 4; ++c) out[c] = u8(curveBlendByte(key[4 + c], key[8 + c], w));
}

void effectColorKeyBlend(f32* out, const u8* key, u32 w) {
    for (u32 c = 0; c < 4; ++c) out[c] = f32(key[4 + c]) + f32(w) * f32(s32(key[8 + c]) - s32(key[4 + c])) / 256.0f;
}

f32 particleEvalCurveKeys(u32 count, const u8* keys, bool loop, u32 interpolation, u32 time, f32 x) {
    return evalScalar(count, keys, cEffectCurve::FLOAT_KEY, loop, interpolation, time,
                      [&](u32 i) { return floatKeyValue(keys + u64(i) * cEffectCurve::FLOAT_KEY, x); });
}

f32 particleEvalCurve(const cEffectCurve* curve, u32 time, f32 x) {
    return particleEvalCurveKeys(curve->getKeyCount(), curve->keys(), curve->isLoop(), curve->getInterpolation(),
                                 time, x);
}

u8* particleEvalColorCurve(u8* out, const cEffectCurve* curve, u32 time, u32 w) {
    evalColor(out, curve->getKeyCount(), curve->keys(), curve->isLoop(), curve->getInterpolation(), time, w,
              curve->isSingleColor());
    return out;
}

void particleEvalColorCurveKeys(u8* out, u32 count, const u8* keys, bool loop, u32 interpolation, u32 time, u32 w) {
    evalColor(out, count, keys, loop, interpolation, time, w, false);
}

void particleEvalVectorCurveKeys(KxVector4* out, u32 count, const u8* keys, bool loop, u32 interpolation, u32 time,
                                 const f32* weights, u32* state) {
    *out = evalVector(count, keys, cEffectCurve::VECTOR_KEY, loop, interpolation, time, [&](u32 i) {
        const u8* key = keys + u64(i) * cEffectCurve::VECTOR_KEY;
        return KxVector4{floatKeyValue(key, weights[0]), floatKeyValue(key + 8, weights[1]),
                         floatKeyValue(key + 16, weights[2]), 0.0f};
    }, state);
}

KxVector4* particleEvalVectorCurve(KxVector4* out, const cEffectCurve* curve, u32 time, const f32* weights,
                                   u32* state) {
    particleEvalVectorCurveKeys(out, curve->getKeyCount(), curve->keys(), curve->isLoop(), curve->getInterpolation(),
                                time, weights, state);
    return out;
}

void particleEvalVector2Curve(f32* out, const cEffectCurve* curve, u32 time, const f32* weights) {
    const u8* keys = curve->keys();
    const KxVector4 value = evalVector(curve->getKeyCount(), keys, cEffectCurve::VECTOR2_KEY, curve->isLoop(),
                                       curve->getInterpolation(), time, [&](u32 i) {
        const u8* key = keys + u64(i) * cEffectCurve::VECTOR2_KEY;
        return KxVector4{floatKeyValue(key, weights[0]), floatKeyValue(key + 8, weights[1]), 0.0f, 0.0f};
    }, nullptr);
    out[0] = value.x;
    out[1] = value.y;
}

KxVector4* particleEvalAngleCurve(KxVector4* out, const cEffectCurve* curve, u32 time, const u32* randoms) {
    const u8* keys = curve->keys();
    auto component = [&](const u8* at, u32 u) {
        const s32 base = readAt<s32>(at, 0);
        const u32 range = readAt<u32>(at, 4);
        return f32(s64(base) + s64(effectDrawInteger(0, range, u)));
    };
    const KxVector4 units = evalVector(curve->getKeyCount(), keys, cEffectCurve::ANGLE_KEY, curve->isLoop(),
                                       curve->getInterpolation(), time, [&](u32 i) {
        const u8* key = keys + u64(i) * cEffectCurve::ANGLE_KEY + 4;
        return KxVector4{component(key, randoms[0]), component(key + 8, randoms[1]), component(key + 16, randoms[2]),
                         0.0f};
    }, nullptr);
    *out = KxVector4{units.x * kAngleUnit, units.y * kAngleUnit, units.z * kAngleUnit, 0.0f};
    return out;
}

s32 particleEvalIntCurve(const cEffectCurve* curve, u32 time, u32 u) {
    const u8* keys = curve->keys();
    const f32 value = evalScalar(curve->getKeyCount(), keys, cEffectCurve::INT_KEY, curve->isLoop(),
                                 curve->getInterpolation(), time, [&](u32 i) {
        const u8* key = keys + u64(i) * cEffectCurve::INT_KEY;
        return f32(effectDrawInteger(readAt<u16>(key, 4), readAt<u16>(key, 6), u));
    });
    return s32(value);
}
