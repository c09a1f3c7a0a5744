#include "fx/light/ShProjection.h"

void shProjectDirectional(const KxVector3& d, const KxVector3& c, f32 out[36]) {
    const f32 x = d.x, y = d.y, z = d.z;
    const f32 lobe[9] = {0.8340965f,
                         -1.444698f * y,
                         1.444698f * z,
                         -1.444698f * x,
                         3.2384417f * x * y,
                         -3.2384417f * y * z,
                         2.7976465f * z * z - 0.9325488f,
                         -3.2384417f * x * z,
                         1.6152192f * (x * x - y * y)};
    const f32 colour[3] = {c.x, c.y, c.z};
    for (u32 k = 0; k < 3; ++k) {
        for (u32 i = 0; i < 9; ++i) out[12 * k + i] = lobe[i] * colour[k];
    }
}

void shProjectHemisphere(const KxVector3& axis, const KxVector3& upper, const KxVector3& lower, f32 out[36]) {
    const f32 u[3] = {upper.x, upper.y, upper.z};
    const f32 l[3] = {lower.x, lower.y, lower.z};
    for (u32 k = 0; k < 3; ++k) {
        f32* channel = out + 12 * k;
        const f32 s = u[k] + l[k];
        const f32 h = (u[k] - l[k]) * 0.5f;
        channel[0] = 2.6586814f * s;
        channel[1] = -3.0699797f * axis.y * h;
        channel[2] = 3.0699797f * axis.z * h;
        channel[3] = -3.0699797f * axis.x * h;
        channel[4] = 0.0f;
        channel[6] = 0.0f;
        channel[8] = 0.0f;
    }
}
