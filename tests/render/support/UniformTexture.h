#pragma once
// A texture resource for picture tests: 32 x 32 texels of one colour
// (r, g, b, 255 from the low byte), loaded as the texture reader takes it.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "core/io/KxMemoryStream.h"
#include "render/texture/rTexture.h"
#include "texture/TextureWriter.h"

namespace nPictureTest {

inline void loadUniformTexture(rTexture& texture, u32 rgb) {
    nTextureFixture::Tex tex;
    tex.version = rTexture::expectedVersion();
    tex.width = tex.height = 32;
    std::vector<u8> level(32 * 32 * 4);
    for (size_t i = 0; i < level.size(); i += 4) {
        const u32 word = rgb | 0xFF000000u;
        std::memcpy(&level[i], &word, 4);
    }
    tex.faces = {{level}};
    const std::vector<u8> bytes = nTextureFixture::writeTex(tex);
    KxMemoryStream stream;
    stream.attach(const_cast<u8*>(bytes.data()), u32(bytes.size()), KxMemoryStream::READABLE);
    ASSERT_TRUE(texture.load(stream));
}

}  // namespace nPictureTest
