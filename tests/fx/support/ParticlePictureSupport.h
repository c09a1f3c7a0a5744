#pragma once
// What the particle generator tests share: a generated resource loaded from
// its bytes, the common block of a still particle born on the first update,
// a one-entry list at one effect frame per update, and the 64 x 64 picture
// helpers (a lit rectangle over the grey background, the near comparison,
// the PNG kept for a look).
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "core/io/KxMemoryStream.h"
#include "effect_fixture/EffectFixture.h"
#include "platform/gpu/SwapChain.h"

namespace nParticleTest {

inline constexpr u32 kPictureSize = 64;        // the picture fixture's target
inline constexpr u8 kPictureBackground = 64;   // its clear colour 0xFF404040

template <class T>
bool loadBytes(T& resource, std::vector<uint8_t>& bytes) {
    KxMemoryStream stream;
    stream.attach(bytes.data(), u32(bytes.size()), KxMemoryStream::READABLE);
    return resource.load(stream);
}

// The bytes of the data set's sample effect list `name`, empty when the
// data set was not built.
inline std::vector<uint8_t> sampleListBytes(const char* name) {
    std::vector<uint8_t> bytes;
    const std::string path = std::string("nativeDX11x64/effect/sample/") + name + ".efl";
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) return bytes;
    bytes.resize(1u << 16);
    bytes.resize(std::fread(bytes.data(), 1, bytes.size(), file));
    std::fclose(file);
    return bytes;
}

// One particle of unit life and size, born on the first update, of
// `capacity` slots.
inline nEffectFixture::Block stillCommonBlock(u16 capacity) {
    nEffectFixture::Block common = nEffectFixture::commonBlock(capacity, 1);
    common.u32(0, 1).u32(4, 1).u32(8, 1u << 2).u16(76, 1).u16(80, 1);
    return common.f32(136, 1.0f).f32(144, 1.0f).f32(152, 1.0f);
}

// An entry of type `type` over `typeBlock`: one still particle (motion
// kind 1) at the origin, no fade mode.
inline nEffectFixture::Entry stillEntry(u8 type, nEffectFixture::Block typeBlock) {
    nEffectFixture::Entry entry;
    entry.type = type;
    entry.motion = 1;
    entry.common = stillCommonBlock(4);
    entry.typeBlock = std::move(typeBlock);
    entry.auxBlock = nEffectFixture::Block(48);
    entry.motionBlock = nEffectFixture::motionBlock().u32(0, 1u << 24);
    return entry;
}

// The list of `entry` and one joint at 60 fps: one effect frame per update.
inline std::vector<uint8_t> oneEntryList(const nEffectFixture::Entry& entry) {
    nEffectFixture::List fixture;
    fixture.baseFps = 60.0f;
    fixture.entries.push_back(entry);
    fixture.joints.push_back(nEffectFixture::jointBlock());
    return nEffectFixture::writeList(fixture);
}

// `inside` where a pixel centre lies inside [x0, x1) x [y0, y1),
// `background` elsewhere.
inline std::vector<u8> rectPicture(f32 x0, f32 x1, f32 y0, f32 y1, u8 inside = 255, u8 background = kPictureBackground) {
    const u32 size = kPictureSize;
    std::vector<u8> picture(size_t(size) * size * 4);
    for (u32 y = 0; y < size; ++y) {
        for (u32 x = 0; x < size; ++x) {
            const f32 px = f32(x) + 0.5f, py = f32(y) + 0.5f;
            const bool covered = px >= x0 && px < x1 && py >= y0 && py < y1;
            u8* p = &picture[(size_t(y) * size + x) * 4];
            p[0] = p[1] = p[2] = covered ? inside : background;
            p[3] = 255;
        }
    }
    return picture;
}

// The colour channels within 2 of the expected picture; the target's
// alpha holds the blend's own alpha.
inline void expectPictureNear(const std::vector<u8>& picture, const std::vector<u8>& expected,
                              const std::string& what) {
    u32 worst = 0, worstAt = 0;
    for (size_t i = 0; i < picture.size(); ++i) {
        if (i % 4 == 3) continue;
        const u32 difference = u32(std::abs(int(picture[i]) - int(expected[i])));
        if (difference > worst) worst = difference, worstAt = u32(i);
    }
    const u32 size = kPictureSize;
    EXPECT_LE(worst, 2u) << what << " at pixel " << worstAt / 4 % size << ", " << worstAt / 4 / size << ": "
                         << int(picture[worstAt]) << " against " << int(expected[worstAt]);
}

// The picture as the PNG `name` in KX_TEST_TMP (or /tmp).
inline void keepPicture(const std::vector<u8>& picture, const std::string& name) {
    const char* folder = std::getenv("KX_TEST_TMP");
    const std::string written = std::string(folder != nullptr && folder[0] != '\0' ? folder : "/tmp") + "/" + name;
    EXPECT_TRUE(nGpu::writePng(written, nGpu::Image{kPictureSize, kPictureSize, picture})) << written;
}

}  // namespace nParticleTest
