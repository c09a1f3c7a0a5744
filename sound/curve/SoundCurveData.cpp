#include "sound/curve/SoundCurveData.h"

#include <cmath>

f32 kxSoundCurveWalk(f32 t, f32 start, f32 end, const cSoundCurvePoint* points, u32 count, f32 (*convert)(f32)) {
    auto value = [convert](f32 v) { return convert != nullptr ? convert(v) : v; };
    f32 a = 0.0f, va = value(start);
    u32 next = 0;
    if (points == nullptr) count = 0;
    while (next < count && t >= points[next].mPosition) {
        a = points[next].mPosition;
        va = value(points[next].mValue);
        ++next;
    }
    const f32 b = next < count ? points[next].mPosition : 1.0f;
    const f32 vb = next < count ? value(points[next].mValue) : value(end);
    if (b == a) return va;
    return va + (t - a) / (b - a) * (vb - va);
}

f32 kxSoundDbCurveGain(f32 db) { return db <= -96.0f ? 0.0f : std::pow(10.0f, db * 0.05f); }

f32 cSoundDirectionalCurveData::evaluateDb(f32 c) const {
    if (c >= 1.0f) return kxSoundDbCurveGain(mZeroValue);
    if (c <= -1.0f) return kxSoundDbCurveGain(mPiValue);
    const f32 t = std::acos(c) / static_cast<f32>(M_PI);
    if (t <= 0.0f) return kxSoundDbCurveGain(mZeroValue);
    if (t >= 1.0f) return kxSoundDbCurveGain(mPiValue);
    return kxSoundCurveWalk(t, mZeroValue, mPiValue, mpPoints, mPointNum, kxSoundDbCurveGain);
}

f32 cSoundDirectionalCurveData::evaluate(f32 x) const {
    if (x <= 0.0f) return mZeroValue;
    if (x >= 1.0f) return mPiValue;
    return kxSoundCurveWalk(x, mZeroValue, mPiValue, mpPoints, mPointNum);
}
