#pragma once
// The primitive picture tests' fixture: units of the test drawn shown in
// viewport 0, 4 x 4 quadrant textures loaded from generated "tex" files,
// and readers of the picture's channels and of reference PNG files.
#include <png.h>

#include <string>
#include <vector>

#include "core/io/KxMemoryStream.h"
#include "render/support/PrimitivePictureFixture.h"
#include "render/texture/rTexture.h"
#include "texture/TextureWriter.h"


// RGBA rows of a PNG file; empty when it cannot be read.
inline std::vector<u8> readPng(const std::string& path, u32& width, u32& height) {
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    std::vector<u8> pixels;
    if (png_image_begin_read_from_file(&png, path.c_str()) == 0) return pixels;
    png.format = PNG_FORMAT_RGBA;
    width = png.width;
    height = png.height;
    pixels.resize(PNG_IMAGE_SIZE(png));
    if (png_image_finish_read(&png, nullptr, pixels.data(), 0, nullptr) == 0) pixels.clear();
    return pixels;
}

class PrimitivePictureTest : public PrimitivePictureFixture {
protected:
    template <class T>
    T* add() {
        T* unit = addUnit<T>();
        unit->setDraw(true);
        unit->setShown(true);
        unit->setDrawView(1);
        return unit;
    }
public:
    // A 4 x 4 texture file whose quadrants hold four colours (bytes R, G,
    // B, A: top left, top right, bottom left, bottom right), loaded.
    static bool loadTexture(rTexture& texture, const u32 (&quadrants)[4]) {
        u32 texels[16];
        for (u32 y = 0; y < 4; ++y) {
            for (u32 x = 0; x < 4; ++x) texels[y * 4 + x] = quadrants[(y / 2) * 2 + x / 2];
        }
        return loadTexture(texture, 4, 4, texels);
    }
    // A `width` x `height` texture file of the texels (rows top down), loaded.
    static bool loadTexture(rTexture& texture, u32 width, u32 height, const u32* texels) {
        nTextureFixture::Tex tex;
        tex.version = rTexture::expectedVersion();
        tex.width = width, tex.height = height;
        tex.faces.resize(1);
        const auto* bytes = reinterpret_cast<const u8*>(texels);
        tex.faces[0].emplace_back(bytes, bytes + size_t(width) * height * 4);
        std::vector<uint8_t> image = nTextureFixture::writeTex(tex);
        KxMemoryStream stream;
        stream.attach(image.data(), u32(image.size()), KxMemoryStream::READABLE);
        return texture.load(stream);
    }
    static u32 channel(const std::vector<u8>& rgba, u32 x, u32 y, u32 k) { return rgba[(size_t(y) * kSize + x) * 4 + k]; }
};
