#include "core/math/KxTrackCursor.h"

#include <cmath>
#include <cstring>

namespace {

template <class T>
T readAt(const u8* at) {
    T value;
    std::memcpy(&value, at, sizeof(value));
    return value;
}

const u8* addressAt(const u8* at) { return reinterpret_cast<const u8*>(static_cast<uintptr_t>(readAt<u64>(at))); }

// A quantised field u of `bits` bits: (u - 8) / D, D being 15 less than the
// field's largest value.
f32 unquantise(u32 value, u32 bits) {
    const s32 range = static_cast<s32>((1u << bits) - 1) - 15;
    return static_cast<f32>(static_cast<s32>(value) - 8) / static_cast<f32>(range);
}

bool fits(const u8* key, u32 stride, const u8* end) {
    return end == nullptr || (key <= end && static_cast<uintptr_t>(end - key) >= stride);
}

// The walk both cursors share: moves (start, key) to the key that holds
// `frame` and answers the fraction within it (0 on a key that ends the walk).
template <class Duration>
f32 walkTo(f32 frame, const u8* first, u32 stride, const u8* end, f32& start, const u8*& key, Duration duration) {
    if (frame < start && frame < start - frame) {
        key = first;
        start = 0.0f;
    }
    if (frame >= start) {
        f32 length = duration(key);
        for (;;) {
            if (length == 0.0f) return 0.0f;
            if (frame < start + length) return (frame - start) / length;
            if (!fits(key + stride, stride, end)) return 0.0f;
            start += length;
            key += stride;
            length = duration(key);
        }
    }
    for (;;) {
        if (key == first) return 0.0f;
        key -= stride;
        const f32 length = duration(key);
        start -= length;
        if (frame >= start) return length > 0.0f ? (frame - start) / length : 0.0f;
    }
}

// ---- Vector and quaternion encodings ----

struct Bounds {
    f32 scale[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    f32 bias[4] = {};
};

// Only the quantised encodings have a bounds record; for the others the
// field may hold anything (their owners do not relocate it), so it is not read.
bool hasBounds(u32 kind) { return kind == 4 || kind == 5 || kind == 7 || (kind >= 11 && kind <= 15); }

Bounds boundsOf(const u8* track) {
    Bounds bounds;
    if (!hasBounds(track[KxTrackLayout::KIND])) return bounds;
    if (const u8* record = addressAt(track + KxTrackLayout::BOUNDS)) {
        std::memcpy(bounds.scale, record, sizeof(bounds.scale));
        std::memcpy(bounds.bias, record + 16, sizeof(bounds.bias));
    }
    return bounds;
}

bool isQuaternion(u32 kind) { return kind == 6 || kind == 7 || kind == 9 || (kind >= 11 && kind <= 15); }

f32 vectorDuration(u32 kind, const u8* key) {
    switch (kind) {
        case 3: return static_cast<f32>(readAt<u32>(key + 12));
        case 4: return static_cast<f32>(readAt<u16>(key + 6));
        case 5: return static_cast<f32>(key[3]);
        case 6: return static_cast<f32>(readAt<u64>(key) >> 56);
        case 7:
        case 11:
        case 12:
        case 13: return static_cast<f32>(readAt<u32>(key) >> 28);
        case 8:
        case 9: return 1.0f;
        case 14: return static_cast<f32>(readAt<u16>(key + 4) >> 12);
        case 15: return static_cast<f32>(key[4] >> 4);
        default: return 0.0f;
    }
}

KxVector4 throughBounds(const u32 (&fields)[4], u32 bits, const Bounds& bounds, int count) {
    f32 out[4] = {};
    for (int i = 0; i < count; ++i) out[i] = unquantise(fields[i], bits) * bounds.scale[i] + bounds.bias[i];
    return {out[0], out[1], out[2], out[3]};
}

f32 signed14(u64 key, u32 shift) {
    s32 value = static_cast<s32>((key >> shift) & 0x3FFF);
    if ((value & 0x2000) != 0) value -= 0x4000;
    return static_cast<f32>(value) / 4096.0f;
}

KxVector4 singleAxis(u32 key, int axis, const Bounds& bounds) {
    f32 out[4] = {bounds.bias[0], bounds.bias[1], bounds.bias[2], 0.0f};
    out[axis] = unquantise(key & 0x3FFF, 14) * bounds.scale[axis] + bounds.bias[axis];
    out[3] = unquantise(key >> 14 & 0x3FFF, 14) * bounds.scale[3] + bounds.bias[3];
    return {out[0], out[1], out[2], out[3]};
}

// A key as decoded before normalisation.
KxVector4 decodeVector(u32 kind, const u8* key, const Bounds& bounds) {
    switch (kind) {
        case 3:
        case 8: return {readAt<f32>(key), readAt<f32>(key + 4), readAt<f32>(key + 8), 0.0f};
        case 4: {
            const u32 f[4] = {readAt<u16>(key), readAt<u16>(key + 2), readAt<u16>(key + 4), 0};
            return throughBounds(f, 16, bounds, 3);
        }
        case 5: {
            const u32 f[4] = {key[0], key[1], key[2], 0};
            return throughBounds(f, 8, bounds, 3);
        }
        case 6: {
            const u64 k = readAt<u64>(key);
            return {signed14(k, 42), signed14(k, 28), signed14(k, 14), signed14(k, 0)};
        }
        case 7: {
            const u32 k = readAt<u32>(key);
            const u32 f[4] = {k >> 21 & 0x7F, k >> 14 & 0x7F, k >> 7 & 0x7F, k & 0x7F};
            return throughBounds(f, 7, bounds, 4);
        }
        case 9: return {readAt<f32>(key), readAt<f32>(key + 4), readAt<f32>(key + 8), readAt<f32>(key + 12)};
        case 11:
        case 12:
        case 13: return singleAxis(readAt<u32>(key), static_cast<int>(kind) - 11, bounds);
        case 14: {
            const u32 h0 = readAt<u16>(key), h1 = readAt<u16>(key + 2), h2 = readAt<u16>(key + 4);
            const u32 f[4] = {h0 & 0x7FF, (h0 >> 11) << 6 | (h1 & 0x3F), (h1 >> 6) << 1 | (h2 & 1), h2 >> 1 & 0x7FF};
            return throughBounds(f, 11, bounds, 4);
        }
        case 15: {
            const u32 f[4] = {static_cast<u32>(key[0] << 1 | (key[1] & 1)), static_cast<u32>((key[1] >> 1) << 2 | (key[2] & 3)),
                              static_cast<u32>((key[2] >> 2) << 3 | (key[3] & 7)),
                              static_cast<u32>((key[3] >> 3) << 4 | (key[4] & 15))};
            return throughBounds(f, 9, bounds, 4);
        }
        default: return {0.0f, 0.0f, 0.0f, 1.0f};
    }
}

// A quaternion of zero length (or not finite) normalises to the identity.
KxVector4 normalised(const KxVector4& q) {
    const f32 length = q.length();
    if (!(length > 0.0f) || !std::isfinite(length)) return {0.0f, 0.0f, 0.0f, 1.0f};
    return q * (1.0f / length);
}

KxVector4 interpolateVector(u32 kind, const u8* key, const u8* next, f32 t, const Bounds& bounds) {
    const KxVector4 a = decodeVector(kind, key, bounds);
    if (!isQuaternion(kind)) {
        if (next == nullptr) return {a.x, a.y, a.z, 0.0f};
        const KxVector4 b = decodeVector(kind, next, bounds);
        const KxVector4 v = a * (1.0f - t) + b * t;
        return {v.x, v.y, v.z, 0.0f};
    }
    if (next == nullptr) return kind == 9 ? a : normalised(a);
    KxVector4 b = decodeVector(kind, next, bounds);
    if (a.dot(b) < 0.0f) b = b * -1.0f;
    return normalised(a * (1.0f - t) + b * t);
}

// ---- Float encodings ----

f32 floatDuration(u32 kind, const u8* key) {
    switch (kind) {
        case 1: return 1.0f;
        case 3: return static_cast<f32>(readAt<u32>(key + 4));
        case 4: return static_cast<f32>(readAt<u16>(key + 2));
        case 5: return static_cast<f32>(key[1]);
        default: return 0.0f;
    }
}

f32 decodeFloat(u32 kind, const u8* key, f32 scale, f32 bias) {
    switch (kind) {
        case 3: return readAt<f32>(key);
        case 4: return unquantise(readAt<u16>(key), 16) * scale + bias;
        case 5: return unquantise(key[0], 8) * scale + bias;
        default: return 0.0f;
    }
}

}  // namespace

// ---- KxTrackCursor ----

u32 KxTrackCursor::keyStride(u32 kind) {
    static constexpr u8 strides[16] = {0, 0, 0, 16, 8, 4, 8, 4, 12, 16, 0, 4, 4, 4, 6, 5};
    return kind < 16 ? strides[kind] : 0;
}

void KxTrackCursor::init(const u8* track, const u8* imageEnd) {
    mpTrack = track;
    mStart = 0.0f;
    mpKey = track != nullptr ? addressAt(track + KxTrackLayout::KEYS) : nullptr;
    mWeight = track != nullptr ? readAt<f32>(track + KxTrackLayout::WEIGHT) : 0.0f;
    mpEnd = imageEnd;
}

KxVector4 KxTrackCursor::sample(f32 frame) {
    if (mpTrack == nullptr) return {0.0f, 0.0f, 0.0f, 1.0f};
    const u32 kind = mpTrack[KxTrackLayout::KIND];
    if (kind == 1 || kind == 2) {
        const u8* constant = mpTrack + KxTrackLayout::CONSTANT;
        return {readAt<f32>(constant), readAt<f32>(constant + 4), readAt<f32>(constant + 8), readAt<f32>(constant + 12)};
    }
    const u32 stride = keyStride(kind);
    const u8* first = addressAt(mpTrack + KxTrackLayout::KEYS);
    if (stride == 0 || first == nullptr || mpKey == nullptr || !fits(first, stride, mpEnd)) return {0.0f, 0.0f, 0.0f, 1.0f};
    const f32 t = walkTo(frame, first, stride, mpEnd, mStart, mpKey,
                         [kind](const u8* key) { return vectorDuration(kind, key); });
    const u8* next = t != 0.0f && fits(mpKey + stride, stride, mpEnd) ? mpKey + stride : nullptr;
    return interpolateVector(kind, mpKey, next, t, boundsOf(mpTrack));
}

// ---- KxFloatTrackCursor ----

u32 KxFloatTrackCursor::keyStride(u32 kind) {
    static constexpr u8 strides[6] = {0, 4, 0, 8, 4, 2};
    return kind < 6 ? strides[kind] : 0;
}

void KxFloatTrackCursor::init(const u8* track, const u8* imageEnd) {
    mpTrack = track;
    mStart = 0.0f;
    mpKey = track != nullptr ? addressAt(track + KxFloatTrackLayout::KEYS) : nullptr;
    mpEnd = imageEnd;
}

f32 KxFloatTrackCursor::sample(f32 frame) {
    if (mpTrack == nullptr) return 0.0f;
    const u32 kind = mpTrack[KxFloatTrackLayout::KIND];
    const f32 bias = readAt<f32>(mpTrack + KxFloatTrackLayout::BIAS);
    if (kind == 2) return bias;
    const u32 stride = keyStride(kind);
    const u8* first = addressAt(mpTrack + KxFloatTrackLayout::KEYS);
    if (stride == 0 || first == nullptr || mpKey == nullptr || !fits(first, stride, mpEnd)) return 0.0f;
    const f32 t = walkTo(frame, first, stride, mpEnd, mStart, mpKey,
                         [kind](const u8* key) { return floatDuration(kind, key); });
    const f32 scale = readAt<f32>(mpTrack + KxFloatTrackLayout::SCALE);
    const f32 a = decodeFloat(kind, mpKey, scale, bias);
    if (t == 0.0f || !fits(mpKey + stride, stride, mpEnd)) return a;
    return (1.0f - t) * a + t * decodeFloat(kind, mpKey + stride, scale, bias);
}
