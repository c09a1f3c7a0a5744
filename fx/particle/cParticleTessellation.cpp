// The spline tessellation and the trail cut that the strip points and the
// strip kinds apply to a finished point list, in the strides of the
// callers' vertex formats so that they work in place.
#include <cstring>

#include "fx/particle/cParticleGenerator.h"

namespace {

// Lagrange weights of the cubic through W0..W3 at u = 0, 1, 2, 3: row i
// gives Wi's share of the coefficients of u^0 .. u^3.
constexpr f32 kTessellateWeights[4][4] = {
    {1.0f, -11.0f / 6.0f, 1.0f, -1.0f / 6.0f},
    {0.0f, 3.0f, -5.0f / 2.0f, 1.0f / 2.0f},
    {0.0f, -3.0f / 2.0f, 2.0f, -1.0f / 2.0f},
    {0.0f, 1.0f / 3.0f, -1.0f / 2.0f, 1.0f / 6.0f},
};
constexpr f32 kTessellateThird = 0.33333334f;

// Only x, y and z of an element are written; the caller's attributes stay.
void tessellateWrite(u8* element, const KxVector3& p) {
    const f32 xyz[3] = {p.x, p.y, p.z};
    std::memcpy(element, xyz, sizeof(xyz));
}

KxVector3 tessellateMirror(const KxVector3& end, const KxVector3& inner) { return end * 2.0f - inner; }

u32 tessellateStrided(u8* out, u32 stride, const KxVector3* p, u32 n, u32 r) {
    // The first window reaches P[2]: shorter lists are passed through.
    if (n < 3 || r == 0) {
        for (u32 k = 0; k < n; ++k) tessellateWrite(out + k * stride, p[k]);
        return n;
    }
    const f32 step = (1.0f / f32(r + 1)) * kTessellateThird;
    for (u32 j = 0; j + 1 < n; ++j) {
        KxVector3 w[4];
        if (j == 0) {
            w[0] = tessellateMirror(p[0], p[1]), w[1] = p[0], w[2] = p[1], w[3] = p[2];
        } else if (j == n - 2) {
            w[0] = p[n - 3], w[1] = p[n - 2], w[2] = p[n - 1], w[3] = tessellateMirror(p[n - 1], p[n - 2]);
        } else {
            w[0] = p[j - 1], w[1] = p[j], w[2] = p[j + 1], w[3] = p[j + 2];
        }
        KxVector3 c[4];
        for (u32 power = 0; power < 4; ++power) {
            c[power] = w[0] * kTessellateWeights[0][power] + w[1] * kTessellateWeights[1][power] +
                       w[2] * kTessellateWeights[2][power] + w[3] * kTessellateWeights[3][power];
        }
        u8* segment = out + j * (r + 1) * stride;
        tessellateWrite(segment, p[j]);
        f32 d = kTessellateThird;
        for (u32 k = 1; k <= r; ++k) {
            d += step;
            const f32 u = 3.0f * d;
            tessellateWrite(segment + k * stride, ((c[3] * u + c[2]) * u + c[1]) * u + c[0]);
        }
    }
    tessellateWrite(out + (n - 1) * (r + 1) * stride, p[n - 1]);
    return n + r * (n - 1);
}

bool cutStepIsLong(const u8* points, u32 stride, u32 k, f32 threshold) {
    f32 a[3], b[3];
    std::memcpy(a, points + k * stride, sizeof(a));
    std::memcpy(b, points + (k + 1) * stride, sizeof(b));
    const f32 dx = a[0] - b[0], dy = a[1] - b[1], dz = a[2] - b[2];
    return dx * dx + dy * dy + dz * dz > threshold;
}

bool cutStrided(const u8* points, u32 stride, u32 m, f32 threshold, u32* out) {
    u32 i = 0;
    while (i < m && !cutStepIsLong(points, stride, i, threshold)) ++i;
    if (i == m) {
        out[0] = m;
        out[1] = 0;
        return false;
    }
    u32 j = i + 1;
    while (j < m && cutStepIsLong(points, stride, j, threshold)) ++j;
    out[0] = i;
    out[1] = j;
    return true;
}

}  // namespace

u32 cParticleGenerator::tessellateSpline32(void* out, const KxVector3* points, u32 n, u32 r) const {
    return tessellateStrided(static_cast<u8*>(out), 32, points, n, r);
}

u32 cParticleGenerator::tessellateSpline(void* out, const KxVector3* points, u32 n, u32 r) const {
    return tessellateStrided(static_cast<u8*>(out), 64, points, n, r);
}

f32 cParticleGenerator::trailCutThreshold() const { return (mUniformScale * 0.1f) * mUniformScale; }

bool cParticleGenerator::findTrailCut16(const void* points, u32 m, u32* out) const {
    return cutStrided(static_cast<const u8*>(points), 16, m, trailCutThreshold(), out);
}

bool cParticleGenerator::findTrailCut32(const void* points, u32 m, u32* out) const {
    return cutStrided(static_cast<const u8*>(points), 32, m, trailCutThreshold(), out);
}

bool cParticleGenerator::findTrailCut(const void* points, u32 m, u32* out) const {
    return cutStrided(static_cast<const u8*>(points), 64, m, trailCutThreshold(), out);
}
