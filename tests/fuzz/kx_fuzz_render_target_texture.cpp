// Loads fuzzer bytes as a render-target texture file on a 1920 x 1080
// screen and saves what loaded: zero sizes, bad formats and level counts
// are refused before any device call, and descriptions the device would
// refuse fail the load. With KX_FUZZ_WRITE_SEEDS set, writes seed files into
// the folder and exits: a plain target, a screen-relative cube and a BC1
// target the device refuses.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "FuzzSeeds.h"
#include "TextureFuzzSupport.h"
#include "core/io/KxMemoryStream.h"
#include "render/objects/DrawTexture.h"
#include "render/texture/rRenderTargetTexture.h"
#include "texture/TextureWriter.h"

namespace {

sRender* gRender = nullptr;

void writeSeeds(const std::string& folder) {
    nTextureFixture::Rtex plain;
    plain.width = plain.height = 256;
    writeFuzzSeed(folder + "/plain.rtex", nTextureFixture::writeRtex(plain));
    nTextureFixture::Rtex cube;
    cube.kind = 6;
    cube.width = cube.height = 1024;
    cube.levels = 3;
    cube.screenRelative = true;
    writeFuzzSeed(folder + "/cube.rtex", nTextureFixture::writeRtex(cube));
    // Once a fatal end: a 4097 x 5496 BC1 target, halved to 512 x 687.
    writeFuzzSeed(folder + "/bc1_target.rtex", {0x52, 0x54, 0x58, 0x00, 0xa4, 0x00, 0x00, 0x27, 0x41, 0x00, 0xc4,
                                                0xab, 0xa7, 0x1e, 0x52, 0x54, 0x00});
    // Another target the device refuses, once a fatal end too.
    writeFuzzSeed(folder + "/refused_target.rtex", {0x52, 0x54, 0x58, 0x00, 0xa4, 0x00, 0x52, 0x25, 0x0a, 0x00, 0x72,
                                                    0xae, 0x0a, 0x25, 0x52, 0x54, 0x58, 0x00});
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    gRender = startFuzzRender();
    if (const char* seeds = fuzzSeedFolder()) {
        writeSeeds(seeds);
        std::exit(0);
    }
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
