#pragma once
// The engine's small vector values. Their layouts are what property fields,
// object files and shader constants hold, so fields and sizes must not change.
#include <cmath>

#include "platform/types.h"

// Vectors shorter than this are left as they are by normalisation.
inline constexpr f32 KX_NORMALIZE_EPSILON = 1.1920929e-7f;

struct KxVector2 {
    f32 x = 0.0f;
    f32 y = 0.0f;
};

// Three packed floats, for data that must not carry the padding word.
struct KxFloat3 {
    f32 x = 0.0f;
    f32 y = 0.0f;
    f32 z = 0.0f;
};

// A point or direction of three floats; w is storage only and the operations
// below read x, y and z and write w = 0.
struct alignas(16) KxVector3 {
    f32 x = 0.0f;
    f32 y = 0.0f;
    f32 z = 0.0f;
    f32 w = 0.0f;

    f32 dot(const KxVector3& other) const { return x * other.x + y * other.y + z * other.z; }
    KxVector3 cross(const KxVector3& other) const {
        return {y * other.z - z * other.y, z * other.x - x * other.z, x * other.y - y * other.x, 0.0f};
    }
    f32 length() const { return std::sqrt(dot(*this)); }
    // This vector divided by its length, or unchanged when it is too short.
    KxVector3 normalized() const {
        const f32 len = length();
        return len >= KX_NORMALIZE_EPSILON ? KxVector3{x / len, y / len, z / len, 0.0f}
                                           : KxVector3{x, y, z, 0.0f};
    }
};

inline KxVector3 operator+(const KxVector3& a, const KxVector3& b) {
    return {a.x + b.x, a.y + b.y, a.z + b.z, 0.0f};
}
inline KxVector3 operator-(const KxVector3& a, const KxVector3& b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z, 0.0f};
}
inline KxVector3 operator-(const KxVector3& a) {
    return {-a.x, -a.y, -a.z, 0.0f};
}
inline KxVector3 operator*(const KxVector3& a, f32 s) {
    return {a.x * s, a.y * s, a.z * s, 0.0f};
}
inline KxVector3 operator*(f32 s, const KxVector3& a) {
    return a * s;
}

// Four floats used alike: points with w, colours (red, green, blue, alpha), planes.
struct alignas(16) KxVector4 {
    f32 x = 0.0f;
    f32 y = 0.0f;
    f32 z = 0.0f;
    f32 w = 0.0f;

    f32 dot(const KxVector4& other) const { return x * other.x + y * other.y + z * other.z + w * other.w; }
    f32 length() const { return std::sqrt(dot(*this)); }
};

inline KxVector4 operator+(const KxVector4& a, const KxVector4& b) {
    return {a.x + b.x, a.y + b.y, a.z + b.z, a.w + b.w};
}
inline KxVector4 operator-(const KxVector4& a, const KxVector4& b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z, a.w - b.w};
}
inline KxVector4 operator*(const KxVector4& a, f32 s) {
    return {a.x * s, a.y * s, a.z * s, a.w * s};
}
inline KxVector4 operator*(f32 s, const KxVector4& a) {
    return a * s;
}

struct alignas(16) KxQuaternion {
    f32 x = 0.0f;
    f32 y = 0.0f;
    f32 z = 0.0f;
    f32 w = 0.0f;
};

static_assert(sizeof(KxVector2) == 8 && sizeof(KxFloat3) == 12);
static_assert(sizeof(KxVector3) == 16 && sizeof(KxVector4) == 16 && sizeof(KxQuaternion) == 16);
