#pragma once
// What the screen and mirror picture tests share: writing a read-back
// picture into the test folder, counting the branches a frame recorded, a
// floor's points and depths under a camera, the ambient shadow the mask
// programs compute at a point, and the pixel box a camera-facing quad
// covers, and the mirage's haze weight.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/math/KxMatrix44.h"
#include "fx/screen/uAmbientShadow.h"
#include "fx/screen/uMirage.h"
#include "geometry/shape/KxMatrixOps.h"
#include "platform/gpu/SwapChain.h"
#include "render/device/cDraw.h"

namespace nScreenPicture {

// A picture of w x h written as `name` into KX_TEST_TMP (else /tmp).
inline void writePicture(const std::vector<u8>& rgba, u32 w, u32 h, const std::string& name) {
    const char* folder = std::getenv("KX_TEST_TMP");
    const std::string path = std::string(folder != nullptr && folder[0] != '\0' ? folder : "/tmp") + "/" + name;
    EXPECT_TRUE(nGpu::writePng(path, nGpu::Image{w, h, rgba})) << path;
}

inline u32 branchCount(const cDraw& draw) {
    u32 n = 0;
    while (draw.getBranch(n) != nullptr) ++n;
    return n;
}

inline KxVector4 transform(const KxVector3& p, const KxMatrix44& m) {
    f32 out[4];
    for (u32 c = 0; c < 4; ++c) out[c] = p.x * m.m[0][c] + p.y * m.m[1][c] + p.z * m.m[2][c] + m.m[3][c];
    return {out[0], out[1], out[2], out[3]};
}

// The floor y = 0 under `viewProjection` over w x h pixels: each pixel's
// device depth (1 where the sky is), its floor point and whether it has one.
struct Floor {
    std::vector<f32> depths;
    std::vector<KxVector3> points;
    std::vector<bool> hit;
};
inline Floor floorUnder(const KxMatrix44& viewProjection, u32 w, u32 h) {
    const KxMatrix44 inverse = kxInverseOrIdentity(viewProjection);
    Floor floor{std::vector<f32>(size_t(w) * h, 1.0f), std::vector<KxVector3>(size_t(w) * h),
                std::vector<bool>(size_t(w) * h, false)};
    for (u32 y = 0; y < h; ++y) {
        for (u32 x = 0; x < w; ++x) {
            const f32 nx = (f32(x) + 0.5f) / f32(w) * 2.0f - 1.0f, ny = 1.0f - (f32(y) + 0.5f) / f32(h) * 2.0f;
            const KxVector4 a = transform({nx, ny, 0.0f}, inverse), b = transform({nx, ny, 1.0f}, inverse);
            const KxVector3 pa{a.x / a.w, a.y / a.w, a.z / a.w}, pb{b.x / b.w, b.y / b.w, b.z / b.w};
            if (pb.y >= 0.0f) continue;  // the sky
            const KxVector3 p = pa + (pb - pa) * (pa.y / (pa.y - pb.y));
            const KxVector4 c = transform(p, viewProjection);
            const size_t i = size_t(y) * w + x;
            floor.depths[i] = c.z / c.w;
            floor.points[i] = p;
            floor.hit[i] = true;
        }
    }
    return floor;
}

// The package's shadow a at a floor point, from the projector as the
// unit's fields give it (0 outside the projector's box); `textured` stands
// for a shape texture whose red is 1 everywhere.
inline f32 ambientShadowAt(const uAmbientShadow& unit, const KxVector3& p, bool textured) {
    KxMatrix44 view, projection;
    const KxVector3 at = unit.getWorldPos();
    if (unit.mProjectionType == 0) {
        view.setLookAtRH(at, at - KxVector3{0.0f, 1.0f, 0.0f}, {0.0f, 0.0f, 1.0f});
        projection.setOrthoRH(unit.mSize, unit.mSize, unit.mStart, unit.mEnd);
    } else {
        view.setLookAtRH(at, at + unit.getWorldDir(), {0.0f, 1.0f, 0.0f});
        projection.setPerspectiveFovRH(unit.mStart, unit.mEnd, unit.mFov * 0.017453292f, 1.0f);
    }
    const KxVector4 h = transform(p, view * projection);
    if (h.w <= 0.0f) return 0.0f;
    const f32 s = 0.5f * h.x / h.w + 0.5f, t = -0.5f * h.y / h.w + 0.5f, d = h.z / h.w;
    if (s < 0.0f || s > 1.0f || t < 0.0f || t > 1.0f || d < 0.0f || d > 1.0f) return 0.0f;
    const f32 range = unit.mEnd - unit.mStart;
    const f32 fade = std::clamp(d * range / unit.mStartDecay, 0.0f, 1.0f) *
                     std::clamp((1.0f - d) * range / unit.mEndDecay, 0.0f, 1.0f);
    const f32 f3 = unit.mSpread > 0.0f ? 2.0f / unit.mSpread : 1.0f;
    const f32 r = std::hypot(2.0f * s - 1.0f, 2.0f * t - 1.0f);
    const f32 shape = textured ? 1.0f : std::pow(std::max(1.0f - r, 0.0f), f3);
    return std::clamp(unit.mIntensity * fade * shape, 0.0f, 1.0f);
}

// The package's weight of the mirage's haze (mirage.frag) at a scene point
// at view distance d and altitude y; `heatCover` is 1 where the heat model
// lies in front of the point.
inline f32 mirageRise(f32 x, f32 a, f32 b) {
    return b > a ? std::clamp((x - a) / (b - a), 0.0f, 1.0f) : (x >= a ? 1.0f : 0.0f);
}
inline f32 mirageWeight(const uMirage& mirage, f32 d, f32 y, f32 heatCover) {
    f32 w = d >= mirage.mNear && d <= mirage.mFar ? 1.0f : 0.0f;
    w *= mirageRise(y, mirage.mMinAltitude, mirage.mMinThresholdAltitude) *
         (1.0f - mirageRise(y, mirage.mMaxThresholdAltitude, mirage.mMaxAltitude));
    if (mirage.mDepthBlend && mirage.mDepth > 0.0f) w *= std::clamp((d - mirage.mNear) / mirage.mDepth, 0.0f, 1.0f);
    if (mirage.getType() == uMirage::TYPE_HEAT_MODEL) w *= heatCover;
    return w;
}

// The pixel box of w x h that a quad of half size `half` at `centre`,
// facing the camera of `view`, covers through `projection`.
struct PixelBox {
    f32 x0 = 1e9f, x1 = -1e9f, y0 = 1e9f, y1 = -1e9f;
};
inline PixelBox facingQuadBox(const KxVector3& centre, f32 half, const KxMatrix44& view, const KxMatrix44& projection,
                              u32 w, u32 h) {
    const KxMatrix44 viewProjection = view * projection;
    const KxMatrix44 inverse = kxInverseOrIdentity(view);
    const KxVector3 right{inverse.m[0][0], inverse.m[0][1], inverse.m[0][2]};
    const KxVector3 up{inverse.m[1][0], inverse.m[1][1], inverse.m[1][2]};
    PixelBox box;
    for (const f32 sx : {-1.0f, 1.0f}) {
        for (const f32 sy : {-1.0f, 1.0f}) {
            const KxVector4 c = transform(centre + right * (sx * half) + up * (sy * half), viewProjection);
            const f32 px = (c.x / c.w + 1.0f) * 0.5f * f32(w), py = (1.0f - c.y / c.w) * 0.5f * f32(h);
            box.x0 = std::min(box.x0, px), box.x1 = std::max(box.x1, px);
            box.y0 = std::min(box.y0, py), box.y1 = std::max(box.y1, py);
        }
    }
    return box;
}

// A map's pixels against the box: those well inside it that are not red,
// and those well outside it that are not (0, 0, 0, 0); a pixel within one
// of the box's edges counts for neither.
struct BoxCheck {
    u32 inside = 0, wrongInside = 0, wrongOutside = 0;
};
inline BoxCheck checkRedBox(const std::vector<u8>& rgba, u32 w, u32 h, const PixelBox& box) {
    BoxCheck check;
    for (u32 y = 0; y < h; ++y) {
        for (u32 x = 0; x < w; ++x) {
            const f32 cx = f32(x) + 0.5f, cy = f32(y) + 0.5f;
            const u8* p = &rgba[(size_t(y) * w + x) * 4];
            if (cx > box.x0 + 1 && cx < box.x1 - 1 && cy > box.y0 + 1 && cy < box.y1 - 1) {
                ++check.inside;
                check.wrongInside += !(p[0] > 200 && p[1] < 50 && p[2] < 50 && p[3] > 200);
            } else if (cx < box.x0 - 1 || cx > box.x1 + 1 || cy < box.y0 - 1 || cy > box.y1 + 1) {
                check.wrongOutside += (p[0] | p[1] | p[2] | p[3]) != 0;
            }
        }
    }
    return check;
}

}  // namespace nScreenPicture
