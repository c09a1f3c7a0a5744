// The scene's system textures: four texture resources of the system folder
// and the small textures generated at start (neutral colours, noise, an
// ordered dither, the sphere-map and cube-face lookups, the SMAA area and
// search tables), and the SMAA presets.
#include <cmath>
#include <cstring>

#include "app/resource/sResource.h"
#include "core/math/KxRandom.h"
#include "render/objects/DrawResource.h"
#include "render/objects/DrawTexture.h"
#include "render/scene/SmaaAreaTable.h"
#include "render/scene/sScene.h"
#include "render/texture/rTexture.h"

const char* const sScene::SYSTEM_RESOURCE_PATHS[SYSTEM_RESOURCE_NUM] = {
    "system\\texture\\sysfont_AM_NOMIP",
    "system\\texture\\DefaultCube_CM",
    "system\\texture\\compare_NUKI_NOMIP",
    "system\\texture\\detail_sysfont_AM_NOMIP",
};

namespace {

constexpr u32 kFormatRGBA8 = 7;
constexpr u32 kFormatRG16 = 12;
constexpr u32 kFormatR8 = 44;
constexpr u32 kFormatRG8 = 53;
constexpr u32 kFlagsPlain = 0x10;
constexpr u32 kFlagsCube = 0x18;
constexpr s32 kLockWrite = 3;

constexpr u8 kDither[4][4] = {{8, 200, 56, 248}, {136, 72, 184, 120}, {40, 232, 24, 216}, {168, 104, 152, 88}};
constexpr u8 kSearchRowA[42] = {1, 1, 0, 1, 1, 0, 0, 1, 1, 0, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                1, 1, 0, 1, 1, 0, 0, 1, 1, 0, 1, 1, 1, 1, 0, 0, 0, 0, 0, 1, 1};
constexpr u8 kSearchRowB[42] = {2, 2, 0, 1, 1, 0, 0, 2, 2, 0, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                1, 1, 0, 1, 1, 0, 0, 1, 1, 0, 1, 1, 2, 1, 0, 0, 0, 0, 0, 1, 1};
constexpr sScene::SmaaPreset kSmaaPresets[4] = {
    {0.15f, 4.0f, 100.0f}, {0.1f, 8.0f, 100.0f}, {0.1f, 16.0f, 25.0f}, {0.05f, 32.0f, 25.0f}};

// floor(x) modulo 256, and 0 for a value that is not a number.
u8 wrapByte(f32 x) {
    if (std::isnan(x)) return 0;
    const s64 whole = s64(std::floor(x));
    return u8(((whole % 256) + 256) % 256);
}

nDraw::Texture* makeTexture(u32 width, u32 height, u32 format, bool cube) {
    return rTexture::keepIfCreated(nDraw::allocate<nDraw::Texture>(
        width, height, 1u, cube ? 6u : 1u, format, 0u, cube ? kFlagsCube : kFlagsPlain,
        static_cast<nDraw::Texture*>(nullptr), static_cast<const void*>(nullptr)));
}

// Fills every subresource (one level each) through a write lock; `texel`
// writes the texel at (face, row, column) of `bytes` bytes. A lock that
// yields no memory leaves that face unfilled.
template <class Texel>
nDraw::Texture* makeFilled(u32 width, u32 height, u32 format, bool cube, u32 bytes, Texel texel) {
    nDraw::Texture* texture = makeTexture(width, height, format, cube);
    for (u32 face = 0; texture != nullptr && face < (cube ? 6u : 1u); ++face) {
        const nDraw::Texture::LockedRect locked = texture->lock(face, kLockWrite, nullptr);
        if (locked.mpData == nullptr) continue;
        for (u32 row = 0; row < height; ++row) {
            u8* line = static_cast<u8*>(locked.mpData) + size_t(row) * locked.mRowPitch;
            for (u32 column = 0; column < width; ++column) texel(face, row, column, line + column * bytes);
        }
        texture->unlock(face);
    }
    return texture;
}

void put16(u8* at, u32 red, u32 green) {
    const u16 values[2] = {u16(red), u16(green)};
    std::memcpy(at, values, 4);
}

}  // namespace

void sScene::sphereMapTexel(u32 row, u32 column, u8 out[4]) {
    const f32 v = f32(row) * 0.015686275f - 2.0f;
    const f32 w = f32(column) * 0.015686275f - 2.0f;
    const f32 m = v * v + w * w;
    const f32 s = std::sqrt(1.0f - m / 4.0f);
    out[0] = wrapByte((s * w + 1.0f) * 127.5f);
    out[1] = wrapByte((s * v + 1.0f) * 127.5f);
    out[2] = wrapByte(255.0f - 63.75f * m);
    out[3] = 255;
}

u8 sScene::smaaSearchTexel(u32 row, u32 column) {
    if (column >= 42) return 0;
    if (row == 21 || row == 22 || row == 24 || row == 25) return kSearchRowA[column];
    if (row == 28 || row == 29 || row == 31 || row == 32) return kSearchRowB[column];
    return 0;
}

const sScene::SmaaPreset& sScene::getSmaaPreset(u32 quality) { return kSmaaPresets[quality < 4 ? quality : 3]; }

void sScene::createSystemTextures() {
    sResource* manager = sResource::getInstance();
    for (u32 i = 0; i < SYSTEM_RESOURCE_NUM && manager != nullptr; ++i) {
        cResource* loaded = manager->getResource(&rTexture::DTI, SYSTEM_RESOURCE_PATHS[i], sResource::OPTION_SYNC);
        mpSystemResources[i] = static_cast<rTexture*>(loaded);
        nDraw::Texture* texture = mpSystemResources[i] != nullptr ? mpSystemResources[i]->getTexture() : nullptr;
        if (texture != nullptr && texture->addRef()) mpResourceTextures[i] = texture;
    }
    if (mpResourceTextures[RES_FONT] == nullptr || mpResourceTextures[RES_DEFAULT_CUBE] == nullptr) return;
    nDraw::Texture** made = mpGeneratedTextures;
    made[TEX_SPHERE_MAP] = makeFilled(256, 256, kFormatRGBA8, false, 4,
                                      [](u32, u32 row, u32 column, u8* at) { sphereMapTexel(row, column, at); });
    made[TEX_AXIS_CUBE] = makeFilled(1, 1, kFormatRGBA8, true, 4, [](u32 face, u32, u32, u8* at) {
        const u8 texel[4] = {u8(face / 2 == 0 ? 255 : 0), u8(face / 2 == 1 ? 255 : 0), u8(face / 2 == 2 ? 255 : 0), 0};
        std::memcpy(at, texel, 4);
    });
    made[TEX_FACE_INDEX_CUBE] = makeFilled(1, 1, kFormatRG16, true, 4, [](u32 face, u32, u32, u8* at) {
        put16(at, (face % 3) * 21845, u32(f32(face / 3) * 32767.5f));
    });
    made[TEX_FACE_COORD_CUBE] = makeFilled(64, 64, kFormatRG16, true, 4, [](u32, u32 row, u32 column, u8* at) {
        put16(at, u32(f32(column) * 1040.238f), u32(f32(row) * 1040.238f));
    });
    made[TEX_WHITE] = makeFilled(1, 1, kFormatRGBA8, false, 4, [](u32, u32, u32, u8* at) { std::memset(at, 255, 4); });
    made[TEX_GREY] = makeFilled(1, 1, kFormatRGBA8, false, 4, [](u32, u32, u32, u8* at) {
        const u8 texel[4] = {128, 128, 128, 255};
        std::memcpy(at, texel, 4);
    });
    made[TEX_BLACK] = makeFilled(1, 1, kFormatRGBA8, false, 4, [](u32, u32, u32, u8* at) { std::memset(at, 0, 4); });
    KxRandom random(12345);
    made[TEX_NOISE] = makeFilled(32, 32, kFormatRGBA8, false, 4, [&random](u32, u32, u32, u8* at) {
        std::memset(at, int(KxRandom::toByte(random.next())), 4);
    });
    made[TEX_DITHER] = makeFilled(4, 4, kFormatRGBA8, false, 4,
                                  [](u32, u32 row, u32 column, u8* at) { std::memset(at, kDither[row][column], 4); });
    if (mpResourceTextures[RES_DETAIL_FONT] == nullptr) return;
    const u8* area = nSmaa::areaTable();
    made[TEX_SMAA_AREA] = makeFilled(nSmaa::kAreaWidth, nSmaa::kAreaHeight, kFormatRG8, false, nSmaa::kAreaTexelBytes,
                                     [area](u32, u32 row, u32 column, u8* at) {
                                         std::memcpy(at, area + (size_t(row) * nSmaa::kAreaWidth + column) * 2, 2);
                                     });
    made[TEX_SMAA_SEARCH] = makeFilled(66, 33, kFormatR8, false, 1,
                                       [](u32, u32 row, u32 column, u8* at) { *at = smaaSearchTexel(row, column); });
}

void sScene::releaseSystemTextures() {
    for (nDraw::Texture*& texture : mpGeneratedTextures) {
        if (texture != nullptr) texture->release();
        texture = nullptr;
    }
    for (nDraw::Texture*& texture : mpResourceTextures) {
        if (texture != nullptr) texture->release();
        texture = nullptr;
    }
    sResource* manager = sResource::getInstance();
    for (rTexture*& resource : mpSystemResources) {
        if (resource != nullptr && manager != nullptr) manager->release(resource);
        resource = nullptr;
    }
}
