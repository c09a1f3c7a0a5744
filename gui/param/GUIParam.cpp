#include "gui/param/GUIParam.h"

#include <cmath>
#include <cstring>

#include "core/text/KxString.h"
#include "gui/system/GUINumber.h"

namespace nGUI {

namespace {

constexpr f32 kHalfPi = 1.5707964f;
constexpr f32 kThreeHalfPi = 4.712389f;

s32 truncate(f32 value) { return truncateToS32(value); }

void callSetter(KxObject* object, BoundProperty property, const void* value, u32 size) {
    if (property->mSetter != nullptr) property->mSetter(object, 0, value, size);
}

template <class T>
T read(const void* values, u32 index) {
    T value;
    std::memcpy(&value, static_cast<const u8*>(values) + index * sizeof(T), sizeof(T));
    return value;
}

bool isPlainValueType(u8 type) {
    return (type >= 7 && type <= 11) || type == 13 || type == 14 || type == 16 || type == 19 || type == 20;
}

void fireEvent(KxObject* object, BoundProperty property, u64 argument) {
    if (property->mEvent != nullptr) property->mEvent(object, argument);
}

// Event parameters: "event" without a value, "event32" with `argument`.
void applyEvent(KxObject* object, BoundProperty property, u32 argument) {
    if (property->mType == KX_PROP_TYPE_EVENT) fireEvent(object, property, 0);
    if (property->mType == KX_PROP_TYPE_EVENT32) fireEvent(object, property, argument);
}

// Keys around the current one: frames and the interpolation factor.
struct Span {
    const Key* mpKeys;
    u32 mCount;
    u32 mIndex;
    f32 mFrame;

    u32 kind() const { return mpKeys[mIndex].getKind(); }
    f32 frameOf(u32 i) const { return static_cast<f32>(mpKeys[i].getFrame()); }
    bool isLast() const { return mIndex + 1 >= mCount; }
    f32 factor() const {
        return (mFrame - frameOf(mIndex)) / (frameOf(mIndex + 1) - frameOf(mIndex));
    }
};

bool needsNext(u32 kind) { return kind == 3 || kind == 5 || kind == 6 || kind == 7 || kind == 8; }

f32 lerp(f32 a, f32 b, f32 s) { return s * b + (1.0f - s) * a; }

// The float rules for one component; `values(i)` gives key i's value.
template <class Values>
f32 interpolateFloat(const Span& span, Values values) {
    const u32 i = span.mIndex, kind = span.kind();
    const f32 v = values(i);
    if (kind == 1 || kind == 4) return v + (span.mFrame - span.frameOf(i));
    if (!needsNext(kind) || span.isLast()) return v;
    const f32 next = values(i + 1), s = span.factor();
    switch (kind) {
    case 3: return lerp(v, next, s);
    case 5: {
        const f32 p0 = values(i == 0 ? 0 : i - 1), p3 = values(i + 2 < span.mCount ? i + 2 : i + 1);
        const f32 m1 = (next - p0) / 2.0f, m2 = (p3 - v) / 2.0f;
        return (2 * v - 2 * next + m1 + m2) * s * s * s + (3 * next - 3 * v - 2 * m1 - m2) * s * s + m1 * s + v;
    }
    case 6: return lerp(v, next, std::sin(s * kHalfPi + kThreeHalfPi) + 1.0f);
    case 7: return lerp(v, next, std::sin(s * kHalfPi));
    default: {
        const KxHermiteCurve* curve = span.mpKeys[i].mpCurve;
        return lerp(v, next, curve != nullptr ? curve->evaluate(s) : s);
    }
    }
}

// The integer rules; false where the kind applies nothing.
bool interpolateInteger(const Span& span, const void* values, s32* out) {
    const u32 i = span.mIndex, kind = span.kind();
    const f32 v = static_cast<f32>(read<s32>(values, i));
    f32 result = v;
    if (kind == 8 || kind > 8) return false;
    if (kind == 1 || kind == 4) {
        result = v + (static_cast<f32>(truncate(span.mFrame)) - span.frameOf(i));
    } else if (needsNext(kind) && !span.isLast()) {
        const f32 next = static_cast<f32>(read<s32>(values, i + 1)), s = span.factor();
        result = kind == 6 ? lerp(v, next, std::sin(s * kHalfPi + kThreeHalfPi) + 1.0f)
                 : kind == 7 ? lerp(v, next, std::sin(s * kHalfPi))
                             : lerp(v, next, s);
    }
    *out = truncate(result);
    return true;
}

// The last key whose frame is not after trunc(frame), from the cached key
// on (or from key 0 when the frame went back before it).
u32 findKey(const KeyedParam& param, u32 cached, f32 frame) {
    const u32 at = static_cast<u32>(truncate(frame));
    u32 i = cached < param.mKeyCount && param.mpKeys[cached].getFrame() <= at ? cached : 0;
    while (i + 1 < param.mKeyCount && param.mpKeys[i + 1].getFrame() <= at) ++i;
    return i;
}

void applyKeyed(KxObject* object, const KeyedParam& param, const Span& span) {
    BoundProperty property = param.mpProperty;
    const void* values = param.mValues.mpData;
    const u32 i = span.mIndex;
    const u8 type = param.mType;
    if (type == 1) {
        s32 value;
        if (interpolateInteger(span, values, &value)) setIntegerParam(object, property, value);
    } else if (type == 2) {
        const f32 value = interpolateFloat(span, [values](u32 k) { return read<f32>(values, k); });
        callSetter(object, property, &value, sizeof(value));
    } else if (type == 4) {
        f32 v[4];
        for (u32 c = 0; c < 4; ++c) {
            v[c] = interpolateFloat(span, [values, c](u32 k) { return read<f32>(values, k * 4 + c); });
        }
        setVectorParam(object, property, v[0], v[1], v[2], v[3]);
    } else if (type == 3) {
        const u8 bit = read<u8>(values, i) & 1;
        callSetter(object, property, &bit, 1);
    } else if (type == 6) {
        setStringParam(object, property, read<const char*>(values, i));
    } else if (isPlainValueType(type)) {
        const u32 value = read<u32>(values, i);
        callSetter(object, property, &value, sizeof(value));
    } else if (type == 12) {
        applyEvent(object, property, read<u32>(values, i));
    } else if (type == 15) {
        applyEvent(object, property, property->mCount);
    }
}

}  // namespace

void setIntegerParam(KxObject* object, BoundProperty property, s32 value) {
    if (property == nullptr) return;
    if (property->mType == KX_PROP_TYPE_U8) {
        const u8 low = static_cast<u8>(value);
        callSetter(object, property, &low, 1);
    } else if (property->mType == KX_PROP_TYPE_U32 || property->mType == KX_PROP_TYPE_S32) {
        callSetter(object, property, &value, sizeof(value));
    }
}

void setVectorParam(KxObject* object, BoundProperty property, f32 x, f32 y, f32 z, f32 w) {
    if (property == nullptr) return;
    const f32 floats[4] = {x, y, z, w};
    const s32 ints[4] = {truncate(x), truncate(y), truncate(z), truncate(w)};
    switch (property->mType) {
    case KX_PROP_TYPE_COLOR: {
        const u32 colour = (static_cast<u32>(ints[0]) & 0xFF) | ((static_cast<u32>(ints[1]) & 0xFF) << 8) |
                           ((static_cast<u32>(ints[2]) & 0xFF) << 16) | ((static_cast<u32>(ints[3]) & 0xFF) << 24);
        callSetter(object, property, &colour, sizeof(colour));
        break;
    }
    case KX_PROP_TYPE_POINT:
    case KX_PROP_TYPE_SIZE: callSetter(object, property, ints, 8); break;
    case KX_PROP_TYPE_RECT: callSetter(object, property, ints, 16); break;
    case KX_PROP_TYPE_POINTF:
    case KX_PROP_TYPE_SIZEF: callSetter(object, property, floats, 8); break;
    default: callSetter(object, property, floats, 16); break;
    }
}

void setStringParam(KxObject* object, BoundProperty property, const char* text) {
    if (property == nullptr) return;
    // A "cstring" setter takes the characters, a "string" setter the string.
    if (property->mType == KX_PROP_TYPE_CSTRING) {
        const char* characters = text != nullptr ? text : "";
        callSetter(object, property, &characters, sizeof(characters));
        return;
    }
    if (property->mType != KX_PROP_TYPE_STRING) return;
    const KxString value = text != nullptr && text[0] != '\0' ? KxString(text) : KxString();
    callSetter(object, property, &value, sizeof(value));
}

void applyStaticParam(KxObject* object, const StaticParam* param) {
    if (object == nullptr || param == nullptr || param->mpProperty == nullptr) return;
    BoundProperty property = param->mpProperty;
    const void* data = param->mValue.mpData;
    const u8 type = param->mType;
    if (type == 1) {
        setIntegerParam(object, property, read<s32>(data, 0));
    } else if (type == 2 || isPlainValueType(type)) {
        const u32 value = read<u32>(data, 0);
        callSetter(object, property, &value, sizeof(value));
    } else if (type == 3) {
        const u8 bit = read<u8>(data, 0) & 1;
        callSetter(object, property, &bit, 1);
    } else if (type == 4) {
        setVectorParam(object, property, read<f32>(data, 0), read<f32>(data, 1), read<f32>(data, 2),
                       read<f32>(data, 3));
    } else if (type == 6) {
        setStringParam(object, property, param->mValue.mpText);
    } else if (type == 17) {
        const u8 value = static_cast<u8>(param->mValue.mInline);
        callSetter(object, property, &value, 1);
    } else if (type == 18) {
        setIntegerParam(object, property, static_cast<s32>(static_cast<u32>(param->mValue.mInline)));
    }
}

void evaluateKeyedParam(f32 frame, f32 previous, KeyedSlot* slot, bool force) {
    if (slot == nullptr || slot->mpParam == nullptr || slot->mpTarget == nullptr) return;
    const KeyedParam& param = *slot->mpParam;
    const u32 count = param.mKeyCount;
    if (count == 0 || param.mpProperty == nullptr || param.mpKeys == nullptr) return;
    if (!force && count == 1 && param.mType != 12 && param.mType != 15) return;
    const u32 i = findKey(param, slot->mKey, frame);
    slot->mKey = i;
    const Span span{param.mpKeys, count, i, frame};
    if (span.kind() == 2) {
        const f32 low = frame < previous ? frame : previous, high = frame < previous ? previous : frame;
        const f32 at = span.frameOf(i);
        if (!(low < at && at <= high)) return;
    }
    applyKeyed(slot->mpTarget, param, span);
}

}  // namespace nGUI
