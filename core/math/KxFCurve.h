#pragma once
// KxFCurve: a function curve of keys, each of which says how the segment that
// starts at it is evaluated. Callers choose the segment; when its first key is
// the curve's last key they take that key's value without evaluating.
#include "core/container/KxArray.h"
#include "core/object/KxObject.h"
#include "platform/types.h"

// The nine fields of a key, in the order that keyed curves of every system
// store them.
struct KxFCurveKeyData {
    s32 frame = 0;
    u32 interpolation = 2;  // KxFCurve::Interpolation of the segment starting here
    f32 value = 0.0f;
    f32 rtany = 0.0f;  // right tangent, value part: Bezier handle offset, Hermite slope per frame
    f32 ltany = 0.0f;  // left tangent, value part
    f32 right = 0.0f;  // value on the right side: a Hermite segment's start value
    f32 left = 0.0f;   // value on the left side: a Hermite segment's end value
    f32 rtanx = 0.0f;  // right tangent, frame part: Bezier handle offset
    f32 ltanx = 0.0f;  // left tangent, frame part
};

class KxFCurve : public KxObject {
    KX_DECLARE_CLASS(KxFCurve)

public:
    enum Interpolation : u32 {
        INTERPOLATION_DEFAULT = 0,  // the curve's default value
        INTERPOLATION_CONSTANT = 1,
        INTERPOLATION_LINEAR = 2,
        INTERPOLATION_BEZIER = 3,
        INTERPOLATION_HERMITE = 4,
    };

    class Key : public KxObject, public KxFCurveKeyData {
        KX_DECLARE_CLASS(Key)

    public:
        void buildPropertyList(KxPropertyList& list) override;
    };

    // Holds two new keys (a key that cannot be created is held as null).
    KxFCurve();
    // Deletes the keys, whatever the key array's auto-delete flag says.
    ~KxFCurve() override;
    KxFCurve(const KxFCurve&) = delete;
    KxFCurve& operator=(const KxFCurve&) = delete;

    void buildPropertyList(KxPropertyList& list) override;

    // The value at `frame` of the segment from k0 to k1, by k0's kind; kinds
    // outside 0 to 4 give 0. The frame is not clamped: the linear and Hermite
    // kinds extrapolate, the Bezier kind stays near its end values. Keys on one
    // frame give the segment's start value.
    static f32 evaluateSegment(f32 frame, const KxFCurveKeyData& k0, const KxFCurveKeyData& k1,
                               f32 defaultValue);

    u32 getKeyCount() const { return mKeys.getLength(); }
    // Null past the end, for a key that could not be created, and for an
    // element of another class (a file may put any object in the key array).
    Key* getKey(u32 index) const;
    // Takes ownership of the key (null is held as null); false, with the key
    // deleted, when the key array cannot grow.
    bool appendKey(Key* key);

    f32 mDefaultValue = 0.0f;
    // Keys owned by the curve; the array's own auto-delete flag stays off.
    KxArray mKeys;
};
