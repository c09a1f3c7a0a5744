#pragma once
// cInterpolator: a value moved from a start to an end value over a duration
// with one of four easings. Owners start it with `start` and step it once a
// frame with `advance`; a time past the duration set by hand is not clamped.
// Duration 0 means no animation: the value is the end value.
#include "core/math/KxRect.h"
#include "core/math/KxVector.h"
#include "core/object/KxObject.h"

// (b - a) * t + a; t is not clamped.
inline f32 appLerp(f32 a, f32 b, f32 t) { return (b - a) * t + a; }

namespace nInterpolator {

enum Kind : s32 { KIND_EASE_IN = 1, KIND_EASE_OUT = 2, KIND_EASE_IN_OUT = 3 };

// One component of the eased value from a to b. At the end time (and with no
// duration) the answer is b itself, not a + (b - a) rounded.
f32 ease(s32 kind, f32 a, f32 b, f32 time, f32 duration);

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
    // Per component; a vector's fourth component is always 0.
    T getValue() const {
        using C = nInterpolator::Components<T>;
        T value{};
        for (u32 i = 0; i < C::COUNT; ++i)
            C::set(value, i, nInterpolator::ease(mKind, C::get(mStart, i), C::get(mEnd, i), mTime, mDuration));
        return value;
    }

    // New kind and ends; a duration of 0 or more restarts the timing, a
    // negative one keeps the running timing.
    void start(s32 kind, const T& from, const T& to, f32 duration) {
        mKind = kind;
        mStart = from;
        mEnd = to;
        if (duration >= 0.0f) {
            mDuration = duration;
            mTime = 0.0f;
        }
    }
    // One frame of `delta`, clamped to the duration; nothing while paused.
    void advance(f32 delta) {
        if (mPaused) return;
        mTime += delta;
        if (mTime > mDuration) mTime = mDuration;
    }
    bool isRunning() const { return mDuration != 0.0f && mDuration > mTime; }

    s32 mKind = 0;
    T mStart{};
    T mEnd{};
    f32 mTime = 0.0f;
    f32 mDuration = 0.0f;
    bool mPaused = false;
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
