// Loads fuzzer bytes as a render-target texture file on a 1920 x 1080
// screen and saves what loaded: zero sizes, bad formats and level counts
// are refused before any device call.
#include <cstdint>

#include "TextureFuzzSupport.h"
#include "core/io/KxMemoryStream.h"
#include "render/objects/DrawTexture.h"
#include "render/texture/rRenderTargetTexture.h"

namespace {

sRender* gRender = nullptr;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    gRender = startFuzzRender();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 64) return 0;
    rRenderTargetTexture* target = kxNew<rRenderTargetTexture>();
    KxMemoryStream stream;
    stream.attach(const_cast<uint8_t*>(data), static_cast<u32>(size), KxMemoryStream::READABLE);
    if (target->load(stream)) {
        if (target->getTexture()->getHandle() == nullptr) abort();
        KxMemoryStream out(64, KxMemoryStream::READABLE | KxMemoryStream::WRITABLE, nullptr);
        if (!target->save(out)) abort();
    }
    kxDelete(target);
    flushFuzzRender(gRender);
    return 0;
}
