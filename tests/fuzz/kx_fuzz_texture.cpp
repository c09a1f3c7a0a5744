// Loads fuzzer bytes as a texture file under varying detail options: every
// size, count, format and offset is checked before the device texture is
// made, so nothing reads past the input and no device call fails.
#include <cstdint>

#include "TextureFuzzSupport.h"
#include "core/io/KxMemoryStream.h"
#include "render/objects/DrawTexture.h"
#include "render/scene/sScene.h"
#include "render/texture/rTexture.h"

namespace {

sRender* gRender = nullptr;
sScene* gScene = nullptr;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    gRender = startFuzzRender();
    gScene = kxNew<sScene>();
    return 0;
}

// The first byte picks the options: detail (0-4), mip limit (0-8) and the
// resource's quality (0-7).
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1 || size > (8u << 20)) return 0;
    gScene->mTextureDetail = data[0] % 5;
    gScene->mTextureMipLimite = (data[0] >> 3) % 9;
    rTexture* texture = kxNew<rTexture>();
    texture->setQuality((data[0] >> 5) & 7);
    KxMemoryStream stream;
    stream.attach(const_cast<uint8_t*>(data + 1), static_cast<u32>(size - 1), KxMemoryStream::READABLE);
    if (texture->load(stream) && texture->getTexture()->getHandle() == nullptr) abort();
    kxDelete(texture);
    flushFuzzRender(gRender);
    return 0;
}
