#include "render/texture/rRenderTargetTexture.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>

#include "core/io/KxPath.h"
#include "core/io/KxStream.h"
#include "core/object/KxDefineClass.h"
#include "render/device/sRender.h"
#include "render/objects/DrawFormat.h"
#include "render/objects/DrawTexture.h"

KX_DEFINE_CLASS(rRenderTargetTexture, rTexture, 0);

namespace {

constexpr u32 kNormalFormat = 7;
constexpr u32 kNormalCoding = 0xB0F000;   // encode mode 11, decode mode 15
constexpr u32 kCubeFlags = 0x408008;      // cube, decode mode 8, encode mode 4
constexpr u32 kNamedFlags = 0x20000000;
constexpr u32 kRenderTargetUsage = 2;

void screenSize(u32& width, u32& height) {
    const sRender* render = sRender::getInstance();
    width = render != nullptr ? u32(std::max(render->mScreenSize[0], 0)) : 0;
    height = render != nullptr ? u32(std::max(render->mScreenSize[1], 0)) : 0;
}

}  // namespace

rRenderTargetTexture::rRenderTargetTexture() { mAttr = ATTRIBUTES; }

bool rRenderTargetTexture::isNormalTargetName(const char* path) {
    KxPathParts parts;
    kxSplitPath(parts, path);
    std::string token;
    for (const char* at = parts.mBaseName;; ++at) {
        const char c = *at;
        if (c == '\0' || c == '_' || c == '-' || (c >= '0' && c <= '9')) {
            if (token == "NM" || token == "PM" || token == "DM") return true;
            token.clear();
            if (c == '\0') return false;
            continue;
        }
        token += char(std::toupper(static_cast<unsigned char>(c)));
    }
}

bool rRenderTargetTexture::load(KxStream& stream) {
    u32 words[4];
    if (!readExact(stream, words, FILE_SIZE)) return false;
    if (words[0] != MAGIC || (words[1] & 0xFFFF) != VERSION || (words[3] & FLAG_RENDER_TARGET) == 0) return false;
    const bool relative = (words[3] & FLAG_SCREEN_RELATIVE) != 0;
    u32 levels = words[2] & 0x3F;
    u32 width = (words[2] >> 6) & 0x1FFF;
    u32 height = words[2] >> 19;
    u32 screenWidth = 0;
    u32 screenHeight = 0;
    screenSize(screenWidth, screenHeight);
    if (relative) {
        width = u32(f32(width) * (1.0f / 4096.0f) * f32(screenWidth));
        height = u32(f32(height) * (1.0f / 4096.0f) * f32(screenHeight));
    }
    const u32 fileWidth = width;
    const u32 fileHeight = height;
    // Halving stops at zero, so a zero screen ends the loop (and the load).
    while ((width > screenWidth || height > screenHeight) && (width != 0 || height != 0)) {
        width >>= 1;
        height >>= 1;
        if (levels >= 2) --levels;
    }
    if (!createTexture(words[1] >> 28, width, height, levels, (words[3] >> 8) & 0xFF, relative)) return false;
    setSize(fileWidth, fileHeight, 0);
    return true;
}

bool rRenderTargetTexture::createTexture(u32 kind, u32 width, u32 height, u32 levels, u32 format,
                                         bool screenRelative) {
    if (kind != KIND_PLAIN && kind != KIND_NAMED && kind != KIND_CUBE) {
        setTexture(nullptr);
        return false;
    }
    u32 flags = 0;
    u32 arrays = 1;
    if (kind == KIND_PLAIN) {
        flags = screenRelative ? (kNamedFlags | nDraw::Texture::kFlagScreenRelative) : 0;
    } else if (kind == KIND_NAMED) {
        flags = kNamedFlags | (screenRelative ? nDraw::Texture::kFlagScreenRelative : 0);
        if (isNormalTargetName(getPath())) {
            format = kNormalFormat;
            flags += kNormalCoding;
        }
    } else {
        height = width;
        arrays = 6;
        flags = kCubeFlags;
    }
    if (width == 0 || height == 0 || !nDraw::isLoadableFormat(format)) return false;
    if (levels == 0 || levels > nDraw::countMipLevels(std::max(width, height))) return false;
    nDraw::Texture* texture = keepIfCreated(nDraw::allocate<nDraw::Texture>(
        width, height, levels, arrays, format, kRenderTargetUsage, flags, static_cast<nDraw::Texture*>(nullptr),
        static_cast<const void*>(nullptr)));
    setTexture(texture);
    return texture != nullptr;
}

bool rRenderTargetTexture::save(KxStream& stream) {
    const nDraw::Texture* texture = getTexture();
    if (texture == nullptr) return false;
    const bool relative = (texture->getMiscFlags() & nDraw::Texture::kFlagScreenRelative) != 0;
    u32 width = getWidth();
    u32 height = getHeight();
    if (relative) {
        u32 screenWidth = 0;
        u32 screenHeight = 0;
        screenSize(screenWidth, screenHeight);
        width = screenWidth != 0 ? u32(f32(width) / f32(screenWidth) * 4096.0f) : 0;
        height = screenHeight != 0 ? u32(f32(height) / f32(screenHeight) * 4096.0f) : 0;
    }
    u32 words[4];
    words[0] = MAGIC;
    words[1] = (texture->getKind() << 28) | VERSION;
    words[2] = (texture->getLevelCount() & 0x3F) | ((width & 0x1FFF) << 6) | ((height & 0x1FFF) << 19);
    words[3] = (texture->getArrayCount() & 0xFF) | ((texture->getFormat() & 0xFF) << 8) |
               ((getDepth() & 0x1FFF) << 16) | (relative ? FLAG_SCREEN_RELATIVE : 0) |
               (texture->getUsageType() == kRenderTargetUsage ? FLAG_RENDER_TARGET : 0);
    return stream.write(words, FILE_SIZE) == FILE_SIZE;
}
