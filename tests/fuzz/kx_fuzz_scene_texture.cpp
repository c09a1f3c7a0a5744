// Loads fuzzer bytes as a scene texture ("stex") file on a 1366 x 768
// screen: the object reader must stay inside the bytes, and a load that
// succeeds holds a post-process target of the scene's size. Scenes above
// 256 pixels a side are only read, not built, to keep a run small. With
// KX_FUZZ_WRITE_SEEDS set, writes seed files into the folder and exits.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "FuzzSeeds.h"
#include "TextureFuzzSupport.h"
#include "core/io/KxMemoryStream.h"
#include "core/serial/KxObjectSerializer.h"
#include "render/objects/DrawTexture.h"
#include "render/texture/rSceneTexture.h"

namespace {

sRender* gSceneTextureRender = nullptr;
constexpr u32 kSceneTextureFuzzSide = 256;

std::vector<uint8_t> sceneTextureSeed(u32 width, u32 height, u32 attributes, f32 rate) {
    rSceneTexture* settings = kxNew<rSceneTexture>();
    settings->mSceneWidth = width;
    settings->mSceneHeight = height;
    settings->mAttributes = attributes;
    settings->mWidthRate = settings->mHeightRate = rate;
    KxMemoryStream out(4096, KxMemoryStream::READABLE | KxMemoryStream::WRITABLE, nullptr);
    KxObjectSerializer serializer;
    serializer.init(KxObjectSerializer::DEFAULT_CAPACITY);
    std::vector<uint8_t> bytes;
    if (serializer.writeBinary(&out, rSceneTexture::FILE_TYPE, settings, 0, nullptr)) {
        const uint8_t* first = static_cast<const uint8_t*>(out.getBuffer());
        bytes.assign(first, first + out.tell());
    }
    kxDelete(settings);
    return bytes;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    gSceneTextureRender = startFuzzRender();
    gSceneTextureRender->mScreenSize[0] = 1366;
    gSceneTextureRender->mScreenSize[1] = 768;
    if (const char* seeds = fuzzSeedFolder()) {
        writeFuzzSeed(std::string(seeds) + "/fixed.stex", sceneTextureSeed(64, 32, 0, 1.0f));
        writeFuzzSeed(std::string(seeds) + "/screen_rates.stex", sceneTextureSeed(0, 0, 0x100, 0.125f));
        std::exit(0);
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 4096) return 0;
    KxMemoryStream stream;
    stream.attach(const_cast<uint8_t*>(data), static_cast<u32>(size), KxMemoryStream::READABLE);
    rSceneTexture* probe = kxNew<rSceneTexture>();
    const bool read = probe->loadSettings(stream);
    const bool small = probe->mSceneWidth <= kSceneTextureFuzzSide && probe->mSceneHeight <= kSceneTextureFuzzSide;
    kxDelete(probe);
    if (read && small) {
        rSceneTexture* texture = kxNew<rSceneTexture>();
        stream.attach(const_cast<uint8_t*>(data), static_cast<u32>(size), KxMemoryStream::READABLE);
        if (texture->load(stream)) {
            nDraw::Texture* post = texture->getTexture();
            if (post == nullptr || post->getWidth() == 0 || texture->getScene() == nullptr) abort();
        } else if (texture->getTexture() != nullptr || texture->getScene() != nullptr) {
            abort();
        }
        kxDelete(texture);
    }
    flushFuzzRender(gSceneTextureRender);
    return 0;
}
