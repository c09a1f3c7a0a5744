#pragma once
// Second-order harmonics of the least light units, as the tests compute the
// lighting they expect: a directional light of colour c towards d, and a
// hemisphere light's constant term, evaluated in the irradiance form the
// primitive program uses.
#include <cmath>

#include "core/math/KxVector.h"

struct LightHarmonics {
    f32 L[3][9] = {};

    void addDirectional(const f32 (&c)[3], KxVector3 d) {
        const f32 pi = 3.14159265f;
        const f32 y[9] = {0.2820948f,
                          -0.4886025f * d.y,
                          0.4886025f * d.z,
                          -0.4886025f * d.x,
                          1.0925484f * d.x * d.y,
                          -1.0925484f * d.y * d.z,
                          0.3153916f * (3 * d.z * d.z - 1),
                          -1.0925484f * d.x * d.z,
                          0.5462742f * (d.x * d.x - d.y * d.y)};
        for (u32 k = 0; k < 3; ++k) {
            for (u32 i = 0; i < 9; ++i) L[k][i] += pi * c[k] * y[i];
        }
    }
    void addHemisphere(const f32 (&c)[3]) {
        for (u32 k = 0; k < 3; ++k) L[k][0] += 2.0f * std::sqrt(3.14159265f) * c[k];
    }
    // The irradiance-evaluation form (Sloan), channel k, at the normal n.
    f32 evaluate(u32 k, KxVector3 n) const {
        const f32 c0 = 0.28209478f, c1 = 0.325735f, c2 = 0.2731371f, c3 = 0.07884789f, c4 = 0.13656855f;
        const f32* l = L[k];
        const f32 a[4] = {-c1 * l[3], -c1 * l[1], c1 * l[2], c0 * l[0] - c3 * l[6]};
        const f32 b[4] = {c2 * l[4], -c2 * l[5], 3 * c3 * l[6], -c2 * l[7]};
        return a[0] * n.x + a[1] * n.y + a[2] * n.z + a[3] + b[0] * n.x * n.y + b[1] * n.y * n.z + b[2] * n.z * n.z +
               b[3] * n.z * n.x + c4 * l[8] * (n.x * n.x - n.y * n.y);
    }
};
