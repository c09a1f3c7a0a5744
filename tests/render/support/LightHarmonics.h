#pragma once
// Second-order harmonics of the light units, as the tests compute the
// lighting they expect: a directional light's lobe of colour c towards d,
// and a hemisphere light of an upper and a lower colour along an axis, with
// the coefficients of the lights' projections, evaluated as the model and
// primitive programs do: two thirds of the irradiance form.
#include "core/math/KxVector.h"

struct LightHarmonics {
    f32 L[3][9] = {};

    void addDirectional(const f32 (&c)[3], KxVector3 d) {
        const f32 lobe[9] = {0.8340965f,
                             -1.444698f * d.y,
                             1.444698f * d.z,
                             -1.444698f * d.x,
                             3.2384417f * d.x * d.y,
                             -3.2384417f * d.y * d.z,
                             2.7976465f * d.z * d.z - 0.9325488f,
                             -3.2384417f * d.x * d.z,
                             1.6152192f * (d.x * d.x - d.y * d.y)};
        for (u32 k = 0; k < 3; ++k) {
            for (u32 i = 0; i < 9; ++i) L[k][i] += lobe[i] * c[k];
        }
    }
    void addHemisphere(const f32 (&upper)[3], const f32 (&lower)[3], KxVector3 axis = {0.0f, 1.0f, 0.0f}) {
        for (u32 k = 0; k < 3; ++k) {
            const f32 h = (upper[k] - lower[k]) * 0.5f;
            L[k][0] += 2.6586814f * (upper[k] + lower[k]);
            L[k][1] += -3.0699797f * axis.y * h;
            L[k][2] += 3.0699797f * axis.z * h;
            L[k][3] += -3.0699797f * axis.x * h;
        }
    }
    // A sky of one colour on both sides.
    void addHemisphere(const f32 (&c)[3]) { addHemisphere(c, c); }
    // The programs' evaluation, channel k, at the normal n.
    f32 evaluate(u32 k, KxVector3 n) const {
        const f32 c0 = 0.28209478f, c1 = 0.325735f, c2 = 0.2731371f, c3 = 0.07884789f, c4 = 0.13656855f;
        const f32* l = L[k];
        const f32 a[4] = {-c1 * l[3], -c1 * l[1], c1 * l[2], c0 * l[0] - c3 * l[6]};
        const f32 b[4] = {c2 * l[4], -c2 * l[5], 3 * c3 * l[6], -c2 * l[7]};
        const f32 e = a[0] * n.x + a[1] * n.y + a[2] * n.z + a[3] + b[0] * n.x * n.y + b[1] * n.y * n.z +
                      b[2] * n.z * n.z + b[3] * n.z * n.x + c4 * l[8] * (n.x * n.x - n.y * n.y);
        return e * (2.0f / 3.0f);
    }
};
