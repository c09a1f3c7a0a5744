#include "core/math/KxFCurve.h"

#include "core/object/KxDefineClass.h"
#include "core/property/KxPropertyList.h"

KX_DEFINE_CLASS(KxFCurve, KxObject, 0);
KX_DEFINE_CLASS(KxFCurve::Key, KxObject, 0);

namespace {

// Coefficients of s^3, s^2, s and 1 of one coordinate of a cubic Bezier curve.
struct Cubic {
    f32 c3;
    f32 c2;
    f32 c1;
    f32 c0;

    static Cubic bezier(f32 p0, f32 p1, f32 p2, f32 p3) {
        return {-p0 + p1 * 3.0f + p2 * -3.0f + p3, p0 * 3.0f + p1 * -6.0f + p2 * 3.0f, p0 * -3.0f + p1 * 3.0f,
                p0};
    }

    f32 at(f32 s) const {
        const f64 t = s;
        return static_cast<f32>(((c3 * t + c2) * t + c1) * t + c0);
    }
};

// The segment as a curve in the frame-value plane: the frame cubic is searched
// by bisection for the parameter that reaches `frame`.
f32 bezierSegment(f32 frame, const KxFCurveKeyData& k0, const KxFCurveKeyData& k1) {
    const f32 f0 = static_cast<f32>(k0.frame);
    const f32 f1 = static_cast<f32>(k1.frame);
    const Cubic x = Cubic::bezier(f0, f0 + k0.rtanx, f1 + k1.ltanx, f1);
    const Cubic y = Cubic::bezier(k0.value, k0.value + k0.rtany, k1.value + k1.ltany, k1.value);
    f32 lo = 0.0f;
    f32 hi = 1.0f;
    f32 s = 0.5f;
    for (int step = 0; step < 21; ++step) {
        if (x.at(s) >= frame) {
            hi = s;
        } else {
            lo = s;
        }
        s = (hi + lo) * 0.5f;
    }
    return y.at(s);
}

// From k0's right value to k1's left value with the slopes per frame scaled
// to the segment's width.
f32 hermiteSegment(f32 e, f32 width, const KxFCurveKeyData& k0, const KxFCurveKeyData& k1) {
    const f32 r = k0.right;
    const f32 l = k1.left;
    const f32 m0 = width * k0.rtany;
    const f32 m1 = width * k1.ltany;
    const Cubic curve{r * 2.0f + m0 + l * -2.0f + m1, r * -3.0f + m0 * -2.0f + l * 3.0f + m1 * -1.0f, m0, r};
    return curve.at(e);
}

}  // namespace

void KxFCurve::Key::buildPropertyList(KxPropertyList& list) {
    list.add(KxProperty::field(this, "frame", KX_PROP_TYPE_S32, &frame));
    list.add(KxProperty::field(this, "interpolation", KX_PROP_TYPE_U32, &interpolation));
    list.add(KxProperty::field(this, "value", KX_PROP_TYPE_F32, &value));
    list.add(KxProperty::field(this, "rtany", KX_PROP_TYPE_F32, &rtany));
    list.add(KxProperty::field(this, "ltany", KX_PROP_TYPE_F32, &ltany));
    list.add(KxProperty::field(this, "right", KX_PROP_TYPE_F32, &right));
    list.add(KxProperty::field(this, "left", KX_PROP_TYPE_F32, &left));
    list.add(KxProperty::field(this, "rtanx", KX_PROP_TYPE_F32, &rtanx));
    list.add(KxProperty::field(this, "ltanx", KX_PROP_TYPE_F32, &ltanx));
}

KxFCurve::KxFCurve() {
    appendKey(kxNew<Key>());
    appendKey(kxNew<Key>());
}

KxFCurve::~KxFCurve() { mKeys.deleteAll(true); }

void KxFCurve::buildPropertyList(KxPropertyList& list) {
    list.add(KxProperty::field(this, "mKeys", KX_PROP_TYPE_CLASS, &mKeys));
    list.add(KxProperty::field(this, "mDefaultValue", KX_PROP_TYPE_F32, &mDefaultValue));
}

KxFCurve::Key* KxFCurve::getKey(u32 index) const {
    KxObject* element = mKeys.get(index);
    return kxCast<Key>(element);
}

bool KxFCurve::appendKey(Key* key) {
    if (!mKeys.push(key)) {
        kxDelete(key);
        return false;
    }
    return true;
}

f32 KxFCurve::evaluateSegment(f32 frame, const KxFCurveKeyData& k0, const KxFCurveKeyData& k1,
                              f32 defaultValue) {
    const f32 f0 = static_cast<f32>(k0.frame);
    const f32 width = static_cast<f32>(k1.frame) - f0;
    // Keys on one frame leave no width to divide by: the segment stays at its start.
    const f32 e = width != 0.0f ? (frame - f0) / width : 0.0f;
    switch (k0.interpolation) {
        case INTERPOLATION_DEFAULT: return defaultValue;
        case INTERPOLATION_CONSTANT: return k0.value;
        case INTERPOLATION_LINEAR: return k0.value + (k1.value - k0.value) * e;
        case INTERPOLATION_BEZIER: return bezierSegment(frame, k0, k1);
        case INTERPOLATION_HERMITE: return hermiteSegment(e, width, k0, k1);
        default: return 0.0f;
    }
}
