#pragma once
// The CPU twin of the soft body's programs on the generated strip: its
// texels read in the file's formats, the relaxation and sphere-collision
// programs, and a whole run of the sample soft body's steps. The pass and
// step tests compare the simulation's read-backs with it; the whole-program
// check projects its positions.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "model_fixture/DeformWeightMapWriter.h"
#include "physics/secondary/rDeformWeightMap.h"

namespace nSoftBodyPassTest {

using nModelFixture::DwmFile;
using nModelFixture::DwmLevel;
constexpr u32 ROWS = 2;
constexpr u32 TEXELS = 32 * ROWS;

struct Texel {
    f32 v[4];
};

// Byte offset of texel `texel` of level texture `k` in the level's bytes.
inline size_t texelOffset(u32 k, u32 texel) {
    size_t offset = 0;
    for (u32 i = 0; i < k; ++i) offset += size_t(ROWS) * rDeformWeightMap::textureRowBytes(i);
    return offset + size_t(texel) * rDeformWeightMap::textureRowBytes(k) / 32;
}

inline f32 fromHalf(u16 h) {
    const u32 sign = (h >> 15) & 1, exponent = (h >> 10) & 31, mantissa = h & 1023;
    f32 magnitude = exponent == 0 ? std::ldexp(f32(mantissa), -24) : std::ldexp(f32(mantissa | 1024), s32(exponent) - 25);
    return sign != 0 ? -magnitude : magnitude;
}

inline Texel getTexel(const DwmLevel& level, u32 k, u32 texel) {
    const u8* at = level.texels.data() + texelOffset(k, texel);
    Texel out{};
    if (rDeformWeightMap::textureFormat(k) == rDeformWeightMap::FORMAT_RGBA32F) {
        std::memcpy(out.v, at, 16);
        return out;
    }
    for (u32 c = 0; c < 4; ++c) {
        u16 half;
        std::memcpy(&half, at + 2 * c, 2);
        out.v[c] = fromHalf(half);
    }
    return out;
}

inline KxVector3 xyzOf(const Texel& t) { return {t.v[0], t.v[1], t.v[2], 0.0f}; }

// The relaxation program's twin for constraint group `group`.
inline std::vector<Texel> relaxTwin(const std::vector<Texel>& current, const std::vector<Texel>& target, const DwmLevel& level,
                             u32 group, f32 alpha, f32 weightOffset) {
    std::vector<Texel> out = current;
    for (u32 t = 0; t < TEXELS; ++t) {
        const Texel& x = current[t];
        if (!(x.v[3] > 0.0f)) {
            out[t] = {{target[t].v[0], target[t].v[1], target[t].v[2], x.v[3]}};
            continue;
        }
        const Texel c = getTexel(level, 1 + group, t);
        const f32 k = std::clamp(c.v[3] + weightOffset, 0.0f, 1.0f);
        const s32 dc = s32(std::round(c.v[0])), dr = s32(std::round(c.v[1]));
        const s32 oc = s32(t % 32) + dc, orow = s32(t / 32) + dr;
        if (!(k > 0.0f) || (dc == 0 && dr == 0) || oc < 0 || oc >= 32 || orow < 0 || orow >= s32(ROWS)) continue;
        const Texel& y = current[u32(orow) * 32 + u32(oc)];
        const f32 total = x.v[3] + std::max(y.v[3], 0.0f);
        const KxVector3 d = xyzOf(y) - xyzOf(x);
        const f32 l = d.length();
        if (!(l > 0.0f) || !(total > 0.0f)) continue;
        const KxVector3 p = xyzOf(x) + d * ((l - c.v[2]) / l * (x.v[3] / total) * alpha * k);
        out[t] = {{p.x, p.y, p.z, x.v[3]}};
    }
    return out;
}

// The collision program's twin for spheres only (centre, radius + size).
inline std::vector<Texel> sphereTwin(const std::vector<Texel>& current, const KxVector3& centre, f32 radius) {
    std::vector<Texel> out = current;
    for (u32 t = 0; t < TEXELS; ++t) {
        if (!(current[t].v[3] > 0.0f)) continue;
        const KxVector3 d = xyzOf(current[t]) - centre;
        const f32 l = d.length();
        if (!(l < radius)) continue;
        const KxVector3 p = l > 0.0f ? centre + d * (radius / l) : centre + KxVector3{0.0f, radius, 0.0f, 0.0f};
        out[t] = {{p.x, p.y, p.z, current[t].v[3]}};
    }
    return out;
}


// The sample's first positions: the rest pose's, with the mobility of the
// initial texture.
inline std::vector<Texel> sampleTwinStart(const nModelFixture::SoftBodySample& sample) {
    std::vector<Texel> out(TEXELS);
    for (u32 t = 0; t < TEXELS; ++t) {
        const Texel rest = getTexel(sample.map.levels[0], 10, t);
        out[t] = {{rest.v[0], rest.v[1], rest.v[2], getTexel(sample.map.levels[0], 0, t).v[3]}};
    }
    return out;
}

// The sample soft body after `steps` steps of 1/60 s from `start`: the
// integration under the map's gravity (the target stands still, so every
// frame matrix is the identity), the eight groups once, the sample's
// sphere grown by the vertex size; the resolve only copies.
inline std::vector<Texel> sampleTwinRun(const nModelFixture::SoftBodySample& sample, const std::vector<Texel>& start,
                                        u32 steps, f32 gravity, f32 vertexSize) {
    const DwmLevel& level = sample.map.levels[0];
    const KxVector3 centre{sample.sphereCentre[0], sample.sphereCentre[1], sample.sphereCentre[2], 0.0f};
    const f32 h2 = 1.0f / 3600.0f;
    std::vector<Texel> previous = start, current = start;
    for (u32 step = 0; step < steps; ++step) {
        std::vector<Texel> next = current;
        for (u32 t = 0; t < TEXELS; ++t) {
            const f32 m = getTexel(level, 13, t).v[3];
            const KxVector3 c = xyzOf(current[t]);
            const KxVector3 p = c + ((c - xyzOf(previous[t])) + KxVector3{0.0f, gravity, 0.0f, 0.0f} * h2) * m;
            next[t] = {{p.x, p.y, p.z, current[t].v[3]}};
        }
        previous = current;
        for (u32 k = 0; k < 8; ++k) next = relaxTwin(next, start, level, k, 1.0f, 0.0f);
        current = sphereTwin(next, centre, sample.sphereRadius + vertexSize);
    }
    return current;
}

}  // namespace nSoftBodyPassTest
