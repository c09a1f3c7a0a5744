// Loads fuzzer bytes as an occluder file. A file that loads holds as many
// quads as its count says; every quad is read, fitted and saved again.
#include <cstdint>

#include "core/io/KxMemoryStream.h"
#include "render/camera/rOccluder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 20)) return 0;
    rOccluder* resource = kxNew<rOccluder>();
    KxMemoryStream stream;
    stream.attach(const_cast<uint8_t*>(data), static_cast<u32>(size), KxMemoryStream::READABLE);
    if (resource->load(stream)) {
        for (u32 i = 0; i < resource->mOccluderCount; ++i) resource->getQuad(i)->fit();
        KxMemoryStream out;
        resource->save(out);
    }
    kxDelete(resource);
    return 0;
}
