#include "render/texture/rTexture.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <vector>

#include "core/io/KxStream.h"
#include "core/memory/KxAllocator.h"
#include "core/memory/KxAllocatorSlots.h"
#include "core/object/KxDefineClass.h"
#include "core/property/KxProperty.h"
#include "core/property/KxPropertyList.h"
#include "render/device/sRender.h"
#include "render/objects/DrawFormat.h"
#include "render/objects/DrawTexture.h"
#include "render/scene/sScene.h"
#include "render/shader/sShader2.h"

KX_DEFINE_CLASS(rTexture, cResource, 0);

namespace {

constexpr u32 kSmallestDroppable = 8;  // mask positions up to 8 (128 texels) always load
constexpr u32 kMaxDetailDrop = 5;
constexpr u32 kMaxVolumeDepth = 2047;  // what the texture's layout word holds

bool isKnownKind(u32 kind) {
    return kind == rTexture::KIND_2D || kind == rTexture::KIND_2D_ALT || kind == rTexture::KIND_VOLUME ||
           kind == rTexture::KIND_CUBE;
}

}  // namespace

rTexture::Header rTexture::unpackHeader(const u32 words[4]) {
    Header header;
    header.mMagic = words[0];
    header.mVersion = u16(words[1] & 0xFFFF);
    header.mShift = (words[1] >> 24) & 0xF;
    header.mKind = words[1] >> 28;
    header.mLevels = words[2] & 0x3F;
    header.mWidth = (words[2] >> 6) & 0x1FFF;
    header.mHeight = words[2] >> 19;
    header.mFaces = words[3] & 0xFF;
    header.mFormat = (words[3] >> 8) & 0xFF;
    header.mDepth = (words[3] >> 16) & 0x1FFF;
    header.mFlag10 = (words[3] >> 31) != 0;
    return header;
}

bool rTexture::isHeaderSound(const Header& header) {
    if (header.mWidth == 0 || header.mHeight == 0 || header.mLevels == 0) return false;
    if (header.mLevels > nDraw::countMipLevels(std::max(header.mWidth, header.mHeight))) return false;
    if (!nDraw::isLoadableFormat(header.mFormat)) return false;
    if (header.mKind == KIND_CUBE) return header.mFaces == 6 && header.mWidth == header.mHeight;
    if (header.mFaces == 0) return false;
    if (header.mKind == KIND_VOLUME) return header.mDepth != 0 && header.mDepth <= kMaxVolumeDepth;
    return true;
}

// The mask has one bit per stored level, bit j for the level of 2^(j-1)
// texels; the detail drop clears the top bits, the mip limit the bottom ones.
rTexture::Plan rTexture::planLevels(const Header& header, u32 textureDetail, u32 mipLimit, u32 quality) {
    const s32 wanted = s32(textureDetail) + 2 - s32(quality) - s32(header.mShift);
    const u32 drop = u32(std::clamp(wanted, 0, s32(kMaxDetailDrop)));
    const u32 top = nDraw::countMipLevels(std::max(header.mWidth, header.mHeight));
    u32 mask = 0;
    for (u32 j = top + 1 - std::min(header.mLevels, top); j <= top && header.mLevels != 0; ++j) mask |= 1u << j;
    // Up to `drop` levels: none when it is 0.
    u32 position = top;
    for (u32 d = 1; d <= drop; ++d) {
        if (d >= header.mLevels || position <= kSmallestDroppable) break;
        mask &= ~(1u << position);
        --position;
    }
    Plan plan;
    for (u32 j = top; j >= 1 && (mask & (1u << j)) == 0; --j) ++plan.mFirstLevel;
    if (top == 0) plan.mFirstLevel = 0;
    plan.mWidth = std::max(header.mWidth >> plan.mFirstLevel, 1u);
    plan.mHeight = std::max(header.mHeight >> plan.mFirstLevel, 1u);
    plan.mDepth = std::max(header.mDepth >> plan.mFirstLevel, 1u);
    for (u32 i = 1; i <= std::min(mipLimit, 32u); ++i) mask &= ~(1u << (i % 32));
    const u32 available = header.mLevels > plan.mFirstLevel ? header.mLevels - plan.mFirstLevel : 1u;
    plan.mLevels = std::min(u32(std::popcount(mask)), std::max(available, 1u));
    if (plan.mLevels == 0) plan.mLevels = 1;
    return plan;
}

u64 rTexture::faceBytes(const Plan& plan, u32 format, bool volume) {
    u64 bytes = 0;
    for (u32 level = 0; level < plan.mLevels; ++level) {
        const nDraw::SurfacePitch pitch = nDraw::getSurfacePitch(plan.mWidth, plan.mHeight, level, format);
        const u64 slices = volume ? std::max(plan.mDepth >> level, 1u) : 1u;
        bytes += u64(pitch.mPitch) * pitch.mRows * slices;
    }
    return bytes;
}

bool rTexture::readExact(KxStream& stream, void* buffer, u64 size) {
    u8* out = static_cast<u8*>(buffer);
    while (size > 0) {
        const u32 got = stream.read(out, u32(std::min<u64>(size, 0x40000000u)));
        if (got == 0) return false;
        out += got;
        size -= got;
    }
    return true;
}

u16 rTexture::expectedVersion() {
    bool srgb = false;
    if (const sShader2* shader = sShader2::getInstance()) {
        srgb = shader->isSRGB();
    } else if (const sRender* render = sRender::getInstance()) {
        srgb = render->mSRGBEnable;
    }
    return srgb ? VERSION_SRGB : VERSION_LINEAR;
}

rTexture::rTexture() { mAttr = ATTRIBUTES; }

rTexture::~rTexture() { releaseTexture(); }

void rTexture::buildPropertyList(KxPropertyList& list) {
    cResource::buildPropertyList(list);
    list.add(KxProperty::field(this, "mpTexture", KX_PROP_TYPE_CLASSREF, &mpTexture, 0x130000));
    if (mpTexture != nullptr) mpTexture->buildPropertyList(list);
}

void rTexture::releaseTexture() {
    if (mpTexture != nullptr) mpTexture->release();
    mpTexture = nullptr;
}

void rTexture::setTexture(nDraw::Texture* texture) {
    if (mpTexture != nullptr) releaseTexture();
    mpTexture = texture;
}

void rTexture::setSize(u32 width, u32 height, u32 depth) {
    mWidth = width;
    mHeight = height;
    mDepth = depth;
    mInverseWidth = width != 0 ? 1.0f / f32(width) : 0.0f;
    mInverseHeight = height != 0 ? 1.0f / f32(height) : 0.0f;
}

bool rTexture::load(KxStream& stream) {
    const u32 base = stream.tell();
    u32 words[4];
    if (!readExact(stream, words, HEADER_SIZE)) return false;
    const Header header = unpackHeader(words);
    if (header.mMagic != MAGIC || header.mVersion != expectedVersion()) return false;
    if (!isKnownKind(header.mKind)) {
        setTexture(nullptr);
        return false;
    }
    if (!isHeaderSound(header)) return false;
    u8 cube[CUBE_DATA_SIZE];
    if (header.mKind == KIND_CUBE && !readExact(stream, cube, CUBE_DATA_SIZE)) return false;
    const u32 entries = header.mFaces * header.mLevels;
    std::vector<u64> offsets(entries);
    if (!readExact(stream, offsets.data(), u64(entries) * 8)) return false;
    const u64 size = stream.getSize() > base ? stream.getSize() - base : 0;
    const u64 dataStart = stream.tell() - base;
    for (u64& offset : offsets) {
        offset &= 0xFFFFFFFFu;
        if (offset < dataStart || offset >= size || base + offset > 0x7FFFFFFFu) return false;
    }
    const sScene* scene = sScene::getInstance();
    const Plan plan = planLevels(header, scene != nullptr ? scene->getTextureDetail() : 0,
                                 scene != nullptr ? scene->getTextureMipLimit() : 1, getQuality());
    const u64 bytes = faceBytes(plan, header.mFormat, header.mKind == KIND_VOLUME);
    const u32 faces = header.mKind == KIND_CUBE ? 6 : 1;
    for (u32 face = 0; face < faces; ++face) {
        if (offsets[face * header.mLevels + plan.mFirstLevel] + bytes > size) return false;
    }
    nDraw::Texture* texture = readTexture(stream, header, plan, offsets.data(), base);
    setTexture(texture);
    if (texture == nullptr) return false;
    setSize(header.mWidth << header.mShift, header.mHeight << header.mShift, header.mDepth << header.mShift);
    mLevelOffset = header.mShift + plan.mFirstLevel;
    if (header.mKind == KIND_CUBE) std::memcpy(mCubeData, cube, CUBE_DATA_SIZE);
    return true;
}

// One read per face into one block, uploaded as the texture's initial data.
nDraw::Texture* rTexture::readTexture(KxStream& stream, const Header& header, const Plan& plan, const u64* offsets,
                                      u64 base) {
    const bool volume = header.mKind == KIND_VOLUME;
    const u32 faces = header.mKind == KIND_CUBE ? 6 : 1;
    const u64 bytes = faceBytes(plan, header.mFormat, volume);
    KxAllocator* temporary = kxAllocatorOf(&DTI);
    u8* data = temporary != nullptr ? static_cast<u8*>(temporary->alloc(bytes * faces, 16)) : nullptr;
    if (data == nullptr) return nullptr;
    bool complete = true;
    for (u32 face = 0; face < faces && complete; ++face) {
        const u64 at = base + offsets[face * header.mLevels + plan.mFirstLevel];
        complete = stream.seek(s32(at), KxStream::FROM_START) == at &&
                   readExact(stream, data + bytes * face, bytes);
    }
    nDraw::Texture* texture = nullptr;
    if (complete && volume) {
        texture = nDraw::Texture::construct3D(plan.mWidth, plan.mHeight, plan.mDepth, plan.mLevels, 1,
                                              header.mFormat, 0, 0, nullptr, data);
    } else if (complete) {
        const bool cube = header.mKind == KIND_CUBE;
        const u32 flags = cube ? nDraw::Texture::kFlagCube : (header.mFlag10 ? 0x10u : 0u);
        texture = nDraw::allocate<nDraw::Texture>(plan.mWidth, cube ? plan.mWidth : plan.mHeight, plan.mLevels,
                                                  faces, header.mFormat, 0u, flags,
                                                  static_cast<nDraw::Texture*>(nullptr),
                                                  static_cast<const void*>(data));
    }
    temporary->free(data);
    return keepIfCreated(texture);
}

nDraw::Texture* rTexture::keepIfCreated(nDraw::Texture* texture) {
    if (texture == nullptr || texture->getHandle() != nullptr) return texture;
    texture->release();
    return nullptr;
}

void rTexture::getSHCoefficients(f32 out[SH_COEFFICIENTS]) const {
    static_assert(SH_COEFFICIENTS * 4 <= CUBE_DATA_SIZE);
    for (u32 i = 0; i < SH_COEFFICIENTS; ++i) {
        const u8* b = mCubeData + 4 * i;
        const u32 bits = u32(b[0]) | u32(b[1]) << 8 | u32(b[2]) << 16 | u32(b[3]) << 24;
        const f32 value = std::bit_cast<f32>(bits);
        out[i] = std::isfinite(value) ? value : 0.0f;
    }
}
