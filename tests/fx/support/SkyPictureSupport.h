#pragma once
// What the sky's pictures and its benchmark share: the texture fixture's
// star sprite, sun and moon discs loaded in the device's texture version,
// the pixel a world point lands on, and a frame written as PNG into the
// test folder.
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

}  // namespace nSkyPicture
