#include "game/util/cInterpolator.h"

#include "core/object/KxDefineClass.h"

KX_DEFINE_CLASS_TEMPLATE(cInterpolator<u32>, "cInterpolator<u32>", KxObject, 0);
KX_DEFINE_CLASS_TEMPLATE(cInterpolator<f32>, "cInterpolator<f32>", KxObject, 0);
KX_DEFINE_CLASS_TEMPLATE(cInterpolator<KxVector2>, "cInterpolator<KxVector2>", KxObject, 0);
KX_DEFINE_CLASS_TEMPLATE(cInterpolator<KxVector3>, "cInterpolator<KxVector3>", KxObject, 0);
KX_DEFINE_CLASS_TEMPLATE(cInterpolator<KxQuaternion>, "cInterpolator<KxQuaternion>", KxObject, 0);
KX_DEFINE_CLASS_TEMPLATE(cInterpolator<KxRect>, "cInterpolator<KxRect>", KxObject, 0);

namespace nInterpolator {

f32 ease(s32 kind, f32 a, f32 b, f32 time, f32 duration) {
    if (duration == 0.0f || time == duration) return b;
    const f32 d = b - a;
    const f32 t = time / duration;
    switch (kind) {
    case KIND_EASE_IN: return d * t * t * t + a;
    case KIND_EASE_OUT: {
        const f32 u = t - 1.0f;
        return (u * u * u + 1.0f) * d + a;
    }
    case KIND_EASE_IN_OUT: {
        f32 s = 2.0f * time / duration;
        const f32 h = d * 0.5f;
        if (s < 1.0f) return a + h * s * s * s;
        s -= 2.0f;
        return a + h * (s * s * s + 2.0f);
    }
    default: return appLerp(a, a + d, t);
    }
}

}  // namespace nInterpolator

template <>
KxRect cInterpolator<KxRect>::getValue() const {
    const s32 starts[4] = {mStart.left, mStart.top, mStart.right, mStart.bottom};
    const s32 ends[4] = {mEnd.left, mEnd.top, mEnd.right, mEnd.bottom};
    s32 out[4];
    const f32 t = mDuration == 0.0f ? 1.0f : mTime / mDuration;
    for (u32 i = 0; i < 4; ++i) {
        const f32 a = static_cast<f32>(starts[i]);
        const f32 d = static_cast<f32>(ends[i] - starts[i]);
        const f32 v = mKind == nInterpolator::KIND_EASE_IN || mKind == nInterpolator::KIND_EASE_OUT ||
                              mKind == nInterpolator::KIND_EASE_IN_OUT
                          ? nInterpolator::ease(mKind, a, a + d, mTime, mDuration)
                          : (1.0f - t) * a + t * static_cast<f32>(ends[i]);
        out[i] = static_cast<s32>(v);
    }
    return KxRect{out[0], out[1], out[2], out[3]};
}
