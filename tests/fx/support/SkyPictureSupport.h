#pragma once
// What the sky's pictures and its benchmark share: the texture fixture's
// star sprite, sun and moon discs loaded in the device's texture version,
// the pixel a world point lands on, a frame written as PNG into the test
// folder, the maps read back as floats and the dome program's colour from
// them.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "core/io/KxMemoryStream.h"
#include "core/math/KxMatrix44.h"
#include "platform/gpu/SwapChain.h"
#include "render/texture/rTexture.h"
#include "texture/TextureWriter.h"

namespace nSkyPicture {

// The fixture's "star", "sun" and "moon" textures into the three; false
// when one does not load.
inline bool loadSkyTextures(rTexture& star, rTexture& sun, rTexture& moon) {
    for (const nTextureFixture::NamedFile& file : nTextureFixture::skyTextures(rTexture::expectedVersion())) {
        rTexture& texture = std::strstr(file.name, "star") != nullptr  ? star
                            : std::strstr(file.name, "sun") != nullptr ? sun
                                                                        : moon;
        KxMemoryStream stream;
        stream.attach(const_cast<uint8_t*>(file.bytes.data()), u32(file.bytes.size()), KxMemoryStream::READABLE);
        if (!texture.load(stream)) return false;
    }
    return true;
}

// The pixel of a `width` x `height` frame where the world point p lands
// through `viewProjection` (row vectors), or false behind or outside.
inline bool projectToPixel(const KxMatrix44& viewProjection, u32 width, u32 height, const KxVector3& p, u32& x,
                           u32& y) {
    const KxMatrix44& vp = viewProjection;
    f32 clip[4];
    for (u32 c = 0; c < 4; ++c) clip[c] = p.x * vp.m[0][c] + p.y * vp.m[1][c] + p.z * vp.m[2][c] + vp.m[3][c];
    if (clip[3] <= 0.0f) return false;
    const f32 px = (clip[0] / clip[3] * 0.5f + 0.5f) * f32(width), py = (0.5f - clip[1] / clip[3] * 0.5f) * f32(height);
    if (px < 0.0f || py < 0.0f || px >= f32(width) || py >= f32(height)) return false;
    x = u32(px);
    y = u32(py);
    return true;
}

// The frame's RGBA bytes as `name` in the test folder (KX_TEST_TMP, else
// /tmp); false when it cannot be written.
inline bool keepPicture(const std::vector<u8>& rgba, u32 width, u32 height, const char* name) {
    const char* folder = std::getenv("KX_TEST_TMP");
    const std::string path = std::string(folder != nullptr && folder[0] != '\0' ? folder : "/tmp") + "/" + name;
    return nGpu::writePng(path, nGpu::Image{width, height, rgba});
}

// A 16-bit float's value.
inline f32 halfValue(u16 h) {
    const u32 sign = (h >> 15) & 1, exponent = (h >> 10) & 31, mantissa = h & 1023;
    const f32 magnitude = exponent == 0    ? std::ldexp(f32(mantissa), -24)
                          : exponent == 31 ? INFINITY
                                           : std::ldexp(f32(mantissa | 1024), s32(exponent) - 25);
    return sign != 0 ? -magnitude : magnitude;
}

// A map read back from the device as floats, four channels a texel.
struct ReadMap {
    u32 width = 0, height = 0;
    std::vector<f32> texels;
    // Bilinear at (u, v), the edge texels clamped, as a sampler reads it.
    KxFloat3 at(f32 u, f32 v) const { return between(u * f32(width) - 0.5f, v * f32(height) - 0.5f); }
    // Between the grid vertices' texels at grid place (u, v) (0..1 both
    // ways): texel (c, r) of the scatter maps holds vertex (c, r).
    KxFloat3 atVertices(f32 u, f32 v) const { return between(u * f32(width - 1), v * f32(height - 1)); }
    // Bilinear at texel place (x, y), the edge texels clamped.
    KxFloat3 between(f32 x, f32 y) const {
        const f32 x0 = std::floor(x), y0 = std::floor(y), fx = x - x0, fy = y - y0;
        auto texel = [&](s32 i, s32 j, u32 c) {
            i = std::clamp(i, 0, s32(width) - 1);
            j = std::clamp(j, 0, s32(height) - 1);
            return texels[(size_t(j) * width + size_t(i)) * 4 + c];
        };
        f32 out[3];
        for (u32 c = 0; c < 3; ++c) {
            const s32 i = s32(x0), j = s32(y0);
            const f32 top = texel(i, j, c) * (1.0f - fx) + texel(i + 1, j, c) * fx;
            const f32 bottom = texel(i, j + 1, c) * (1.0f - fx) + texel(i + 1, j + 1, c) * fx;
            out[c] = top * (1.0f - fy) + bottom * fy;
        }
        return {out[0], out[1], out[2]};
    }
};

// A `width` x `height` map of four 16-bit floats a texel, from its bytes.
inline ReadMap halfMap(const std::vector<u8>& bytes, u32 width, u32 height) {
    ReadMap out{width, height, {}};
    out.texels.resize(bytes.size() / 2);
    for (size_t i = 0; i < out.texels.size(); ++i) {
        u16 h;
        std::memcpy(&h, &bytes[2 * i], 2);
        out.texels[i] = halfValue(h);
    }
    return out;
}

// A row of `width` RGBA bytes as a map.
inline ReadMap byteRow(const std::vector<u8>& bytes, u32 width) {
    ReadMap out{width, 1, {}};
    for (u8 b : bytes) out.texels.push_back(f32(b) / 255.0f);
    return out;
}

// The dome program's colour along the unit direction d, from the maps a
// frame drew and the sky block it drew them with: the Rayleigh map times
// 0.75 bR (1 + c^2), plus the cloud map with a slab, the Mie one times
// bM (1 - g^2) / (1 + g^2 - 2g c)^1.5, c the cosine to the sun, and the
// starry-sky ramp by elevation times its intensity and the night factor.
inline KxFloat3 domeColour(const f32* block, const KxVector3& d, const ReadMap& rayleigh, const ReadMap& mie,
                           const ReadMap& ramp, const ReadMap* cloud = nullptr) {
    constexpr f32 kPi = 3.14159265f;
    const f32* b = block;
    const f32 c = d.x * b[28] + d.y * b[29] + d.z * b[30];
    const f32 u = std::atan2(d.x, d.z) / kPi * 0.5f + 0.5f;
    const f32 v = 0.5f - std::asin(std::clamp(d.y, -1.0f, 1.0f)) / kPi;
    const KxFloat3 r = rayleigh.atVertices(u, v), m = mie.atVertices(u, v);
    const KxFloat3 slab = cloud != nullptr ? cloud->atVertices(u, v) : KxFloat3{0.0f, 0.0f, 0.0f};
    const f32 night = b[27] * b[31];
    const KxFloat3 stars = ramp.at(std::clamp(d.y, 0.0f, 1.0f), 0.5f);
    const f32 phase = std::max(b[34] + b[35] * c, 1e-4f);
    const f32 rPhase = 1.0f + c * c, mPhase = 1.0f / (phase * std::sqrt(phase));
    return {b[4] * rPhase * r.x + slab.x + b[12] * mPhase * m.x + stars.x * night,
            b[5] * rPhase * r.y + slab.y + b[13] * mPhase * m.y + stars.y * night,
            b[6] * rPhase * r.z + slab.z + b[14] * mPhase * m.z + stars.z * night};
}

}  // namespace nSkyPicture
