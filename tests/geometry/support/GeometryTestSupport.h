#pragma once
// Shorthands of the geometry tests: vectors from three numbers and vector
// comparisons that name the components.
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>

#include "core/math/KxMatrix44.h"
#include "core/math/KxVector.h"

inline KxVector3 vec(f32 x, f32 y, f32 z) {
    return {x, y, z, 0.0f};
}

inline std::ostream& operator<<(std::ostream& out, const KxVector3& v) {
    return out << "(" << v.x << ", " << v.y << ", " << v.z << ", " << v.w << ")";
}

inline ::testing::AssertionResult vectorNear(const char* expectedText, const char* actualText, const char*,
                                             const KxVector3& expected, const KxVector3& actual, f32 tolerance) {
    const bool close = std::fabs(expected.x - actual.x) <= tolerance && std::fabs(expected.y - actual.y) <= tolerance &&
                       std::fabs(expected.z - actual.z) <= tolerance && actual.w == 0.0f;
    if (close) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << actualText << " is " << actual << ", expected " << expectedText << " = "
                                         << expected << " (w 0) within " << tolerance;
}

// Components within the tolerance and the fourth component written 0.
#define EXPECT_VEC_NEAR(expected, actual, tolerance) EXPECT_PRED_FORMAT3(vectorNear, expected, actual, tolerance)
#define EXPECT_VEC_EQ(expected, actual) EXPECT_PRED_FORMAT3(vectorNear, expected, actual, 0.0f)

inline bool isFiniteVector(const KxVector3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z) && std::isfinite(v.w);
}

// A matrix from its four rows.
inline KxMatrix44 rows(const KxVector4& r0, const KxVector4& r1, const KxVector4& r2, const KxVector4& r3) {
    KxMatrix44 m;
    const KxVector4 r[4] = {r0, r1, r2, r3};
    for (int i = 0; i < 4; ++i) {
        m.m[i][0] = r[i].x, m.m[i][1] = r[i].y, m.m[i][2] = r[i].z, m.m[i][3] = r[i].w;
    }
    return m;
}
