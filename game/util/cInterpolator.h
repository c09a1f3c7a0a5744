#pragma once
// cInterpolator: a value moved from a start to an end value over a duration
// with one of four easings. The owner sets the fields and advances mTime; t
// is not clamped, so owners keep 0 <= mTime <= mDuration and mDuration > 0.
#include "core/math/KxRect.h"
#include "core/math/KxVector.h"
#include "core/object/KxObject.h"

// (b - a) * t + a; t is not clamped.
inline f32 appLerp(f32 a, f32 b, f32 t) { return (b - a) * t + a; }

namespace nInterpolator {

enum Kind : s32 { KIND_EASE_IN = 1, KIND_EASE_OUT = 2, KIND_EASE_IN_OUT = 3 };

// One component of the eased value from a and the difference d = b - a.
f32 ease(s32 kind, f32 a, f32 d, f32 time, f32 duration);

// The value types as arrays of f32 components.
template <class T>
struct Components;

template <>
struct Components<f32> {
    static constexpr u32 COUNT = 1;
    static f32 get(const f32& v, u32) { return v; }
    static void set(f32& v, u32, f32 x) { v = x; }
};
template <>
struct Components<u32> {
    static constexpr u32 COUNT = 1;
    static f32 get(const u32& v, u32) { return static_cast<f32>(v); }
    static void set(u32& v, u32, f32 x) { v = static_cast<u32>(x); }
};
template <>
struct Components<KxVector2> {
    static constexpr u32 COUNT = 2;
    static f32 get(const KxVector2& v, u32 i) { return i == 0 ? v.x : v.y; }
    static void set(KxVector2& v, u32 i, f32 x) { (i == 0 ? v.x : v.y) = x; }
};
template <>
struct Components<KxVector3> {
    static constexpr u32 COUNT = 3;
    static f32 get(const KxVector3& v, u32 i) { return (&v.x)[i]; }
    static void set(KxVector3& v, u32 i, f32 x) { (&v.x)[i] = x; }
};
template <>
struct Components<KxQuaternion> {
    static constexpr u32 COUNT = 4;
    static f32 get(const KxQuaternion& v, u32 i) { return (&v.x)[i]; }
    static void set(KxQuaternion& v, u32 i, f32 x) { (&v.x)[i] = x; }
};

}  // namespace nInterpolator

template <class T>
class cInterpolator : public KxObject {
    KX_DECLARE_CLASS(cInterpolator)

public:
    T getValue() const {
        using C = nInterpolator::Components<T>;
        T value{};
        for (u32 i = 0; i < C::COUNT; ++i) {
            const f32 a = C::get(mStart, i);
            C::set(value, i, nInterpolator::ease(mType, a, C::get(mEnd, i) - a, mTime, mDuration));
        }
        return value;
    }

    s32 mType = 0;
    T mStart{};
    T mEnd{};
    f32 mTime = 0.0f;
    f32 mDuration = 0.0f;
};

// Rectangles take the difference in integers and truncate the result toward
// zero; the linear kind is (1 - t) * a + t * b.
template <>
KxRect cInterpolator<KxRect>::getValue() const;

// The six class records, defined with the interpolators.
template <>
KxDTI cInterpolator<u32>::DTI;
template <>
KxDTI cInterpolator<f32>::DTI;
template <>
KxDTI cInterpolator<KxVector2>::DTI;
template <>
KxDTI cInterpolator<KxVector3>::DTI;
template <>
KxDTI cInterpolator<KxQuaternion>::DTI;
template <>
KxDTI cInterpolator<KxRect>::DTI;
