#pragma once
// Element-wise comparison of matrices for the physics tests, naming the first
// element that differs.
#include <gtest/gtest.h>

#include <cmath>

#include "core/math/KxMatrix44.h"

inline ::testing::AssertionResult sameMatrix(const KxMatrix44& a, const KxMatrix44& b, f32 tolerance = 1e-4f) {
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) {
            if (std::fabs(a.m[r][c] - b.m[r][c]) > tolerance) {
                return ::testing::AssertionFailure() << "element " << r << "," << c << ": " << a.m[r][c] << " vs "
                                                     << b.m[r][c];
            }
        }
    }
    return ::testing::AssertionSuccess();
}
