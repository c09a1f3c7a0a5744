// Takes fuzzer bytes as a vertex list ("vts"): every vertex the count names
// read, then saved and loaded again.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "core/io/KxMemoryStream.h"
#include "fx/effect/rVertices.h"

namespace {
volatile f32 gSink;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (4u << 20)) return 0;
    KxMemoryStream stream;
    stream.attach(const_cast<uint8_t*>(data), u32(size), KxMemoryStream::READABLE);
    rVertices* vertices = kxNew<rVertices>();
    if (vertices->load(stream)) {
        for (u32 n = 0; n < vertices->getVertexNum(); ++n) gSink = vertices->getVertex(n)[3];
        std::vector<uint8_t> out(vertices->mDataSize + 16);
        KxMemoryStream written;
        written.attach(out.data(), u32(out.size()), KxMemoryStream::WRITABLE);
        if (!vertices->save(written)) abort();
        KxMemoryStream again;
        again.attach(out.data(), u32(out.size()), KxMemoryStream::READABLE);
        rVertices* reloaded = kxNew<rVertices>();
        if (!reloaded->load(again) || reloaded->getVertexNum() != vertices->getVertexNum()) abort();
        kxDelete(reloaded);
    }
    kxDelete(vertices);
    return 0;
}
