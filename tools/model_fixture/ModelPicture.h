#pragma once
// The picture a generated model should make, computed from its triangles
// and its materials' flat colours: each vertex placed in the world by the
// caller, projected through a camera's view and projection and filled by
// depth, five samples a pixel. A pixel whose samples all see the same
// material (or all see nothing) is certain; one that straddles an edge is
// left out of the comparison, since which side a rasteriser gives it is its
// own rule.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <vector>

#include "core/math/KxMatrix44.h"
#include "model_fixture/ModelWriter.h"

namespace nModelPicture {

struct Picture {
    u32 width = 0, height = 0;
    std::vector<u32> colour;  // 0xAABBGGRR
    std::vector<bool> certain;
    std::vector<s32> material;  // -1: nothing
};

inline constexpr u32 kSamples = 5;
// The corners lie nearer the pixel's sides than a four-sample rasteriser's
// outermost samples (1/8 from them), so a pixel an edge cuts that near a
// side is not taken for certain.
inline constexpr f32 kSampleAt[kSamples][2] = {{0.5f, 0.5f}, {0.1f, 0.1f}, {0.9f, 0.1f}, {0.1f, 0.9f}, {0.9f, 0.9f}};

using Point = std::array<f32, 3>;

// `p` turned by the unit quaternion (x, y, z, w).
inline Point turned(const Point& p, f32 x, f32 y, f32 z, f32 w) {
    const Point t{2.0f * (y * p[2] - z * p[1]), 2.0f * (z * p[0] - x * p[2]), 2.0f * (x * p[1] - y * p[0])};
    return {p[0] + w * t[0] + (y * t[2] - z * t[1]), p[1] + w * t[1] + (z * t[0] - x * t[2]), p[2] + w * t[2] + (x * t[1] - y * t[0])};
}

struct ScreenPoint {
    f32 x, y, inverseW;
};

inline ScreenPoint project(const Point& world, const KxMatrix44& viewProjection, u32 w, u32 h) {
    f32 clip[4];
    for (u32 c = 0; c < 4; ++c)
        clip[c] = world[0] * viewProjection.m[0][c] + world[1] * viewProjection.m[1][c] + world[2] * viewProjection.m[2][c] +
                  viewProjection.m[3][c];
    return {(clip[0] / clip[3] + 1.0f) * 0.5f * f32(w), (1.0f - clip[1] / clip[3]) * 0.5f * f32(h), 1.0f / clip[3]};
}

inline f32 edge(const ScreenPoint& a, const ScreenPoint& b, f32 x, f32 y) {
    return (b.x - a.x) * (y - a.y) - (b.y - a.y) * (x - a.x);
}

// The samples of a w x h picture: the nearest material each sees, by
// 1 / w (linear on the screen).
struct Samples {
    Samples(u32 width, u32 height)
        : w(width), h(height), nearness(size_t(w) * h * kSamples, 0.0f), seen(size_t(w) * h * kSamples, -1) {}
    u32 w, h;
    std::vector<f32> nearness;
    std::vector<s32> seen;

    void fillTriangle(const ScreenPoint (&t)[3], s32 material) {
        const f32 area = edge(t[0], t[1], t[2].x, t[2].y);
        if (std::fabs(area) < 1e-6f) return;
        const s32 x0 = std::max(0, s32(std::floor(std::min({t[0].x, t[1].x, t[2].x}))));
        const s32 x1 = std::min(s32(w) - 1, s32(std::ceil(std::max({t[0].x, t[1].x, t[2].x}))));
        const s32 y0 = std::max(0, s32(std::floor(std::min({t[0].y, t[1].y, t[2].y}))));
        const s32 y1 = std::min(s32(h) - 1, s32(std::ceil(std::max({t[0].y, t[1].y, t[2].y}))));
        for (s32 y = y0; y <= y1; ++y) {
            for (s32 x = x0; x <= x1; ++x) {
                for (u32 s = 0; s < kSamples; ++s) {
                    const f32 sx = f32(x) + kSampleAt[s][0], sy = f32(y) + kSampleAt[s][1];
                    const f32 b0 = edge(t[1], t[2], sx, sy) / area, b1 = edge(t[2], t[0], sx, sy) / area;
                    const f32 b2 = 1.0f - b0 - b1;
                    if (b0 < 0.0f || b1 < 0.0f || b2 < 0.0f) continue;
                    const f32 near = b0 * t[0].inverseW + b1 * t[1].inverseW + b2 * t[2].inverseW;
                    const size_t i = (size_t(y) * w + size_t(x)) * kSamples + s;
                    if (near <= 0.0f || near <= nearness[i]) continue;
                    nearness[i] = near;
                    seen[i] = material;
                }
            }
        }
    }

    // Every triangle of `model`, its vertices put in the world by `place`
    // (model-space point to world point).
    template <class Place>
    void fillModel(const nModelFixture::Model& model, const Place& place, const KxMatrix44& viewProjection) {
        for (const nModelFixture::Primitive& primitive : model.primitives) {
            for (u32 i = primitive.firstIndex; i + 3 <= primitive.firstIndex + primitive.indexCount; i += 3) {
                ScreenPoint t[3];
                for (u32 k = 0; k < 3; ++k) {
                    Point p;
                    const size_t vertex = primitive.baseVertex + model.indices[i + k];
                    std::memcpy(p.data(), model.vertices.data() + vertex * nModelFixture::kStrideRigid, sizeof(p));
                    t[k] = project(place(p), viewProjection, w, h);
                }
                fillTriangle(t, s32(primitive.material));
            }
        }
    }

    // The picture: each material's colour by `colourOf`, `clear` where
    // nothing is.
    template <class ColourOf>
    Picture resolve(const ColourOf& colourOf, u32 clear) const {
        Picture picture{w, h, std::vector<u32>(size_t(w) * h), std::vector<bool>(size_t(w) * h), std::vector<s32>(size_t(w) * h)};
        for (size_t p = 0; p < size_t(w) * h; ++p) {
            const s32 first = seen[p * kSamples];
            bool same = true;
            for (u32 s = 1; s < kSamples; ++s) same = same && seen[p * kSamples + s] == first;
            picture.material[p] = first;
            picture.certain[p] = same;
            picture.colour[p] = first < 0 ? clear : colourOf(u32(first));
        }
        return picture;
    }
};

// The certain pixels of `expected` that `rgba` misses by more than
// `tolerance` in a colour channel.
inline u32 wrongPixels(const Picture& expected, const std::vector<u8>& rgba, u32 tolerance) {
    u32 wrong = 0;
    for (size_t p = 0; p < expected.colour.size(); ++p) {
        if (!expected.certain[p]) continue;
        for (u32 k = 0; k < 3; ++k) {
            const s32 want = s32(expected.colour[p] >> (8 * k) & 0xFFu);
            if (std::abs(s32(rgba[p * 4 + k]) - want) > s32(tolerance)) {
                ++wrong;
                break;
            }
        }
    }
    return wrong;
}

// The certain pixels of `expected` that see material `material` (-1:
// nothing).
inline u32 certainPixelsOf(const Picture& expected, s32 material) {
    u32 count = 0;
    for (size_t p = 0; p < expected.material.size(); ++p) count += expected.certain[p] && expected.material[p] == material;
    return count;
}

}  // namespace nModelPicture
